#pragma once
// Paged variable list (OBJ_LIST rows of type LIST_VAR): the variables of one
// function, or of one display group of it, as rows of small controls, a page
// at a time. Only the visible rows exist as windows; only the variables
// around the visible page are hot-linked. The VM helper task builds the list
// of variables and announces it with VMH_MSG_VARLIST_READY.

#include "WM.h"
#include "uiDefTypes.h"
#include "vmListFactory.h"
#include "vmInterface.h"

#include <cstdint>

// The options of a paged variable list (the data of its sListOptions).
typedef struct {
    const sDataSourceInfo* shownFuncDS; // the listed function; null: the one addrSelSvId selects
    uint16_t addrSelSvId;               // full screen variable of unit, group and function
    uint16_t dgSelSvId;                 // INT screen variable of the display group; 65535 none
    uint16_t unnamedDapStringId;        // text of a variable without name
    uint16_t unnamedListEntryStrId;     // text of a list value without set text
    uint16_t errorDapRequestStringId;   // text of a variable that does not exist
    uint16_t errorTypeUnknownStringId;  // text of a type the list cannot show
    uint8_t flags;                      // VARLIST_FLAG_*
    // Rows created in each row window; only OBJ_BUTTON rows are created.
    const sQorWidget* labelNameWidget;
    const sQorWidget* labelIdWidget;
    const sQorWidget* numericWidgets[3]; // decrement, value, increment
    const sQorWidget* textWidgets[1];
    const sQorWidget* listWidgets[1];
    const sQorWidget* boolWidgets[2]; // shown when true, shown when false
    const sQorWidget* eventWidgets[1];
    const sQorWidget* eventReportWidgets[1];
    const sQorWidget* errorWidget[1];
} sVarListOptions;

// Scroll by whole pages.
inline constexpr uint8_t VARLIST_FLAG_PAGES = 0x01;
// Hide the step buttons and the list bitmap of variables writable only above level 6.
inline constexpr uint8_t VARLIST_FLAG_HIDE_HIGH_LEVEL = 0x02;

// Notifications the list window understands: next and previous position.
inline constexpr int VARLIST_NOTIFICATION_NEXT = 21;
inline constexpr int VARLIST_NOTIFICATION_PREVIOUS = 22;
// Notifications to a row window: refresh its content.
inline constexpr int VARLIST_NOTIFICATION_REFRESH = 19;
inline constexpr int VARLIST_NOTIFICATION_REFRESH_ALL = 20;

// Row layout chosen by a variable's type.
typedef enum {
    VART_NUMBER = 0,
    VART_BOOL = 1,
    VART_STRING = 2,
    VART_LIST = 3,
    VART_REPORT = 4,
    VART_REPORTENTRY = 5,
    VART_UNKNOWN = 6,
} eSimplifiedVMT;

// The controls of one visible row. BOOL rows: varInc is shown for a true
// value and varDec for false; error rows: varEdit is the error control.
typedef struct {
    uint8_t isCreated;
    uint8_t noValues;
    GUI_HWIN labelName;
    GUI_HWIN labelId;
    GUI_HWIN varEdit;
    GUI_HWIN varInc;
    GUI_HWIN varDec;
} sVMVarListHandles;

// The list window's record (its user data holds the pointer).
typedef struct {
    uint8_t vmCbId;
    uint16_t numElements; // rows in use
    sDataSourceInfo shownFuncDS;
    tDAP funcDSDAP; // the selected function, variable id 65535
    uint16_t addrSvId;
    uint16_t dgSvId;
    int32_t selectedVar; // position of the first visible row in the variable list
    int32_t oldSelectedVar;
    uint16_t dgID;         // display group, 65535 the whole function
    uint16_t loadedWindow; // the hot-linked frame in the middle
    GUI_HWIN* container;   // shownEntries row windows
    sVMVarListHandles* handles;
    tDAP* shownDAPs; // all ones: an empty row
    const sVarListOptions* varListOptions;
    const sListOptions* listOptions;
    const sQorWidget* widget;
    bool hasShownList; // a list has filled the rows since the control was created
} sVMVarListPrivate;

// The list window in parent, -1 on failure (no options, no rows, no memory).
GUI_HWIN createVMVarList(const sQorWidget* widget, GUI_HWIN parent);
// Releases the frames, the list and the VM callback, deletes the window and
// frees the record. 0; -1 when the window or its record is not found.
GUI_HWIN deleteVMVarList(const sQorWidget* widget, GUI_HWIN parent);
// Nothing to do: the list window handles its own notifications.
void cbVMVarList(const sQorWidget* widget, const WM_MESSAGE* pMsg);

// Callbacks of the list window and of its row windows.
void vmVarListCallback(WM_MESSAGE* pMsg);
void varContainerCallback(WM_MESSAGE* pMsg);
// The UI VM callback of a list (argument: the list window).
void vmCallback(tDAP* dap, int status, void* argument);
// The row layout of a variable type (31 and above: VART_UNKNOWN).
eSimplifiedVMT simplifyType(uint8_t type);
