#pragma once
// Click actions on the controls of the shown screen: show, hide, enable,
// disable, bitmap, text colour, text, latched state, selection frame, and
// the window moves (to a place, or stepping between end stops). UI task only.

#include "UIaction.h"
#include "actionSlots.h"
#include "WM.h"
#include "uiDefTypes.h"

#include <cstdint>

// Arguments of the actions. The show, hide, enable and disable actions carry
// the control's window id in the args pointer itself.
typedef struct {
    int Id;
    BitmapID bmpId;
} sBitmapPropInfo;

typedef struct {
    int Id;
    FontColorId fntcId;
    uint8_t prop; // which colour of the control
} sFontColorPropInfo;

typedef struct {
    int ID;
    uint16_t stringID; // language string; 0 uses str
    const char* str;   // literal 8-bit text
} sTextPropInfo;

typedef struct {
    int ID;
    int status;
} sSetControlPressedInfo;

typedef struct {
    int ID;
    int status;
} sSetSelectionFrameInfo;

typedef struct {
    int ID;       // the window to move
    int16_t newX; // target of CA_WINMOVE, step of CA_WINMOVEDELTA
    int16_t newY;
    int incID; // control that moves forward (0: none)
    int decID; // control that moves backward (0: none)
    uint8_t enableThresholdX : 1;
    int16_t thresholdX; // absolute screen coordinate where the movement stops
    uint8_t enableThresholdY : 1;
    int16_t thresholdY;
} sWinMoveInfo;

// What a stepping move keeps between its steps.
typedef struct {
    GUI_HWIN win;
    GUI_HWIN decHandle;
    GUI_HWIN incHandle;
} sWinMoveInfoPrivate;

// Steps win (its absolute rectangle packed as x0 | y0 << 16 and x1 | y1 <<
// 16) by info's newX, newY, stopping at the thresholds; moves only at call
// -1 and -3, and enables or disables decHandle and incHandle (0: none) by
// the end reached. 1; -1 for a null info or window.
int moveWindowDeltaEx(GUI_HWIN win, uint32_t x0y0, uint32_t x1y1, const sWinMoveInfo* info,
                      int call, const sQorWidget* widget, GUI_HWIN decHandle, GUI_HWIN incHandle);
// moveWindowDeltaEx with win's current rectangle.
int moveWindowDelta(GUI_HWIN win, const sWinMoveInfo* info, int call, const sQorWidget* widget,
                    GUI_HWIN decHandle, GUI_HWIN incHandle);

// The kit calls of the selection-frame action and of a gauge's colour: the
// kit's by default (windowActions_kitCalls()); tests record them here.
typedef struct {
    void (*setSelectionFrame)(GUI_HWIN listBox, int status);
    void (*setGaugeArcStartColor)(GUI_HWIN gauge, unsigned arc, GUI_COLOR color);
} sWindowActionKitCalls;
extern sWindowActionKitCalls windowActionKitCalls;
const sWindowActionKitCalls& windowActions_kitCalls(void);

QOR_CLICK_ACTION(ca_showcontrol_exec);
QOR_CLICK_ACTION(ca_showcontrol_prepare);
QOR_CLICK_ACTION(ca_hidecontrol_exec);
QOR_CLICK_ACTION(ca_hidecontrol_prepare);
QOR_CLICK_ACTION(ca_enablecontrol_exec);
QOR_CLICK_ACTION(ca_enablecontrol_prepare);
QOR_CLICK_ACTION(ca_disablecontrol_exec);
QOR_CLICK_ACTION(ca_disablecontrol_prepare);
QOR_CLICK_ACTION(ca_setcontrolbmp_exec);
QOR_CLICK_ACTION(ca_setcontrolbmp_prepare);
QOR_CLICK_ACTION(ca_setcontrolcolor_exec);
QOR_CLICK_ACTION(ca_setcontrolcolor_prepare);
QOR_CLICK_ACTION(ca_setcontroltxt_exec);
QOR_CLICK_ACTION(ca_setcontroltxt_prepare);
QOR_CLICK_ACTION(ca_setcontrolpressed_exec);
QOR_CLICK_ACTION(ca_setcontrolpressed_prepare);
QOR_CLICK_ACTION(ca_setselectionframe_exec);
QOR_CLICK_ACTION(ca_setselectionframe_prepare);
QOR_CLICK_ACTION(ca_winmove_exec);
QOR_CLICK_ACTION(ca_winmove_prepare);
QOR_CLICK_ACTION(ca_winmovedelta_exec);
QOR_CLICK_ACTION(ca_winmovedelta_prepare);
QOR_CLICK_ACTION(ca_winmovedelta_end);
QOR_CLICK_ACTION(ca_winmovedelta_init);
