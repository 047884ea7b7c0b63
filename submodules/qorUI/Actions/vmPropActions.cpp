// The property actions: step, set and copy a variable's property (limits, levels, ...).

#include "vmActions.h"

#include "checkedWrite.h"
#include "listhelper.h"
#include "vmActionHelper.h"
#include "vmActionRecord.h"
#include "vmProperties.h"

using namespace vmactions;

namespace {

// Access levels and decimals step between 0 and 7.
constexpr uint8_t kPropertyFloor = 0;
// Used only when a step carries no limit of its own; Min and Max never take these bounds.
constexpr uint8_t kPropertyCeiling = 7;

// Picks the query that belongs to the property and asks it about the variable's full address. Min
// and Max share one query, so a variable's two limits are adjustable together or not at all. A
// property without a case here counts as not adjustable, so the prepares refuse it.
bool isAdjustable(const tDAP& dap, uint8_t prop) {
    int8_t (*query)(uint16_t, uint8_t, uint8_t, uint16_t) = nullptr;
    switch (prop) {
    case DecimalDigit:
        query = hasVMAdjustablePropDecimalDigit;
        break;
    case Min:
    case Max:
        query = hasVMAdjustablePropLimits;
        break;
    case Active:
        query = hasVMAdjustablePropActive;
        break;
    case AccessLevelRead:
        query = hasVMAdjustablePropAccessLevelRead;
        break;
    case AccessLevelWrite:
        query = hasVMAdjustablePropAccessLevelWrite;
        break;
    case UnitString:
        query = hasVMAdjustablePropUnitString;
        break;
    case DAPName:
        query = hasVMAdjustablePropDAPName;
        break;
    default:
        return false;
    }
    // The query answers the mask bit itself when the property is adjustable.
    return query(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId) > 0;
}

// Narrower than isAdjustable: Active, UnitString and DAPName may be set or copied but have no
// step.
bool isSteppableProp(uint8_t prop) {
    return prop == DecimalDigit || prop == Min || prop == Max || prop == AccessLevelRead ||
           prop == AccessLevelWrite;
}

// Turns the 0 that getVMInfo gives for success into true. The buffer's size is not passed on, so
// the caller must make sure that the property fits.
bool readProp(const tDAP& dap, uint8_t prop, void* buffer) {
    return getVMInfo(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId, prop, buffer) ==
           0;
}

// 0 when the record's variable may take value as property prop, else -1.
int judgedProp(const sActionPrivate& record, uint8_t prop, const void* value) {
    // Only judges, nothing is written. It reads record.info and record.checkLevel, so a prepare
    // has to fill both before it calls this.
    return ui_judgePropWrite(record.info, prop, value, record.checkLevel) == eWriteVerdict::Allowed
               ? 0
               : -1;
}

// Shared first half of the step actions: it reads the current property into the record, steps it
// there in place and judges the result. The stepped value then waits in the record until writeProp
// writes it at exec.
int incDecInfoPrepare(const void* arg, int call, const sQorWidget* widget, void** stat,
                      int direction) {
    const auto* args = static_cast<const sVMPropInfo*>(arg);
    sActionPrivate* record = args != nullptr ? newPrivate(stat) : nullptr;
    // A null args also makes record null, so this test has to stay in front of the args->target
    // reads.
    if (record == nullptr || args->target == nullptr ||
        getDAPFromSource(args->target, &record->dap) != 0) {
        return -1;
    }
    const uint8_t prop = args->prop_target;
    // The order matters: readInfo runs last and fills record->info, from which the type and the
    // step are taken below.
    if (!isSteppableProp(prop) || !isAdjustable(record->dap, prop) ||
        !readInfo(record->dap, &record->info)) {
        return -1;
    }
    const auto type = static_cast<VariableType>(record->info.Type);
    const bool isLimit = prop == Min || prop == Max;
    // The limits of a list variable are not stepped. For the rest, the present property value is
    // loaded as the starting point of the step.
    if ((isLimit && type == VMT_LIST) || !readProp(record->dap, prop, record->value.bytes)) {
        return -1;
    }
    // The step and the limit are handed over by address, so these constants need objects to point
    // at.
    static const uint8_t kOne = 1;
    static const uint8_t kFloor = kPropertyFloor;
    static const uint8_t kCeiling = kPropertyCeiling;
    // A limit moves by the variable's own step, a level or a decimal count by 1.
    const void* step = isLimit ? record->info.Step : &kOne;
    const void* limit = args->value;
    // Without an explicit limit, a positive direction gets 7 as its bound and any other gets 0.
    // For Min and Max a null limit is passed on as it is.
    if (!isLimit && limit == nullptr) {
        limit = direction > 0 ? &kCeiling : &kFloor;
    }
    if (modifyVMValueEx(record->value.bytes, getVarTypeForProp(type, prop), nullptr, direction,
                        step, prop, limit) != 0) {
        return -1;
    }
    // Points into the record itself, so the value lives exactly as long as the record does.
    record->writeFrom = record->value.bytes;
    // Must be set before the judgement below, and writeProp uses the same level again at exec.
    record->checkLevel = ui_isOperatorCall(widget, call);
    return judgedProp(*record, prop, record->writeFrom);
}

// Second half of the step, set and property copy actions. It relies on a prepare having set
// writeFrom and checkLevel; without a record or a value it returns -1 before any write. A write
// result of 0 becomes 1, anything else -1.
int writeProp(void** stat, uint8_t prop) {
    sActionPrivate* record = privateOf(stat);
    if (record == nullptr || record->writeFrom == nullptr) {
        return -1;
    }
    return ui_checkedPropWrite(record->dap, prop, record->writeFrom, record->checkLevel) == 0 ? 1
                                                                                              : -1;
}

// Limits are read and converted in their limit form, the rest as values.
uint8_t isValueForm(uint8_t prop) { return prop == Min || prop == Max ? 0 : 1; }

} // namespace

// -- CA_INCVMINFO, CA_DECVMINFO, CA_SETVMINFO, CA_COPYVMINFO ---------------------------

int ca_incvminfo_prepare(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE*,
                         void** stat, GUI_HWIN) {
    return incDecInfoPrepare(arg, call, widget, stat, kUp);
}

// The same path as the increment; only the direction differs.
int ca_decvminfo_prepare(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE*,
                         void** stat, GUI_HWIN) {
    return incDecInfoPrepare(arg, call, widget, stat, kDown);
}

// The property comes from arg but the value from the record, so exec needs the same arg as
// prepare. Otherwise a value prepared for one property would be written to another.
int ca_incvminfo_exec(const void* arg, int, const sQorWidget*, WM_MESSAGE*, void** stat, GUI_HWIN) {
    const auto* args = static_cast<const sVMPropInfo*>(arg);
    return args == nullptr ? -1 : writeProp(stat, args->prop_target);
}

int ca_decvminfo_exec(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                      void** stat, GUI_HWIN handle) {
    // The direction was used up in prepare, so writing the stored value is the same for both
    // steps.
    return ca_incvminfo_exec(arg, call, widget, pMsg, stat, handle);
}

int ca_incvminfo_end(const void*, int, const sQorWidget*, WM_MESSAGE*, void** stat, GUI_HWIN) {
    return endAction(stat);
}

int ca_decvminfo_end(const void*, int, const sQorWidget*, WM_MESSAGE*, void** stat, GUI_HWIN) {
    return endAction(stat);
}

int ca_incvminfo_init(const void* arg, int call, const sQorWidget*, WM_MESSAGE*, void**, GUI_HWIN) {
    const auto* args = static_cast<const sVMPropInfo*>(arg);
    // A null arg gives 0 here, not the -1 of prepare and exec.
    return args == nullptr ? 0 : isHotlinkMgmtCall(call, args->target);
}

int ca_decvminfo_init(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                      void** stat, GUI_HWIN handle) {
    return ca_incvminfo_init(arg, call, widget, pMsg, stat, handle);
}

int ca_setvminfo_prepare(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE*,
                         void** stat, GUI_HWIN) {
    const auto* args = static_cast<const sVMPropInfo*>(arg);
    // Checked before newPrivate, so an incomplete argument leaves the slot untouched.
    if (args == nullptr || args->target == nullptr || args->value == nullptr) {
        return -1;
    }
    sActionPrivate* record = newPrivate(stat);
    // The address has to be resolved first, since isAdjustable and readInfo both work on
    // record->dap.
    if (record == nullptr || getDAPFromSource(args->target, &record->dap) != 0 ||
        !isAdjustable(record->dap, args->prop_target) || !readInfo(record->dap, &record->info)) {
        return -1;
    }
    // No copy is made: the record points straight at the argument's value, which must stay valid
    // and unchanged until exec has written it.
    record->writeFrom = args->value;
    record->checkLevel = ui_isOperatorCall(widget, call);
    return judgedProp(*record, args->prop_target, record->writeFrom);
}

int ca_setvminfo_exec(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                      void** stat, GUI_HWIN handle) {
    return ca_incvminfo_exec(arg, call, widget, pMsg, stat, handle);
}

int ca_setvminfo_end(const void*, int, const sQorWidget*, WM_MESSAGE*, void** stat, GUI_HWIN) {
    return endAction(stat);
}

int ca_setvminfo_init(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                      void** stat, GUI_HWIN handle) {
    return ca_decvminfo_init(arg, call, widget, pMsg, stat, handle);
}

// Reads the source, converts it to the target's type inside the record, then judges the converted
// value. Source and target may differ both in type and in property.
int ca_copyvminfo_prepare(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE*,
                          void** stat, GUI_HWIN) {
    const auto* args = static_cast<const sVMPropInfo*>(arg);
    if (args == nullptr || args->value == nullptr) {
        return -1;
    }
    sActionPrivate* record = newPrivate(stat);
    tDAP source{};
    // In this action args->value names the source variable. In the set action it points at the
    // value itself, in the step actions at the limit.
    if (record == nullptr || resolveDap(args->target, &record->dap) != 0 ||
        resolveDap(static_cast<const sDataSourceInfo*>(args->value), &source) != 0) {
        return -1;
    }
    const uint8_t prop = args->prop_target;
    // AllProperties stands for the variable's value, which isAdjustable has no case for and would
    // refuse.
    if (prop != AllProperties && !isAdjustable(record->dap, prop)) {
        return -1;
    }
    const tDAP& target = record->dap;
    const VariableType targetType = getVMVariableType(target.UnitId, target.FunctionGroup,
                                                      target.FunctionNr, target.VariableId);
    const VariableType sourceType = getVMVariableType(source.UnitId, source.FunctionGroup,
                                                      source.FunctionNr, source.VariableId);
    ValueBuffer sourceValue{};
    // The size test comes before readProp because the property lands in a fixed buffer of
    // kValueBytes; a larger one fails the copy instead of running past the end.
    const bool read = args->prop_source == AllProperties
                          ? readValue(source, sourceType, sourceValue.bytes)
                          : (getSizeOfTypeAndProp(sourceType, args->prop_source) <= kValueBytes &&
                             readProp(source, args->prop_source, sourceValue.bytes));
    // Each side brings its own type and form flag. Copying a source's Max to a target's
    // DecimalDigit, for example, passes 1 for the target and 0 for the source.
    if (!read || setValueFromValuePtr(record->value.bytes, getVarTypeForProp(targetType, prop),
                                      isValueForm(prop), sourceValue.bytes,
                                      getVarTypeForProp(sourceType, args->prop_source),
                                      isValueForm(args->prop_source)) != 0) {
        return -1;
    }
    record->writeFrom = record->value.bytes;
    record->checkLevel = ui_isOperatorCall(widget, call);
    // A copied value is a value write, a copied property a property write:
    // the operator's level, then the limits and the step.
    if (!readInfo(target, &record->info)) {
        return -1;
    }
    return prop == AllProperties ? judged(*record, record->writeFrom)
                                 : judgedProp(*record, prop, record->writeFrom);
}

int ca_copyvminfo_exec(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                       void** stat, GUI_HWIN handle) {
    const auto* args = static_cast<const sVMPropInfo*>(arg);
    if (args == nullptr) {
        return -1;
    }
    // Has to branch on the same test as prepare: a value copy is written by the value action from
    // the same slot, a property copy by writeProp.
    return args->prop_target == AllProperties
               ? ca_copyvmval_exec(arg, call, widget, pMsg, stat, handle)
               : writeProp(stat, args->prop_target);
}

int ca_copyvminfo_end(const void*, int, const sQorWidget*, WM_MESSAGE*, void** stat, GUI_HWIN) {
    return endAction(stat);
}

int ca_copyvminfo_init(const void* arg, int call, const sQorWidget*, WM_MESSAGE*, void**,
                       GUI_HWIN) {
    const auto* args = static_cast<const sVMPropInfo*>(arg);
    if (args == nullptr) {
        return 0;
    }
    // The bitwise | makes both calls run. With || a nonzero result for the target would skip the
    // source.
    return isHotlinkMgmtCall(call, args->target) |
           isHotlinkMgmtCall(call, static_cast<const sDataSourceInfo*>(args->value));
}
