#pragma once
// SLIDER widget family: the flex painter's shared property sets.

#include "WIDGET.h"

// One state of the flex painter.
typedef struct {
    GUI_COLOR aColorFrame[2];
    GUI_COLOR aColorInner[2];
    GUI_COLOR aColorShaft[3];
    GUI_COLOR ColorTick;
    GUI_COLOR ColorFocus;
    int TickSize;  // pixels
    int ShaftSize; // pixels
} SLIDER_SKINFLEX_PROPS;

// Indexes of the two shared sets.
inline constexpr int SLIDER_SKINFLEX_PI_PRESSED = 0;
inline constexpr int SLIDER_SKINFLEX_PI_UNPRESSED = 1;

// Copies a whole set into the shared set Index 0..1 (others ignored).
void SLIDER_SetSkinFlexProps(const SLIDER_SKINFLEX_PROPS* pProps, int Index);

// The slider window and the calls the widget-property layer makes on it.
typedef WM_HWIN SLIDER_Handle;
void SLIDER_Callback(WM_MESSAGE* pMsg);
int SLIDER_GetValue(SLIDER_Handle hObj);
