/*
 * Handles three kinds of click on a screen variable: a step of one, a choice in a dialog, and a
 * direct set. A step reads the value and writes it back changed, with the limits set at init and
 * again at prepare. The dialog path fetches the entries of a source, lets the user pick one and
 * writes it, followed by the check box's state in the modes that have one. A direct set is split
 * over the slot: prepare resolves the target into a tDAP there, exec writes it and end frees it,
 * so they must run in that order.
 */
#include "screenVarActions.h"

#include "checkedWrite.h"
#include "hotlinkHelper.h"
#include "listhelper.h"
#include "screenVariable.h"
#include "actionDialogs.h"
#include "vmActionHelper.h"
#include "vmHelper.h"
#include "vmUiHelper.h"
#include "vmcontext.h"
#include "vmlang.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Enabling rules of a stepping button: the kind in the low bits, the
// action's flags from bit 4 on.
constexpr uint8_t kSvWidgetDecrement = 1;
constexpr uint8_t kSvWidgetIncrement = 2;
constexpr int kSvFlagsShift = 4;
constexpr uint8_t kIgnoreFixedLimits = 0x01;
// List-entry types of the UI's list queries: entries with status bit 1, and
// with status bits 1 and 2.
constexpr uint8_t kEntriesWithBit1 = 2;
constexpr uint8_t kEntriesWithBits1And2 = 4;
// A function's position is kept in a 16-bit field.
constexpr int kMaxListPositions = 65536;
// Dialog modes: 0 plain, 1 extra text, 2..4 extra text and check box.
constexpr uint8_t kModeWithText = 1;
constexpr uint8_t kModeCheckboxLast = 4;
// The modes in which the dialog disables its list for a check box state.
constexpr uint8_t kModeLockedWhenChecked = 3;
constexpr uint8_t kModeLockedWhenUnchecked = 4;
// Size of texts of the dialog and of the check box's value.
constexpr int kTextSize = 50;

const sInputScreenVarInfo* inputInfo(const void* arg) {
    return static_cast<const sInputScreenVarInfo*>(arg);
}

int stepScreenVar(const void* arg, int direction) {
    const sInputScreenVarInfo* info = inputInfo(arg);
    if (info == nullptr) {
        return -1;
    }
    // A reading of -1 counts as a failed read, so no step starts from it. From 7, direction 1
    // writes 8 and direction -1 writes 6.
    const int value = getScreenVar(info->targetID);
    if (value == -1) {
        return -1;
    }
    return setScreenVar(value + direction, info->targetID) == 0 ? 0 : -1;
}

int prepareStep(const void* arg) {
    const sInputScreenVarInfo* info = inputInfo(arg);
    if (info == nullptr) {
        return -1;
    }
    // Only bit 0 reaches the limits: flags 7 pass 1, flags 6 pass 0. The enabling rules in the
    // other bits matter to initStep alone.
    setSvLimit(info->targetID, info->flags & kIgnoreFixedLimits);
    return 0;
}

// Limits, and at creation and deletion the button's binding to the variable.
int initStep(const void* arg, int call, const sQorWidget* widget, GUI_HWIN handle, uint8_t kind) {
    const sInputScreenVarInfo* info = inputInfo(arg);
    if (info == nullptr) {
        return 0;
    }
    // The limits are set on each call, before the window is looked up, so they apply even when the
    // button has no window. A missing window is no failure: the binding is skipped and 0 returned.
    setSvLimit(info->targetID, info->flags & kIgnoreFixedLimits);
    const GUI_HWIN window = widget == nullptr ? 0 : caWidgetWindow(widget, handle);
    if (window == 0) {
        return 0;
    }
    if (call == CA_CALL_CREATE) {
        // The shift leaves the low four bits clear, so adding the kind cannot disturb the flags.
        // Flags 6 with the increment kind give 0x60 + 2 = 0x62; flag bits above bit 3 are cut off
        // by the mask.
        const auto rules = static_cast<uint8_t>((info->flags << kSvFlagsShift) & 0xFF);
        registerWidgetForSv(info->targetID, window, static_cast<uint8_t>(rules + kind));
    } else if (call == CA_CALL_DELETE) {
        removeWidgetForSv(info->targetID, window);
    }
    return 0;
}

// The entry the dialog starts on.
int currentChoice(const sDataSourceInfo* source, uint16_t svID) {
    // Tried in order: the selection of the target variable, that of the source, then that of the
    // source's own screen variable if it has one. A negative result moves on to the next, and 0 is
    // the last resort, so the dialog gets no negative start.
    int current = vmh_getCurrentSelection(svID);
    if (current < 0) {
        current = vmh_getCurrentSourceSelection(source);
    }
    if (current < 0 && source->svID != SV_NONE) {
        current = vmh_getCurrentSelection(source->svID);
    }
    return current < 0 ? 0 : current;
}

int sourceChoices(const sDataSourceInfo* source, tDAP** daps, int* count) {
    // An empty list counts as a failure, so the dialog is not opened without entries. The array
    // may be set even then, which leaves freeing it to the caller in both cases.
    return getAllDapsFromSource(source, daps, count) == 0 && *count > 0 ? 0 : -1;
}

// The dialog's list is locked in this state, so the choice is not taken.
bool choiceLocked(uint8_t mode, const uint8_t* toggle) {
    // The plain and text modes pass no toggle and are never locked. With a check box, mode 3 locks
    // at state 1 and mode 4 at state 0; mode 2 does not lock.
    if (toggle == nullptr) {
        return false;
    }
    return (mode == kModeLockedWhenChecked && *toggle == 1) ||
           (mode == kModeLockedWhenUnchecked && *toggle == 0);
}

// Applies the chosen entry; one of the two writes is always refused by the
// variable's type, which is no failure.
int applyChoice(uint16_t svID, const tDAP* daps, int count, int chosen, int current) {
    if (chosen == current) {
        vmh_refreshSelection(svID);
        return 0;
    }
    // This guards the array access below. With 3 entries only 0 to 2 are written; an index
    // outside, such as the initial -1, changes nothing and still returns 0.
    if (chosen < 0 || chosen >= count) {
        return 0;
    }
    const tDAP& dap = daps[chosen];
    // Both forms are tried without asking for the type: the entry's three ids for a full screen
    // variable, its index for a plain one. Only two refusals make a failure.
    const int fullResult = setFullScreenVar(svID, dap.UnitId, dap.FunctionGroup, dap.FunctionNr);
    const int indexResult = setScreenVar(chosen, svID);
    return fullResult == 0 || indexResult == 0 ? 0 : -1;
}

int inputScreenVar(const sDataSourceInfo* source, uint16_t svID, const char* title, uint8_t mode,
                   const char* addText, uint8_t* toggle) {
    // Read before vmh_clearSelection below, since the dialog's start and the comparison in
    // applyChoice both need the earlier selection.
    const int current = currentChoice(source, svID);
    tDAP* daps = nullptr;
    int count = 0;
    if (sourceChoices(source, &daps, &count) != 0) {
        std::free(daps);
        return -1;
    }
    vmh_clearSelection(svID);
    int chosen = -1;
    int result =
        actionDialogs.dsSelection(count, daps, &chosen, current, title, mode, toggle, addText);
    // A failed or cancelled dialog refreshes the cleared selection and reports -1. A locked list
    // does the same refresh but returns 0, so that the caller goes on to write the check box.
    if (result != 0) {
        vmh_refreshSelection(svID);
        result = -1;
    } else if (choiceLocked(mode, toggle)) {
        vmh_refreshSelection(svID);
    } else {
        result = applyChoice(svID, daps, count, chosen, current);
    }
    // Freed only now because applyChoice reads the chosen entry from this array.
    std::free(daps);
    return result;
}

// The selection dialog's title and check-box text: 8-bit, as the dialog
// converts them.
void languageText(uint16_t stringId, char* text) {
    text[0] = '\0';
    // String id 0 means no text. A failed lookup is emptied again, so that a partly filled buffer
    // is not shown.
    if (stringId != 0 && ui_getLDText(getActLang(), stringId, text, kTextSize) != 0) {
        text[0] = '\0';
    }
}

// The check box's starting state: 1 when its variable reads non-zero.
int readCheckbox(const sDataSourceInfo* target, tDAP* dap, uint8_t* state) {
    if (caResolveSource(target, dap) != 0) {
        return -1;
    }
    // The value is fetched as text and parsed as decimal: "0" gives 0, "5" gives 1, and text
    // without a leading number gives 0. The resolved dap stays with the caller, which needs it for
    // the later write.
    char text[kTextSize] = {};
    if (getVMValueAsString(dap->UnitId, dap->FunctionGroup, dap->FunctionNr, dap->VariableId,
                           text) != 0) {
        return -1;
    }
    *state = std::strtol(text, nullptr, 10) != 0 ? 1 : 0;
    return 0;
}

// The check box's variable takes a changed state through the operator's
// checked write; an unchanged one is not written.
int writeCheckbox(const tDAP& dap, uint8_t before, uint8_t state) {
    if (state == before) {
        return 0;
    }
    char text[kTextSize];
    std::snprintf(text, sizeof(text), "%u", static_cast<unsigned>(state));
    return ui_checkedWriteText(dap, text, true);
}

VariableType screenVarType(uint16_t svID) {
    return getVMVariableType(SV_UNIT, SV_FUNCTION_GROUP, SV_FUNCTION, svID);
}

// Also rejects unknown kinds, which is why setSvTarget can treat its default case as
// SETSV_LIST_POSITION.
bool typeFits(uint8_t kind, VariableType type) {
    switch (kind) {
    case SETSV_FROM_SOURCE:
    case SETSV_FROM_LIST_ELEMENT:
        return type == VMT_DWORD || type == VMT_UDINT;
    case SETSV_LIST_POSITION:
        return type == VMT_INT;
    default:
        return false;
    }
}

int listElement(const sSetSvInfo* info, tDAP* dap) {
    // The data pointer carries the index itself and is never dereferenced. A list of 3 entries
    // accepts 0 to 2.
    const int index = static_cast<int>(reinterpret_cast<intptr_t>(info->data));
    int length = 0;
    if (vm_getListLength(uiContext, info->listID, kEntriesWithBits1And2, &length) != VMR_OKAY ||
        index < 0 || length <= index) {
        return -1;
    }
    return vm_getListElement(uiContext, info->listID, static_cast<uint16_t>(index),
                             kEntriesWithBits1And2, 0, dap) == VMR_OKAY
               ? 0
               : -1;
}

// The position of the function a full screen variable selects, kept in the
// variable-id field.
int functionPosition(const sSetSvInfo* info, tDAP* dap) {
    int length = 0;
    if (vm_getListLength(uiContext, info->listID, kEntriesWithBit1, &length) != VMR_OKAY ||
        length >= kMaxListPositions) {
        return -1;
    }
    tDAP wanted{};
    // Here data holds a variable's id. The function it selects is read once, then searched for in
    // the list.
    const auto fullSv = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(info->data));
    if (getFullScreenVar(fullSv, &wanted.UnitId, &wanted.FunctionGroup, &wanted.FunctionNr) != 0) {
        return -1;
    }
    for (int i = 0; i < length; i++) {
        tDAP entry{};
        if (vm_getListElement(uiContext, info->listID, static_cast<uint16_t>(i), kEntriesWithBit1,
                              0, &entry) != VMR_OKAY) {
            // An unreadable entry is skipped but still counts as a position, so later entries keep
            // their true index. A match at i = 2 stores 2, which ca_setsv_exec writes as the
            // value.
            continue;
        }
        const int8_t difference = tDAPcmp(&entry, &wanted);
        if (difference == 0 || difference == 1) {
            *dap = entry;
            dap->VariableId = static_cast<uint16_t>(i);
            return 0;
        }
    }
    return -1;
}

int setSvTarget(const sSetSvInfo* info, tDAP* dap) {
    switch (info->type) {
    case SETSV_FROM_SOURCE:
        return caResolveSource(static_cast<const sDataSourceInfo*>(info->data), dap);
    case SETSV_FROM_LIST_ELEMENT:
        return listElement(info, dap);
    default:
        return functionPosition(info, dap);
    }
}

} // namespace

QOR_CLICK_ACTION(ca_incscreenvar_prepare) { return prepareStep(arg); }
QOR_CLICK_ACTION(ca_decscreenvar_prepare) { return prepareStep(arg); }
QOR_CLICK_ACTION(ca_incscreenvar_exec) { return stepScreenVar(arg, 1); }
QOR_CLICK_ACTION(ca_decscreenvar_exec) { return stepScreenVar(arg, -1); }

QOR_CLICK_ACTION(ca_incscreenvar_init) {
    return initStep(arg, call, widget, handle, kSvWidgetIncrement);
}

QOR_CLICK_ACTION(ca_decscreenvar_init) {
    return initStep(arg, call, widget, handle, kSvWidgetDecrement);
}

QOR_CLICK_ACTION(ca_inputscreenvar_init) {
    const sInputScreenVarInfo* info = inputInfo(arg);
    if (info == nullptr) {
        return 0;
    }
    if (info->source != nullptr) {
        (void)isHotlinkMgmtCall(call, info->source);
    }
    if (info->checkboxTarget != nullptr) {
        (void)isHotlinkMgmtCall(call, info->checkboxTarget);
    }
    return 0;
}

QOR_CLICK_ACTION(ca_inputscreenvar_prepare) {
    const sInputScreenVarInfo* info = inputInfo(arg);
    return info != nullptr && info->source != nullptr ? 0 : -1;
}

QOR_CLICK_ACTION(ca_inputscreenvar_exec) {
    const sInputScreenVarInfo* info = inputInfo(arg);
    char title[kTextSize];
    char addText[kTextSize];
    languageText(info->titleStrId, title);
    languageText(info->textStrId, addText);
    // Modes 0 and 1 have no check box and pass a null toggle; mode 0 drops the extra text as well.
    // The helper's 0 becomes 1, the success value of this action.
    if (info->type <= kModeWithText) {
        const char* text = info->type == kModeWithText ? addText : nullptr;
        return inputScreenVar(info->source, info->targetID, title, info->type, text, nullptr) == 0
                   ? 1
                   : -1;
    }
    if (info->type > kModeCheckboxLast || info->checkboxTarget == nullptr) {
        return -1;
    }
    tDAP checkbox{};
    uint8_t state = 0;
    // Read before the dialog opens, so an unreadable check box variable stops the action before
    // anything is changed.
    if (readCheckbox(info->checkboxTarget, &checkbox, &state) != 0) {
        return -1;
    }
    const uint8_t before = state;
    if (inputScreenVar(info->source, info->targetID, title, info->type, addText, &state) != 0) {
        return -1;
    }
    // The list choice has been applied by now, so -1 here can mean that the screen variable
    // changed but the check box variable did not.
    return writeCheckbox(checkbox, before, state) == 0 ? 1 : -1;
}

QOR_CLICK_ACTION(ca_setsv_init) {
    const auto* info = static_cast<const sSetSvInfo*>(arg);
    // Only this kind keeps a real pointer in data. The others store a number there, which must not
    // be passed on as a source.
    if (info != nullptr && info->type == SETSV_FROM_SOURCE && info->data != nullptr) {
        (void)isHotlinkMgmtCall(call, static_cast<const sDataSourceInfo*>(info->data));
    }
    return 0;
}

QOR_CLICK_ACTION(ca_setsv_prepare) {
    const auto* info = static_cast<const sSetSvInfo*>(arg);
    if (info == nullptr || stat == nullptr || !typeFits(info->type, screenVarType(info->svID))) {
        return -1;
    }
    // Zeroed, and put in the slot before the target is resolved, so ca_setsv_end can free it even
    // when setSvTarget fails. The refusals above leave the slot untouched.
    auto* dap = static_cast<tDAP*>(std::calloc(1, sizeof(tDAP)));
    *stat = dap;
    if (dap == nullptr) {
        return -1;
    }
    return setSvTarget(info, dap);
}

QOR_CLICK_ACTION(ca_setsv_exec) {
    const auto* info = static_cast<const sSetSvInfo*>(arg);
    const auto* dap = static_cast<const tDAP*>(*stat);
    // For a list position the VariableId field holds the index found by functionPosition, not a
    // variable. The other kinds write the three ids that name a function and leave VariableId out.
    const int result =
        info->type == SETSV_LIST_POSITION
            ? setScreenVar(dap->VariableId, info->svID)
            : setFullScreenVar(info->svID, dap->UnitId, dap->FunctionGroup, dap->FunctionNr);
    return result == 0 ? 1 : -1;
}

QOR_CLICK_ACTION(ca_setsv_end) {
    caFreeSlot(stat);
    return 0;
}
