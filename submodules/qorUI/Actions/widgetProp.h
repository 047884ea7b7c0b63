#pragma once
// Reads and sets a control's text, colour, bitmap, value, selection and user
// data whatever kit class its window has. UI task only.

#include "GUI.h"
#include "WM.h"
#include "uiDefTypes.h"

// The kit classes the layer tells apart by their window callback.
enum eWidgetKind : int {
    WIDGET_KIND_NONE = 0, // null handle or no callback
    WIDGET_KIND_OTHER,
    WIDGET_KIND_BUTTON,
    WIDGET_KIND_TEXT,
    WIDGET_KIND_IMAGE,
    WIDGET_KIND_WINDOW,
    WIDGET_KIND_LISTWHEEL,
    WIDGET_KIND_LISTBOX,
    WIDGET_KIND_SLIDER,
    WIDGET_KIND_PROGBAR,
    WIDGET_KIND_QORGRAPH,
};
eWidgetKind getWidgetKind(GUI_HWIN handle);
// The control with that window id in the shown screen (popups included); 0
// when there is none.
GUI_HWIN findScreenControl(int id);

// 1 done; -1 null handle, no callback, or a kind without text (not a button
// or text).
int setWidgetTextEx(GUI_HWIN handle, const char* text);
// setWidgetTextEx of the control id of the shown screen; -1 when not found.
int setWidgetText(int id, const char* text);
// Button: text colour of state 1 for state 1, 2 for 2, else 0; text: its
// colour; other kinds nothing. 1; -1 null handle or no callback.
int setWidgetFontColorEx(GUI_HWIN handle, GUI_COLOR color, int state);
int setWidgetFontColor(int id, GUI_COLOR color, int state);
// Button: the skin's bitmaps of its three states; image: the state-0 bitmap;
// other kinds nothing. 1; -1 null handle or no callback.
int setWidgetBitmapEx(GUI_HWIN handle, BitmapID bitmapID);
int setWidgetBitmap(int id, BitmapID bitmapID);
// The selected item of a list box, a button's or a text's text, at most
// size - 1 bytes. 0; -1 null handle or no callback; -2 other kinds.
int getWidgetText(GUI_HWIN handle, char* text, int size);
// A slider's value, a list box's selection. 0; -1; -2 as above.
int getWidgetValue(GUI_HWIN handle, int* value);
// The selection of a list box or list wheel; -1 null handle or no
// callback; -2 other kinds.
int getWidgetSelection(GUI_HWIN handle);
// The user bytes of a list box, button, window, text, trend graph or bar:
// the kind's result; -1 null handle or no callback. Any other kind, or a
// negative result of the kind's call, ends the program.
int getUserData(GUI_HWIN handle, void* data, int size);
int setUserData(GUI_HWIN handle, const void* data, int size);
