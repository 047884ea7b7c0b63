#pragma once
// Event display control (OBJ_EVENTDISPLAY): a button showing one event of
// the event history, its text and a details line, coloured by its level.
// UI task only.

#include "buttonFactory.h"
#include "eventDisplayHelper.h"
#include "uiDefTypes.h"

#include <cstdint>

// Levels 0 (no event) to 4 index the maps.
inline constexpr int EVENT_NUM_LEVELS = 5;
// lowerTextHeight: derived from the details font.
inline constexpr uint16_t EVENT_LOWER_HEIGHT_AUTO = 65535;

// Options of an event-display row.
typedef struct {
    const sDataSourceInfo* source; // a VMT_REPORT_ENTRY or VMT_REPORT variable
    uint16_t svID;                 // screen variable indexing a VMT_REPORT
    const sButtonInfo* button;
    uint16_t lowerTextHeight;
    BitmapID bmpMap[EVENT_NUM_LEVELS];
    FontColorId fntcMainMap[EVENT_NUM_LEVELS];
    FontColorId fntcDetailsMap[EVENT_NUM_LEVELS];
    FontId mainFontId;    // 0 = keep
    FontId detailsFontId; // 0 = keep
    uint16_t todayStringId;
    uint8_t numStrings;
    const sEventDisplayTemplateMap* templateStringMap;
} sEventDisplayInfo;

// Registry entries: the button (0 when it could not be created), and the
// release of its binding (the button goes with its parent).
GUI_HWIN createEventDisplay(const sQorWidget* widget, GUI_HWIN parent);
GUI_HWIN deleteEventDisplay(const sQorWidget* widget, GUI_HWIN parent);

// Shows the entry on the button (null: "---" at level 0; empty: no text, no mark).
void _setEventDisplayEntry(GUI_HWIN button, const tREPORT_ENTRY* entry,
                           const sEventDisplayInfo* info);
// Texts, colours of the level and its bitmap on the button.
void _updateEventDisplay(GUI_HWIN button, const sEventDisplayInfo* info, uint8_t level,
                         const char* mainText, const char* detailsText);
// Shows the entry of the history dap that the screen variable svID indexes.
void updateViaReport(GUI_HWIN button, const tDAP* dap, const sEventDisplayInfo* info);
