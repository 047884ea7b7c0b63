#pragma once
// List control (OBJ_LIST): a list box filled from a list source (units,
// function groups, functions, display groups, the values of a data source)
// or empty; the row type LIST_VAR is the paged variable list.

#include "WM.h"
#include "controls.h"
#include "listSources.h"
#include "uiDefTypes.h"

#include <cstdint>

// Options of an OBJ_LIST row.
typedef struct {
    uint8_t shownEntries;       // rows visible at once (at least 1)
    eListType listType;         // what is listed
    uint8_t showSelectionFrame; // the list box's selection frame
    int incPosID;               // window ids of the next and previous buttons, 0 = none
    int decPosID;
    const void* data; // the source's option record; LIST_VAR: sVarListOptions
} sListOptions;

// User data of a source list's list box.
typedef struct {
    const vmDataSource* source; // null for LIST_VOID
    void* sourceData;           // the source's instance
    const sQorWidget* widget;
    const sListOptions* data;
} vmListPrivate;

// Hands a source instance the list box's add, remove, select and rebuild
// callbacks, the list box and the source's option record (the list box's
// user data must hold the instance's vmListPrivate before the source fills).
void connectListSource(GUI_HWIN listbox, const vmDataSource* source, void* sourceData,
                       const void* options);

// The factory: the list box in parent (LIST_VAR: the paged variable list);
// -1 without options, for an unknown list type or no rows.
GUI_HWIN createVMList(const sQorWidget* widget, GUI_HWIN parent);
// Removes the source (LIST_VAR: the paged variable list's bindings); the
// list box goes with its parent window. 0; -1 when nothing was found.
GUI_HWIN deleteVMList(const sQorWidget* widget, GUI_HWIN parent);
// Releases and selection changes of the list box tell the source the
// selection and update the scroll buttons.
void cbVMList(const sQorWidget* widget, const WM_MESSAGE* pMsg);

#ifdef QOR_TEST_BUILD
// Every source list uses source instead of its kind's list source (null: the kinds' own).
void vmList_setTestSource(const vmDataSource* source);
#endif
