#include "checkedWrite.h"

#include "UIaction.h"
#include "vmHelper.h"
#include "vmProperties.h"
#include "vmUiHelper.h"

#include <cstring>

namespace {

// Room for a value of any type these writes take (texts take 50 bytes).
constexpr size_t kValueBytes = 64;
// Entries of a VMT_LIST mask.
constexpr int kListEntries = 32;
// The last valid value of the times of day; beyond it a switching point is
// unused (the controller's own marker and the type's "no value" among them).
constexpr uint32_t kLastTemTime = 1440; // minutes
constexpr uint32_t kLastWpTime = 96;    // quarter hours
constexpr uint32_t kLastTod = 86400;    // seconds

struct alignas(8) ValueBuffer {
    uint8_t bytes[kValueBytes];
};

bool readInfo(const tDAP& dap, DataInfo* info) {
    return getVMInfo(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId, AllProperties,
                     info) == 0;
}

template <typename T> T load(const void* value) {
    T out{};
    std::memcpy(&out, value, sizeof(out));
    return out;
}

// A time of day past the end of the day: the mark of an unused switching
// point, which copying a programme carries over like any other point.
bool isUnusedTime(VariableType type, const void* value) {
    switch (type) {
    case VMT_TEMTIME:
        return load<uint16_t>(value) > kLastTemTime;
    case VMT_WPTIME:
        return load<uint8_t>(value) > kLastWpTime;
    case VMT_TOD:
        return load<uint32_t>(value) > kLastTod;
    default:
        return false;
    }
}

bool listEntryAllowed(const DataInfo& info, const void* value) {
    if (info.Min == nullptr) {
        return false;
    }
    const uint32_t mask = load<uint32_t>(info.Min);
    const uint8_t entry = load<uint8_t>(value);
    return entry < kListEntries && (mask & (uint32_t{1} << entry)) != 0;
}

bool withinLimits(const DataInfo& info, VariableType type, const void* value) {
    if (type == VMT_LIST) {
        return listEntryAllowed(info, value);
    }
    if (type == VMT_STRING || isUnusedTime(type, value)) {
        return true; // a text's limits are its lengths, which its dialog keeps
    }
    // compareValues answers -1 for types it cannot compare: no limit then. A
    // Max below Min is taken as Min, as the dialogs take it.
    const void* max = info.Max;
    if (max != nullptr && info.Min != nullptr &&
        compareValues(type, max, info.Min, VMCMP_LT, nullptr) == 1) {
        max = info.Min;
    }
    const bool above = max != nullptr && compareValues(type, value, max, VMCMP_GT, nullptr) == 1;
    const bool below =
        info.Min != nullptr && compareValues(type, value, info.Min, VMCMP_LT, nullptr) == 1;
    return !above && !below;
}

// The stored number of a plain numeric value, with its magnitude; false for
// the types without a step.
bool magnitudeOf(VariableType type, const void* value, uint64_t* out) {
    const bool plainNumber = (type >= VMT_BYTE && type <= VMT_ULINT) || type == VMT_WPTEMP;
    if (!plainNumber) {
        return false;
    }
    const bool isSigned = isSignedType(type) != 0;
    int64_t number = 0;
    switch (getSizeOfType(type, 1)) {
    case 1:
        number = isSigned ? load<int8_t>(value) : load<uint8_t>(value);
        break;
    case 2:
        number = isSigned ? load<int16_t>(value) : load<uint16_t>(value);
        break;
    case 4:
        number = isSigned ? load<int32_t>(value) : static_cast<int64_t>(load<uint32_t>(value));
        break;
    case 8:
        if (!isSigned) {
            *out = load<uint64_t>(value);
            return true;
        }
        number = load<int64_t>(value);
        break;
    default:
        return false;
    }
    *out = number < 0 ? 0 - static_cast<uint64_t>(number) : static_cast<uint64_t>(number);
    return true;
}

// The keypad's rule: a multiple of the step; a step of 0 or below allows any
// value.
bool onStep(const DataInfo& info, VariableType type, const void* value) {
    uint64_t number = 0;
    uint64_t step = 0;
    if (info.Step == nullptr || !magnitudeOf(type, value, &number) ||
        !magnitudeOf(type, info.Step, &step)) {
        return true;
    }
    return step == 0 || number % step == 0;
}

// The highest access level and the most decimals a property may take.
constexpr uint8_t kLastPropertyLevel = 7;

bool propWithinRange(const DataInfo& info, uint8_t prop, const void* value) {
    const auto type = static_cast<VariableType>(info.Type);
    switch (prop) {
    case DecimalDigit:
    case AccessLevelRead:
    case AccessLevelWrite:
        return load<uint8_t>(value) <= kLastPropertyLevel;
    case Min:
        return type == VMT_LIST || info.Max == nullptr ||
               compareValues(type, value, info.Max, VMCMP_GT, nullptr) != 1;
    case Max:
        return type == VMT_LIST || info.Min == nullptr ||
               compareValues(type, value, info.Min, VMCMP_LT, nullptr) != 1;
    default:
        return true;
    }
}

} // namespace

eWriteVerdict ui_judgeWrite(const DataInfo& info, const void* value, bool checkLevel) {
    if (value == nullptr || info.Type >= VMT_NOTYPE) {
        return eWriteVerdict::Unreadable;
    }
    if (checkLevel && vmh_hasPermission(info.Active, info.AccessLevelWrite) == 0) {
        return eWriteVerdict::NoPermission;
    }
    const auto type = static_cast<VariableType>(info.Type);
    if (!withinLimits(info, type, value)) {
        return eWriteVerdict::OutOfLimits;
    }
    return onStep(info, type, value) ? eWriteVerdict::Allowed : eWriteVerdict::OffStep;
}

eWriteVerdict ui_judgeWriteText(const DataInfo& info, const char* text, bool checkLevel) {
    if (text == nullptr || info.Type >= VMT_NOTYPE) {
        return eWriteVerdict::Unreadable;
    }
    const auto type = static_cast<VariableType>(info.Type);
    ValueBuffer value{};
    if (type == VMT_STRING) {
        return ui_judgeWrite(info, text, checkLevel);
    }
    if (getSizeOfType(type, 1) > kValueBytes ||
        convertCharPtrToValuePtr(value.bytes, text, type, 1, info.decimalDigit) != 0) {
        return checkLevel && vmh_hasPermission(info.Active, info.AccessLevelWrite) == 0
                   ? eWriteVerdict::NoPermission
                   : eWriteVerdict::OutOfLimits;
    }
    return ui_judgeWrite(info, value.bytes, checkLevel);
}

int ui_checkedWrite(const tDAP& dap, const void* value, bool checkLevel, void* sender) {
    DataInfo info{};
    if (!readInfo(dap, &info) || ui_judgeWrite(info, value, checkLevel) != eWriteVerdict::Allowed) {
        return -1;
    }
    return setVMValue(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId, value,
                      sender) < 0
               ? -1
               : 0;
}

int ui_checkedWriteText(const tDAP& dap, const char* text, bool checkLevel) {
    DataInfo info{};
    if (!readInfo(dap, &info) ||
        ui_judgeWriteText(info, text, checkLevel) != eWriteVerdict::Allowed) {
        return -1;
    }
    return setVMValueAsString(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId, text,
                              nullptr) < 0
               ? -1
               : 0;
}

eWriteVerdict ui_judgePropWrite(const DataInfo& info, uint8_t prop, const void* value,
                                bool checkLevel) {
    if (value == nullptr || info.Type >= VMT_NOTYPE) {
        return eWriteVerdict::Unreadable;
    }
    // The level alone: properties of a variable that is not active now can
    // still be set.
    if (checkLevel && vmh_hasPermission(1, info.AccessLevelWrite) == 0) {
        return eWriteVerdict::NoPermission;
    }
    if (!propWithinRange(info, prop, value)) {
        return eWriteVerdict::OutOfLimits;
    }
    const auto type = static_cast<VariableType>(info.Type);
    const bool isLimit = (prop == Min || prop == Max) && type != VMT_LIST;
    return !isLimit || onStep(info, type, value) ? eWriteVerdict::Allowed : eWriteVerdict::OffStep;
}

int ui_checkedPropWrite(const tDAP& dap, uint8_t prop, const void* value, bool checkLevel) {
    DataInfo info{};
    if (!readInfo(dap, &info) ||
        ui_judgePropWrite(info, prop, value, checkLevel) != eWriteVerdict::Allowed) {
        return -1;
    }
    return setVMInfo(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId, prop, value,
                     nullptr) == 0
               ? 0
               : -1;
}

bool ui_isOperatorCall(const void* widget, int call) {
    return widget != nullptr && (call == CA_CALL_RELEASED || call >= 0);
}
