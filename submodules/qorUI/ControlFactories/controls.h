#pragma once
// Control kinds of the UI definition's widget rows.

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

// Number of control kinds (the length of the registry's tables).
inline constexpr int OBJ_NUM_TYPES = 17;
