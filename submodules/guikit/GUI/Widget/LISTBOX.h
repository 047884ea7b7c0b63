#pragma once
// LISTBOX widget family: the defaults of new list boxes.

#include "WIDGET.h"

// Colour indexes of the item backgrounds and texts.
inline constexpr unsigned LISTBOX_CI_UNSEL = 0;
inline constexpr unsigned LISTBOX_CI_SEL = 1;
inline constexpr unsigned LISTBOX_CI_SELFOCUS = 2;
inline constexpr unsigned LISTBOX_CI_DISABLED = 3;

// Index 0..3 (others ignored).
void LISTBOX_SetDefaultBkColor(unsigned Index, GUI_COLOR Color);
void LISTBOX_SetDefaultTextColor(unsigned Index, GUI_COLOR Color);
// Index 0 thumb, 1 shaft, 2 arrow (others ignored).
void LISTBOX_SetDefaultScrollbarColor(unsigned Index, GUI_COLOR Color);
void LISTBOX_SetDefaultFont(const GUI_FONT* pFont);
void LISTBOX_SetDefaultVSpacing(int scrollSpacing, int textSpacing);
