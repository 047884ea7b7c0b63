// Stand-ins for services that are not built yet; each answers safely.

#include "port_placeholders.h"

#include "BUTTON.h"
#include "COMBODISPLAY.h"
#include "LISTBOX.h"
#include "MESSAGEBOX.h"
#include "PROGBAR.h"
#include "QORGRAPH.h"
#include "SLIDER.h"
#include "ScreenSaver.h"
#include "calibration.h"
#include "popupActions.h"
#include "qorUIMain.h"
#include "showScreen.h"

// ---------------------------------------------------------------------------
// UI task
// ---------------------------------------------------------------------------
// The UI update queue: not created, so every post is refused.
QOR_PLACEHOLDER xQueueHandle vmQueue = nullptr;
// No client context: checked list reads fail.
QOR_PLACEHOLDER vm_tContext uiContext = nullptr;
// Nobody rebuilds the screen and no screen takes window messages.
QOR_PLACEHOLDER void qorUI_requestRefresh(void) {}
QOR_PLACEHOLDER void sendWMMessageFromExtern(int32_t, int32_t, int32_t, int32_t) {}
// Posts the update to the back of vmQueue without waiting.
QOR_PLACEHOLDER void sendDAPCbToQueue(const tDAP* tdap, uint8_t cbt, int) {
    if (tdap == nullptr || vmQueue == nullptr) {
        return;
    }
    updateCommand item{};
    item.commandType = cbt;
    item.arguments.dap = *tdap;
    (void)posixOs_queue_send(vmQueue, &item, 0, 0);
}

// ---------------------------------------------------------------------------
// Navigation actions: run nothing.
// ---------------------------------------------------------------------------
QOR_PLACEHOLDER int ca_showscreen_exec(const void*, int, const sQorWidget*, WM_MESSAGE*, void**,
                                       GUI_HWIN) {
    return 0;
}
QOR_PLACEHOLDER int ca_showscreen_init(const void*, int, const sQorWidget*, WM_MESSAGE*, void**,
                                       GUI_HWIN) {
    return 0;
}
QOR_PLACEHOLDER int ca_prevscreen_exec(const void*, int, const sQorWidget*, WM_MESSAGE*, void**,
                                       GUI_HWIN) {
    return 0;
}
QOR_PLACEHOLDER int ca_screenhelp_exec(const void*, int, const sQorWidget*, WM_MESSAGE*, void**,
                                       GUI_HWIN) {
    return 0;
}
QOR_PLACEHOLDER int ca_showpopup_exec(const void*, int, const sQorWidget*, WM_MESSAGE*, void**,
                                      GUI_HWIN) {
    return 0;
}
QOR_PLACEHOLDER int ca_endpopup_exec(const void*, int, const sQorWidget*, WM_MESSAGE*, void**,
                                     GUI_HWIN) {
    return 0;
}
QOR_PLACEHOLDER int ca_popuphelp_exec(const void*, int, const sQorWidget*, WM_MESSAGE*, void**,
                                      GUI_HWIN) {
    return 0;
}

// ---------------------------------------------------------------------------
// Screen saver
// ---------------------------------------------------------------------------
// Always awake.
QOR_PLACEHOLDER std::atomic<uint8_t> stdbyStatus{0};

// ---------------------------------------------------------------------------
// Touch calibration
// ---------------------------------------------------------------------------
// No calibration took place.
QOR_PLACEHOLDER int calibrateOnBoot(portTickType) { return 0; }

// ---------------------------------------------------------------------------
// Message box
// ---------------------------------------------------------------------------
// Shows nothing and declines, so nothing is ever reset silently.
QOR_PLACEHOLDER int GUI_MessageBoxEx(const char*, const char*, const char*, const char*, int) {
    return 1;
}
QOR_PLACEHOLDER void MESSAGEBOX_SetDefaultBkColor(GUI_COLOR) {}

// ---------------------------------------------------------------------------
// Button widget: the defaults keep nothing, the flex painter draws nothing.
// ---------------------------------------------------------------------------
QOR_PLACEHOLDER void BUTTON_SetSkinFlexProps(const BUTTON_SKINFLEX_PROPS*, int) {}
QOR_PLACEHOLDER void BUTTON_SetDefaultTextColor(GUI_COLOR, unsigned) {}
QOR_PLACEHOLDER void BUTTON_SetDefaultBkColor(GUI_COLOR, unsigned) {}
QOR_PLACEHOLDER void BUTTON_SetDefaultFont(const GUI_FONT*) {}
QOR_PLACEHOLDER WIDGET_DRAW_ITEM_FUNC* BUTTON_SetDefaultSkin(WIDGET_DRAW_ITEM_FUNC*) {
    return nullptr;
}
QOR_PLACEHOLDER int BUTTON_DrawSkinFlex(const WIDGET_ITEM_DRAW_INFO*) { return 0; }
// No window is a button yet: the class callback is nobody's, the setters keep nothing.
QOR_PLACEHOLDER void BUTTON_Callback(WM_MESSAGE*) {}
QOR_PLACEHOLDER int BUTTON_SetText(WM_HWIN, const char*) { return 1; }
QOR_PLACEHOLDER void BUTTON_SetBitmapEx(WM_HWIN, unsigned, const GUI_BITMAP*, int, int) {}

// ---------------------------------------------------------------------------
// Progress bar and gauge widget
// ---------------------------------------------------------------------------
QOR_PLACEHOLDER void PROGBAR_SetDefaultSkinFlexProps(const PROGBAR_SKINFLEX_PROPS*, int) {}
QOR_PLACEHOLDER void PROGBAR_SetDefaultSkinTachoProps(const PROGBAR_SKINTACHO_PROPS*, int) {}
QOR_PLACEHOLDER WIDGET_DRAW_ITEM_FUNC* PROGBAR_SetDefaultSkin(WIDGET_DRAW_ITEM_FUNC*) {
    return nullptr;
}
QOR_PLACEHOLDER int PROGBAR_DrawSkinFlex(const WIDGET_ITEM_DRAW_INFO*) { return 0; }

// ---------------------------------------------------------------------------
// Slider widget
// ---------------------------------------------------------------------------
QOR_PLACEHOLDER void SLIDER_SetSkinFlexProps(const SLIDER_SKINFLEX_PROPS*, int) {}

// ---------------------------------------------------------------------------
// List box widget
// ---------------------------------------------------------------------------
QOR_PLACEHOLDER void LISTBOX_SetDefaultBkColor(unsigned, GUI_COLOR) {}
QOR_PLACEHOLDER void LISTBOX_SetDefaultTextColor(unsigned, GUI_COLOR) {}
QOR_PLACEHOLDER void LISTBOX_SetDefaultScrollbarColor(unsigned, GUI_COLOR) {}
QOR_PLACEHOLDER void LISTBOX_SetDefaultFont(const GUI_FONT*) {}
QOR_PLACEHOLDER void LISTBOX_SetDefaultVSpacing(int, int) {}

// ---------------------------------------------------------------------------
// Combined value display widget
// ---------------------------------------------------------------------------
QOR_PLACEHOLDER void COMBODISPLAY_SetDefaultBkColor(GUI_COLOR) {}
QOR_PLACEHOLDER void COMBODISPLAY_SetDefaultTextColor(GUI_COLOR, int) {}
QOR_PLACEHOLDER void COMBODISPLAY_SetDefaultFont(const GUI_FONT*, int) {}

// ---------------------------------------------------------------------------
// Trend-graph widget
// ---------------------------------------------------------------------------
QOR_PLACEHOLDER void QORGRAPH_SetDefaultFlexProps(QORGRAPH_SKINFLEX_PROPS) {}
