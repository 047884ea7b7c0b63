// List control: a list box that a list source fills.

#include "vmListFactory.h"

#include "LISTBOX.h"
#include "vmListFactoryHelper.h"
#include "vmVarListFactory.h"
#include "widgetProp.h"

#include <cstdint>

namespace {

// Longest entry text a source delivers.
constexpr uint16_t kEntryTextSize = 50;
// Shown for an entry whose text the source cannot give (keeps the positions).
constexpr const char* kDashes = "---";

// The options record of an OBJ_LIST row hangs on the widget's data pointer. A null widget and a
// widget without data both give null, so callers test one pointer for both cases.
const sListOptions* optionsOf(const sQorWidget* widget) {
    return widget == nullptr ? nullptr : static_cast<const sListOptions*>(widget->data);
}

#ifdef QOR_TEST_BUILD
const vmDataSource* testSource = nullptr;
#endif

// Maps the list type to the table of functions that fills it. LIST_VOID and LIST_VAR end in the
// default branch with null, and a null source means a box that stays empty.
const vmDataSource* sourceOf(eListType type) {
#ifdef QOR_TEST_BUILD
    // LIST_VOID and LIST_VAR keep their own behaviour under a test source, because the first has
    // no source by definition and the second is handled by another factory.
    if (testSource != nullptr && type != LIST_VOID && type != LIST_VAR) {
        return testSource;
    }
#endif
    switch (type) {
    case LIST_UNIT:
        return &vmListUnits;
    case LIST_FG:
        return &vmListFunctionGroups;
    case LIST_FUNC:
        return &vmListFunctions;
    case LIST_DG:
        return &vmListDisplayGroups;
    case LIST_DS:
        return &vmListDataSource;
    default:
        return nullptr;
    }
}

// Takes an int so that a value outside the enumeration can be tested too. The range check relies
// on LIST_VOID being the lowest and LIST_DS the highest list type, so a type added outside these
// two would be refused by createVMList.
bool isListType(int type) { return type >= LIST_VOID && type <= LIST_DS; }

// Reverses the cast in connectListSource: the window handle itself travels as the pointer value,
// so the result must not be dereferenced.
GUI_HWIN listBoxOf(void* extArg) {
    return static_cast<GUI_HWIN>(reinterpret_cast<intptr_t>(extArg));
}

// Fills a copy of the record kept in the list box. A change to the copy reaches the window through
// setUserData and not otherwise.
bool privateOf(GUI_HWIN listbox, vmListPrivate* priv) {
    return listbox != 0 && getUserData(listbox, priv, sizeof(*priv)) >= 0;
}

// Tells the source the list box's selection and updates the scroll buttons.
void publishSelection(GUI_HWIN listbox, const vmListPrivate& priv) {
    if (priv.source != nullptr) {
        int selection = LISTBOX_GetSel(listbox);
        (void)priv.source->config(priv.sourceData, LS_CONFIG_SET_SELECTION, &selection);
    }
    // Stands outside the source check, so the buttons are set for a list without a source as well.
    setScrollerVisibility(priv.data->incPosID, priv.data->decPosID, priv.data->shownEntries,
                          listbox);
}

// Called by the source with a position and its text. An index inside the list replaces that row
// and an index at or past its end inserts one: with three rows, index 1 overwrites the second and
// index 3 adds a fourth. Null data shows the dashes.
void _addToList(void* extArg, int index, void* data) {
    const GUI_HWIN listbox = listBoxOf(extArg);
    vmListPrivate priv{};
    if (!privateOf(listbox, &priv) || index < 0) {
        return;
    }
    const char* text = data != nullptr ? static_cast<const char*>(data) : kDashes;
    const int selection = LISTBOX_GetSel(listbox);
    if (static_cast<unsigned>(index) >= LISTBOX_GetNumItems(listbox)) {
        LISTBOX_InsertString(listbox, text, static_cast<unsigned>(index));
    } else {
        LISTBOX_SetString(listbox, text, static_cast<unsigned>(index));
    }
    // The selection read before the change is set again, so adding or renaming a row leaves the
    // selected index as it was.
    LISTBOX_SetSel(listbox, selection);
    publishSelection(listbox, priv);
}

// Unlike _addToList this does not restore the old index, which may have belonged to the deleted
// row. The source is told whatever selection the list box has after the deletion.
void _removeFromList(void* extArg, int index) {
    const GUI_HWIN listbox = listBoxOf(extArg);
    vmListPrivate priv{};
    if (!privateOf(listbox, &priv) || index < 0) {
        return;
    }
    LISTBOX_DeleteItem(listbox, static_cast<unsigned>(index));
    publishSelection(listbox, priv);
}

// The source already knows this selection, so it is not passed back to it from here.
void _selectInList(void* extArg, int index) { LISTBOX_SetSel(listBoxOf(extArg), index); }

void _rebuildList(void* extArg) {
    const GUI_HWIN listbox = listBoxOf(extArg);
    vmListPrivate priv{};
    if (!privateOf(listbox, &priv) || priv.source == nullptr) {
        return;
    }
    // Deleting row 0 until none is left avoids any index arithmetic while the list shrinks.
    while (LISTBOX_GetNumItems(listbox) > 0) {
        LISTBOX_DeleteItem(listbox, 0);
    }
    const int count = priv.source->getNumElements(priv.sourceData);
    for (int i = 0; i < count; ++i) {
        char text[kEntryTextSize] = {};
        // A failed text still adds a row, because the row number is the index the source uses for
        // its element.
        if (priv.source->getText(priv.sourceData, i, text, kEntryTextSize) < 0) {
            LISTBOX_AddString(listbox, kDashes);
        } else {
            LISTBOX_AddString(listbox, text);
        }
    }
    // Starts at -1, no selection. If the source cannot answer, the list box keeps the selection it
    // has after refilling.
    int selection = -1;
    if (priv.source->config(priv.sourceData, LS_CONFIG_GET_SELECTION, &selection) >= 0) {
        LISTBOX_SetSel(listbox, selection);
    }
}

void connectSource(GUI_HWIN listbox, vmListPrivate* priv) {
    connectListSource(listbox, priv->source, priv->sourceData, priv->data->data);
}

} // namespace

// Options 0 to 4 carry the same meaning as in checkAndSetCallback, and the function types must
// match the casts made there. The results are ignored, so a source may refuse an option it does
// not use.
void connectListSource(GUI_HWIN listbox, const vmDataSource* source, void* sourceData,
                       const void* options) {
    void* extArg = reinterpret_cast<void*>(static_cast<intptr_t>(listbox));
    (void)source->config(sourceData, 0, reinterpret_cast<void*>(&_addToList));
    (void)source->config(sourceData, 1, reinterpret_cast<void*>(&_removeFromList));
    (void)source->config(sourceData, 2, reinterpret_cast<void*>(&_selectInList));
    (void)source->config(sourceData, 3, reinterpret_cast<void*>(&_rebuildList));
    (void)source->config(sourceData, 4, extArg);
    (void)source->config(sourceData, LS_CONFIG_OPTIONS, const_cast<void*>(options));
}

GUI_HWIN createVMList(const sQorWidget* widget, GUI_HWIN parent) {
    const sListOptions* options = optionsOf(widget);
    if (options == nullptr || !isListType(options->listType) || options->shownEntries == 0) {
        return -1;
    }
    // Must come before the list box is made: the variable list builds its own window and keeps a
    // different record in it.
    if (options->listType == LIST_VAR) {
        return createVMVarList(widget, parent);
    }
    vmListPrivate priv{sourceOf(options->listType), nullptr, widget, options};
    const GUI_HWIN listbox = createListBox(widget, sizeof(vmListPrivate), parent,
                                           options->shownEntries, options->showSelectionFrame);
    if (listbox == 0) {
        return -1;
    }
    if (priv.source != nullptr) {
        // When create gives null the list box remains, without content, and neither the connection
        // nor init takes place.
        priv.sourceData = priv.source->create();
        if (priv.sourceData != nullptr) {
            connectSource(listbox, &priv);
        }
    }
    (void)setUserData(listbox, &priv, sizeof(priv));
    // Comes after setUserData because the callbacks read the source and its instance from the
    // window, and a callback made during init needs them there.
    if (priv.sourceData != nullptr) {
        (void)priv.source->init(priv.sourceData);
    }
    // Uses the code that cbVMList acts on, so a parent that routes it there gets the scroll
    // buttons and the source's selection set once at the start.
    WM_NotifyParent(listbox, WM_NOTIFICATION_SEL_CHANGED);
    return listbox;
}

// Has to run while the list box still exists, since the source instance is found through the
// window's user data.
GUI_HWIN deleteVMList(const sQorWidget* widget, GUI_HWIN parent) {
    const sListOptions* options = optionsOf(widget);
    if (options == nullptr) {
        return -1;
    }
    if (options->listType == LIST_VOID) {
        return 0;
    }
    if (options->listType == LIST_VAR) {
        return deleteVMVarList(widget, parent);
    }
    vmListPrivate priv{};
    if (!privateOf(WM_GetDialogItem(parent, widget->ID), &priv)) {
        return -1;
    }
    if (priv.source != nullptr) {
        (void)priv.source->remove(priv.sourceData);
    }
    return 0;
}

void cbVMList(const sQorWidget* widget, const WM_MESSAGE* pMsg) {
    const sListOptions* options = optionsOf(widget);
    if (options == nullptr || pMsg == nullptr || options->listType == LIST_VOID) {
        return;
    }
    if (options->listType == LIST_VAR) {
        cbVMVarList(widget, pMsg);
        return;
    }
    // Other notifications leave the selection as it is, so they are dropped before the record is
    // read.
    if (pMsg->Data.v != WM_NOTIFICATION_RELEASED && pMsg->Data.v != WM_NOTIFICATION_SEL_CHANGED) {
        return;
    }
    vmListPrivate priv{};
    if (privateOf(pMsg->hWinSrc, &priv)) {
        publishSelection(pMsg->hWinSrc, priv);
    }
}

#ifdef QOR_TEST_BUILD
// Takes effect for lists created afterwards. A list that exists keeps the source stored in its
// record.
void vmList_setTestSource(const vmDataSource* source) { testSource = source; }
#endif
