#pragma once
// Ribbon control (OBJ_RIBBON): a strip of tiles, one per active variable of
// the function (or one display group of it) that a screen variable selects,
// in definition order, with an end button on each side that scrolls the
// strip by one tile. Tiles appear as the values arrive. UI task only.

#include "WM.h"
#include "uiDefTypes.h"
#include "vmInterface.h"

#include <cstdint>

// One icon of the map: a variable icon type 0-7 and its skin bitmap.
typedef struct {
    uint8_t iconId : 3;
    BitmapID bmpId;
} sRibbonIconMap;

// Options of a ribbon row.
typedef struct {
    uint16_t svID;             // VMT_DWORD screen variable selecting unit, group and function
    uint16_t dgId;             // display group to show; RIBBON_ALL_VARIABLES = the whole function
    uint8_t shownEntries : 4;  // tiles visible at once; 0 = one tile over the whole width
    uint8_t align : 2;         // the tiles' layout
    uint8_t flags : 2;         // bit 0 raised unit, bit 1 lowered fractions
    FontColorId windowColorId; // background of the strip
    uint16_t buttonWidth;      // width of each end button
    ButtonTypeId buttonType;   // flex faces of the end buttons, 0 = none
    BitmapID leftBitmapID;
    BitmapID rightBitmapID;
    uint8_t numIcons;
    const sRibbonIconMap* iconMap;
} sRibbonInfo;

inline constexpr uint16_t RIBBON_ALL_VARIABLES = 65535;
inline constexpr uint8_t RIBBON_FLAG_HIGH_UNIT = 0x1;
inline constexpr uint8_t RIBBON_FLAG_LOW_FRACTIONS = 0x2;
// Delays of the load after a selection change and of the strip's showing.
inline constexpr int RIBBON_LOAD_DELAY_MS = 1000;
inline constexpr int RIBBON_SHOW_DELAY_MS = 250;

// Registry entries: the ribbon window (0 when nothing could be created),
// and its release (bindings only: the windows go with their parent).
GUI_HWIN createRibbon(const sQorWidget* widget, GUI_HWIN parent);
GUI_HWIN deleteRibbon(const sQorWidget* widget, GUI_HWIN parent);

// Empties the ribbon with window id ID in the shown screen and arms the load
// of (unit, fg, func); unit 65535 selects nothing.
void setRibbonSelection(int ID, uint16_t unit, uint8_t fg, uint8_t func);
// The same with the selection the screen variable svID holds.
void setRibbonSelectionBySv(int ID, uint16_t svID);
// A tile's bitmap (from the icon map), header (the variable's name) and
// value text; "---" for what cannot be read.
void updateComboWidget(GUI_HWIN tile, const tDAP* dap, uint8_t numIcons,
                       const sRibbonIconMap* iconMap, uint8_t lowFractDigits, uint8_t highUnit);

// Window and VM callbacks of the ribbon.
void ribbonWinCallback(WM_MESSAGE* pMsg);
void ribbonVMCallback(tDAP* dap, int status, void* argument);

#ifdef QOR_TEST_BUILD
#include <cstddef>
// Replaces the allocator of the records and slot arrays (null: calloc).
void ribbon_setAllocatorForTest(void* (*allocator)(size_t count, size_t size));
#endif
