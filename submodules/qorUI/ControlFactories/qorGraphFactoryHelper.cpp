// Support of the graph control: data-source DAPs and value conversions.

#include "qorGraphFactoryHelper.h"

#include "listhelper.h"
#include "timeconversion.h"
#include "vmHelper.h"
#include "vmProperties.h"
#include "vmUiHelper.h"
#include "vmtime.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Real graph values stay clear of QG_NO_VALUE and of its negative twin.
constexpr double kHighestValue = 2147483646.0;
constexpr double kLowestValue = -2147483647.0;
// Times above this are no real time (the widget's pending and absent marks).
constexpr uint64_t kLatestTime = 0xFFFFFFFD;

// Copies the bytes instead of casting the pointer, so the value may sit at an address not aligned
// for T. The caller must provide at least sizeof(T) readable bytes.
template <typename T> T readAs(const void* value) {
    T v;
    memcpy(&v, value, sizeof v);
    return v;
}

// The value of an integer type as a double; false for other types.
bool numericValue(const void* value, VariableType type, double* out) {
    // The types accepted here have at most 32 bits, so the double holds their values exactly. On
    // the default path *out stays as it was.
    switch (type) {
    case VMT_BYTE:
    case VMT_USINT:
        *out = readAs<uint8_t>(value);
        return true;
    case VMT_WORD:
    case VMT_UINT:
        *out = readAs<uint16_t>(value);
        return true;
    case VMT_DWORD:
    case VMT_UDINT:
        *out = readAs<uint32_t>(value);
        return true;
    case VMT_SINT:
        *out = readAs<int8_t>(value);
        return true;
    case VMT_INT:
        *out = readAs<int16_t>(value);
        return true;
    case VMT_DINT:
        *out = readAs<int32_t>(value);
        return true;
    default:
        return false;
    }
}

// Truncates before comparing, so 2147483646.9 still counts as 2147483646 and is not treated as too
// high. The limits must be applied before the cast, because converting a double outside the
// int32_t range is undefined. A VMT_UDINT of 4294967295 without decimals arrives as 4294967295000
// and leaves as 2147483646.
int32_t saturated(double thousandths) {
    const double truncated = std::trunc(thousandths);
    if (truncated > kHighestValue) {
        return static_cast<int32_t>(kHighestValue);
    }
    if (truncated < kLowestValue) {
        return static_cast<int32_t>(kLowestValue);
    }
    return static_cast<int32_t>(truncated);
}

// Seconds after midnight of a time-of-day type; false for other types.
bool secondsOfDay(const void* value, VariableType type, uint64_t* out) {
    switch (type) {
    case VMT_TOD:
        *out = readAs<uint32_t>(value);
        return true;
    // One count is a quarter of an hour: 30 gives 27000 s, which is 07:30.
    case VMT_WPTIME:
        *out = uint64_t{readAs<uint8_t>(value)} * 900u;
        return true;
    // One count is a minute: 450 gives 27000 s, again 07:30.
    case VMT_TEMTIME:
        *out = uint64_t{readAs<uint16_t>(value)} * 60u;
        return true;
    default:
        return false;
    }
}

} // namespace

int32_t _convertToValue(const void* value, uint8_t decimals, VariableType type) {
    // The error test looks at the raw bytes and must come before scaling, since a scaled error
    // pattern would look like an ordinary value.
    if (value == nullptr || ui_isErrorValue(value, type) != 0) {
        return QG_NO_VALUE;
    }
    const double scale = std::pow(10.0, decimals);
    // A boolean ignores the decimals: nonzero bytes become 1000, which is 1.0 in thousandths.
    if (type == VMT_BOOL) {
        return readAs<uint8_t>(value) != 0 ? 1000 : 0;
    }
    // With 0 decimals a raw 43 becomes 43 x 500 = 21500, which is 21.5 units.
    if (type == VMT_WPTEMP) {
        return saturated(readAs<uint8_t>(value) / scale * 500.0);
    }
    double v = 0;
    if (!numericValue(value, type, &v)) {
        return QG_NO_VALUE;
    }
    // A raw 215 with 1 decimal becomes 21.5 and then 21500.
    return saturated(v / scale * 1000.0);
}

uint32_t _convertToTime(const void* value, VariableType type, uint32_t midnight, bool checkValid) {
    // Without checkValid an error pattern is converted like an ordinary number, and just the limit
    // at the end can still reject it.
    if (value == nullptr || (checkValid && ui_isErrorValue(value, type) != 0)) {
        return QG_NO_TIME;
    }
    uint64_t time = 0;
    switch (type) {
    case VMT_DWORD:
    case VMT_UDINT:
    case VMT_DATE:
    case VMT_DT:
        time = readAs<uint32_t>(value);
        break;
    default: {
        uint64_t seconds = 0;
        if (!secondsOfDay(value, type, &seconds)) {
            return QG_NO_TIME;
        }
        // The sum is formed in 64 bits so that a late midnight cannot wrap round to a small,
        // plausible time before the limit is tested. Midnight 1700006400 plus 27000 s gives
        // 1700033400.
        time = uint64_t{midnight} + seconds;
    }
    }
    return time > kLatestTime ? QG_NO_TIME : static_cast<uint32_t>(time);
}

// Splits the time into calendar fields, clears the time of day and converts the date back, so the
// day boundary is the one toClock works with.
uint32_t _midnightOf(uint32_t time) {
    ST_CLOCK clock{};
    toClock(time, &clock);
    clock.sec = 0;
    clock.min = 0;
    clock.hou = 0;
    return toUnixTimeStamp(&clock);
}

int _getAllDAPs(const sDataSourceInfo* ds, tDAP** daps, int* count) {
    if (ds == nullptr || daps == nullptr || count == nullptr || ds->numElements == 0 ||
        ds->arg == nullptr) {
        return -1;
    }
    // The type field carries further bits beside the kind, so it is masked before the comparisons.
    const uint8_t kind = ds->dataSourceType & DS_KIND_MASK;
    if (kind == DS_DAP_ARRAY) {
        return getAllDAPsFromDapList(ds->arg, ds->numElements, daps, count) == 0 ? 0 : -1;
    }
    if (kind != DS_VM_LIST) {
        return -1;
    }
    // The current DAP supplies unit, function group and function for the whole list; the entries
    // differ in VariableId alone.
    tDAP current{};
    if (getDAPFromSource(ds, &current) != 0) {
        return -1;
    }
    const auto* list = static_cast<const sListData*>(ds->arg);
    // The id array is needed from two elements on, as a single element uses the current DAP
    // unchanged. Testing it before the allocation means this exit has nothing to free.
    if (ds->numElements > 1 && list->varData.varArray == nullptr) {
        return -1;
    }
    auto* out = static_cast<tDAP*>(calloc(ds->numElements, sizeof(tDAP)));
    if (out == nullptr) {
        return -1;
    }
    for (int i = 0; i < ds->numElements; i++) {
        out[i] = current;
        if (ds->numElements > 1) {
            out[i].VariableId = list->varData.varArray[i];
        }
    }
    *daps = out;
    *count = ds->numElements;
    return 0;
}

int _getDapIndex(const sDataSourceInfo* ds, const tDAP* dap) {
    tDAP* daps = nullptr;
    int count = 0;
    if (dap == nullptr || _getAllDAPs(ds, &daps, &count) != 0) {
        return -1;
    }
    int index = -1;
    for (int i = 0; i < count && index < 0; i++) {
        // The loop ends at the first match, so of duplicate DAPs the lowest position is returned.
        if (tDAPcmp(&daps[i], dap) == 0) {
            index = i;
        }
    }
    free(daps);
    return index;
}

int32_t _getValue(const tDAP* dap) {
    DataInfo info{};
    if (dap == nullptr || getVMInfo(dap->UnitId, dap->FunctionGroup, dap->FunctionNr,
                                    dap->VariableId, AllProperties, &info) != 0) {
        return QG_NO_VALUE;
    }
    const auto type = static_cast<VariableType>(info.Type);
    void* buffer = vmh_allocForType(type);
    if (buffer == nullptr) {
        return QG_NO_VALUE;
    }
    // Stays at the failure value unless the read succeeds, so both outcomes share the one free
    // below.
    int32_t result = QG_NO_VALUE;
    if (getVMValue(dap->UnitId, dap->FunctionGroup, dap->FunctionNr, dap->VariableId, buffer) ==
        0) {
        result = _convertToValue(buffer, info.decimalDigit, type);
    }
    free(buffer);
    return result;
}

uint32_t _getTime(const tDAP* dap) {
    if (dap == nullptr) {
        return QG_NO_TIME;
    }
    // The type decides the buffer size and the later conversion, so it is fetched before the
    // value.
    const VariableType type =
        getVMVariableType(dap->UnitId, dap->FunctionGroup, dap->FunctionNr, dap->VariableId);
    void* buffer = vmh_allocForType(type);
    if (buffer == nullptr) {
        return QG_NO_TIME;
    }
    uint32_t result = QG_NO_TIME;
    if (getVMValue(dap->UnitId, dap->FunctionGroup, dap->FunctionNr, dap->VariableId, buffer) ==
        0) {
        // Today's midnight is worked out anew on each call, so a time of day refers to the current
        // day. Types that hold a full time ignore it.
        result = _convertToTime(buffer, type, _midnightOf(getMyDt()), true);
    }
    free(buffer);
    return result;
}
