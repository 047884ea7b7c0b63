// Message box: the client colour of boxes created later. Kept apart from
// the box itself, so that a program that replaces GUI_MessageBoxEx can still
// set the colour.

#include "MESSAGEBOX.h"

namespace {

GUI_COLOR s_bkColor = 0;

} // namespace

void MESSAGEBOX_SetDefaultBkColor(GUI_COLOR Color) {
    GUI_LockGuard lock;
    s_bkColor = Color;
}

GUI_COLOR MESSAGEBOX__GetDefaultBkColor(void) {
    GUI_LockGuard lock;
    return s_bkColor;
}
