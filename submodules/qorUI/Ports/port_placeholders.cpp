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
