#pragma once
// What the bar (OBJ_PROGBAR) and the gauge (OBJ_TACHO) share: their option
// records, the creation and deletion of the progress bar behind both, and the
// managed callback that turns each variable into a bar value and a text.

#include "PROGBAR.h"
#include "WM.h"
#include "hotlinkHelper.h"
#include "uiDefTypes.h"

#include <cstdint>

// One bar: its variable, the control that shows its text (0 = the bar) and
// the skin colours of its gradient (0 = keep the skin's).
typedef struct {
    sDataSourceInfo source;
    uint16_t textID;
    FontColorId barStartColorId;
    FontColorId barEndColorId;
} sProgBarMap;

// Options of OBJ_PROGBAR. mode 1 shows the variable's value text, 0 the
// percentage; align bit 0 (bit 4 of the byte) makes the bar vertical.
typedef struct {
    const sProgBarMap* source;
    uint8_t numSources : 3;
    uint8_t mode : 1;
    uint8_t align : 2;
    int8_t scaleWidth;
} sProgBarInfo;

typedef enum : uint8_t {
    NEEDLE_NONE = 0,
    NEEDLE_DEFAULT = 1,
} eTachoNeedleType;

// One gauge pointer: its variable, text control, needle and rings (colour
// ids 0 = keep the skin's).
typedef struct {
    sDataSourceInfo source;
    uint16_t textID;
    eTachoNeedleType needle;
    int8_t arcOffset;
    int8_t arcWidth;
    int8_t arcPointerOffset;
    int8_t arcPointerWidth;
    FontColorId arcStartColorId;
    FontColorId arcEndColorId;
    FontColorId arcPointerColorId;
} sTachoMap;

// Options of OBJ_TACHO; angles in degrees, lengths in pixels.
typedef struct {
    const sTachoMap* source;
    uint8_t numSources : 3;
    uint8_t mode : 1;
    uint8_t showNumbers : 1; // also passed as the widget's vertical flag
    uint8_t showUnit : 1;
    int16_t startAngle;
    int16_t endAngle;
    int8_t scaleWidth;
    int8_t scaleMarkLength;
    int8_t scaleTickLength;
    int8_t labelArcWidth;
} sTachoInfo;

// The needle of NEEDLE_DEFAULT.
extern const PROGBAR_Needle defaultNeedle;

// The progress bar of a bar or gauge row (data: its sProgBarInfo or
// sTachoInfo) with addSize bytes of user data, range 0..100, empty text and
// one managed callback per value. 0 when it cannot be created.
GUI_HWIN createProgressBarEx(const sQorWidget* widget, GUI_HWIN parent, int addSize,
                             const void* data);
// Removes the bar's callbacks and releases its rows' sources; -1 when the
// bar is not found in parent, else 0.
int deleteProgressBarEx(const sQorWidget* widget, GUI_HWIN parent);
// The managed callback of every bar and pointer; args is its index.
void progbarValueChangedCb(uint8_t commandType, tDAP* dap, DataInfo* info, GUI_HWIN handle,
                           const void* widget, void* args, const sDataSourceInfo* source);
// "---" in the text control textID (0: on the bar) and value index 0.
void setErrorValues(GUI_HWIN bar, int index, int textID);
// The colours and shapes of one bar / pointer.
void configProgbar(GUI_HWIN bar, int index, const sProgBarMap* map);
void configTacho(GUI_HWIN bar, int index, const sTachoMap* map);
