// The value actions: step, set, copy and reset a value, and their enable rules.

#include "vmActions.h"

#include "checkedWrite.h"
#include "listhelper.h"
#include "posixOs.h"
#include "vmActionHelper.h"
#include "vmActionRecord.h"
#include "vmHelper.h"
#include "widgetProp.h"

#include <cstring>

using namespace vmactions;

namespace {

// -- enable rules ---------------------------------------------------------

bool listEntryAllowed(uint32_t mask, int entry) {
    // The range test must come before the shift, since shifting by a negative count or by the full
    // width is undefined. Entry 30 is the last one that can pass.
    return entry >= 0 && entry < kListEntries && (mask & (uint32_t{1} << entry)) != 0;
}

// Searches from the current entry in the given direction for another allowed one. With mask 0x15
// (entries 0, 2 and 4) and current 2, stepping up skips 3 and finds 4, so the control is enabled.
// From 4 upward nothing is left, and from 0 downward the loop does not even start; both disable
// it. The current entry itself need not be allowed.
Decision listStepDecision(const DataInfo& info, uint8_t current, int direction) {
    if (info.Min == nullptr) {
        return Decision::Disable;
    }
    // For a VMT_LIST, Min points to the mask of allowed entries and not to a lower bound. Max
    // plays no part in the decision.
    uint32_t mask = 0;
    std::memcpy(&mask, info.Min, sizeof(mask));
    for (int entry = current + direction; entry >= 0 && entry < kListEntries; entry += direction) {
        if (listEntryAllowed(mask, entry)) {
            return Decision::Enable;
        }
    }
    return Decision::Disable;
}

// The enable rule of a step, used both by the callbacks that set the control's look and by
// incDecPrepare before a write. The unmanaged flag is tested first, so such a control is left
// alone even when its variable is missing.
Decision incDecDecision(const sVMValInfo* args, const tDAP* dap, const DataInfo* info,
                        int direction) {
    if (args == nullptr || (args->flags & VMVAL_UNMANAGED) != 0) {
        return Decision::Keep;
    }
    if (dap == nullptr || info == nullptr) {
        return Decision::Disable;
    }
    if (!mayWrite(*info) && (args->flags & VMVAL_KEEP_WITHOUT_PERMISSION) == 0) {
        return Decision::Disable;
    }
    const auto type = static_cast<VariableType>(info->Type);
    ValueBuffer value{};
    // A value that cannot be read says nothing about the limits, so the control keeps its present
    // state. In incDecPrepare, Keep passes this rule, but the read that follows there can still
    // refuse the step.
    if (!readValue(*dap, type, value.bytes)) {
        return Decision::Keep;
    }
    if (type == VMT_LIST) {
        return listStepDecision(*info, value.bytes[0], direction);
    }
    // Only the limit in the direction of the step counts. With Min 0, Max 100 and a value of 120,
    // the up control is disabled while the down control stays enabled, so the operator can bring
    // the value back. A comparison that does not return 1 counts as not at the limit.
    const void* limit = direction > 0 ? info->Max : info->Min;
    const eVMCompareOp op = direction > 0 ? VMCMP_GTE : VMCMP_LTE;
    const bool atLimit = compareValues(type, value.bytes, limit, op, nullptr) == 1;
    return !atLimit || (args->flags & VMVAL_KEEP_AT_LIMITS) != 0 ? Decision::Enable
                                                                 : Decision::Disable;
}

// Judges the constant the control would write, not the variable's present value, so it needs no
// read of the variable. ca_setvmval_prepare applies the same rule again.
Decision setDecision(const sVMValInfo* args, const DataInfo* info) {
    if (args == nullptr || (args->flags & VMVAL_UNMANAGED) != 0) {
        return Decision::Keep;
    }
    if (info == nullptr || args->value == nullptr) {
        return Decision::Disable;
    }
    if (!mayWrite(*info) && (args->flags & VMVAL_KEEP_WITHOUT_PERMISSION) == 0) {
        return Decision::Disable;
    }
    const auto type = static_cast<VariableType>(info->Type);
    if (type == VMT_LIST) {
        if (info->Min == nullptr) {
            return Decision::Disable;
        }
        uint32_t mask = 0;
        std::memcpy(&mask, info->Min, sizeof(mask));
        // The constant is the entry number itself, tested directly against its mask bit: with mask
        // 0x15, 2 is allowed and 1 is not. This branch returns before VMVAL_KEEP_AT_LIMITS is
        // looked at, so that flag does not admit a masked-out entry.
        const uint8_t entry = *static_cast<const uint8_t*>(args->value);
        return listEntryAllowed(mask, entry) ? Decision::Enable : Decision::Disable;
    }
    // The comparisons are strict, so a constant equal to Min or Max stays enabled. With Max 100, a
    // constant of 100 passes and 101 disables the control unless VMVAL_KEEP_AT_LIMITS is set.
    if ((args->flags & VMVAL_KEEP_AT_LIMITS) == 0 &&
        (compareValues(type, args->value, info->Max, VMCMP_GT, nullptr) == 1 ||
         compareValues(type, args->value, info->Min, VMCMP_LT, nullptr) == 1)) {
        return Decision::Disable;
    }
    return Decision::Enable;
}

void checkPermAndRangeInc(uint8_t, tDAP* dap, DataInfo* info, GUI_HWIN handle, const void*,
                          void* args, const sDataSourceInfo*) {
    if (handle != 0) {
        // The direction is the one difference from checkPermAndRangeDec. The args are those
        // bindWidget registered, so they must stay valid as long as the control is bound.
        applyDecision(handle, incDecDecision(static_cast<const sVMValInfo*>(args), dap, info, kUp));
    }
}

void checkPermAndRangeDec(uint8_t, tDAP* dap, DataInfo* info, GUI_HWIN handle, const void*,
                          void* args, const sDataSourceInfo*) {
    if (handle != 0) {
        applyDecision(handle,
                      incDecDecision(static_cast<const sVMValInfo*>(args), dap, info, kDown));
    }
}

void checkPermAndRangeSet(uint8_t, tDAP* dap, DataInfo* info, GUI_HWIN handle, const void*,
                          void* args, const sDataSourceInfo*) {
    if (handle != 0) {
        // The rule for setting takes no dap, so a missing dap is passed on as missing info, which
        // disables the control.
        applyDecision(handle, setDecision(static_cast<const sVMValInfo*>(args),
                                          dap == nullptr ? nullptr : info));
    }
}

// The rule of copies and defaults: the control follows the target's write
// level (flag bit 0 keeps it enabled, bit 2 leaves it alone).
Decision writeDecision(const sVMValInfo* args, const tDAP* dap, const DataInfo* info) {
    // Null args mean that no flag is set, which is how checkPermDefault uses this rule: its
    // control can then only be enabled by the write level.
    const uint8_t flags = args != nullptr ? args->flags : 0;
    if ((flags & VMVAL_UNMANAGED) != 0) {
        return Decision::Keep;
    }
    if (dap == nullptr || info == nullptr) {
        return Decision::Disable;
    }
    return mayWrite(*info) || (flags & VMVAL_KEEP_WITHOUT_PERMISSION) != 0 ? Decision::Enable
                                                                           : Decision::Disable;
}

void checkPermCopy(uint8_t, tDAP* dap, DataInfo* info, GUI_HWIN handle, const void*, void* args,
                   const sDataSourceInfo*) {
    if (handle != 0) {
        applyDecision(handle, writeDecision(static_cast<const sVMValInfo*>(args), dap, info));
    }
}

void checkPermDefault(uint8_t, tDAP* dap, DataInfo* info, GUI_HWIN handle, const void*, void*,
                      const sDataSourceInfo*) {
    if (handle != 0) {
        applyDecision(handle, writeDecision(nullptr, dap, info));
    }
}

// Computes the stepped value into the record, so that exec only has to write it. Several failures
// return after the record was created; it then stays in *stat until the action's end function
// frees it.
int incDecPrepare(const void* arg, int call, const sQorWidget* widget, void** stat, int direction) {
    const auto* args = static_cast<const sVMValInfo*>(arg);
    sActionPrivate* record = args != nullptr ? newPrivate(stat) : nullptr;
    if (record == nullptr || !resolveWithInfo(args->target, &record->dap, &record->info)) {
        return -1;
    }
    // The enable rule again: the control's state may be stale.
    if (widget != nullptr &&
        incDecDecision(args, &record->dap, &record->info, direction) == Decision::Disable) {
        return -1;
    }
    const auto type = static_cast<VariableType>(record->info.Type);
    // Each step works on the bytes the one before left behind: the present value is read, stepped
    // in place, then turned into what may be written. A stepped 103 with Max 100 is held at 100.
    // For a list the bytes hold a position among the allowed entries after the step, so with mask
    // 0x15 position 1 becomes entry 2.
    if (!readValue(record->dap, type, record->value.bytes) ||
        modifyVMValue(record->value.bytes, type, record->info.Min, direction, record->info.Step) !=
            0 ||
        !toWrittenValue(record->info, record->value.bytes)) {
        return -1;
    }
    // Must be set before judged, which reads it from the record. Exec passes the same flag on, so
    // check and write apply the same level rule.
    record->checkLevel = needsLevel(args, widget, call);
    return judged(*record, record->value.bytes);
}

} // namespace

// -- CA_INCVMVAL, CA_DECVMVAL -------------------------------------------------

int ca_incvmval_prepare(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE*,
                        void** stat, GUI_HWIN) {
    return incDecPrepare(arg, call, widget, stat, kUp);
}

int ca_decvmval_prepare(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE*,
                        void** stat, GUI_HWIN) {
    return incDecPrepare(arg, call, widget, stat, kDown);
}

// Writes the value prepare left in the record, without reading or stepping again. If the variable
// changes between prepare and exec, the value computed earlier is still the one offered for
// writing. The current task's handle goes along with the write, where set and copy pass null.
int ca_incvmval_exec(const void*, int, const sQorWidget*, WM_MESSAGE*, void** stat, GUI_HWIN) {
    sActionPrivate* record = privateOf(stat);
    if (record == nullptr) {
        return -1;
    }
    return ui_checkedWrite(record->dap, record->value.bytes, record->checkLevel,
                           posixOs_task_getCurrentTaskHandle()) == 0
               ? 1
               : -1;
}

int ca_decvmval_exec(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                     void** stat, GUI_HWIN handle) {
    // The direction is already worked into the stored value, so both steps share one write.
    return ca_incvmval_exec(arg, call, widget, pMsg, stat, handle);
}

int ca_incvmval_end(const void*, int, const sQorWidget*, WM_MESSAGE*, void** stat, GUI_HWIN) {
    return endAction(stat);
}

int ca_decvmval_end(const void*, int, const sQorWidget*, WM_MESSAGE*, void** stat, GUI_HWIN) {
    return endAction(stat);
}

int ca_incvmval_init(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE*, void**,
                     GUI_HWIN handle) {
    const auto* args = static_cast<const sVMValInfo*>(arg);
    // The return value is that of isHotlinkMgmtCallEx: 1 for a create or delete call and 0 for
    // others. Without args there is no source to bind.
    return args == nullptr
               ? 0
               : bindWidget(call, widget, handle, args->target, args, checkPermAndRangeInc);
}

int ca_decvmval_init(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE*, void**,
                     GUI_HWIN handle) {
    const auto* args = static_cast<const sVMValInfo*>(arg);
    return args == nullptr
               ? 0
               : bindWidget(call, widget, handle, args->target, args, checkPermAndRangeDec);
}

// -- CA_SETVMVAL ----------------------------------------------------------------

namespace {

// Whether every target of the record may take its value: a list that would
// be refused part way fails before it writes.
bool judgedForAll(const sActionPrivate& record) {
    // A null daps means a single target, held in the record itself. ca_setvmval_exec makes the
    // same choice, so what is judged here is what gets written there.
    const tDAP* daps = record.daps != nullptr ? record.daps : &record.dap;
    const int count = record.daps != nullptr ? record.numDAPs : 1;
    for (int i = 0; i < count; ++i) {
        // Properties are read anew for each target, as type, limits and levels may differ between
        // the entries of a list. One unreadable or refusing target fails the whole action.
        DataInfo info{};
        if (!readInfo(daps[i], &info) ||
            ui_judgeWrite(info, record.writeFrom, record.checkLevel) != eWriteVerdict::Allowed) {
            return false;
        }
    }
    return true;
}

} // namespace

int ca_setvmval_prepare(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE*,
                        void** stat, GUI_HWIN) {
    const auto* args = static_cast<const sVMValInfo*>(arg);
    if (args == nullptr || args->target == nullptr || args->value == nullptr) {
        return -1;
    }
    sActionPrivate* record = newPrivate(stat);
    if (record == nullptr) {
        return -1;
    }
    // Applies the enable rule again to args->target, for a list target as well. Calls without a
    // widget and unmanaged controls skip it and depend on judgedForAll alone.
    if (widget != nullptr && (args->flags & VMVAL_UNMANAGED) == 0) {
        tDAP dap{};
        DataInfo info{};
        if (!resolveWithInfo(args->target, &dap, &info) ||
            setDecision(args, &info) == Decision::Disable) {
            return -1;
        }
    }
    if ((args->flags & VMVAL_LIST_TARGET) != 0) {
        // The array belongs to the record from here on, and endAction releases it with free. An
        // empty list is refused, because exec would otherwise report success without writing.
        if (getAllDAPsFromList(args->target, &record->daps, &record->numDAPs) != 0 ||
            record->numDAPs < 1) {
            return -1;
        }
    } else if (resolveDap(args->target, &record->dap) != 0) {
        return -1;
    }
    // Points at the constant in the action's arguments instead of copying it, so the arguments
    // must stay valid until exec has run.
    record->writeFrom = args->value;
    record->checkLevel = needsLevel(args, widget, call);
    return judgedForAll(*record) ? 0 : -1;
}

int ca_setvmval_exec(const void*, int, const sQorWidget*, WM_MESSAGE*, void** stat, GUI_HWIN) {
    sActionPrivate* record = privateOf(stat);
    if (record == nullptr) {
        return -1;
    }
    const tDAP* daps = record->daps != nullptr ? record->daps : &record->dap;
    const int count = record->daps != nullptr ? record->numDAPs : 1;
    for (int i = 0; i < count; ++i) {
        // The first refused write ends the loop, and targets written before it keep their new
        // value: if the third of five fails, two are changed and the last two are not tried.
        // judgedForAll makes this rare but cannot exclude it, since a variable may change after
        // prepare.
        if (ui_checkedWrite(daps[i], record->writeFrom, record->checkLevel, nullptr) != 0) {
            return -1;
        }
    }
    return 1;
}

int ca_setvmval_end(const void*, int, const sQorWidget*, WM_MESSAGE*, void** stat, GUI_HWIN) {
    return endAction(stat);
}

int ca_setvmval_init(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE*, void**,
                     GUI_HWIN handle) {
    const auto* args = static_cast<const sVMValInfo*>(arg);
    return args == nullptr
               ? 0
               : bindWidget(call, widget, handle, args->target, args, checkPermAndRangeSet);
}

// -- CA_COPYVMVAL, CA_SETVMDEFAULT ------------------------------------------------

// What CA_COPYVMVAL copies: a value of a type, and the variable it came from.
struct CopySource {
    tDAP dap{}; // none for a control
    VariableType type = VMT_NOTYPE;
    ValueBuffer value{};
};

// The control with window id controlId in the shown screen: a slider's value
// or a list box's selection as VMT_DINT, else its text.
bool readControlSource(const void* controlId, CopySource* source) {
    // The pointer is not an address here: its bits are the window id, so it must never be
    // dereferenced.
    const GUI_HWIN control =
        findScreenControl(static_cast<int>(reinterpret_cast<uintptr_t>(controlId)));
    int number = 0;
    // The number is tried first, and a nonzero return means the control has none and is read as
    // text. The order decides the source type and with it the conversion in ca_copyvmval_prepare.
    if (getWidgetValue(control, &number) == 0) {
        source->type = VMT_DINT;
        const int32_t dint = number;
        std::memcpy(source->value.bytes, &dint, sizeof(dint));
        return true;
    }
    source->type = VMT_STRING;
    // The text goes into a ValueBuffer, so UI_VALUE_TEXT_SIZE must not exceed kValueBytes.
    return getWidgetText(control, reinterpret_cast<char*>(source->value.bytes),
                         UI_VALUE_TEXT_SIZE) == 0;
}

// The variable of the data source ds.
bool readVariableSource(const void* ds, CopySource* source) {
    if (resolveDap(static_cast<const sDataSourceInfo*>(ds), &source->dap) != 0) {
        return false;
    }
    const tDAP& dap = source->dap;
    // The type must be known before the value is read, because readValue takes its size from it. A
    // type of size 0 or of more than kValueBytes fails there.
    source->type = getVMVariableType(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId);
    return readValue(dap, source->type, source->value.bytes);
}

// A refused control (a slider the operator moved) gets the target's value
// back, as after a change of it, so that it does not stay where he left it.
void showTargetAgain(const tDAP& target) {
    // Writes nothing to the variable: it only hands the hotlink manager an update command for the
    // target, with every field that is not set left at zero.
    updateCommand showAgain{};
    showAgain.commandType = UPDATE_VALUE;
    showAgain.arguments.dap = target;
    vmh_processVMUpdate(&showAgain);
}

// Reads the source, converts it to the target's type in the record's own buffer and judges the
// result there. The source may be a control or a variable, and exec does not touch it again, so a
// later change of the source does not alter what is written.
int ca_copyvmval_prepare(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE*,
                         void** stat, GUI_HWIN) {
    const auto* args = static_cast<const sVMValInfo*>(arg);
    if (args == nullptr || args->target == nullptr || args->value == nullptr) {
        return -1;
    }
    sActionPrivate* record = newPrivate(stat);
    const bool fromControl = (args->flags & VMVAL_CONTROL_SOURCE) != 0;
    CopySource source{};
    if (record == nullptr ||
        !(fromControl ? readControlSource(args->value, &source)
                      : readVariableSource(args->value, &source)) ||
        resolveDap(args->target, &record->dap) != 0) {
        return -1;
    }
    const tDAP& target = record->dap;
    const VariableType targetType = getVMVariableType(target.UnitId, target.FunctionGroup,
                                                      target.FunctionNr, target.VariableId);
    const tDAP& from = source.dap;
    int result = 0;
    // Only text made from a non-text source needs the special conversions; text to text and
    // everything bound for a non-text target goes through setValueFromValuePtr.
    if (targetType == VMT_STRING && source.type != VMT_STRING) {
        char* text = reinterpret_cast<char*>(record->value.bytes);
        // List entries are turned into text through the variable they belong to, so source.dap
        // must be filled. That holds because a control source yields only VMT_DINT or VMT_STRING
        // and cannot get here.
        if (source.type == VMT_LIST || source.type == VMT_LIST255) {
            result = getVMSetStringByValue(from.UnitId, from.FunctionGroup, from.FunctionNr,
                                           from.VariableId, source.value.bytes[0], text);
        } else {
            result = convertValuePtrToCharPtr(text, UI_VALUE_TEXT_SIZE, source.value.bytes,
                                              source.type, 1, 0, 0, 0, 0);
        }
    } else {
        result = setValueFromValuePtr(record->value.bytes, targetType, 1, source.value.bytes,
                                      source.type, 1);
    }
    if (result != 0) {
        return -1;
    }
    // Points into the record and not at the local source, which is gone when exec runs.
    record->writeFrom = record->value.bytes;
    record->checkLevel = needsLevel(args, widget, call);
    if (!readInfo(target, &record->info) || judged(*record, record->writeFrom) != 0) {
        // Only a control can have moved away from the target's value. With a variable as source,
        // nothing on the screen has to be put back.
        if (fromControl) {
            showTargetAgain(target);
        }
        return -1;
    }
    return 0;
}

int ca_copyvmval_exec(const void*, int, const sQorWidget*, WM_MESSAGE*, void** stat, GUI_HWIN) {
    sActionPrivate* record = privateOf(stat);
    // The writeFrom test covers a record whose prepare stopped before a value was ready.
    // ca_setvmdefault_exec comes through here too, with writeFrom pointing at the default.
    if (record == nullptr || record->writeFrom == nullptr) {
        return -1;
    }
    return ui_checkedWrite(record->dap, record->writeFrom, record->checkLevel, nullptr) == 0 ? 1
                                                                                             : -1;
}

int ca_copyvmval_end(const void*, int, const sQorWidget*, WM_MESSAGE*, void** stat, GUI_HWIN) {
    return endAction(stat);
}

int ca_copyvmval_init(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE*, void**,
                      GUI_HWIN handle) {
    const auto* args = static_cast<const sVMValInfo*>(arg);
    if (args == nullptr) {
        return 0;
    }
    int result = bindWidget(call, widget, handle, args->target, args, checkPermCopy);
    // The source is registered without window and callback, so it does not influence whether the
    // control is enabled; that follows the target. With VMVAL_CONTROL_SOURCE the value is a window
    // id and must not be taken for a data source.
    if ((args->flags & VMVAL_CONTROL_SOURCE) == 0 && args->value != nullptr) {
        // Both calls return 0 or 1, so the result is 1 as soon as one of them handled the call. A
        // delete call takes the same path and releases both sources.
        result |= isHotlinkMgmtCall(call, static_cast<const sDataSourceInfo*>(args->value));
    }
    return result;
}

int ca_setvmdefault_prepare(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE*,
                            void** stat, GUI_HWIN) {
    // Unlike the other value actions, the argument is the data source itself and not an
    // sVMValInfo, so there are no flags to consult.
    const auto* ds = static_cast<const sDataSourceInfo*>(arg);
    sActionPrivate* record = ds != nullptr ? newPrivate(stat) : nullptr;
    if (record == nullptr || getDAPFromSource(ds, &record->dap) != 0 ||
        !readInfo(record->dap, &record->info) || record->info.DefaultValue == nullptr) {
        return -1;
    }
    // Points at the default that readInfo supplied, without a copy, so that memory must stay valid
    // until exec has written it.
    record->writeFrom = record->info.DefaultValue;
    // Without flags nothing can waive the level, so needsLevel is not used and the kind of call
    // alone decides.
    record->checkLevel = ui_isOperatorCall(widget, call);
    return judged(*record, record->writeFrom);
}

int ca_setvmdefault_exec(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                         void** stat, GUI_HWIN handle) {
    return ca_copyvmval_exec(arg, call, widget, pMsg, stat, handle);
}

int ca_setvmdefault_end(const void*, int, const sQorWidget*, WM_MESSAGE*, void** stat, GUI_HWIN) {
    return endAction(stat);
}

int ca_setvmdefault_init(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE*, void**,
                         GUI_HWIN handle) {
    // The null args reach checkPermDefault, which ignores them. A null source needs no test here,
    // as bindWidget returns 0 for it.
    return bindWidget(call, widget, handle, static_cast<const sDataSourceInfo*>(arg), nullptr,
                      checkPermDefault);
}
