// The control registry: factory, destroyer and notification callback by
// control kind. Kinds whose controls are not built yet have null entries,
// which the screens skip.

#include "controls.h"

#include "bitmapFactory.h"
#include "buttonFactory.h"
#include "clockFactory.h"
#include "containerFactory.h"
#include "drawObjectFactory.h"
#include "eventDisplayFactory.h"
#include "progressBarFactory.h"
#include "qorGraphFactory.h"
#include "ribbonFactory.h"
#include "sliderFactory.h"
#include "statusDisplayFactory.h"
#include "tachoFactory.h"
#include "textFactory.h"
#include "timerFactory.h"
#include "vmDisplayFactory.h"
#include "vmListFactory.h"

const tWidgetFunction factories[OBJ_NUM_TYPES] = {
    createButton,        // OBJ_BUTTON
    createText,          // OBJ_TEXT
    createBitmap,        // OBJ_BMP
    createVMDisplay,     // OBJ_VMDISPLAY
    createDrawObject,    // OBJ_DRAWING
    nullptr,             // OBJ_SUBWINDOW: the screens open it themselves
    createVMList,        // OBJ_LIST
    createTimer,         // OBJ_TIMER
    createStatusDisplay, // OBJ_STATUS
    createClockWidget,   // OBJ_CLOCK
    createQorGraph,      // OBJ_QORGRAPH
    createContainer,     // OBJ_CONTAINER
    createRibbon,        // OBJ_RIBBON
    createEventDisplay,  // OBJ_EVENTDISPLAY
    createProgressBar,   // OBJ_PROGBAR
    createSlider,        // OBJ_SLIDER
    createTacho,         // OBJ_TACHO
};

const tWidgetFunction destroyer[OBJ_NUM_TYPES] = {
    nullptr,             // OBJ_BUTTON: its window goes with its parent
    nullptr,             // OBJ_TEXT: the same
    deleteBitmap,        // OBJ_BMP
    deleteVMDisplay,     // OBJ_VMDISPLAY
    nullptr,             // OBJ_DRAWING: its window goes with its parent
    nullptr,             // OBJ_SUBWINDOW
    deleteVMList,        // OBJ_LIST
    deleteTimer,         // OBJ_TIMER
    deleteStatusDisplay, // OBJ_STATUS
    deleteClockWidget,   // OBJ_CLOCK
    deleteQorGraph,      // OBJ_QORGRAPH
    deleteContainer,     // OBJ_CONTAINER
    deleteRibbon,        // OBJ_RIBBON
    deleteEventDisplay,  // OBJ_EVENTDISPLAY
    deleteProgressBar,   // OBJ_PROGBAR
    deleteSlider,        // OBJ_SLIDER
    deleteTacho,         // OBJ_TACHO
};

const tCallbackFunction callbacks[OBJ_NUM_TYPES] = {
    nullptr,    // OBJ_BUTTON
    nullptr,    // OBJ_TEXT
    cbBitmap,   // OBJ_BMP
    nullptr,    // OBJ_VMDISPLAY
    nullptr,    // OBJ_DRAWING
    nullptr,    // OBJ_SUBWINDOW
    cbVMList,   // OBJ_LIST
    cbTimer,    // OBJ_TIMER
    nullptr,    // OBJ_STATUS
    nullptr,    // OBJ_CLOCK
    cbQorGraph, // OBJ_QORGRAPH
    nullptr,    // OBJ_CONTAINER
    nullptr,    // OBJ_RIBBON
    nullptr,    // OBJ_EVENTDISPLAY
    nullptr,    // OBJ_PROGBAR
    nullptr,    // OBJ_SLIDER
    nullptr,    // OBJ_TACHO
};
