#pragma once
// COMBODISPLAY widget, the panel's tile of a header text, a value text and a
// bitmap: the defaults of new tiles.

#include "WIDGET.h"

// Text indexes of a tile.
inline constexpr int COMBODISPLAY_HEADER = 0;
inline constexpr int COMBODISPLAY_FOOTER = 1;

void COMBODISPLAY_SetDefaultBkColor(GUI_COLOR Color);
// x: COMBODISPLAY_HEADER or COMBODISPLAY_FOOTER.
void COMBODISPLAY_SetDefaultTextColor(GUI_COLOR Color, int x);
void COMBODISPLAY_SetDefaultFont(const GUI_FONT* pFont, int x);
