// The calculation action: a variable set to the result of two operands.

#include "vmActions.h"

#include "checkedWrite.h"
#include "vmActionHelper.h"
#include "vmActionRecord.h"

using namespace vmactions;

namespace {

// Highest operand kind accepted. A larger type in the argument record is refused by prepare and
// leaves the control's state as it is.
constexpr uint8_t kCalcTypeLimit = CALC_SRC_CONSTANT;

// The enable rule, shared by the bound control and by prepare. Unusable arguments give Keep, not
// Disable; prepare rejects those itself before it asks.
Decision calcDecision(const sCalcVMInfo* args) {
    if (args == nullptr || args->type > kCalcTypeLimit) {
        return Decision::Keep;
    }
    tDAP target{};
    DataInfo targetInfo{};
    if (!resolveWithInfo(args->target, &target, &targetInfo) || !mayWrite(targetInfo)) {
        return Decision::Disable;
    }
    // Stays zeroed for a constant operand; calcVMValue looks at the source only for
    // CALC_SRC_VARIABLE.
    tDAP source{};
    DataInfo sourceInfo{};
    if (args->type == CALC_SRC_VARIABLE &&
        (!resolveWithInfo(args->source.dap, &source, &sourceInfo) || !mayRead(sourceInfo))) {
        return Decision::Disable;
    }
    // The text is thrown away here: only whether the calculation would succeed within the limits
    // counts.
    char result[UI_VALUE_TEXT_SIZE] = {};
    return calcVMValue(args, &target, &targetInfo, &source, &sourceInfo, result) == 0
               ? Decision::Enable
               : Decision::Disable;
}

// Ignores the variable it is called for, since that may be the target or the source. The decision
// needs both, so it is worked out afresh from args.
void checkPermAndRangeCalc(uint8_t, tDAP*, DataInfo*, GUI_HWIN handle, const void*, void* args,
                           const sDataSourceInfo*) {
    if (handle != 0) {
        applyDecision(handle, calcDecision(static_cast<const sCalcVMInfo*>(args)));
    }
}

} // namespace

// -- CA_CALCVMVAL -------------------------------------------------------------------

int calcVMValue(const sCalcVMInfo* data, const tDAP* targetDAP, const DataInfo* targetInfo,
                const tDAP* sourceDAP, const DataInfo* sourceInfo, char* result) {
    if (data == nullptr || targetDAP == nullptr || targetInfo == nullptr || result == nullptr) {
        return -1;
    }
    // The target is also the first operand: its present value goes in and the result replaces it.
    const auto targetType = static_cast<VariableType>(targetInfo->Type);
    ValueBuffer op1{};
    if (!readValue(*targetDAP, targetType, op1.bytes)) {
        return -1;
    }
    ValueBuffer op2{};
    // A constant is taken in the target's type and decimals. For a variable, all three are
    // replaced below by the source's own.
    const void* second = data->source.value;
    VariableType secondType = targetType;
    int secondDecimals = targetInfo->decimalDigit;
    if (data->type == CALC_SRC_VARIABLE) {
        if (sourceDAP == nullptr || sourceInfo == nullptr) {
            return -1;
        }
        secondType = static_cast<VariableType>(sourceInfo->Type);
        secondDecimals = sourceInfo->decimalDigit;
        if (!readValue(*sourceDAP, secondType, op2.bytes)) {
            return -1;
        }
        second = op2.bytes;
    }
    if (calcTypedVar(op1.bytes, targetType, targetInfo->decimalDigit, second, secondType,
                     secondDecimals, data->operation, data->type, result,
                     UI_VALUE_TEXT_SIZE) != 0) {
        return -1;
    }
    // The result is text, so it is read back in the target's type before it can be compared with
    // Min and Max.
    ValueBuffer parsed{};
    const int8_t converted =
        convertCharPtrToValuePtr(parsed.bytes, result, targetType, 1, targetInfo->decimalDigit);
    // The conversion's own code is passed on; both callers here test only for 0.
    if (converted != 0) {
        return converted;
    }
    // The limits themselves are allowed: with Max 100, a result of 100 gives 0 and 101 gives 1.
    const bool beyond =
        compareValues(targetType, parsed.bytes, targetInfo->Max, VMCMP_GT, nullptr) == 1 ||
        compareValues(targetType, parsed.bytes, targetInfo->Min, VMCMP_LT, nullptr) == 1;
    return beyond ? 1 : 0;
}

int ca_calcvmval_prepare(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE*,
                         void** stat, GUI_HWIN) {
    const auto* args = static_cast<const sCalcVMInfo*>(arg);
    if (args == nullptr || args->target == nullptr || args->source.value == nullptr ||
        args->type > kCalcTypeLimit) {
        return -1;
    }
    // From here on a refusal leaves the record on stat, for end to deal with.
    sActionPrivate* record = newPrivate(stat);
    if (record == nullptr || !resolveWithInfo(args->target, &record->dap, &record->info)) {
        return -1;
    }
    tDAP source{};
    DataInfo sourceInfo{};
    if (args->type == CALC_SRC_VARIABLE &&
        !resolveWithInfo(args->source.dap, &source, &sourceInfo)) {
        return -1;
    }
    // The enable rule again: the control's state may be stale.
    if (widget != nullptr && calcDecision(args) == Decision::Disable) {
        return -1;
    }
    // Kept in the record so that exec writes under the same check level that the text is judged
    // with below.
    record->checkLevel = ui_isOperatorCall(widget, call);
    return calcVMValue(args, &record->dap, &record->info, &source, &sourceInfo, record->text) ==
                       0 &&
                   ui_judgeWriteText(record->info, record->text, record->checkLevel) ==
                       eWriteVerdict::Allowed
               ? 0
               : -1;
}

int ca_calcvmval_exec(const void*, int, const sQorWidget*, WM_MESSAGE*, void** stat, GUI_HWIN) {
    sActionPrivate* record = privateOf(stat);
    if (record == nullptr) {
        return -1;
    }
    return ui_checkedWriteText(record->dap, record->text, record->checkLevel) == 0 ? 0 : -1;
}

int ca_calcvmval_end(const void*, int, const sQorWidget*, WM_MESSAGE*, void** stat, GUI_HWIN) {
    return endAction(stat);
}

// A variable source is bound as well, because a change of either operand can move the result past
// a limit. The args pointer goes along with the binding and comes back to checkPermAndRangeCalc,
// so it must stay valid as long as the binding does.
int ca_calcvmval_init(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE*, void**,
                      GUI_HWIN handle) {
    const auto* args = static_cast<const sCalcVMInfo*>(arg);
    if (args == nullptr) {
        return 0;
    }
    int result = bindWidget(call, widget, handle, args->target, args, checkPermAndRangeCalc);
    if (args->type == CALC_SRC_VARIABLE) {
        result |= bindWidget(call, widget, handle, args->source.dap, args, checkPermAndRangeCalc);
    }
    return result;
}
