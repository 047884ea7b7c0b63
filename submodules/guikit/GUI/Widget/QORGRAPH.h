#pragma once
// QORGRAPH widget, the panel's trend graph: colours and fonts of a graph.

#include "WIDGET.h"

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

// Replaces the default colours and fonts of graphs created later.
void QORGRAPH_SetDefaultFlexProps(QORGRAPH_SKINFLEX_PROPS Props);

// The graph window and the calls the widget-property layer and the colour
// action make on it.
typedef WM_HWIN QORGRAPH_Handle;
void QORGRAPH_Callback(WM_MESSAGE* pMsg);
// Copy the graph's colours and fonts out / in (null: nothing).
void QORGRAPH_getFlexProps(QORGRAPH_Handle hObj, QORGRAPH_SKINFLEX_PROPS* pProps);
void QORGRAPH_setFlexProps(QORGRAPH_Handle hObj, const QORGRAPH_SKINFLEX_PROPS* pProps);
int QORGRAPH_SetUserData(QORGRAPH_Handle hObj, const void* pSrc, int NumBytes);
int QORGRAPH_GetUserData(QORGRAPH_Handle hObj, void* pDest, int NumBytes);
