#pragma once
// The rows of the paged variable list: their controls, texts and values.

#include "vmVarListFactory.h"

// Re-creates row i in its window row: the controls of the variable shownDAPs[i]
// (an empty row for variable id 65535), filled unless noValues.
void _onCreateContentEvent(GUI_HWIN row, sVMVarListPrivate* priv, int i, uint8_t noValues);
// Refills or empties the controls of row i after a value or property change.
void _onUpdateContentEvent(sVMVarListPrivate* priv, int i);
// The row's controls as the variable's properties allow.
void _fillWidget(eSimplifiedVMT kind, const sVMVarListPrivate* priv, int i, const DataInfo* info);
// The row's controls without a value: disabled, "---".
void _emptyWidget(eSimplifiedVMT kind, const sVMVarListPrivate* priv, int i);
// The variable's name (UTF-8) or the unnamed text into name (size bytes).
void _getDapName(const tDAP* dap, uint16_t unnamedStringId, char* name, int size);
// The language text, "---" when it is missing.
void _getTxt(uint16_t stringId, char* text, int size);
// The control of an OBJ_BUTTON row in parent; 0 for any other row or null.
GUI_HWIN _createControl(const sQorWidget* widget, GUI_HWIN parent);
// The kind of the variable a row shows.
eSimplifiedVMT rowKind(const tDAP* dap);
