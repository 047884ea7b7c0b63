#pragma once
// QORGRAPH widget, the panel's trend graph: a short series of datapoints
// (time, value) drawn as ramps, bars or slopes over self-scaling axes, with
// scales, grid, hatch, cursor and value texts; a touch picks a datapoint.
// Times are Unix seconds, values thousandths of the shown unit. Datapoints
// occupy slots 0..k-1; the first absent slot ends the series. The widget
// does not sort: the caller keeps the times ascending.

#include "WIDGET.h"

typedef WM_HWIN QORGRAPH_Handle;

inline constexpr U32 QORGRAPH_TIME_ABSENT = 0xFFFFFFFF;  // no datapoint in the slot
inline constexpr U32 QORGRAPH_TIME_PENDING = 0xFFFFFFFE; // slot taken, time not yet known
inline constexpr I32 QORGRAPH_NO_VALUE = 0x7FFFFFFF;     // also: automatic value bound

// Colours and fonts of a trend graph.
typedef struct {
    GUI_COLOR BkColor;          // also the band cleared beside the cursor
    GUI_COLOR GraphColor[2];    // segment fills by the highlight rule; [0] draws the hatch
    GUI_COLOR GraphTxtColor[2]; // value texts, same rule
    GUI_COLOR XScaleColor;
    GUI_COLOR YScaleColor;
    GUI_COLOR CursorColor;
    GUI_COLOR GridColor;
    const GUI_FONT* graphFont; // value texts
    const GUI_FONT* xScaleFont;
    const GUI_FONT* yScaleFont;
} QORGRAPH_SKINFLEX_PROPS;

// graphType
inline constexpr U8 QORGRAPH_TYPE_RAMPS = 1;
inline constexpr U8 QORGRAPH_TYPE_BARS = 2;
inline constexpr U8 QORGRAPH_TYPE_SLOPES = 4;
// drawFlags: bit 0 gap between segments, bits 1-2 cursor (2 label above,
// 4 label below, 6 no label), bit 3 value texts, bit 4 horizontal grid,
// bit 5 vertical grid. The hatch needs both grid bits clear.
inline constexpr U8 QORGRAPH_DRAW_GAP = 0x01;
inline constexpr U8 QORGRAPH_DRAW_CURSOR_MASK = 0x06;
inline constexpr U8 QORGRAPH_DRAW_CURSOR_ABOVE = 0x02;
inline constexpr U8 QORGRAPH_DRAW_CURSOR_BELOW = 0x04;
inline constexpr U8 QORGRAPH_DRAW_VALUES = 0x08;
inline constexpr U8 QORGRAPH_DRAW_HGRID = 0x10;
inline constexpr U8 QORGRAPH_DRAW_VGRID = 0x20;
// scaleFlags: bits 0-2 time labels (1 per scale step, 2 per datapoint),
// bit 3 time ticks, bits 4-6 value labels (0x10 every second step, 0x20 per
// datapoint), bit 7 value ticks.
inline constexpr U8 QORGRAPH_SCALE_X_MASK = 0x07;
inline constexpr U8 QORGRAPH_SCALE_X_STEPS = 0x01;
inline constexpr U8 QORGRAPH_SCALE_X_DPS = 0x02;
inline constexpr U8 QORGRAPH_SCALE_X_TICKS = 0x08;
inline constexpr U8 QORGRAPH_SCALE_Y_MASK = 0x70;
inline constexpr U8 QORGRAPH_SCALE_Y_STEPS = 0x10;
inline constexpr U8 QORGRAPH_SCALE_Y_DPS = 0x20;
inline constexpr U8 QORGRAPH_SCALE_Y_TICKS = 0x80;

inline constexpr U32 QORGRAPH_MIN_Y_RANGE = 10;      // smallest value range
inline constexpr U8 QORGRAPH_MAX_RANGE_FACTOR = 100; // percent

typedef struct {
    QORGRAPH_SKINFLEX_PROPS flexProps;
    U8 graphType;
    U8 activeDpMode;  // 0 touch or program, 1 follows actTime, else datapoint 0
    U8 highlightMode; // 0 all [0], 1 the active one [1], else all [1]
    U8 drawFlags;
    U8 scaleFlags;
    U16 frameOffset, topOffset, bottomOffset, leftOffset, rightOffset; // margins in pixels
    U8 yLowerRangeFactor, yUpperRangeFactor;                           // percent of the value range
    U32 yMinRange;                                                     // thousandths, at least 10
} QORGRAPH_PROPS;

// Properties copied into every new graph.
extern QORGRAPH_PROPS QORGRAPH__DefaultProps;

// Every operation does nothing with handle 0 (or a window of another class)
// and returns 0, or -1 where a result says so.
void QORGRAPH_Callback(WM_MESSAGE* pMsg);
// 0 on failure. numDataPoints slots; datapoint 0 exists with time 0.
QORGRAPH_Handle QORGRAPH_CreateUser(int x0, int y0, int xSize, int ySize, WM_HWIN hParent,
                                    U32 WinFlags, int ExFlags, int Id, U8 numDataPoints,
                                    int NumExtraBytes);
QORGRAPH_Handle QORGRAPH_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN hParent,
                                  U32 WinFlags, int ExFlags, int Id, U8 numDataPoints);
// Bytes copied, at most the extra bytes reserved at creation.
int QORGRAPH_SetUserData(QORGRAPH_Handle hObj, const void* pSrc, int NumBytes);
int QORGRAPH_GetUserData(QORGRAPH_Handle hObj, void* pDest, int NumBytes);
// Replaces the default colours and fonts of graphs created later.
void QORGRAPH_SetDefaultFlexProps(QORGRAPH_SKINFLEX_PROPS Props);
void QORGRAPH_setFlexProps(QORGRAPH_Handle hObj, const QORGRAPH_SKINFLEX_PROPS* pProps);
void QORGRAPH_getFlexProps(QORGRAPH_Handle hObj, QORGRAPH_SKINFLEX_PROPS* pProps);

// Datapoints. Changes of the series or of the active datapoint notify
// WM_NOTIFICATION_SEL_CHANGED; a touch that picks another datapoint notifies
// WM_NOTIFICATION_RELEASED.
void QORGRAPH_resetData(QORGRAPH_Handle hObj);
// Index of the new, pending datapoint; -1 when every slot is taken.
int QORGRAPH_addDatapoint(QORGRAPH_Handle hObj);
// Removes the last datapoint; returns the number left.
U8 QORGRAPH_removeDatapoint(QORGRAPH_Handle hObj);
int QORGRAPH_existsDatapoint(QORGRAPH_Handle hObj, U8 actDp);
U8 QORGRAPH_getNumExistingDps(QORGRAPH_Handle hObj);
// 0, or -1 unless activeDpMode is 0 and the datapoint exists.
int QORGRAPH_setDatapointActive(QORGRAPH_Handle hObj, U8 actDp);
U8 QORGRAPH_getActiveDatapoint(QORGRAPH_Handle hObj);
void QORGRAPH_setValue(QORGRAPH_Handle hObj, I32 value);
I32 QORGRAPH_getValue(QORGRAPH_Handle hObj); // QORGRAPH_NO_VALUE when the active one is absent
int QORGRAPH_setValueOfDp(QORGRAPH_Handle hObj, U8 dp, I32 value); // -1 bad index
I32 QORGRAPH_getValueOfDp(QORGRAPH_Handle hObj, U8 dp);            // QORGRAPH_NO_VALUE when absent
int QORGRAPH_setTime(QORGRAPH_Handle hObj, U32 time);              // -1 for QORGRAPH_TIME_ABSENT
U32 QORGRAPH_getTime(QORGRAPH_Handle hObj);
// -1 for a bad index, an absent slot or the time QORGRAPH_TIME_ABSENT.
int QORGRAPH_setTimeOfDp(QORGRAPH_Handle hObj, U8 dp, U32 time);
U32 QORGRAPH_getTimeOfDp(QORGRAPH_Handle hObj, U8 dp); // QORGRAPH_TIME_ABSENT for a bad index

// Drawing offset of the values: mode 0 to every datapoint, 1 to the active one.
void QORGRAPH_setOffset(QORGRAPH_Handle hObj, I32 offset);
I32 QORGRAPH_getOffset(QORGRAPH_Handle hObj);
void QORGRAPH_setOffsetMode(QORGRAPH_Handle hObj, U8 mode);
U8 QORGRAPH_getOffsetMode(QORGRAPH_Handle hObj);
// Axis bounds; QORGRAPH_NO_VALUE and QORGRAPH_TIME_ABSENT (both bounds) are automatic.
void QORGRAPH_setMinValue(QORGRAPH_Handle hObj, I32 value);
void QORGRAPH_setMaxValue(QORGRAPH_Handle hObj, I32 value);
void QORGRAPH_setMinTime(QORGRAPH_Handle hObj, U32 time);
void QORGRAPH_setMaxTime(QORGRAPH_Handle hObj, U32 time);
// The current time: cursor, and the active datapoint in activeDpMode 1.
void QORGRAPH_setActTime(QORGRAPH_Handle hObj, U32 time);
int QORGRAPH_getActTime(QORGRAPH_Handle hObj, U32* pTime); // -1 for a null handle or pointer
// Shown after values and at the value axis; null or "" for none.
void QORGRAPH_setUnitText(QORGRAPH_Handle hObj, const char* s);
// The decimal mark that the value labels and value texts write ('.' at
// creation), so that a graph follows the language of the panel.
void QORGRAPH_setDecimalMark(QORGRAPH_Handle hObj, char mark);

void QORGRAPH_setGraphType(QORGRAPH_Handle hObj, U8 type);
void QORGRAPH_setHighlightMode(QORGRAPH_Handle hObj, U8 mode);
void QORGRAPH_activeDpMode(QORGRAPH_Handle hObj, U8 mode);
void QORGRAPH_setDrawFlags(QORGRAPH_Handle hObj, U8 flags);
void QORGRAPH_setScaleFlags(QORGRAPH_Handle hObj, U8 flags);
// index 0 frame, 1 top, 2 bottom, 3 left, 4 right offset.
void QORGRAPH_setDimensions(QORGRAPH_Handle hObj, U16 value, U8 index);
// index 0 lower, 1 upper factor; capped at 100.
void QORGRAPH_setRangeFactor(QORGRAPH_Handle hObj, U8 value, U8 index);
void QORGRAPH_setMinYRange(QORGRAPH_Handle hObj, U32 range); // at least 10
