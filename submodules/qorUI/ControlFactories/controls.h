#pragma once
// Control kinds of the UI definition's widget rows and their registry.

#include "WM.h"

// Kind of one widget row; indexes the control registry.
enum eWidgetType : int {
    OBJ_BUTTON = 0,
    OBJ_TEXT = 1,
    OBJ_BMP = 2,
    OBJ_VMDISPLAY = 3,
    OBJ_DRAWING = 4,
    OBJ_SUBWINDOW = 5, // opens a child window for the rows up to its closing row
    OBJ_LIST = 6,
    OBJ_TIMER = 7,
    OBJ_STATUS = 8,
    OBJ_CLOCK = 9,
    OBJ_QORGRAPH = 10,
    OBJ_CONTAINER = 11,
    OBJ_RIBBON = 12,
    OBJ_EVENTDISPLAY = 13,
    OBJ_PROGBAR = 14,
    OBJ_SLIDER = 15,
    OBJ_TACHO = 16,
};

// What an OBJ_LIST row lists (not the variable manager's list kinds).
enum eListType : int {
    LIST_VOID = 0, // an empty list box without source
    LIST_UNIT = 1,
    LIST_FG = 2,
    LIST_FUNC = 3,
    LIST_DG = 4,  // display groups
    LIST_VAR = 5, // the paged variable list
    LIST_DS = 6,  // the values of a data source
};

// Number of control kinds (the length of the registry's tables).
inline constexpr int OBJ_NUM_TYPES = 17;

struct sQorWidget;

// A factory creates the row's control as a child of parent; a destroyer gets
// the window the control lives in. The result is not looked at.
typedef GUI_HWIN (*tWidgetFunction)(const sQorWidget* widget, GUI_HWIN parent);
// Called with WM_NOTIFY_PARENT messages of the row's control (OBJ_TIMER rows:
// with every WM_TIMER of their window).
typedef void (*tCallbackFunction)(const sQorWidget* widget, const WM_MESSAGE* pMsg);

// The control registry, indexed by kind; null entries do nothing.
extern const tWidgetFunction factories[OBJ_NUM_TYPES];
extern const tWidgetFunction destroyer[OBJ_NUM_TYPES];
extern const tCallbackFunction callbacks[OBJ_NUM_TYPES];
