// Stand-ins for services that are not built yet; each answers safely.

#include "port_placeholders.h"

#include "AlarmStatSync.h"
#include "COMBODISPLAY.h"
#include "LISTBOX.h"
#include "PROGBAR.h"
#include "QORGRAPH.h"
#include "DevelScreen.h"
#include "SLIDER.h"
#include "ScreenSaver.h"
#include "calibration.h"
#include "helpDLG.h"
#include "systemDialogs.h"
#include "qorUIMain.h"
#include "vmSettings.h"

// ---------------------------------------------------------------------------
// Settings of the UI: nothing to apply.
// ---------------------------------------------------------------------------
QOR_PLACEHOLDER void vmSettingsUpdateCb(const tDAP*, uint8_t, void*) {}
QOR_PLACEHOLDER void vmSkinVarHelper(void) {}
QOR_PLACEHOLDER void vmLangVarHelper(void) {}
QOR_PLACEHOLDER void setUIDefaultVars(void) {}

// ---------------------------------------------------------------------------
// Alarm status
// ---------------------------------------------------------------------------
QOR_PLACEHOLDER void initAlarmStat(void) {}
QOR_PLACEHOLDER void processAlarmInfo(const AlarmData*) {}

// ---------------------------------------------------------------------------
// System screens and help dialogs: none open.
// ---------------------------------------------------------------------------
QOR_PLACEHOLDER GUI_HWIN openDevelScreen(void) { return 0; }
QOR_PLACEHOLDER int CreateScreenHelpDialog(uint8_t) { return -1; }
QOR_PLACEHOLDER int CreatePopupHelpDialog(uint8_t) { return -1; }
QOR_PLACEHOLDER int CreateTimeDialog(const char*, VariableType, const void*, const void*, char*,
                                     dialogHelpCb) {
    return -1;
}
QOR_PLACEHOLDER int CreateGeoDialog(const char*, const tDAP*, const tDAP*, const tDAP*, uint8_t,
                                    const sGeoArea*, dialogHelpCb) {
    return -1;
}
QOR_PLACEHOLDER int openDSSelectionDialogEx(int, const tDAP*, int*, int, const char*, uint8_t,
                                            uint8_t*, const char*) {
    return -1;
}
QOR_PLACEHOLDER int CreateEventOverviewDialog(const tDAP*) { return -1; }

// ---------------------------------------------------------------------------
// Screen saver
// ---------------------------------------------------------------------------
// Always awake.
QOR_PLACEHOLDER std::atomic<uint8_t> stdbyStatus{0};
QOR_PLACEHOLDER void initScreenSaver(void) {}
// Keeps the status, so that the touch port sees it.
QOR_PLACEHOLDER void setScreenSaverStatus(int status) {
    stdbyStatus.store(static_cast<uint8_t>(status));
}

// ---------------------------------------------------------------------------
// Touch calibration
// ---------------------------------------------------------------------------
// No calibration took place; the calibration screen cannot be opened.
QOR_PLACEHOLDER int calibrateOnBoot(portTickType) { return 0; }
QOR_PLACEHOLDER GUI_HWIN openCalibrateScreen(void) { return -1; }

// ---------------------------------------------------------------------------
// Progress bar and gauge widget
// ---------------------------------------------------------------------------
QOR_PLACEHOLDER void PROGBAR_SetDefaultSkinFlexProps(const PROGBAR_SKINFLEX_PROPS*, int) {}
QOR_PLACEHOLDER void PROGBAR_SetDefaultSkinTachoProps(const PROGBAR_SKINTACHO_PROPS*, int) {}
QOR_PLACEHOLDER WIDGET_DRAW_ITEM_FUNC* PROGBAR_SetDefaultSkin(WIDGET_DRAW_ITEM_FUNC*) {
    return nullptr;
}
QOR_PLACEHOLDER int PROGBAR_DrawSkinFlex(const WIDGET_ITEM_DRAW_INFO*) { return 0; }
// No window uses this callback yet, so no window is taken for a bar.
QOR_PLACEHOLDER void PROGBAR_Callback(WM_MESSAGE* pMsg) { WM_DefaultProc(pMsg); }
QOR_PLACEHOLDER WIDGET_DRAW_ITEM_FUNC* PROGBAR_GetSkin(PROGBAR_Handle) { return nullptr; }
QOR_PLACEHOLDER int PROGBAR_DrawSkinTacho(const WIDGET_ITEM_DRAW_INFO*) { return 0; }
QOR_PLACEHOLDER void PROGBAR_SetTachoArcStartColor(PROGBAR_Handle, unsigned, GUI_COLOR) {}
QOR_PLACEHOLDER int PROGBAR_SetUserData(PROGBAR_Handle, const void*, int) { return -1; }
QOR_PLACEHOLDER int PROGBAR_GetUserData(PROGBAR_Handle, void*, int) { return -1; }

// ---------------------------------------------------------------------------
// Slider widget
// ---------------------------------------------------------------------------
QOR_PLACEHOLDER void SLIDER_SetSkinFlexProps(const SLIDER_SKINFLEX_PROPS*, int) {}
// No window uses this callback yet, so no window is taken for a slider.
QOR_PLACEHOLDER void SLIDER_Callback(WM_MESSAGE* pMsg) { WM_DefaultProc(pMsg); }
QOR_PLACEHOLDER int SLIDER_GetValue(SLIDER_Handle) { return 0; }

// ---------------------------------------------------------------------------
// List box widget
// ---------------------------------------------------------------------------
QOR_PLACEHOLDER void LISTBOX_SetDefaultBkColor(unsigned, GUI_COLOR) {}
QOR_PLACEHOLDER void LISTBOX_SetDefaultTextColor(unsigned, GUI_COLOR) {}
QOR_PLACEHOLDER void LISTBOX_SetDefaultScrollbarColor(unsigned, GUI_COLOR) {}
QOR_PLACEHOLDER void LISTBOX_SetDefaultFont(const GUI_FONT*) {}
QOR_PLACEHOLDER void LISTBOX_SetDefaultVSpacing(int, int) {}
// No window uses this callback yet, so no window is taken for a list box.
QOR_PLACEHOLDER void LISTBOX_Callback(WM_MESSAGE* pMsg) { WM_DefaultProc(pMsg); }
QOR_PLACEHOLDER int LISTBOX_GetItemText(LISTBOX_Handle, unsigned, char* pBuffer, int MaxSize) {
    if (pBuffer != nullptr && MaxSize > 0) {
        pBuffer[0] = '\0';
    }
    return 1;
}
QOR_PLACEHOLDER int LISTBOX_GetSel(LISTBOX_Handle) { return -1; }
QOR_PLACEHOLDER void LISTBOX_IncSel(LISTBOX_Handle) {}
QOR_PLACEHOLDER void LISTBOX_DecSel(LISTBOX_Handle) {}
QOR_PLACEHOLDER void LISTBOX_SetSeparator(LISTBOX_Handle, int) {}
QOR_PLACEHOLDER int LISTBOX_SetUserData(LISTBOX_Handle, const void*, int) { return -1; }
QOR_PLACEHOLDER int LISTBOX_GetUserData(LISTBOX_Handle, void*, int) { return -1; }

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
// No window uses this callback yet, so no window is taken for a graph.
QOR_PLACEHOLDER void QORGRAPH_Callback(WM_MESSAGE* pMsg) { WM_DefaultProc(pMsg); }
QOR_PLACEHOLDER void QORGRAPH_getFlexProps(QORGRAPH_Handle, QORGRAPH_SKINFLEX_PROPS*) {}
QOR_PLACEHOLDER void QORGRAPH_setFlexProps(QORGRAPH_Handle, const QORGRAPH_SKINFLEX_PROPS*) {}
QOR_PLACEHOLDER int QORGRAPH_SetUserData(QORGRAPH_Handle, const void*, int) { return -1; }
QOR_PLACEHOLDER int QORGRAPH_GetUserData(QORGRAPH_Handle, void*, int) { return -1; }
