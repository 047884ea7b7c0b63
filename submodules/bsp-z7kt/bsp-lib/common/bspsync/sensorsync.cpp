/*
 * Moves values between the board's devices and the variable manager by walking the rows of one
 * table. The first bspVMSync call must be the start step: it registers varChanged and then gives
 * each row its start action. Later steps read sensors, drive LEDs and repeat cyclic requests,
 * while varChanged passes a written variable on to the rows that name it. Requests from these
 * paths meet in doHwIoctl, which picks the handler by row type. The table pointer and its row
 * count are the shared state, and values cross through zeroed buffers sized by the variable's
 * type.
 */
#include "sensorsync.h"

#include "SysValues.h"
#include "backlight.h"
#include "bsp_common.h"
#include "display.h"
#include "hwSyncConf.h"
#include "led.h"
#include "sensor.h"
#include "vmFunctionStatus.h"
#include "vmProperties.h"
#include "vmTypes.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace {

// Room of every variable buffer: the largest value of a synchronised row (a text).
constexpr size_t kValueBufferSize = VM_STRING_SIZE;
// Reason of a value-changed notification that reports a write.
constexpr uint8_t kReasonWritten = 1;
// Property values of Active.
constexpr uint8_t kActive = 1;
constexpr uint8_t kInactive = 0;
// Variables from this id on are the sensor's name and status, which stay visible.
constexpr tVarId kFirstInfoVariable = 65000;
// System values: the kind in the high half of hwId, the id in the low half.
constexpr int kSysvalKindShift = 16;
constexpr int kSysvalIdMask = 0xFFFF;
// Display orientations 0..3; another value selects the default.
constexpr uint8_t kOrientationCount = 4;
constexpr uint32_t kDefaultOrientation = 2;
// Scaling of a correction value by its decimals (requests 10-13).
constexpr int kScaleNoDecimal = 100;
constexpr int kScaleOneDecimal = 10;

// The computed temperature of SENSOR_TEMP rows with this hwId.
constexpr int kComputedTemperatureId = 2;
constexpr tDAP kComputedTemperatureBase = {0, 83, 0, 1};
constexpr tDAP kComputedTemperatureTenths = {0, 83, 0, 3};

// Requests of SENSOR_TEMP rows.
enum {
    TEMP_RAW = 1,
    TEMP_CORRECTION_FIRST = 6,
    TEMP_CORRECTION_LAST = 9,
    TEMP_CORRECTION_DECIMAL_FIRST = 10,
    TEMP_CORRECTION_DECIMAL_LAST = 13,
    TEMP_USER_OFFSET = 14,
    TEMP_PRODUCTION_OFFSET = 15,
    TEMP_COMPENSATION = 16,
    TEMP_FILTER = 21,
    TEMP_NAME = 22,
    TEMP_STATUS = 23,
};

// Requests of SENSOR_HUMI rows.
enum {
    HUMI_RAW = 1,
    HUMI_FILTER = 2,
    HUMI_USER_OFFSET = 3,
    HUMI_NAME = 4,
    HUMI_STATUS = 5,
};

// Request of MISC_DISPLAY rows.
constexpr uint32_t kDisplayOrientation = 9;

std::atomic<const sHwSync*> g_table{hwSyncInfo};
std::atomic<uint16_t> g_tableSize{numHwSyncInfos};

// Starts zeroed on purpose: a variable or answer shorter than the buffer leaves zeros behind it,
// and callers rely on that when they read or pass on more bytes than were filled.
struct ValueBuffer {
    uint8_t bytes[kValueBufferSize] = {};
};

uint32_t requestOf(const sHwSync& row) { return row.command & HWSYNC_REQUEST_MASK; }

// Either bit is enough, so a row with only HWSYNC_CYCLIC also runs at start and on every change.
bool runsOnChange(const sHwSync& row) {
    return (row.command & (HWSYNC_START | HWSYNC_CYCLIC)) != 0;
}

// The value size of the row's variable when it fits a ValueBuffer, else 0.
size_t valueSize(const tDAP& dap) {
    const VariableType type =
        getVMVariableType(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId);
    const size_t size = getSizeOfType(type, 1);
    // Size 0 doubles as the refusal: readVar and writeVar both skip the variable then, which keeps
    // an oversized type from running past the buffer.
    return size <= kValueBufferSize ? size : 0;
}

// Reads the variable into a zeroed buffer. false when it cannot be read.
bool readVar(const tDAP& dap, ValueBuffer* buffer) {
    const size_t size = valueSize(dap);
    return size != 0 && getVMValueSized(dap.UnitId, dap.FunctionGroup, dap.FunctionNr,
                                        dap.VariableId, buffer->bytes, size) == 0;
}

// Writes the first size bytes of value, zero-extended to the variable's size.
void writeVar(const tDAP& dap, const void* value, size_t size, void* sender = nullptr) {
    ValueBuffer buffer;
    // The copy is capped at the buffer. Afterwards the variable's own size decides how much is
    // written, so a variable narrower than the value takes only its leading bytes.
    std::memcpy(buffer.bytes, value, size < kValueBufferSize ? size : kValueBufferSize);
    const size_t varSize = valueSize(dap);
    if (varSize != 0) {
        (void)setVMValueSized(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId,
                              buffer.bytes, varSize, sender);
    }
}

void markFunction(const tDAP& dap, uint8_t present) {
    // setFunctionInfo takes no unit, so marks for rows of other units are dropped here instead of
    // landing on unit 0's function.
    if (dap.UnitId == 0) {
        (void)setFunctionInfo(dap.FunctionGroup, dap.FunctionNr, present);
    }
}

// Passes the variable (sizeof(T) bytes) to the sensor request.
template <typename T> void variableToSensor(const sHwSync& row, eSensorIoctl request) {
    ValueBuffer buffer;
    // When the variable cannot be read, no request is sent and the sensor keeps its present
    // setting.
    if (readVar(row.dap, &buffer)) {
        T value = sensorDataAs<T>(buffer.bytes);
        (void)SENSOR_Ioctl(static_cast<eSensorId>(row.hwId), request, &value);
    }
}

// Writes the sensor request's answer to the variable; nothing when it fails.
template <typename T> void sensorToVariable(const sHwSync& row, eSensorIoctl request, T invalid) {
    // The invalid value is only a preset. Unlike sensorValueToVariable, a successful request is
    // written even if the answer equals it.
    T value = invalid;
    if (SENSOR_Ioctl(static_cast<eSensorId>(row.hwId), request, &value) == BSP_OK) {
        writeVar(row.dap, &value, sizeof(value));
    }
}

void sensorNameToVariable(const sHwSync& row) {
    char name[SENSOR_NAME_SIZE] = {};
    if (SENSOR_Ioctl(static_cast<eSensorId>(row.hwId), eSensorIoctlGetSensorsName, name) ==
        BSP_OK) {
        // Passes the whole name buffer; writeVar cuts it to the variable's size or fills the rest
        // with zeros.
        writeVar(row.dap, name, sizeof(name));
    }
}

// Writes the sensor's status and shows or hides the sensor's values.
void getSensorStatus(const sHwSync& row) {
    int status = SENSOR_STATUS_NOT_INITIALISED;
    if (SENSOR_Ioctl(static_cast<eSensorId>(row.hwId), eSensorIoctlGetSensorsStatus, &status) !=
        BSP_OK) {
        return;
    }
    const auto statusByte = static_cast<uint8_t>(status);
    writeVar(row.dap, &statusByte, sizeof(statusByte));
    // Only status 0 shows the values; any other code hides them until a later status request
    // succeeds with 0.
    const uint8_t active = status == BSP_OK ? kActive : kInactive;
    const sHwSync* table = g_table.load();
    const uint16_t count = g_tableSize.load();
    for (uint16_t i = 0; i < count; ++i) {
        const sHwSync& other = table[i];
        // Matches temperature and humidity rows alike, so one status row governs both kinds of
        // value of the same sensor id. The name and status variables are left out, otherwise a
        // failed sensor could not show why its values vanished.
        if ((other.type == SENSOR_TEMP || other.type == SENSOR_HUMI) && other.hwId == row.hwId &&
            other.dap.VariableId < kFirstInfoVariable) {
            (void)setVMInfo(other.dap.UnitId, other.dap.FunctionGroup, other.dap.FunctionNr,
                            other.dap.VariableId, Active, &active, nullptr);
        }
    }
}

// A correction value (requests 6-13) to the sensor's compensation offset;
// withDecimals scales it to tenths by the variable's decimals.
void setTempCorrectionParameter(const sHwSync& row, uint32_t request, bool withDecimals) {
    const tDAP& dap = row.dap;
    std::printf("setTempCorrectionParameter hwId: %d, ioctlID: %d, DAP(%d,%d,%d,%d)\n", row.hwId,
                static_cast<int>(request), dap.UnitId, dap.FunctionGroup, dap.FunctionNr,
                dap.VariableId);
    int scale = 1;
    if (withDecimals) {
        uint8_t decimals = 0;
        if (getVMInfo(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId, DecimalDigit,
                      &decimals) != 0) {
            return;
        }
        std::printf("setTempCorrectionParameter decimal: %d\n", decimals);
        // Brings values of different precision to one scale: 2 without decimals becomes 200, 25
        // with one decimal becomes 250, and 250 with two decimals passes unchanged.
        scale = decimals == 0 ? kScaleNoDecimal : decimals == 1 ? kScaleOneDecimal : 1;
    }
    ValueBuffer buffer;
    if (!readVar(dap, &buffer)) {
        return;
    }
    // The product is narrowed to 16 bits, so with scale 100 the variable has to stay within -327
    // to 327.
    auto val16 = static_cast<int16_t>(sensorDataAs<int16_t>(buffer.bytes) * scale);
    std::printf("setTempCorrectionParameter val16: %d\n", val16);
    (void)SENSOR_Ioctl(static_cast<eSensorId>(row.hwId), eSensorIoctlSetCompensationOffset, &val16);
}

void doTempIoctl(const sHwSync& row) {
    const uint32_t request = requestOf(row);
    // Requests 6 to 13 share one handler and are taken out before the switch; from 10 on the value
    // is also scaled by its decimals.
    if (request >= TEMP_CORRECTION_FIRST && request <= TEMP_CORRECTION_DECIMAL_LAST) {
        setTempCorrectionParameter(row, request, request >= TEMP_CORRECTION_DECIMAL_FIRST);
        return;
    }
    switch (request) {
    case TEMP_RAW:
        sensorToVariable<tTEMP>(row, eSensorIoctlGetRawTemperatureWithProductionOffset,
                                TEMP_INVALID);
        break;
    case TEMP_USER_OFFSET:
        variableToSensor<int16_t>(row, eSensorIoctlSetUserOffset);
        break;
    case TEMP_PRODUCTION_OFFSET:
        sensorToVariable<tTEMP>(row, eSensorIoctlGetProductionOffset, TEMP_INVALID);
        break;
    case TEMP_COMPENSATION:
        sensorToVariable<tTEMP>(row, eSensorIoctlGetCompensationOffset, TEMP_INVALID);
        break;
    case TEMP_FILTER:
        variableToSensor<uint8_t>(row, eSensorIoctlEnablePT1FilterTemp);
        break;
    case TEMP_NAME:
        sensorNameToVariable(row);
        break;
    case TEMP_STATUS:
        getSensorStatus(row);
        break;
    // Unknown request numbers are ignored, so such a row has no effect.
    default:
        break;
    }
}

void doHumiIoctl(const sHwSync& row) {
    switch (requestOf(row)) {
    case HUMI_RAW:
        sensorToVariable<tHUMI>(row, eSensorIoctlGetRawHumidity, HUMI_INVALID);
        break;
    case HUMI_FILTER:
        variableToSensor<uint8_t>(row, eSensorIoctlEnablePT1FilterHumi);
        break;
    case HUMI_USER_OFFSET:
        // The humidity offset is a signed byte, whereas the temperature offset above is read as 16
        // bits; the variable's type has to suit the width used here.
        variableToSensor<int8_t>(row, eSensorIoctlSetUserOffsetHumi);
        break;
    case HUMI_NAME:
        sensorNameToVariable(row);
        break;
    case HUMI_STATUS:
        getSensorStatus(row);
        break;
    default:
        break;
    }
}

// Declared ahead because backlightSender takes this function's address and the definition below
// calls backlightSender in turn.
void backlightSync(const sHwSync& row);

// The sender of the backlight's answers written back to their variables.
void* backlightSender() { return reinterpret_cast<void*>(&backlightSync); }

void backlightSync(const sHwSync& row) {
    const auto request = static_cast<uint8_t>(requestOf(row));
    const auto device = static_cast<uint8_t>(row.hwId);
    switch (request) {
    // These requests flow from variable to device: the raw bytes of the variable are handed over,
    // and bytes beyond its size read as zero.
    case BACKLIGHT_SET_MIN:
    case BACKLIGHT_SET_MAX:
    case BACKLIGHT_SET_TIMEOUT:
    case BACKLIGHT_SET_TYPE:
    case BACKLIGHT_SET_DAY_OR_NIGHT:
    case BACKLIGHT_SET_BRIGHTNESS_LOW_POWER:
    case BACKLIGHT_SET_LOW_POWER_MODE:
    case BACKLIGHT_SET_LOW_POWER_LIMIT:
    case BACKLIGHT_SET_FORCE: {
        ValueBuffer buffer;
        if (readVar(row.dap, &buffer)) {
            (void)BACKLIGHT_Ioctl(device, request, buffer.bytes);
        }
        break;
    }
    // These two flow the other way. The answer is fetched as 32 bits and cut to the variable's
    // size, and it carries backlightSender as its origin.
    case BACKLIGHT_GET_STATE:
    case BACKLIGHT_GET_LOW_POWER_MODE: {
        uint32_t answer = 0;
        if (BACKLIGHT_Ioctl(device, request, &answer) == 0) {
            writeVar(row.dap, &answer, sizeof(answer), backlightSender());
        }
        break;
    }
    default:
        break;
    }
}

void displaySync(const sHwSync& row) {
    if (requestOf(row) != kDisplayOrientation) {
        return;
    }
    ValueBuffer buffer;
    if (readVar(row.dap, &buffer)) {
        const uint8_t value = buffer.bytes[0];
        // Only the first byte counts: 3 is passed on as it is, while 7 turns into the default 2.
        uint32_t orientation = value < kOrientationCount ? value : kDefaultOrientation;
        (void)DISP_Ioctl(DISP_SET_ORIENTATION, &orientation);
    }
}

// SENSOR_TEMP rows of the computed temperature: base + tenths / 10.
void calculateTemp(const sHwSync& row) {
    ValueBuffer tenths;
    ValueBuffer base;
    if (readVar(kComputedTemperatureTenths, &tenths) && readVar(kComputedTemperatureBase, &base)) {
        // The division is in whole numbers and drops the remainder: base 20 with tenths 57 gives
        // 20 + 5 = 25. Both variables must be readable, else the result keeps its last value.
        const auto value = static_cast<int16_t>(sensorDataAs<int16_t>(base.bytes) +
                                                sensorDataAs<int16_t>(tenths.bytes) / 10);
        writeVar(row.dap, &value, sizeof(value));
    }
}

void copySysValue(const sHwSync& row) {
    ValueBuffer buffer;
    // Undoes HWSYNC_SYSVALUE: kind 1 with id 5 is stored as 65541, the shift gives back 1 and the
    // mask gives back 5.
    const auto kind = static_cast<eSysValue>(row.hwId >> kSysvalKindShift);
    if (BSP_GetSysValue(kind, row.hwId & kSysvalIdMask, buffer.bytes) == 0) {
        // The size of the system value is not known here, so the full buffer goes to writeVar,
        // which writes as much as the variable holds.
        writeVar(row.dap, buffer.bytes, sizeof(buffer.bytes));
    }
}

void storeSysValue(const sHwSync& row) {
    // A zeroed buffer larger than any system value: a row longer than its
    // variable stores zeros, never memory beyond the value.
    ValueBuffer buffer;
    if (readVar(row.dap, &buffer)) {
        const auto kind = static_cast<eSysValue>(row.hwId >> kSysvalKindShift);
        (void)BSP_SetSysValue(kind, row.hwId & kSysvalIdMask, buffer.bytes);
    }
}

// A sensor reading to its variable; a failed read marks the function absent,
// an invalid value (the drivers answer 40 instead) changes nothing.
template <typename T>
void sensorValueToVariable(const sHwSync& row, eSensorTypeDefinition kind, T invalid) {
    T value = invalid;
    if (SENSOR_Read(static_cast<eSensorId>(row.hwId), kind, &value) != BSP_OK) {
        // The variable keeps its last reading; only the function's mark changes, and the next
        // valid reading sets it back.
        markFunction(row.dap, 0);
        return;
    }
    if (value != invalid) {
        markFunction(row.dap, 1);
        writeVar(row.dap, &value, sizeof(value));
    }
}

void cycleTemperature(int index, const sHwSync& row) {
    if (row.command == 0) {
        // A plain row with this id is calculated from two other variables and does not touch a
        // sensor.
        if (row.hwId == kComputedTemperatureId) {
            calculateTemp(row);
        } else {
            sensorValueToVariable<tTEMP>(row, BSP_SENSOR_TYPE_TEMP, TEMP_INVALID);
        }
    } else if ((row.command & HWSYNC_CYCLIC) != 0) {
        doHwIoctl(index);
    }
}

void cycleHumidity(int index, const sHwSync& row) {
    if (row.command == 0) {
        sensorValueToVariable<tHUMI>(row, BSP_SENSOR_TYPE_HUMD, HUMI_INVALID);
    } else if (row.command == HUMI_RAW) {
        doHumiIoctl(row);
    } else if ((row.command & HWSYNC_CYCLIC) != 0) {
        doHwIoctl(index);
    }
}

void cycleLed(const sHwSync& row) {
    if (row.command != 0) {
        return;
    }
    ValueBuffer buffer;
    if (readVar(row.dap, &buffer)) {
        // The driver takes the LED index by pointer, hence the local copy. Any nonzero first byte
        // switches the LED on.
        uint8_t led = static_cast<uint8_t>(row.hwId);
        (void)LED_Ioctl(buffer.bytes[0] != 0 ? LED_ON : LED_OFF, &led);
    }
}

void cycleRow(int index, const sHwSync& row) {
    switch (row.type) {
    case MISC_BACKLIGHT:
        // A cycle only confirms that the backlight is present. Its requests run at start and on
        // change, even when the row carries HWSYNC_CYCLIC.
        markFunction(row.dap, 1);
        break;
    case SENSOR_HUMI:
        cycleHumidity(index, row);
        break;
    case ACTOR_LED:
        cycleLed(row);
        break;
    case SENSOR_TEMP:
        cycleTemperature(index, row);
        break;
    case MISC_DISPLAY:
        if ((row.command & HWSYNC_CYCLIC) != 0) {
            doHwIoctl(index);
        }
        break;
    // Listed so that they do not fall into the fatal default; system values are handled at start
    // and in varChanged.
    case MISC_RTC:
    case MISC_SYSVALUE:
        break;
    // A new row type needs a case here as well as in doHwIoctl, or the first cycle ends the
    // program.
    default:
        std::printf("Hardware %d in hwSyncInfo but not enabled\n", static_cast<int>(row.type));
        std::fflush(stdout);
        bspAssertFailed(__FILE__, __func__, "hwSyncInfo row of a handled type");
    }
}

void startRow(int index, const sHwSync& row) {
    // Functions begin as absent; afterwards only a valid reading of a plain sensor row or a
    // backlight row in a cycle marks them present.
    markFunction(row.dap, 0);
    if (runsOnChange(row)) {
        doHwIoctl(index);
    } else if (row.type == MISC_SYSVALUE && row.command == 0) {
        copySysValue(row);
    }
}

} // namespace

void doHwIoctl(int index) {
    // The index is not checked, so callers must pass one below the current row count.
    const sHwSync& row = g_table.load()[index];
    switch (row.type) {
    case SENSOR_TEMP:
        doTempIoctl(row);
        break;
    case SENSOR_HUMI:
        doHumiIoctl(row);
        break;
    case MISC_BACKLIGHT:
        backlightSync(row);
        break;
    case MISC_DISPLAY:
        displaySync(row);
        break;
    default:
        break;
    }
}

void bspVMSync(uint8_t cycle) {
    const sHwSync* table = g_table.load();
    const uint16_t count = g_tableSize.load();
    // Registration comes before the rows are started, so the callback is already in place while
    // the start actions write variables.
    if (cycle == BSP_SYNC_START) {
        (void)registerVarchangedCB(varChanged);
    }
    for (uint16_t i = 0; i < count; ++i) {
        if (cycle == BSP_SYNC_START) {
            startRow(i, table[i]);
        } else {
            cycleRow(i, table[i]);
        }
    }
}

void varChanged(const tDAP* dap, uint8_t reason, void* /*sender*/) {
    if (dap == nullptr || reason != kReasonWritten) {
        return;
    }
    const sHwSync* table = g_table.load();
    const uint16_t count = g_tableSize.load();
    for (uint16_t i = 0; i < count; ++i) {
        // The search goes on after a match because several rows may name the same variable, and
        // each of them has to act on the write.
        if (tDAPcmp(&table[i].dap, dap) != 0) {
            continue;
        }
        if (runsOnChange(table[i])) {
            doHwIoctl(i);
        }
        // Stored whatever the row's command is, so a written system value reaches the board even
        // from a row that is not copied in at start.
        if (table[i].type == MISC_SYSVALUE) {
            storeSysValue(table[i]);
        }
    }
}

#ifdef QOR_TEST_BUILD
// Only the pointer is kept, so the rows must outlive their use. With null rows the count argument
// is ignored.
void bspSync_TestSetTable(const sHwSync* rows, uint16_t count) {
    g_table.store(rows != nullptr ? rows : hwSyncInfo);
    g_tableSize.store(rows != nullptr ? count : numHwSyncInfos);
}
#endif
