#include "modbus_slave.h"

#include "modbus_main.h"
#include "modbusslave_config.h"
#include "posixOsTaskRuntime.h"
#include "vmAssert.h"
#include "vmtime.h"

#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <poll.h>
#include <vector>

namespace {

// Longest wait for a request while the indication timeout is 0 ("for ever"):
// between waits the loop looks at its stop request, settings and leases.
constexpr unsigned kDefaultSilentSliceMs = 1000;
std::atomic<unsigned> g_silentSliceMs{kDefaultSilentSliceMs};
// How often the loop looks for ended leases.
constexpr std::chrono::seconds kLeaseCheckPeriod{1};
// A value read for a register is at least this long (four words).
constexpr size_t kMinValueBuffer = 8;
constexpr size_t kStackValueBuffer = 1024;
// What a register of a variable that cannot be read answers.
constexpr uint16_t kUnreadableWord = 0x00FF;
constexpr int kBitsPerByte = 8;
// Settings whose change ends a running slave: role, protocol, address, line.
constexpr uint16_t kRestartSettings[] = {MB_SET_ROLE,      MB_SET_PROTOCOL, MB_SET_SLAVE_ID,
                                         MB_SET_BAUD,      MB_SET_PARITY,   MB_SET_DATA_BITS,
                                         MB_SET_STOP_BITS, MB_SET_PORT,     MB_SET_TCP_PORT};

struct DapLess {
    bool operator()(const tDAP& a, const tDAP& b) const {
        if (a.UnitId != b.UnitId) {
            return a.UnitId < b.UnitId;
        }
        if (a.FunctionGroup != b.FunctionGroup) {
            return a.FunctionGroup < b.FunctionGroup;
        }
        if (a.FunctionNr != b.FunctionNr) {
            return a.FunctionNr < b.FunctionNr;
        }
        return a.VariableId < b.VariableId;
    }
};

// The leases of the variables the bus master touched. Only the slave task
// changes them; the lock lets tests look at them from outside.
std::map<tDAP, strHotlinkLease, DapLess> g_leases;
std::mutex g_leaseLock;

// Locks created by the first slave run and kept.
xSemaphoreHandle taskSlaveIdMutex = nullptr;
xSemaphoreHandle mutexModbusMapping = nullptr; // nothing locks it
uint8_t settingsChanged = 0;
std::atomic<int8_t> g_callbackId{-1};

bool createLocks() {
    static std::once_flag once;
    std::call_once(once, [] {
        taskSlaveIdMutex = posixOs_mutex_create(queueQUEUE_TYPE_MUTEX);
        mutexModbusMapping = posixOs_mutex_create(queueQUEUE_TYPE_MUTEX);
    });
    return taskSlaveIdMutex != nullptr && mutexModbusMapping != nullptr;
}

uint8_t takeSettingsChanged() {
    (void)posixOs_mutex_lock(taskSlaveIdMutex, portMAX_DELAY);
    uint8_t changed = settingsChanged;
    settingsChanged = 0;
    posixOs_mutex_unlock(taskSlaveIdMutex);
    return changed;
}

bool isRestartSetting(uint16_t varId) {
    for (uint16_t id : kRestartSettings) {
        if (id == varId) {
            return true;
        }
    }
    return false;
}

void expireLeases() {
    uint32_t now = getMyDt();
    std::lock_guard<std::mutex> guard(g_leaseLock);
    for (auto& [dap, lease] : g_leases) {
        if (lease.timestamp != 0 && lease.timestamp + MB_LEASE_SECONDS < now) {
            int8_t rc = removeHotlink(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId,
                                      nullptr);
            lease.timestamp = 0;
            lease.hotlink = rc != 0;
        }
    }
}

// The table that serves function code type; false for codes not served.
bool tableFor(int type, const stMbRegisterMapping** rows, unsigned* count) {
    const sModbusSlaveMap* map = modbusSlaveMap();
    switch (type) {
    case MODBUS_FC_READ_HOLDING_REGISTERS:
    case MODBUS_FC_WRITE_SINGLE_REGISTER:
    case MODBUS_FC_WRITE_MULTIPLE_REGISTERS:
        *rows = map->holding;
        *count = map->numHolding;
        return true;
    case MODBUS_FC_READ_INPUT_REGISTERS:
        *rows = map->input;
        *count = map->numInput;
        return true;
    case MODBUS_FC_READ_COILS:
    case MODBUS_FC_WRITE_SINGLE_COIL:
    case MODBUS_FC_WRITE_MULTIPLE_COILS:
        *rows = map->coil;
        *count = map->numCoil;
        return true;
    case MODBUS_FC_READ_DISCRETE_INPUTS:
        *rows = map->discrete;
        *count = map->numDiscrete;
        return true;
    default:
        return false;
    }
}

// The lowest address of a table and how many addresses up to its highest.
void tableRange(const stMbRegisterMapping* rows, unsigned count, unsigned* start,
                unsigned* number) {
    *start = 0;
    *number = 0;
    if (count == 0) {
        return;
    }
    int low = rows[0].mbAddress;
    int high = rows[0].mbAddress;
    for (unsigned i = 1; i < count; ++i) {
        low = rows[i].mbAddress < low ? rows[i].mbAddress : low;
        high = rows[i].mbAddress > high ? rows[i].mbAddress : high;
    }
    *start = static_cast<unsigned>(low);
    *number = static_cast<unsigned>(high - low + 1);
}

modbus_mapping_t* newMapping() {
    const sModbusSlaveMap* map = modbusSlaveMap();
    unsigned starts[4];
    unsigned counts[4];
    tableRange(map->coil, map->numCoil, &starts[0], &counts[0]);
    tableRange(map->discrete, map->numDiscrete, &starts[1], &counts[1]);
    tableRange(map->holding, map->numHolding, &starts[2], &counts[2]);
    tableRange(map->input, map->numInput, &starts[3], &counts[3]);
    return modbus_mapping_new_start_address(starts[0], counts[0], starts[1], counts[1], starts[2],
                                            counts[2], starts[3], counts[3]);
}

// A zeroed buffer for the value of the variable at dap (at least 8 bytes).
class ValueBuffer {
  public:
    explicit ValueBuffer(const tDAP& dap) {
        VariableType type =
            getVMVariableType(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId);
        size_t size = getSizeOfType(type, 1);
        m_size = size < kMinValueBuffer ? kMinValueBuffer : size;
        if (m_size > kStackValueBuffer) {
            m_heap.assign(m_size, 0);
            m_data = m_heap.data();
        } else {
            memset(m_stack, 0, m_size);
            m_data = m_stack;
        }
    }
    ValueBuffer(const ValueBuffer&) = delete;
    ValueBuffer& operator=(const ValueBuffer&) = delete;
    uint8_t* data() { return m_data; }
    uint16_t word(unsigned index) const {
        uint16_t w;
        memcpy(&w, m_data + 2 * index, sizeof w);
        return w;
    }
    void setWord(unsigned index, uint16_t w) { memcpy(m_data + 2 * index, &w, sizeof w); }

  private:
    alignas(8) uint8_t m_stack[kStackValueBuffer];
    std::vector<uint8_t> m_heap;
    uint8_t* m_data;
    size_t m_size;
};

// Waits up to the silent-line slice for the first byte of a request: 1 data
// (or the line failed or is closed: the receive reports it and link recovery
// reopens it), 0 the slice passed.
int waitForRequest(modbus_t* ctx) {
    int socket = modbus_get_socket(ctx);
    if (socket < 0) {
        return 1;
    }
    struct pollfd fd = {socket, POLLIN, 0};
    int rc = poll(&fd, 1, static_cast<int>(g_silentSliceMs.load()));
    return rc == 0 ? 0 : 1;
}

bool waitsForEver(modbus_t* ctx) {
    uint32_t sec = 0;
    uint32_t usec = 0;
    return modbus_get_indication_timeout(ctx, &sec, &usec) == 0 && sec == 0 && usec == 0;
}

void registerCallbackOnce() {
    int8_t expected = -1;
    if (g_callbackId.load() != expected) {
        return;
    }
    int8_t id = registerVarchangedCB(modbusSlaveVMCb);
    if (id >= 0) {
        g_callbackId.store(id);
    }
}

void installHooks() {
    static const modbus_reply_hooks_t hooks = {qor_appendVariableToResponse,
                                               qor_writeSingleRegister};
    modbus_set_reply_hooks(&hooks);
}

} // namespace

void setSettingsChanged(void) {
    (void)posixOs_mutex_lock(taskSlaveIdMutex, portMAX_DELAY);
    settingsChanged = 1;
    posixOs_mutex_unlock(taskSlaveIdMutex);
}

void modbusSlaveVMCb(const tDAP* dap, uint8_t additionalInfo, void* /*sender*/) {
    if (dap == nullptr || additionalInfo == 0 || !vmIsOwnUnit(dap->UnitId) ||
        dap->FunctionGroup != MODBUS_SETTINGS_GROUP || !isRestartSetting(dap->VariableId)) {
        return;
    }
    setSettingsChanged();
}

int refreshHotlinkLease(const tDAP* dap) {
    std::lock_guard<std::mutex> guard(g_leaseLock);
    strHotlinkLease& lease = g_leases[*dap];
    if (lease.timestamp == 0) {
        // A local variable answers 2 (it exists); 0 and 2 both hold the link.
        int8_t rc =
            addHotlink(dap->UnitId, dap->FunctionGroup, dap->FunctionNr, dap->VariableId, nullptr);
        lease.hotlink = rc == 0 || rc == 2;
    }
    lease.timestamp = getMyDt();
    return 0;
}

int getDapFromMbAddress(int /*mbSlaveId*/, int mbAddress, int type, tDAP* dap, uint8_t* offset) {
    const stMbRegisterMapping* rows = nullptr;
    unsigned count = 0;
    if (!tableFor(type, &rows, &count)) {
        return 1;
    }
    for (unsigned i = 0; i < count; ++i) {
        if (rows[i].mbAddress == mbAddress) {
            *dap = rows[i].dap;
            *offset = rows[i].options.offset;
            (void)refreshHotlinkLease(dap);
            return 0;
        }
    }
    return 2;
}

int qor_appendVariableToResponse(int mbSlaveId, uint8_t* rsp, int* rsppos, int startAddress,
                                 int offset, int type) {
    tDAP dap;
    uint8_t word = 0;
    if (getDapFromMbAddress(mbSlaveId, startAddress + offset, type, &dap, &word) != 0) {
        return 1;
    }
    ValueBuffer value(dap);
    if (getVMValue(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId, value.data()) !=
        0) {
        value.setWord(0, kUnreadableWord);
        value.setWord(1, kUnreadableWord);
    }
    uint16_t w = value.word(word);
    if (type == MODBUS_FC_READ_HOLDING_REGISTERS || type == MODBUS_FC_READ_INPUT_REGISTERS) {
        rsp[(*rsppos)++] = static_cast<uint8_t>(w >> 8);
        rsp[(*rsppos)++] = static_cast<uint8_t>(w & 0xFF);
    } else if (type == MODBUS_FC_READ_COILS || type == MODBUS_FC_READ_DISCRETE_INPUTS) {
        if (offset % kBitsPerByte == 0) {
            rsp[(*rsppos)++] = 0;
        }
        uint8_t bit = static_cast<uint8_t>(1u << (offset % kBitsPerByte));
        if (w != 0) {
            rsp[*rsppos - 1] |= bit;
        } else {
            rsp[*rsppos - 1] &= static_cast<uint8_t>(~bit);
        }
    }
    return 0;
}

int qor_writeSingleRegister(int mbSlaveId, int mbAddress, int type, int data) {
    tDAP dap;
    uint8_t word = 0;
    if (getDapFromMbAddress(mbSlaveId, mbAddress, type, &dap, &word) != 0) {
        return MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS;
    }
    ValueBuffer value(dap);
    if (getVMValue(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId, value.data()) !=
        0) {
        return MODBUS_EXCEPTION_SLAVE_OR_SERVER_FAILURE;
    }
    value.setWord(word, static_cast<uint16_t>(data));
    if (setVMValue(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId, value.data(),
                   nullptr) != 0) {
        return MODBUS_EXCEPTION_SLAVE_OR_SERVER_FAILURE;
    }
    return 0;
}

void initModbusDaps(modbus_mapping_t* mb_mapping) {
    const sModbusSlaveMap* map = modbusSlaveMap();
    struct {
        const stMbRegisterMapping* rows;
        unsigned count;
        uint16_t* target;
        int start;
        int size;
    } tables[] = {{map->holding, map->numHolding, mb_mapping->tab_registers,
                   mb_mapping->start_registers, mb_mapping->nb_registers},
                  {map->input, map->numInput, mb_mapping->tab_input_registers,
                   mb_mapping->start_input_registers, mb_mapping->nb_input_registers}};
    for (const auto& t : tables) {
        for (unsigned i = 0; i < t.count; ++i) {
            const tDAP& dap = t.rows[i].dap;
            int index = t.rows[i].mbAddress - t.start;
            ValueBuffer value(dap);
            if (index >= 0 && index < t.size &&
                getVMValue(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId,
                           value.data()) == 0) {
                t.target[index] = value.word(0);
            }
        }
    }
}

void modbusSlaveLoop(xTaskHandle taskHandle, modbus_t* ctx, modbus_mapping_t* mb_mapping,
                     bool justOnce) {
    uint8_t req[MODBUS_MAX_ADU_LENGTH];
    auto nextExpiry = std::chrono::steady_clock::now();
    while (vmTaskRuntimeShouldExit(taskHandle) == 0) {
        if (takeSettingsChanged() != 0) {
            break;
        }
        // Leases count whole device seconds: looking once a second finds
        // every one that ended and spares a clock read on every request.
        auto now = std::chrono::steady_clock::now();
        if (now >= nextExpiry) {
            expireLeases();
            nextExpiry = now + kLeaseCheckPeriod;
        }
        if (waitsForEver(ctx) && waitForRequest(ctx) == 0) {
            continue;
        }
        int rc = modbus_receive(ctx, req);
        if (rc <= 0) {
            // 0: a frame for another slave (or its answer); -1: a damaged
            // frame or a failed wait. Either way no reply.
            continue;
        }
        rc = modbus_reply(ctx, req, rc, mb_mapping);
        // Function code 7 is not answered (ENOPROTOOPT) and ends nothing;
        // a reply that cannot be sent ends the run.
        if ((rc == -1 && errno != ENOPROTOOPT) || justOnce) {
            break;
        }
    }
}

int modbusSlave(xTaskHandle taskHandle, sModbusTaskData* taskData) {
    if (!createLocks()) {
        return -1;
    }
    registerCallbackOnce();
    // The callback outlives runs and also marks changes made while a master
    // ran: only a change made during this run ends it.
    (void)takeSettingsChanged();
    installHooks();
    if (initModbusTaskConfig(taskData) != 0) {
        deInitModbusTaskConfig(taskData);
    }
    (void)vmTaskRuntimeStarted(taskHandle);
    modbus_mapping_t* mapping = newMapping();
    if (mapping == nullptr) {
        printf("Failed to allocate the mapping: %s\n", modbus_strerror(errno));
        deInitModbusTaskConfig(taskData);
        VM_ASSERT(false, "the slave's mapping cannot be allocated");
    }
    taskData->roleData.s.mb_mapping = mapping;
    modbus_t* ctx = taskData->modbusHandle;
    bool serial =
        taskData->protocol == eModbusProtocolRTU || taskData->protocol == eModbusProtocolASCII;
    if (ctx != nullptr && serial && modbus_connect(ctx) == 0) {
        (void)modbus_serial_set_serial_mode(ctx, MODBUS_SERIAL_RS485); // refused by the engine
        (void)modbus_serial_set_rts(ctx, MODBUS_SERIAL_RTS_UP);
        modbusSlaveLoop(taskHandle, ctx, mapping, false);
    }
    modbus_mapping_free(mapping);
    taskData->roleData.s.mb_mapping = nullptr;
    deInitModbusTaskConfig(taskData);
    swWdHeartbeat();
    return 0;
}

#ifdef QOR_TEST_BUILD
void modbusSlave_testSetSilentSliceMs(unsigned ms) {
    g_silentSliceMs.store(ms != 0 ? ms : kDefaultSilentSliceMs);
}

bool modbusSlave_testLease(const tDAP& dap, strHotlinkLease* lease) {
    std::lock_guard<std::mutex> guard(g_leaseLock);
    auto it = g_leases.find(dap);
    if (it == g_leases.end()) {
        return false;
    }
    *lease = it->second;
    return true;
}

void modbusSlave_testReset(void) {
    {
        std::lock_guard<std::mutex> guard(g_leaseLock);
        g_leases.clear();
    }
    if (createLocks()) {
        (void)takeSettingsChanged();
    }
    g_callbackId.store(-1);
}
#endif
