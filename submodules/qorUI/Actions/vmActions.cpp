#include "vmActions.h"

#include "UIaction.h"
#include "checkedWrite.h"
#include "eventDLG.h"
#include "helpDLG.h"
#include "listhelper.h"
#include "numDLG.h"
#include "posixOs.h"
#include "selectionDLG.h"
#include "showScreen.h"
#include "systemDialogs.h"
#include "timeconversion.h"
#include "txtDLG.h"
#include "vmActionHelper.h"
#include "vmHelper.h"
#include "vmProperties.h"
#include "vmUiHelper.h"
#include "vmlang.h"
#include "vmtime.h"
#include "widgetProp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Room for a value of any type these actions write (texts take 50 bytes).
constexpr size_t kValueBytes = 64;
// Entries of a VMT_LIST mask that stepping considers, and all of them.
constexpr int kListEntries = 31;
constexpr int kMaskEntries = 32;
// Access levels and decimals step between 0 and 7.
constexpr uint8_t kPropertyFloor = 0;
constexpr uint8_t kPropertyCeiling = 7;
constexpr int kUp = 1;
constexpr int kDown = -1;

// The variable's name as the input dialog's title.
constexpr uint16_t kNameBytes = 150;

enum class Decision { Keep, Enable, Disable };

struct alignas(8) ValueBuffer {
    uint8_t bytes[kValueBytes];
};

// The private record of every action of this module; what an action does
// not need stays empty.
struct sActionPrivate {
    tDAP dap{};
    DataInfo info{};
    ValueBuffer value{};
    const void* writeFrom = nullptr; // the value exec writes (value, default or argument)
    tDAP* daps = nullptr;            // CA_SETVMVAL over a list (heap, freed by end)
    int numDAPs = 0;
    char text[UI_VALUE_TEXT_SIZE] = {};
    char name[kNameBytes] = {}; // CA_INPUTVMVAL: the dialog's title
    bool checkLevel = true;     // the write needs the operator's level
};

sActionPrivate* newPrivate(void** stat) {
    if (stat == nullptr) {
        return nullptr;
    }
    auto* record = new (std::nothrow) sActionPrivate();
    *stat = record;
    return record;
}

sActionPrivate* privateOf(void** stat) {
    return stat == nullptr ? nullptr : static_cast<sActionPrivate*>(*stat);
}

int endAction(void** stat) {
    sActionPrivate* record = privateOf(stat);
    if (record != nullptr) {
        std::free(record->daps);
        delete record;
        *stat = nullptr;
    }
    return 0;
}

int resolveDap(const sDataSourceInfo* ds, tDAP* dap) {
    if (ds == nullptr) {
        return -1;
    }
    if (vmh_getResolvedDS(ds, dap) == 0) {
        return 0;
    }
    return getDAPFromSource(ds, dap) == 0 ? 0 : -1;
}

bool readInfo(const tDAP& dap, DataInfo* info) {
    return getVMInfo(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId, AllProperties,
                     info) == 0;
}

bool readValue(const tDAP& dap, VariableType type, void* value) {
    const size_t size = getSizeOfType(type, 1);
    return size > 0 && size <= kValueBytes &&
           getVMValueSized(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId, value,
                           size) == 0;
}

// Resolves the source and reads its properties.
bool resolveWithInfo(const sDataSourceInfo* ds, tDAP* dap, DataInfo* info) {
    return resolveDap(ds, dap) == 0 && readInfo(*dap, info);
}

bool mayWrite(const DataInfo& info) {
    return vmh_hasPermission(info.Active, info.AccessLevelWrite) != 0;
}

bool mayRead(const DataInfo& info) {
    return vmh_hasPermission(info.Active, info.AccessLevelRead) != 0;
}

void applyDecision(GUI_HWIN handle, Decision decision) {
    if (handle == 0 || decision == Decision::Keep) {
        return;
    }
    if (decision == Decision::Enable) {
        WM_EnableWindow(handle);
    } else {
        WM_DisableWindow(handle);
    }
}

// An operator's touch needs his write level, unless the control is meant to
// write at any level (flag bit 0, e.g. "Log out"); lists no operator started
// (VM events, timers) run at the level the screen was built for.
bool needsLevel(const sVMValInfo* args, const sQorWidget* widget, int call) {
    return (args == nullptr || (args->flags & VMVAL_KEEP_WITHOUT_PERMISSION) == 0) &&
           ui_isOperatorCall(widget, call);
}

// 0 when the record's variable may take value, else -1.
int judged(const sActionPrivate& record, const void* value) {
    return ui_judgeWrite(record.info, value, record.checkLevel) == eWriteVerdict::Allowed ? 0 : -1;
}

// The control's window in the shown screen (its popups included); the
// notifying window when the screen does not hold it.
GUI_HWIN widgetWindow(const sQorWidget* widget, GUI_HWIN handle) {
    const GUI_HWIN found = findScreenControl(widget->ID);
    return found != 0 ? found : handle;
}

// Binds the control to source with an enable callback (null: source only).
// A new control takes its look from the variable at once: a variable that is
// shown already sends no first report to it.
int bindWidget(int call, const sQorWidget* widget, GUI_HWIN handle, const sDataSourceInfo* ds,
               const void* args, managedCb cb) {
    if (ds == nullptr) {
        return 0;
    }
    const GUI_HWIN window = (widget != nullptr && cb != nullptr) ? widgetWindow(widget, handle) : 0;
    const int result = isHotlinkMgmtCallEx(call, ds, window, const_cast<void*>(args), cb);
    tDAP dap{};
    DataInfo info{};
    if (call == CA_CALL_CREATE && window != 0 && vmh_getResolvedDS(ds, &dap) == 0 &&
        readInfo(dap, &info)) {
        cb(VMH_CB_PROPERTY, &dap, &info, window, nullptr, const_cast<void*>(args), ds);
    }
    return result;
}

// -- enable rules ---------------------------------------------------------

bool listEntryAllowed(uint32_t mask, int entry) {
    return entry >= 0 && entry < kListEntries && (mask & (uint32_t{1} << entry)) != 0;
}

Decision listStepDecision(const DataInfo& info, uint8_t current, int direction) {
    if (info.Min == nullptr) {
        return Decision::Disable;
    }
    uint32_t mask = 0;
    std::memcpy(&mask, info.Min, sizeof(mask));
    for (int entry = current + direction; entry >= 0 && entry < kListEntries; entry += direction) {
        if (listEntryAllowed(mask, entry)) {
            return Decision::Enable;
        }
    }
    return Decision::Disable;
}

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
    if (!readValue(*dap, type, value.bytes)) {
        return Decision::Keep;
    }
    if (type == VMT_LIST) {
        return listStepDecision(*info, value.bytes[0], direction);
    }
    const void* limit = direction > 0 ? info->Max : info->Min;
    const eVMCompareOp op = direction > 0 ? VMCMP_GTE : VMCMP_LTE;
    const bool atLimit = compareValues(type, value.bytes, limit, op, nullptr) == 1;
    return !atLimit || (args->flags & VMVAL_KEEP_AT_LIMITS) != 0 ? Decision::Enable
                                                                 : Decision::Disable;
}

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
        const uint8_t entry = *static_cast<const uint8_t*>(args->value);
        return listEntryAllowed(mask, entry) ? Decision::Enable : Decision::Disable;
    }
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
        applyDecision(handle, setDecision(static_cast<const sVMValInfo*>(args),
                                          dap == nullptr ? nullptr : info));
    }
}

// The rule of copies and defaults: the control follows the target's write
// level (flag bit 0 keeps it enabled, bit 2 leaves it alone).
Decision writeDecision(const sVMValInfo* args, const tDAP* dap, const DataInfo* info) {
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

// The input action's rule: reports need reading, other values reading and
// writing.
Decision inputDecision(const tDAP* dap, const DataInfo* info) {
    if (dap == nullptr || info == nullptr) {
        return Decision::Disable;
    }
    const auto type = static_cast<VariableType>(info->Type);
    if (type == VMT_REPORT || type == VMT_REPORT_ENTRY) {
        return mayRead(*info) ? Decision::Enable : Decision::Disable;
    }
    return mayRead(*info) && mayWrite(*info) ? Decision::Enable : Decision::Disable;
}

void checkPerm(uint8_t, tDAP* dap, DataInfo* info, GUI_HWIN handle, const void*, void*,
               const sDataSourceInfo*) {
    if (handle != 0) {
        applyDecision(handle, inputDecision(dap, info));
    }
}

// -- stepping -------------------------------------------------------------

// The value a step or a choice writes: a list position becomes the allowed
// entry at that position; other values are held within Min and Max.
bool toWrittenValue(const DataInfo& info, uint8_t* value) {
    const auto type = static_cast<VariableType>(info.Type);
    if (type == VMT_LIST) {
        uint32_t mask = 0;
        if (info.Min != nullptr) {
            std::memcpy(&mask, info.Min, sizeof(mask));
        }
        int position = value[0];
        for (int entry = 0; entry < kMaskEntries; ++entry) {
            if ((mask & (uint32_t{1} << entry)) != 0 && position-- == 0) {
                value[0] = static_cast<uint8_t>(entry);
                return true;
            }
        }
        return false;
    }
    const size_t size = getSizeOfType(type, 1);
    if (type == VMT_STRING || size == 0 || size > kValueBytes) {
        return type == VMT_STRING;
    }
    if (info.Max != nullptr && compareValues(type, value, info.Max, VMCMP_GT, nullptr) == 1) {
        std::memcpy(value, info.Max, size);
    }
    if (info.Min != nullptr && compareValues(type, value, info.Min, VMCMP_LT, nullptr) == 1) {
        std::memcpy(value, info.Min, size);
    }
    return true;
}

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
    if (!readValue(record->dap, type, record->value.bytes) ||
        modifyVMValue(record->value.bytes, type, record->info.Min, direction, record->info.Step) !=
            0 ||
        !toWrittenValue(record->info, record->value.bytes)) {
        return -1;
    }
    record->checkLevel = needsLevel(args, widget, call);
    return judged(*record, record->value.bytes);
}

// -- properties -------------------------------------------------------------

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

bool isSteppableProp(uint8_t prop) {
    return prop == DecimalDigit || prop == Min || prop == Max || prop == AccessLevelRead ||
           prop == AccessLevelWrite;
}

bool readProp(const tDAP& dap, uint8_t prop, void* buffer) {
    return getVMInfo(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId, prop, buffer) ==
           0;
}

// 0 when the record's variable may take value as property prop, else -1.
int judgedProp(const sActionPrivate& record, uint8_t prop, const void* value) {
    return ui_judgePropWrite(record.info, prop, value, record.checkLevel) == eWriteVerdict::Allowed
               ? 0
               : -1;
}

int incDecInfoPrepare(const void* arg, int call, const sQorWidget* widget, void** stat,
                      int direction) {
    const auto* args = static_cast<const sVMPropInfo*>(arg);
    sActionPrivate* record = args != nullptr ? newPrivate(stat) : nullptr;
    if (record == nullptr || args->target == nullptr ||
        getDAPFromSource(args->target, &record->dap) != 0) {
        return -1;
    }
    const uint8_t prop = args->prop_target;
    if (!isSteppableProp(prop) || !isAdjustable(record->dap, prop) ||
        !readInfo(record->dap, &record->info)) {
        return -1;
    }
    const auto type = static_cast<VariableType>(record->info.Type);
    const bool isLimit = prop == Min || prop == Max;
    if ((isLimit && type == VMT_LIST) || !readProp(record->dap, prop, record->value.bytes)) {
        return -1;
    }
    static const uint8_t kOne = 1;
    static const uint8_t kFloor = kPropertyFloor;
    static const uint8_t kCeiling = kPropertyCeiling;
    const void* step = isLimit ? record->info.Step : &kOne;
    const void* limit = args->value;
    if (!isLimit && limit == nullptr) {
        limit = direction > 0 ? &kCeiling : &kFloor;
    }
    if (modifyVMValueEx(record->value.bytes, getVarTypeForProp(type, prop), nullptr, direction,
                        step, prop, limit) != 0) {
        return -1;
    }
    record->writeFrom = record->value.bytes;
    record->checkLevel = ui_isOperatorCall(widget, call);
    return judgedProp(*record, prop, record->writeFrom);
}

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

// -- calculation ------------------------------------------------------------

constexpr uint8_t kCalcTypeLimit = CALC_SRC_CONSTANT;

Decision calcDecision(const sCalcVMInfo* args) {
    if (args == nullptr || args->type > kCalcTypeLimit) {
        return Decision::Keep;
    }
    tDAP target{};
    DataInfo targetInfo{};
    if (!resolveWithInfo(args->target, &target, &targetInfo) || !mayWrite(targetInfo)) {
        return Decision::Disable;
    }
    tDAP source{};
    DataInfo sourceInfo{};
    if (args->type == CALC_SRC_VARIABLE &&
        (!resolveWithInfo(args->source.dap, &source, &sourceInfo) || !mayRead(sourceInfo))) {
        return Decision::Disable;
    }
    char result[UI_VALUE_TEXT_SIZE] = {};
    return calcVMValue(args, &target, &targetInfo, &source, &sourceInfo, result) == 0
               ? Decision::Enable
               : Decision::Disable;
}

void checkPermAndRangeCalc(uint8_t, tDAP*, DataInfo*, GUI_HWIN handle, const void*, void* args,
                           const sDataSourceInfo*) {
    if (handle != 0) {
        applyDecision(handle, calcDecision(static_cast<const sCalcVMInfo*>(args)));
    }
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
    const tDAP* daps = record.daps != nullptr ? record.daps : &record.dap;
    const int count = record.daps != nullptr ? record.numDAPs : 1;
    for (int i = 0; i < count; ++i) {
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
    if (widget != nullptr && (args->flags & VMVAL_UNMANAGED) == 0) {
        tDAP dap{};
        DataInfo info{};
        if (!resolveWithInfo(args->target, &dap, &info) ||
            setDecision(args, &info) == Decision::Disable) {
            return -1;
        }
    }
    if ((args->flags & VMVAL_LIST_TARGET) != 0) {
        if (getAllDAPsFromList(args->target, &record->daps, &record->numDAPs) != 0 ||
            record->numDAPs < 1) {
            return -1;
        }
    } else if (resolveDap(args->target, &record->dap) != 0) {
        return -1;
    }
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
    const GUI_HWIN control =
        findScreenControl(static_cast<int>(reinterpret_cast<uintptr_t>(controlId)));
    int number = 0;
    if (getWidgetValue(control, &number) == 0) {
        source->type = VMT_DINT;
        const int32_t dint = number;
        std::memcpy(source->value.bytes, &dint, sizeof(dint));
        return true;
    }
    source->type = VMT_STRING;
    return getWidgetText(control, reinterpret_cast<char*>(source->value.bytes),
                         UI_VALUE_TEXT_SIZE) == 0;
}

// The variable of the data source ds.
bool readVariableSource(const void* ds, CopySource* source) {
    if (resolveDap(static_cast<const sDataSourceInfo*>(ds), &source->dap) != 0) {
        return false;
    }
    const tDAP& dap = source->dap;
    source->type = getVMVariableType(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId);
    return readValue(dap, source->type, source->value.bytes);
}

// A refused control (a slider the operator moved) gets the target's value
// back, as after a change of it, so that it does not stay where he left it.
void showTargetAgain(const tDAP& target) {
    updateCommand showAgain{};
    showAgain.commandType = UPDATE_VALUE;
    showAgain.arguments.dap = target;
    vmh_processVMUpdate(&showAgain);
}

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
    if (targetType == VMT_STRING && source.type != VMT_STRING) {
        char* text = reinterpret_cast<char*>(record->value.bytes);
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
    record->writeFrom = record->value.bytes;
    record->checkLevel = needsLevel(args, widget, call);
    if (!readInfo(target, &record->info) || judged(*record, record->writeFrom) != 0) {
        if (fromControl) {
            showTargetAgain(target);
        }
        return -1;
    }
    return 0;
}

int ca_copyvmval_exec(const void*, int, const sQorWidget*, WM_MESSAGE*, void** stat, GUI_HWIN) {
    sActionPrivate* record = privateOf(stat);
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
    if ((args->flags & VMVAL_CONTROL_SOURCE) == 0 && args->value != nullptr) {
        result |= isHotlinkMgmtCall(call, static_cast<const sDataSourceInfo*>(args->value));
    }
    return result;
}

int ca_setvmdefault_prepare(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE*,
                            void** stat, GUI_HWIN) {
    const auto* ds = static_cast<const sDataSourceInfo*>(arg);
    sActionPrivate* record = ds != nullptr ? newPrivate(stat) : nullptr;
    if (record == nullptr || getDAPFromSource(ds, &record->dap) != 0 ||
        !readInfo(record->dap, &record->info) || record->info.DefaultValue == nullptr) {
        return -1;
    }
    record->writeFrom = record->info.DefaultValue;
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
    return bindWidget(call, widget, handle, static_cast<const sDataSourceInfo*>(arg), nullptr,
                      checkPermDefault);
}

// -- CA_INCVMINFO, CA_DECVMINFO, CA_SETVMINFO, CA_COPYVMINFO ---------------------------

int ca_incvminfo_prepare(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE*,
                         void** stat, GUI_HWIN) {
    return incDecInfoPrepare(arg, call, widget, stat, kUp);
}

int ca_decvminfo_prepare(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE*,
                         void** stat, GUI_HWIN) {
    return incDecInfoPrepare(arg, call, widget, stat, kDown);
}

int ca_incvminfo_exec(const void* arg, int, const sQorWidget*, WM_MESSAGE*, void** stat, GUI_HWIN) {
    const auto* args = static_cast<const sVMPropInfo*>(arg);
    return args == nullptr ? -1 : writeProp(stat, args->prop_target);
}

int ca_decvminfo_exec(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                      void** stat, GUI_HWIN handle) {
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
    return args == nullptr ? 0 : isHotlinkMgmtCall(call, args->target);
}

int ca_decvminfo_init(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                      void** stat, GUI_HWIN handle) {
    return ca_incvminfo_init(arg, call, widget, pMsg, stat, handle);
}

int ca_setvminfo_prepare(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE*,
                         void** stat, GUI_HWIN) {
    const auto* args = static_cast<const sVMPropInfo*>(arg);
    if (args == nullptr || args->target == nullptr || args->value == nullptr) {
        return -1;
    }
    sActionPrivate* record = newPrivate(stat);
    if (record == nullptr || getDAPFromSource(args->target, &record->dap) != 0 ||
        !isAdjustable(record->dap, args->prop_target) || !readInfo(record->dap, &record->info)) {
        return -1;
    }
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

int ca_copyvminfo_prepare(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE*,
                          void** stat, GUI_HWIN) {
    const auto* args = static_cast<const sVMPropInfo*>(arg);
    if (args == nullptr || args->value == nullptr) {
        return -1;
    }
    sActionPrivate* record = newPrivate(stat);
    tDAP source{};
    if (record == nullptr || resolveDap(args->target, &record->dap) != 0 ||
        resolveDap(static_cast<const sDataSourceInfo*>(args->value), &source) != 0) {
        return -1;
    }
    const uint8_t prop = args->prop_target;
    if (prop != AllProperties && !isAdjustable(record->dap, prop)) {
        return -1;
    }
    const tDAP& target = record->dap;
    const VariableType targetType = getVMVariableType(target.UnitId, target.FunctionGroup,
                                                      target.FunctionNr, target.VariableId);
    const VariableType sourceType = getVMVariableType(source.UnitId, source.FunctionGroup,
                                                      source.FunctionNr, source.VariableId);
    ValueBuffer sourceValue{};
    const bool read = args->prop_source == AllProperties
                          ? readValue(source, sourceType, sourceValue.bytes)
                          : (getSizeOfTypeAndProp(sourceType, args->prop_source) <= kValueBytes &&
                             readProp(source, args->prop_source, sourceValue.bytes));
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
    return isHotlinkMgmtCall(call, args->target) |
           isHotlinkMgmtCall(call, static_cast<const sDataSourceInfo*>(args->value));
}

// -- CA_GETACTDATE ------------------------------------------------------------------

int ca_getactdate_prepare(const void* arg, int, const sQorWidget*, WM_MESSAGE*, void**, GUI_HWIN) {
    return arg == nullptr ? -1 : 0;
}

int ca_getactdate_exec(const void* arg, int, const sQorWidget*, WM_MESSAGE*, void**, GUI_HWIN) {
    if (arg == nullptr) {
        return -1;
    }
    ST_CLOCK clock{};
    toClock(getCurrentTime(), &clock);
    // The generator emits a writable cell for this argument.
    *static_cast<uint16_t*>(const_cast<void*>(arg)) = toDays(&clock);
    return 1;
}

// -- CA_CALCVMVAL -------------------------------------------------------------------

int calcVMValue(const sCalcVMInfo* data, const tDAP* targetDAP, const DataInfo* targetInfo,
                const tDAP* sourceDAP, const DataInfo* sourceInfo, char* result) {
    if (data == nullptr || targetDAP == nullptr || targetInfo == nullptr || result == nullptr) {
        return -1;
    }
    const auto targetType = static_cast<VariableType>(targetInfo->Type);
    ValueBuffer op1{};
    if (!readValue(*targetDAP, targetType, op1.bytes)) {
        return -1;
    }
    ValueBuffer op2{};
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
    ValueBuffer parsed{};
    const int8_t converted =
        convertCharPtrToValuePtr(parsed.bytes, result, targetType, 1, targetInfo->decimalDigit);
    if (converted != 0) {
        return converted;
    }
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

// -- CA_INPUTVMVAL -------------------------------------------------------------

namespace {

// The value as the dialogs' starting text; empty when it reads "---".
void startText(const tDAP& dap, int8_t decimals, char* text) {
    if (ui_getVMValueAsString(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId, text,
                              0, 0, 0, decimals) != 0 ||
        std::strcmp(text, "---") == 0) {
        text[0] = '\0';
    }
}

bool isKeypadType(VariableType type) {
    return (type >= VMT_BYTE && type <= VMT_ULINT) || type == VMT_ALARM || type == VMT_IPV4 ||
           type == VMT_VERSION;
}

// Writes the text after the dialog: the permission may have changed while
// it was open (the automatic logout waits for the dialog, an update may not).
int writeEnteredText(const sActionPrivate& record, const char* text) {
    DataInfo info{};
    if (!readInfo(record.dap, &info) || inputDecision(&record.dap, &info) == Decision::Disable) {
        return -1;
    }
    return ui_checkedWriteText(record.dap, text, true) == 0 ? 1 : -1;
}

int inputOnKeypad(sActionPrivate& record, VariableType type) {
    const DataInfo& info = record.info;
    // The keypad's whole-degree reading of a half-degree value needs one decimal.
    const uint8_t decimals = type == VMT_WPTEMP ? 1 : info.decimalDigit;
    char text[UI_VALUE_TEXT_SIZE] = {};
    startText(record.dap, static_cast<int8_t>(decimals), text);
    if (CreateNumDialog(record.name, type, info.Min, info.Max, info.Step, text, nullptr, decimals,
                        NUMDLG_NORMAL) != 0) {
        return -1;
    }
    return writeEnteredText(record, text);
}

// A text length limit: the low byte of the limit text read as a C number
// (0x.. hexadecimal, 0.. octal); a missing limit reads as 0.
uint8_t textLengthLimit(const void* limit) {
    if (limit == nullptr) {
        return 0;
    }
    char text[UI_VALUE_TEXT_SIZE] = {};
    std::memcpy(text, limit, sizeof(text) - 1);
    return static_cast<uint8_t>(std::strtol(text, nullptr, 0));
}

int inputOnKeyboard(sActionPrivate& record) {
    // The keyboard takes 8-bit text, the variable's own form.
    char text[UI_VALUE_TEXT_SIZE] = {};
    const tDAP& dap = record.dap;
    if (getVMValueAsString(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId, text) !=
            0 ||
        std::strcmp(text, "---") == 0) {
        text[0] = '\0';
    }
    char start[UI_VALUE_TEXT_SIZE] = {};
    std::memcpy(start, text, sizeof(start));
    if (CreateTxtDialog(record.name, textLengthLimit(record.info.Min),
                        textLengthLimit(record.info.Max), text) != 0) {
        return -1;
    }
    // OK on the unchanged text writes nothing.
    return std::strcmp(start, text) == 0 ? 1 : writeEnteredText(record, text);
}

bool isTimeType(VariableType type) {
    return type == VMT_DATE || type == VMT_TOD || type == VMT_DT || type == VMT_WPTIME ||
           type == VMT_TEMTIME;
}

// The picker works on the type's decimal text, the variable's own text form.
int inputOnTimePicker(sActionPrivate& record, VariableType type) {
    char text[UI_VALUE_TEXT_SIZE] = {};
    const tDAP& dap = record.dap;
    if (getVMValueAsString(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId, text) !=
            0 ||
        std::strcmp(text, "---") == 0) {
        text[0] = '\0';
    }
    // Any answer but OK (the picker's "back" is 1) leaves the value alone; so
    // does OK on an unused point that opened unset and got no time.
    if (CreateTimeDialog(record.name, type, record.info.Min, record.info.Max, text, nullptr) != 0) {
        return -1;
    }
    return text[0] == '\0' ? 1 : writeEnteredText(record, text);
}

// Choices a VMT_LIST mask can allow (bits 0..31).
constexpr int kMaskBits = 32;
// A selection is written as one byte.
constexpr int kLargestSelection = 255;

// The value's position among the allowed choices of a VMT_LIST (the value
// itself for a VMT_LIST255).
int selectionPosition(const DataInfo& info, VariableType type, uint8_t value) {
    if (type != VMT_LIST || info.Min == nullptr) {
        return value;
    }
    uint32_t mask = 0;
    std::memcpy(&mask, info.Min, sizeof(mask));
    int position = value;
    for (int entry = 0; entry < value && entry < kMaskBits; ++entry) {
        if ((mask & (uint32_t{1} << entry)) == 0) {
            --position;
        }
    }
    return position;
}

int inputOnSelection(sActionPrivate& record, VariableType type) {
    uint8_t value = 0;
    if (!readValue(record.dap, type, &value)) {
        value = 0; // an unreadable value starts at the first choice
    }
    int selected = 0;
    if (openListDapSelectionDialog(&record.dap, &selected,
                                   selectionPosition(record.info, type, value), record.name) != 0 ||
        selected < 0 || selected > kLargestSelection) {
        return -1;
    }
    // The position goes back onto the allowed choices.
    uint8_t choice = static_cast<uint8_t>(selected);
    if (!toWrittenValue(record.info, &choice)) {
        return -1;
    }
    return ui_checkedWrite(record.dap, &choice, true, posixOs_task_getCurrentTaskHandle()) == 0
               ? 1
               : -1;
}

int showReportEntry(const sActionPrivate& record) {
    tREPORT_ENTRY entry{};
    const tDAP& dap = record.dap;
    if (getVMValueSized(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId, &entry,
                        sizeof(entry)) != 0 ||
        CreateEventDialog(entry) == -1) {
        return -1;
    }
    return 1;
}

} // namespace

int ca_inputvmval_prepare(const void* arg, int, const sQorWidget* widget, WM_MESSAGE*, void** stat,
                          GUI_HWIN) {
    const auto* ds = static_cast<const sDataSourceInfo*>(arg);
    if (ds == nullptr || widget == nullptr) {
        return -1;
    }
    sActionPrivate* record = newPrivate(stat);
    if (record == nullptr || !resolveWithInfo(ds, &record->dap, &record->info) ||
        inputDecision(&record->dap, &record->info) == Decision::Disable) {
        return -1;
    }
    const tDAP& dap = record->dap;
    if (getVMNameByIdEx(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId, record->name,
                        kNameBytes) != 0) {
        record->name[0] = '\0';
    }
    return 0;
}

int ca_inputvmval_exec(const void*, int, const sQorWidget*, WM_MESSAGE*, void** stat, GUI_HWIN) {
    sActionPrivate* record = privateOf(stat);
    if (record == nullptr) {
        return -1;
    }
    const auto type = static_cast<VariableType>(record->info.Type);
    if (type == VMT_BOOL) {
        uint8_t value = 0;
        if (!readValue(record->dap, type, &value)) {
            return -1;
        }
        char text[4] = {};
        std::snprintf(text, sizeof(text), "%u", value == 0 ? 1u : 0u);
        return writeEnteredText(*record, text);
    }
    if (isKeypadType(type) || type == VMT_WPTEMP) {
        return inputOnKeypad(*record, type);
    }
    if (type == VMT_STRING) {
        return inputOnKeyboard(*record);
    }
    if (isTimeType(type)) {
        return inputOnTimePicker(*record, type);
    }
    if (type == VMT_LIST || type == VMT_LIST255) {
        return inputOnSelection(*record, type);
    }
    if (type == VMT_REPORT) {
        return CreateEventOverviewDialog(&record->dap) == -1 ? -1 : 1;
    }
    if (type == VMT_REPORT_ENTRY) {
        return showReportEntry(*record);
    }
    return -1;
}

int ca_inputvmval_end(const void*, int, const sQorWidget*, WM_MESSAGE*, void** stat, GUI_HWIN) {
    return endAction(stat);
}

int ca_inputvmval_init(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE*, void**,
                       GUI_HWIN handle) {
    if (widget == nullptr) {
        return 0;
    }
    return bindWidget(call, widget, handle, static_cast<const sDataSourceInfo*>(arg), nullptr,
                      checkPerm);
}

// -- CA_INPUTUSERLEVELPW -------------------------------------------------------

namespace {

// The password variables (0, 89, 1, 1..7); variable n grants level n.
constexpr uint8_t kUserGroup = 89;
constexpr uint8_t kPasswordFunction = 1;
constexpr uint16_t kPasswords = 7;
constexpr uint32_t kLongestCode = 99999999;
// The entry buffer of the login keypad.
constexpr size_t kCodeBytes = 50;

// The highest level whose active password equals code; 0 when none does.
uint16_t levelOfCode(const char* code) {
    if (code[0] == '\0') {
        return 0;
    }
    for (uint16_t level = kPasswords; level >= 1; --level) {
        uint8_t active = 0;
        char stored[UI_VALUE_TEXT_SIZE] = {};
        const bool matches =
            getVMInfo(0, kUserGroup, kPasswordFunction, level, Active, &active) == 0 &&
            active != 0 &&
            getVMValueAsString(0, kUserGroup, kPasswordFunction, level, stored) == 0 &&
            std::strcmp(stored, code) == 0;
        explicit_bzero(stored, sizeof(stored));
        if (matches) {
            return level;
        }
    }
    return 0;
}

} // namespace

int ca_inputuserlevel_prepare(const void* arg, int, const sQorWidget*, WM_MESSAGE*, void**,
                              GUI_HWIN) {
    const auto* args = static_cast<const sInputUserlevelInfo*>(arg);
    return args != nullptr && args->targetDap != nullptr ? 0 : -1;
}

int ca_inputuserlevel_exec(const void* arg, int, const sQorWidget*, WM_MESSAGE*, void**, GUI_HWIN) {
    const auto* args = static_cast<const sInputUserlevelInfo*>(arg);
    if (args == nullptr || args->targetDap == nullptr) {
        return -1;
    }
    char title[UI_VALUE_TEXT_SIZE] = {}; // 8-bit: the keypad converts it
    if (ui_getLDText(getActLang(), args->titleStrId, title, sizeof(title)) != 0) {
        title[0] = '\0';
    }
    static const uint32_t kNone = 0;
    static const uint32_t kMax = kLongestCode;
    static const uint32_t kStep = 1;
    char code[kCodeBytes] = {};
    const int answer =
        CreateNumDialog(title, VMT_UDINT, &kNone, &kMax, &kStep, code, nullptr, 0, NUMDLG_HIDDEN);
    const uint16_t level = answer == 0 ? levelOfCode(code) : 0;
    explicit_bzero(code, sizeof(code));
    if (answer != 0) {
        return -1;
    }
    char text[4] = {};
    std::snprintf(text, sizeof(text), "%u", static_cast<unsigned>(level));
    const tDAP& dap = *args->targetDap;
    return setVMValueAsString(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId, text,
                              nullptr) < 0
               ? -1
               : 1;
}

// -- CA_VMHELP --------------------------------------------------------------------

int ca_vmhelp_prepare(const void* arg, int, const sQorWidget*, WM_MESSAGE*, void** stat, GUI_HWIN) {
    const auto* ds = static_cast<const sDataSourceInfo*>(arg);
    sActionPrivate* record = ds != nullptr ? newPrivate(stat) : nullptr;
    return record != nullptr && resolveDap(ds, &record->dap) == 0 ? 0 : -1;
}

int ca_vmhelp_exec(const void*, int, const sQorWidget*, WM_MESSAGE*, void** stat, GUI_HWIN) {
    sActionPrivate* record = privateOf(stat);
    return record != nullptr && CreateDapHelpDialog(&record->dap) >= 0 ? 1 : -1;
}

int ca_vmhelp_end(const void*, int, const sQorWidget*, WM_MESSAGE*, void** stat, GUI_HWIN) {
    return endAction(stat);
}

int ca_vmhelp_init(const void* arg, int call, const sQorWidget*, WM_MESSAGE*, void**, GUI_HWIN) {
    return isHotlinkMgmtCall(call, static_cast<const sDataSourceInfo*>(arg));
}
