#pragma once
// Static text control (OBJ_TEXT): a language text, or an 8-bit literal that
// the row carries in place of its actions (numActions 0, clickActions
// pointing to the literal).

#include "WM.h"
#include "uiDefTypes.h"

// The text window of the row in parent: aligned by cFlags, word wrapped, in
// the row's skin font and colour (its disabled colour when wFlags holds the
// kit's disabled flag). 0 when it cannot be created.
GUI_HWIN createText(const sQorWidget* widget, GUI_HWIN parent);
// Nothing to release: the window goes with its parent. Returns 0.
GUI_HWIN deleteText(const sQorWidget* widget, GUI_HWIN parent);
