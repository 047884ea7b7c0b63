// Paged variable list: the list window, its paging, hotlink frames and the
// reactions to touches and value changes.

#include "vmVarListFactory.h"

#include "SCROLLBAR.h"
#include "UIaction.h"
#include "WINDOW.h"
#include "screenVariable.h"
#include "uiutils.h"
#include "vmActionArgs.h"
#include "vmHelper.h"
#include "vmHelperTask.h"
#include "vmHelperTask_extern.h"
#include "vmListFactoryHelper.h"
#include "vmVarListFactoryHelper.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace {

constexpr uint16_t kNone = 0xFFFF;      // no display group selector; the whole function
constexpr uint16_t kLastFrame = 0xFFFF; // highest frame number
constexpr int kFrameSize = 4;           // positions per hot-linked frame
constexpr int kRowGap = 1;              // rows overlap by this many pixels
constexpr int kRowInset = 2;            // a row window is this much lower than its row
// Notifications the list window and its rows do not act on.
constexpr int kNotificationIgnored = 18;
constexpr int kRowNotificationIgnored = 7;

// The window stores a pointer to the heap record, so every caller works on the same data, unlike
// the copied record of the plain list box. Null means there is no such window or no record in it.
sVMVarListPrivate* privateOf(GUI_HWIN listWin) {
    sVMVarListPrivate* priv = nullptr;
    if (listWin == 0 || WINDOW_GetUserData(listWin, &priv, sizeof(priv)) != sizeof(priv)) {
        return nullptr;
    }
    return priv;
}

// Page mode moves by whole pages of shownEntries rows; otherwise the list moves row by row.
bool pageMode(const sVMVarListPrivate* priv) {
    return (priv->varListOptions->flags & VARLIST_FLAG_PAGES) != 0;
}

int shownEntries(const sVMVarListPrivate* priv) { return priv->listOptions->shownEntries; }

// The division needs shownEntries above 0, which createVMVarList ensures.
int rowHeight(const sVMVarListPrivate* priv) { return priv->widget->ySize / shownEntries(priv); }

// Marks a row without a variable. Filling every byte, padding included, suits the bytewise
// comparison in samePage.
tDAP noDap() {
    tDAP d;
    std::memset(&d, 0xFF, sizeof d);
    return d;
}

// The display group the selector names; "none" and "all" (-1) list the whole function.
uint16_t selectedGroup(uint16_t dgSvId) {
    if (dgSvId == kNone) {
        return kNone;
    }
    const int value = getScreenVar(dgSvId);
    return value < 0 ? kNone : static_cast<uint16_t>(value);
}

// Writes into funcDSDAP in place. Unless the options fix the function, shownFuncDS points to this
// field, so the next vmh_initVarList sees the new choice without further work.
void readSelectedFunction(sVMVarListPrivate* priv) {
    tDAP& d = priv->funcDSDAP;
    uint8_t fg = 0xFF, fn = 0xFF;
    uint16_t unit = kNone;
    // The outputs may be partly written when the read fails, so they are put back to "none"
    // together.
    if (getFullScreenVar(priv->addrSvId, &unit, &fg, &fn) != 0) {
        unit = kNone, fg = 0xFF, fn = 0xFF;
    }
    d.UnitId = unit;
    d.FunctionGroup = fg;
    d.FunctionNr = fn;
    d.VariableId = kNone;
}

// The range check lets callers pass a neighbour past either end, such as 65536, without testing it
// first. removeFrame drops the same numbers, which keeps adds and removes paired.
void addFrame(int frame) {
    if (frame >= 0 && frame <= kLastFrame) {
        vmh_addFrameHotlink(static_cast<uint16_t>(frame));
    }
}

void removeFrame(int frame) {
    if (frame >= 0 && frame <= kLastFrame) {
        vmh_remFrameHotlink(static_cast<uint16_t>(frame));
    }
}

// The frame and its two neighbours.
void removeFrames(uint16_t frame) {
    // Frame 0 releases 0 and 1, the same pair that onListReady links for a new list.
    removeFrame(frame);
    if (frame != 0) {
        removeFrame(frame - 1);
    }
    if (frame != kLastFrame) {
        removeFrame(frame + 1);
    }
}

// Releases the frames a list message hot-linked (none before the first
// one) and the helper's list.
void removeVarFrames(sVMVarListPrivate* priv) {
    // numElements above 0 is the sign that frames are linked, so it has to be read before it is
    // cleared. Once it is 0, rowIndex and getWinFromTDAP find no row either.
    if (priv->numElements > 0) {
        removeFrames(priv->loadedWindow);
    }
    priv->numElements = 0;
    vmh_removeVarList();
}

// Keeps the hot-linked frames around the page that starts at selectedVar.
void followFrames(sVMVarListPrivate* priv) {
    // Between calls loadedWindow is the middle of the linked frames, with a neighbour on each side
    // as far as one exists. oldSelectedVar must be the position of the last call, since the
    // direction is taken from the difference.
    const int frame = priv->selectedVar / kFrameSize;
    const int old = priv->oldSelectedVar / kFrameSize;
    int loaded = priv->loadedWindow;
    // One frame back: from position 8 to 7 the frame goes from 2 to 1, so frame 0 is linked and
    // frame 3 released.
    if (frame + 1 == old) {
        if (loaded > 0) {
            loaded--;
        }
        if (loaded >= 1) {
            addFrame(loaded - 1);
        }
        removeFrame(loaded + 2);
    } else if (frame - 1 == old) {
        if (loaded < kLastFrame) {
            loaded++;
        }
        addFrame(loaded + 1);
        if (loaded >= 2) {
            removeFrame(loaded - 2);
        }
    } else if (frame != old) {
        removeFrame(loaded);
        removeFrame(loaded + 1);
        if (loaded >= 1) {
            removeFrame(loaded - 1);
        }
        loaded = frame;
        addFrame(frame);
        addFrame(frame + 1);
        if (frame >= 1) {
            addFrame(frame - 1);
        }
    }
    priv->loadedWindow = static_cast<uint16_t>(loaded);
}

// Reloads the visible rows from selectedVar on. With noHlMgmt set the links and oldSelectedVar
// stay as they are, so a later call with 0 can still work out the full distance moved.
void _onUpdateList(sVMVarListPrivate* priv, uint8_t noHlMgmt) {
    for (int i = 0; i < priv->numElements; ++i) {
        vmh_getVarElement(priv->selectedVar + i, &priv->shownDAPs[i]);
        _onCreateContentEvent(priv->container[i], priv, i, noHlMgmt);
    }
    if (noHlMgmt == 0) {
        followFrames(priv);
        priv->oldSelectedVar = priv->selectedVar;
    }
}

void _updateScrollbar(const sVMVarListPrivate* priv, GUI_HWIN listWin, int hide) {
    const GUI_HWIN bar = WM_GetScrollbarV(listWin);
    if (bar == 0) {
        return;
    }
    const int length = vmh_getNumActiveVars();
    const int shown = shownEntries(priv);
    WM_SCROLL_STATE state{};
    // In page mode the bar counts pages: 10 variables at 4 per page give (10 + 3) / 4 = 3 items,
    // and position 4 is page 1. Otherwise it counts variables, here 10 items with a page size of
    // 4.
    if (pageMode(priv)) {
        state = {(length + shown - 1) / shown, priv->selectedVar / shown, 1};
    } else {
        state = {length, priv->selectedVar, shown};
    }
    SCROLLBAR_SetState(bar, &state);
    // The division is done in double because 5 / 4 as integers gives 1 and would hide a bar that
    // is needed.
    if (hide == 0 && static_cast<double>(state.NumItems) / state.PageSize > 1.0) {
        WM_ShowWindow(bar);
        WM_BringToTop(bar);
    } else {
        WM_HideWindow(bar);
    }
}

void updateScrollButtons(const sVMVarListPrivate* priv) {
    const sListOptions* o = priv->listOptions;
    // Passes 0 for single selection, so the next button is judged by the whole visible page and
    // not by one selected row.
    setScrollerVisibilityEx(o->incPosID, o->decPosID, o->shownEntries, vmh_getNumActiveVars(),
                            priv->selectedVar, 0);
}

// The row window is kept for reuse while its contents go. Clearing the handles also resets
// isCreated, so a later refresh builds the row anew, and no touch can match an old control.
void emptyRow(sVMVarListPrivate* priv, int i) {
    if (priv->container[i] != 0) {
        clearWindow(priv->container[i]);
    }
    priv->handles[i] = sVMVarListHandles{};
    priv->shownDAPs[i] = noDap();
}

// For a list 200 pixels high with 5 rows, each row has 40 pixels: the windows start at 0, 39, 78
// and so on and are 38 high. They must be direct children of listWin, because varContainerCallback
// finds the record through the parent.
GUI_HWIN createRow(const sVMVarListPrivate* priv, GUI_HWIN listWin, int i) {
    const int height = rowHeight(priv);
    return WINDOW_CreateEx(0, i * (height - kRowGap), priv->widget->xSize, height - kRowInset,
                           listWin, WM_CF_SHOW, 0, 0, varContainerCallback);
}

// The shown page still holds what the list has at its positions.
bool samePage(const sVMVarListPrivate* priv, int length) {
    const int shown = shownEntries(priv);
    // With no rows shown there is nothing to keep. The row count is compared as well: 3 rows shown
    // from a short list do not match a new list of 6 that fills 4.
    if (priv->numElements == 0 || priv->numElements != (length < shown ? length : shown)) {
        return false;
    }
    for (int i = 0; i < priv->numElements; ++i) {
        tDAP dap;
        vmh_getVarElement(priv->selectedVar + i, &dap);
        if (std::memcmp(&dap, &priv->shownDAPs[i], sizeof dap) != 0) {
            return false;
        }
    }
    return true;
}

// Message 1066: the VM helper built the list. Frames a previous message
// left hot-linked are released first, so adds and removes stay balanced.
// The list announced again with the shown page unchanged (the helper's
// refresh after announcing a new list at once) keeps the page where the
// operator may have moved it.
void onListReady(sVMVarListPrivate* priv, GUI_HWIN listWin) {
    const int length = vmh_getNumActiveVars();
    // A negative count leaves the shown page as it is.
    if (length < 0) {
        return;
    }
    if (samePage(priv, length)) {
        _updateScrollbar(priv, listWin, 0);
        updateScrollButtons(priv);
        return;
    }
    // Needs the old loadedWindow and numElements, so it precedes the resets below.
    if (priv->numElements > 0) {
        removeFrames(priv->loadedWindow);
    }
    priv->selectedVar = 0;
    priv->oldSelectedVar = 0;
    priv->loadedWindow = 0;
    const int shown = shownEntries(priv);
    priv->numElements = static_cast<uint16_t>(length < shown ? length : shown);
    // Rows the new list does not reach would otherwise go on showing variables of the old one.
    for (int i = priv->numElements; i < shown; ++i) {
        emptyRow(priv, i);
    }
    // No frame is linked for an empty list, and numElements at 0 records that for the next
    // message.
    if (priv->numElements == 0) {
        return;
    }
    // From here on checkAndChangeAddress uses vmh_initVarList for a new choice.
    priv->hasShownList = true;
    // Frame 0 has no predecessor, so these two are the full set around loadedWindow 0.
    addFrame(0);
    addFrame(1);
    for (int i = 0; i < priv->numElements; ++i) {
        // Row windows are made when a list first needs them and then reused.
        if (priv->container[i] == 0) {
            priv->container[i] = createRow(priv, listWin, i);
        }
        vmh_getVarElement(priv->selectedVar + i, &priv->shownDAPs[i]);
        _onCreateContentEvent(priv->container[i], priv, i, 0);
    }
    _updateScrollbar(priv, listWin, 0);
    updateScrollButtons(priv);
}

void step(sVMVarListPrivate* priv, GUI_HWIN listWin, int direction) {
    const int shown = shownEntries(priv);
    const int stepSize = pageMode(priv) ? shown : 1;
    if (direction > 0) {
        // With 10 variables and 4 rows the limit is 6. Row by row the position stops at 6; page by
        // page it goes 0, 4, 8, because the test is made before the step.
        if (vmh_getNumActiveVars() - priv->numElements > priv->selectedVar) {
            priv->selectedVar += stepSize;
        }
    } else if (pageMode(priv)) {
        // Stops at 0 when less than a page lies before the current position.
        priv->selectedVar = priv->selectedVar >= shown ? priv->selectedVar - shown : 0;
    } else if (priv->selectedVar > 0) {
        priv->selectedVar--;
    }
    _onUpdateList(priv, 0);
    _updateScrollbar(priv, listWin, 0);
    updateScrollButtons(priv);
}

// A release (2) or move (5) of the scroll bar.
void onScroll(sVMVarListPrivate* priv, GUI_HWIN listWin, GUI_HWIN bar, int code) {
    const int value = SCROLLBAR_GetValue(bar);
    // In page mode the bar's value is a page number, so page 2 with 4 rows starts at variable 8.
    const int target = pageMode(priv) ? value * shownEntries(priv) : value;
    // Repeated move messages at the same position are dropped. A release is carried out even
    // without a change, because the moves before it left the hot-linked frames behind.
    if (code == WM_NOTIFICATION_VALUE_CHANGED && target == priv->selectedVar) {
        return;
    }
    priv->selectedVar = target;
    // While the bar is dragged the rows follow without new hotlinks; the release then moves the
    // frames once for the whole distance.
    _onUpdateList(priv, code == WM_NOTIFICATION_VALUE_CHANGED ? 1 : 0);
    updateScrollButtons(priv);
    WM_NotifyParent(listWin, code);
}

void onNotify(sVMVarListPrivate* priv, WM_MESSAGE* pMsg) {
    const GUI_HWIN listWin = pMsg->hWin;
    const int code = pMsg->Data.v;
    const GUI_HWIN bar = WM_GetScrollbarV(listWin);
    // The bar's own messages are taken first, since the switch below would hand its release to the
    // parent without moving the list.
    if (bar != 0 && pMsg->hWinSrc == bar &&
        (code == WM_NOTIFICATION_RELEASED || code == WM_NOTIFICATION_VALUE_CHANGED)) {
        onScroll(priv, listWin, bar, code);
        return;
    }
    switch (code) {
    case VARLIST_NOTIFICATION_NEXT:
        step(priv, listWin, 1);
        break;
    case VARLIST_NOTIFICATION_PREVIOUS:
        step(priv, listWin, -1);
        break;
    case kNotificationIgnored:
        break;
    // Other codes go on to the parent, among them the release that varContainerCallback forwards
    // for a touched label.
    default:
        WM_NotifyParent(listWin, code);
        break;
    }
}

// Searches the filled rows. A window left over from a longer list gives -1, and its messages are
// then ignored.
int rowIndex(const sVMVarListPrivate* priv, GUI_HWIN row) {
    for (int i = 0; i < priv->numElements; ++i) {
        if (priv->container[i] == row) {
            return i;
        }
    }
    return -1;
}

// A touch on a row's step or value control runs its value action at once.
void _onClickEvent(sVMVarListPrivate* priv, int i, GUI_HWIN source) {
    const sVMVarListHandles& h = priv->handles[i];
    // A copy, so the action keeps its address even if the row is given another variable meanwhile.
    // ds, step and action point to each other and to this copy, and they are valid only until this
    // method returns.
    tDAP dap = priv->shownDAPs[i];
    const sDataSourceInfo ds = {0, 1, kNone, &dap};
    const sVMValInfo step = {&ds, nullptr, 0};
    sClickInfo action{};
    // A handle of 0 means the row lacks that control, so a source of 0 must not count as a match.
    if (source == h.varDec && source != 0) {
        action = {0, CA_DECVMVAL, &step};
    } else if (source == h.varInc && source != 0) {
        action = {0, CA_INCVMVAL, &step};
    } else if (source == h.varEdit && source != 0) {
        action = {0, CA_INPUTVMVAL, &ds};
    } else {
        return;
    }
    // Sounds after a control was matched, so touches elsewhere in the row stay silent.
    piezoClick();
    (void)processAllCARecursiveCode(priv->widget, source, &action, 1, CA_CALL_RELEASED);
}

// Reaches the row through WM_NOTIFY_PARENT because varContainerCallback handles just that message
// itself. The source window stays 0, which no control matches.
void sendWinVMMessage(GUI_HWIN window, int code) {
    if (window != 0) {
        WM_MESSAGE msg{};
        msg.MsgId = WM_NOTIFY_PARENT;
        msg.hWin = window;
        msg.Data.v = code;
        WM_SendMessage(window, &msg);
    }
}

// Looks at the visible rows. A variable scrolled out of view gives 0, which sendWinVMMessage
// drops.
GUI_HWIN getWinFromTDAP(const sVMVarListPrivate* priv, const tDAP* dap) {
    for (int i = 0; i < priv->numElements; ++i) {
        if (tDAPcmp(&priv->shownDAPs[i], dap) == 0) {
            return priv->container[i];
        }
    }
    return 0;
}

// VariableId is left out, because the list shows the variables of a whole function.
bool sameFunction(const tDAP& a, const tDAP& b) {
    return a.UnitId == b.UnitId && a.FunctionGroup == b.FunctionGroup &&
           a.FunctionNr == b.FunctionNr;
}

// A change of the function or display-group selector lists the new choice.
int checkAndChangeAddress(sVMVarListPrivate* priv, GUI_HWIN listWin, const tDAP* dap, int status) {
    // A return of 0 tells vmCallback to treat the message as a change of a shown value.
    if (!isScreenVarCb(dap) || status == 0) {
        return 0;
    }
    const tDAP oldFunction = priv->funcDSDAP;
    const uint16_t oldGroup = priv->dgID;
    if (priv->dgSvId != kNone && dap->VariableId == priv->dgSvId) {
        priv->dgID = selectedGroup(priv->dgSvId);
    }
    // A function fixed by the options overrides the selector, while the display group can still
    // change the list.
    if (dap->VariableId == priv->addrSvId && priv->varListOptions->shownFuncDS == nullptr) {
        readSelectedFunction(priv);
    }
    // A selector written again with the same choice would otherwise clear the list and send it
    // back to its start.
    if (sameFunction(oldFunction, priv->funcDSDAP) && oldGroup == priv->dgID) {
        return 0;
    }
    // Runs over every row and not just numElements.
    for (int i = 0; i < shownEntries(priv); ++i) {
        emptyRow(priv, i);
    }
    // Must precede the reset of loadedWindow, which says which frames to release.
    removeVarFrames(priv);
    priv->loadedWindow = 0;
    priv->selectedVar = 0;
    priv->oldSelectedVar = 0;
    // A selection made just before the screen opened reaches the list after
    // its creation: until a list was shown it is built at once as well.
    if (priv->hasShownList) {
        vmh_initVarList(&priv->shownFuncDS, priv->dgID, priv->widget->ID);
    } else {
        vmh_initVarListAtOnce(&priv->shownFuncDS, priv->dgID, priv->widget->ID);
    }
    // Hidden until onListReady knows the new length.
    _updateScrollbar(priv, listWin, 1);
    return 1;
}

// Accepts a record whose arrays were only partly allocated, as newPrivate zeroes the pointers and
// deleting null has no effect.
void freePrivate(sVMVarListPrivate* priv) {
    if (priv != nullptr) {
        delete[] priv->container;
        delete[] priv->handles;
        delete[] priv->shownDAPs;
        delete priv;
    }
}

// Allocation failures are reported as null and not thrown. The widget and its options are kept by
// pointer, so they must outlive the list.
sVMVarListPrivate* newPrivate(const sQorWidget* widget, const sListOptions* lo) {
    auto* priv = new (std::nothrow) sVMVarListPrivate{};
    if (priv == nullptr) {
        return nullptr;
    }
    const int n = lo->shownEntries;
    priv->container = new (std::nothrow) GUI_HWIN[n]{};
    priv->handles = new (std::nothrow) sVMVarListHandles[n]{};
    priv->shownDAPs = new (std::nothrow) tDAP[n];
    if (priv->container == nullptr || priv->handles == nullptr || priv->shownDAPs == nullptr) {
        freePrivate(priv);
        return nullptr;
    }
    for (int i = 0; i < n; ++i) {
        priv->shownDAPs[i] = noDap();
    }
    priv->widget = widget;
    priv->listOptions = lo;
    priv->varListOptions = static_cast<const sVarListOptions*>(lo->data);
    return priv;
}

void setSource(sVMVarListPrivate* priv) {
    const sVarListOptions* o = priv->varListOptions;
    priv->addrSvId = o->addrSelSvId;
    priv->dgSvId = o->dgSelSvId;
    priv->dgID = selectedGroup(priv->dgSvId);
    readSelectedFunction(priv);
    if (o->shownFuncDS != nullptr) {
        // The record is copied, but a pointer inside it still refers to the options' data.
        priv->shownFuncDS = *o->shownFuncDS;
    } else {
        // Points into the record itself, so the record must stay at its address for as long as the
        // list exists.
        priv->shownFuncDS = {0, 1, kNone, &priv->funcDSDAP};
    }
}

} // namespace

GUI_HWIN createVMVarList(const sQorWidget* widget, GUI_HWIN parent) {
    const auto* lo = widget == nullptr ? nullptr : static_cast<const sListOptions*>(widget->data);
    if (lo == nullptr || lo->data == nullptr || lo->shownEntries == 0) {
        return -1;
    }
    sVMVarListPrivate* priv = newPrivate(widget, lo);
    if (priv == nullptr) {
        return -1;
    }
    const GUI_HWIN win = WINDOW_CreateUser(widget->xPos, widget->yPos, widget->xSize, widget->ySize,
                                           parent, static_cast<U32>(widget->wFlags), widget->cFlags,
                                           widget->ID, vmVarListCallback, sizeof(priv));
    if (win == 0) {
        freePrivate(priv);
        return -1;
    }
    (void)WINDOW_SetUserData(win, &priv, sizeof(priv));
    // The user data is set before this and the list requested after it, because vmVarListCallback
    // can act on VMH_MSG_VARLIST_READY only once the window leads to the record and its source.
    setSource(priv);
    vmh_initVarListAtOnce(&priv->shownFuncDS, priv->dgID, widget->ID);
    cbUnion cb{};
    cb.varCb = vmCallback;
    // The callback gets the window handle and not the record, so vmCallback looks the record up at
    // each call. The id is kept for deleteVMVarList.
    priv->vmCbId =
        vmh_registerVMCbEx(VMH_CB_VALUE, cb, reinterpret_cast<void*>(static_cast<intptr_t>(win)));
    (void)WM_SetScrollbarV(win, 1);
    // Stays hidden until a list is known to be longer than the page.
    WM_HideWindow(WM_GetScrollbarV(win));
    return win;
}

GUI_HWIN deleteVMVarList(const sQorWidget* widget, GUI_HWIN parent) {
    if (widget == nullptr) {
        return -1;
    }
    const GUI_HWIN win = WM_GetDialogItem(parent, widget->ID);
    sVMVarListPrivate* priv = privateOf(win);
    if (priv == nullptr) {
        return -1;
    }
    // The order matters: the frames are found through the record, the callback must end before its
    // window goes, and the record is freed last because the window holds a pointer to it while it
    // is being deleted.
    removeVarFrames(priv);
    vmh_unregisterVMCb(priv->vmCbId);
    WM_DeleteWindow(win);
    freePrivate(priv);
    return 0;
}

// The list window handles its notifications in vmVarListCallback, so the parent has nothing left
// to do here.
void cbVMVarList(const sQorWidget* widget, const WM_MESSAGE* pMsg) { (void)widget, (void)pMsg; }

// Messages that arrive without a record, and those not meant for the list, get the default
// handling.
void vmVarListCallback(WM_MESSAGE* pMsg) {
    sVMVarListPrivate* priv = privateOf(pMsg->hWin);
    if (priv != nullptr && pMsg->MsgId == VMH_MSG_VARLIST_READY) {
        onListReady(priv, pMsg->hWin);
        return;
    }
    if (priv != nullptr && pMsg->MsgId == WM_NOTIFY_PARENT) {
        onNotify(priv, pMsg);
        return;
    }
    WM_DefaultProc(pMsg);
}

void varContainerCallback(WM_MESSAGE* pMsg) {
    if (pMsg->MsgId != WM_NOTIFY_PARENT) {
        WM_DefaultProc(pMsg);
        return;
    }
    const int code = pMsg->Data.v;
    sVMVarListPrivate* priv = privateOf(WM_GetParent(pMsg->hWin));
    if (code == kRowNotificationIgnored || priv == nullptr) {
        return;
    }
    const int i = rowIndex(priv, pMsg->hWin);
    if (i < 0) {
        return;
    }
    const sVMVarListHandles& h = priv->handles[i];
    if (code == WM_NOTIFICATION_RELEASED) {
        // A touch on the name or id label counts as a touch on the list: it goes to the list
        // window and from there through onNotify to the parent. Other sources are tested as value
        // controls.
        if (pMsg->hWinSrc != 0 && (pMsg->hWinSrc == h.labelName || pMsg->hWinSrc == h.labelId)) {
            WM_NotifyParent(pMsg->hWin, WM_NOTIFICATION_RELEASED);
        } else {
            _onClickEvent(priv, i, pMsg->hWinSrc);
        }
    } else if (code == VARLIST_NOTIFICATION_REFRESH || code == VARLIST_NOTIFICATION_REFRESH_ALL) {
        // Contents that do not exist yet are built in full; existing ones get an update.
        if (h.isCreated == 0) {
            _onCreateContentEvent(pMsg->hWin, priv, i, 0);
        } else {
            _onUpdateContentEvent(priv, i);
        }
    }
}

void vmCallback(tDAP* dap, int status, void* argument) {
    const GUI_HWIN listWin = static_cast<GUI_HWIN>(reinterpret_cast<intptr_t>(argument));
    sVMVarListPrivate* priv = privateOf(listWin);
    if (priv == nullptr || dap == nullptr) {
        return;
    }
    // After a new choice of function or group the rows have been emptied, so a single row is
    // refreshed only when the address stayed the same.
    if (checkAndChangeAddress(priv, listWin, dap, status) == 0) {
        sendWinVMMessage(getWinFromTDAP(priv, dap), VARLIST_NOTIFICATION_REFRESH);
    }
}
