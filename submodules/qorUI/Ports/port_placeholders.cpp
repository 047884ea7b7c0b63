// Stand-ins for services that are not built yet; each answers safely.

#include "port_placeholders.h"

#include "COMBODISPLAY.h"
#include "LISTBOX.h"
#include "PROGBAR.h"
#include "QORGRAPH.h"
#include "SLIDER.h"
#include "ScreenSaver.h"
#include "calibration.h"
#include "qorUIMain.h"
#include "vmUiHelper.h"

// ---------------------------------------------------------------------------
// UI task
// ---------------------------------------------------------------------------
// The UI update queue: not created, so every post is refused.
QOR_PLACEHOLDER xQueueHandle vmQueue = nullptr;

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
// Value and language texts
// ---------------------------------------------------------------------------
// None, so callers use their fallback texts.
QOR_PLACEHOLDER int ui_getLDString(uint8_t, uint16_t, char*, int) { return -1; }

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
