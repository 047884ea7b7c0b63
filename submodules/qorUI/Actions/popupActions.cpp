// Popups of the shown screen and their click actions.

#include "popupActions.h"

#include "WINDOW.h"
#include "helpDLG.h"
#include "screenCallbacks.h"
#include "showScreen.h"
#include "vmEvent.h"
#include "vmHelper.h"

namespace {

// Popup flags of the definition.
constexpr uint8_t POPUP_MODAL = 0x1;
constexpr uint8_t POPUP_TRANSPARENT = 0x2;
// Create flags of popup windows: shown (the other bit is accepted without effect).
constexpr U32 POPUP_CREATE_FLAGS = WM_CF_SHOW | WM_CF_ACCEPTED;
// UI VM callback type of any value change.
constexpr uint8_t CALLBACK_VALUE = 0;

// The id is a uint8_t, so popups occupy window ids 0xF00 to 0xFFF; popup 5, for example, gets
// 0xF05.
int popupWindowId(uint8_t popupID) { return POPUP_WINDOW_ID_BASE + popupID; }

// The popup's window in the shown screen, 0 when it is not open.
GUI_HWIN openPopupWindow(uint8_t popupID) {
    // No separate open flag is kept: a popup counts as open exactly while the active screen has a
    // child window with its id.
    return activeScreen >= 1 ? WM_GetDialogItem(activeScreen, popupWindowId(popupID)) : 0;
}

} // namespace

int createPopup(uint8_t popupID) {
    // Without a screen the window would land on the desktop, where nothing
    // deletes it.
    if (activeScreen < 1) {
        return -1;
    }
    const sQorPopup* popup = nullptr;
    if (findPopupByID(popupID, &popup, nullptr) != 0 || openPopupWindow(popupID) != 0) {
        return -1;
    }
    const GUI_HWIN window = WINDOW_CreateUser(
        popup->winRect.x0, popup->winRect.y0, popup->winRect.x1, popup->winRect.y1, activeScreen,
        POPUP_CREATE_FLAGS, 0, popupWindowId(popupID), screenPopupCallback,
        static_cast<int>(sizeof(sPopupUserData)));
    if (window == 0) {
        return -1;
    }
    cbUnion callback{};
    // The popup definition travels as the callback's argument and comes back to vmPopupCallback.
    // The returned index goes into the window's user data, where deletePopup fetches it to
    // unregister.
    callback.varCb = vmPopupCallback;
    const sPopupUserData userData = {
        popup, vmh_registerVMCbEx(CALLBACK_VALUE, callback, const_cast<sQorPopup*>(popup))};
    (void)WINDOW_SetUserData(window, &userData, static_cast<int>(sizeof(userData)));
    if ((popup->flags & POPUP_MODAL) != 0) {
        WM_MakeModal(window);
        WM_SetStayOnTop(window, 1);
    }
    // The window manager must know the window is transparent so that it redraws what lies beneath;
    // the invalid colour stops the window from filling its own background.
    if ((popup->flags & POPUP_TRANSPARENT) != 0) {
        WM_SetHasTrans(window);
        WINDOW_SetBkColor(window, GUI_INVALID_COLOR);
    }
    WM_BringToTop(window);
    createWidgetsInWindow(popup->widgets, popup->numWidgets, window, popupWindowId(popupID));
    configVMEvents(popup->events, popup->numEvents, CA_CALL_CREATE);
    // Evaluates the events once at opening; no variable has changed yet, so null takes the place
    // of the changed tDAP.
    processVMEvents(popup->events, popup->numEvents, nullptr);
    return 0;
}

int deletePopup(uint8_t popupID) {
    const sQorPopup* popup = nullptr;
    if (findPopupByID(popupID, &popup, nullptr) != 0) {
        return -1;
    }
    const GUI_HWIN window = openPopupWindow(popupID);
    sPopupUserData userData{};
    // Copies the callback index out while the window still exists. A short read refuses the call
    // before anything is torn down.
    if (window == 0 || WINDOW_GetUserData(window, &userData, static_cast<int>(sizeof(userData))) !=
                           static_cast<int>(sizeof(userData))) {
        return -1;
    }
    configVMEvents(popup->events, popup->numEvents, CA_CALL_DELETE);
    deleteScreenWidgets(popup->widgets, popup->numWidgets, window);
    vmh_unregisterVMCb(userData.callbackIndex);
    WM_DeleteWindow(window);
    return 0;
}

void vmPopupCallback(tDAP* dap, int /*status*/, void* argument) {
    const sQorPopup* popup = static_cast<const sQorPopup*>(argument);
    if (popup != nullptr) {
        processVMEvents(popup->events, popup->numEvents, dap);
    }
}

// A -1, as for a popup already open, makes the action engine stop the list and take its failure
// path, so later actions do not run.
int ca_showpopup_exec(const void* arg, int, const sQorWidget*, WM_MESSAGE*, void**, GUI_HWIN) {
    return createPopup(caArgByte(arg));
}

int ca_endpopup_exec(const void* arg, int, const sQorWidget*, WM_MESSAGE*, void**, GUI_HWIN) {
    return deletePopup(caArgByte(arg));
}

// Success gives 1, which the engine ORs into the list's result, whereas the two popup actions
// above contribute 0.
int ca_popuphelp_exec(const void* arg, int, const sQorWidget*, WM_MESSAGE*, void**, GUI_HWIN) {
    return CreatePopupHelpDialog(caArgByte(arg)) == -1 ? -1 : 1;
}
