/*
 * Ties the init calls of actions to the hotlink manager and computes calculations on two operands
 * of mixed types. In calcTypedVar, widenOperand brings both operands to int64_t,
 * scaleSecondOperand puts the second into the decimals of the first, and applyOperation combines
 * them. A false from one of these steps ends the calculation with -1 before result is written. The
 * functions keep no state of their own between calls.
 */
#include "vmActionHelper.h"

#include "UIaction.h"
#include "vmTypes.h"

#include <cstring>
#include <limits>

int isHotlinkMgmtCallEx(int call, const sDataSourceInfo* ds, GUI_HWIN handle, void* args,
                        managedCb cb) {
    if (call == CA_CALL_CREATE) {
        if (handle == 0 || cb == nullptr) {
            vmh_registerManagedDS(ds);
        } else {
            (void)vmh_registerManagedCallback(ds, cb, nullptr, handle, args);
        }
        return 1;
    }
    if (call == CA_CALL_DELETE) {
        // The window's callbacks go before the source is released. The removal is given the window
        // alone, without ds or cb, so it is not limited to the callback registered for this
        // source.
        if (handle != 0) {
            vmh_unregisterAllWidgetCallbacks(handle);
        }
        vmh_unregisterManagedDS(ds);
        return 1;
    }
    return 0;
}

int isHotlinkMgmtCall(int call, const sDataSourceInfo* ds) {
    return isHotlinkMgmtCallEx(call, ds, 0, nullptr, nullptr);
}

namespace {

// A VMT_WPTEMP counts half degrees: one is 5 tenths, a whole number is 2 of them.
constexpr int kHalfDegreeToTenths = 5;
constexpr int kHalvesPerDegree = 2;
constexpr int64_t kDecimalBase = 10;

// The operand widened by its own signedness; false for a type that is not
// a number of 1, 2, 4 or 8 bytes.
bool widenOperand(const void* operand, VariableType type, int64_t* out) {
    const uint16_t size = getSizeOfType(type, 1);
    const bool isSigned = isSignedType(type) != 0;
    switch (size) {
    case 1: {
        uint8_t raw = 0;
        // The copy works at any alignment of operand. The cast then decides how the value is
        // extended: the byte 0xFF becomes -1 for a signed type and 255 for an unsigned one.
        std::memcpy(&raw, operand, sizeof(raw));
        *out = isSigned ? static_cast<int8_t>(raw) : raw;
        return true;
    }
    case 2: {
        uint16_t raw = 0;
        std::memcpy(&raw, operand, sizeof(raw));
        *out = isSigned ? static_cast<int16_t>(raw) : raw;
        return true;
    }
    case 4: {
        uint32_t raw = 0;
        std::memcpy(&raw, operand, sizeof(raw));
        *out = isSigned ? static_cast<int32_t>(raw) : static_cast<int64_t>(raw);
        return true;
    }
    case 8: {
        // Unsigned 64-bit values keep their bits (two's complement).
        uint64_t raw = 0;
        std::memcpy(&raw, operand, sizeof(raw));
        *out = static_cast<int64_t>(raw);
        return true;
    }
    default:
        return false;
    }
}

// op2 in op1's decimals; false on overflow.
bool scaleSecondOperand(int64_t* op2, VariableType type1, int dec1, VariableType type2, int dec2) {
    // Op2 becomes half degrees before its decimals are dropped, so that the half survives. 21.5
    // held as 215 with one decimal doubles to 430, and the division below for dec1 0 leaves 43
    // halves. Dividing first would give 21 and then 42.
    if (type1 == VMT_WPTEMP && type2 != VMT_WPTEMP) {
        if (__builtin_mul_overflow(*op2, kHalvesPerDegree, op2)) {
            return false;
        }
    } else if (type2 == VMT_WPTEMP && type1 != VMT_WPTEMP) {
        // Five tenths for each half degree: 43 halves become 215, which is 21.5 with one decimal.
        // The increment of dec2 records that added decimal for the loops below.
        if (__builtin_mul_overflow(*op2, kHalfDegreeToTenths, op2)) {
            return false;
        }
        ++dec2;
    }
    for (; dec2 < dec1; ++dec2) {
        if (__builtin_mul_overflow(*op2, kDecimalBase, op2)) {
            return false;
        }
    }
    // Surplus decimals are cut toward zero, not rounded: 219 with one decimal becomes 21 for dec1
    // 0, and -219 becomes -21.
    for (; dec2 > dec1; --dec2) {
        *op2 /= kDecimalBase;
    }
    return true;
}

// a (operation) b; false for an unknown operation, a division by 0 or an
// overflow (the smallest value divided by -1 among them).
bool applyOperation(uint8_t operation, int64_t a, int64_t b, int64_t* out) {
    switch (operation) {
    case CALC_OP_ADD:
        return !__builtin_add_overflow(a, b, out);
    case CALC_OP_SUB:
        return !__builtin_sub_overflow(a, b, out);
    case CALC_OP_MUL:
        return !__builtin_mul_overflow(a, b, out);
    case CALC_OP_DIV:
        if (b == 0 || (a == std::numeric_limits<int64_t>::min() && b == -1)) {
            return false;
        }
        *out = a / b;
        return true;
    case CALC_OP_OR:
        *out = a | b;
        return true;
    case CALC_OP_AND:
        *out = a & b;
        return true;
    default:
        return false;
    }
}

} // namespace

int calcTypedVar(const void* op1, VariableType type1, int dec1, const void* op2, VariableType type2,
                 int dec2, uint8_t operation, uint8_t var2SrcType, char* result, uint8_t length) {
    if (op1 == nullptr || op2 == nullptr || result == nullptr || dec1 < 0 || dec2 < 0) {
        return -1;
    }
    // The marker test on op2 depends on its kind, because a constant may hold the same bits as the
    // type's invalid marker and still be meant as a number.
    if (isErrorValue(op1, type1) != 0 ||
        (var2SrcType == CALC_SRC_VARIABLE && isErrorValue(op2, type2) != 0)) {
        return -1;
    }
    int64_t a = 0;
    int64_t b = 0;
    int64_t value = 0;
    // The order matters: scaling works on the widened b in place, and the operation needs it
    // scaled. The || chain stops at the first step that fails.
    if (!widenOperand(op1, type1, &a) || !widenOperand(op2, type2, &b) ||
        !scaleSecondOperand(&b, type1, dec1, type2, dec2) ||
        !applyOperation(operation, a, b, &value)) {
        return -1;
    }
    const uint8_t decimals = static_cast<uint8_t>(dec1);
    // The text is made from the 64-bit value and not from type1, so a result outside the range of
    // type1 is not wrapped: 200 + 100 on one-byte operands without decimals is passed on as 300.
    return convertValuePtrToCharPtr(result, length, &value, VMT_LINT, 1, decimals, 0, decimals, 0);
}

VariableType getVarTypeForProp(VariableType type, uint8_t prop) {
    switch (prop) {
    case AllProperties:
    case Step:
    case DefaultValue:
        return type;
    case Type:
    case DecimalDigit:
    case Persistent:
    case Active:
    case AccessLevelRead:
    case AccessLevelWrite:
        return VMT_USINT;
    case Text:
        return VMT_UINT;
    case Min:
    case Max:
        // The limits of a list are 32-bit masks, while its value is a single entry number, so the
        // type of the variable would give the wrong width here.
        return type == VMT_LIST ? VMT_UDINT : type;
    default:
        return VMT_NOTYPE;
    }
}
