/*
 * Tells a window's class by comparing its callback pointer with those of the kit, then routes each
 * read or write to that class's own call. The functions that take an id look the control up in the
 * active screen first and hand its handle to their Ex form. Nothing is cached, so the kind is
 * worked out again on every call. Kinds that a function does not serve are treated differently:
 * the text setter fails, the colour and bitmap setters still report 1, the getters return -2, and
 * the user data calls assert.
 */
#include "widgetProp.h"

#include "BUTTON.h"
#include "IMAGE.h"
#include "LISTBOX.h"
#include "LISTWHEEL.h"
#include "PROGBAR.h"
#include "QORGRAPH.h"
#include "SLIDER.h"
#include "TEXT.h"
#include "WINDOW.h"
#include "screenBuilder.h"
#include "skinHelper.h"
#include "uiutils.h"
#include "vmAssert.h"

namespace {

// One row of the table that getWidgetKind searches.
struct KindOfCallback {
    WM_CALLBACK* callback;
    eWidgetKind kind;
};

// A user-data call of one kind.
typedef int (*GetUserDataFp)(WM_HWIN, void*, int);
typedef int (*SetUserDataFp)(WM_HWIN, const void*, int);

// Both pointers are null for a kind without user bytes here, so they are tested before the call.
struct UserDataPair {
    GetUserDataFp get;
    SetUserDataFp set;
};

// The kinds whose user bytes the controls keep their records in.
UserDataPair userDataPairOf(eWidgetKind kind) {
    switch (kind) {
    case WIDGET_KIND_LISTBOX:
        return {LISTBOX_GetUserData, LISTBOX_SetUserData};
    case WIDGET_KIND_BUTTON:
        return {BUTTON_GetUserData, BUTTON_SetUserData};
    case WIDGET_KIND_WINDOW:
        return {WINDOW_GetUserData, WINDOW_SetUserData};
    case WIDGET_KIND_TEXT:
        return {TEXT_GetUserData, TEXT_SetUserData};
    case WIDGET_KIND_QORGRAPH:
        return {QORGRAPH_GetUserData, QORGRAPH_SetUserData};
    case WIDGET_KIND_PROGBAR:
        return {PROGBAR_GetUserData, PROGBAR_SetUserData};
    // Images, sliders, list wheels and unknown windows end up here; the null pair becomes -1 in
    // the callers and trips their assertion.
    default:
        return {nullptr, nullptr};
    }
}

// Copies at most size - 1 bytes and then terminates: with size 4, "abcde" becomes "abc". The size
// must be at least 1, since the terminator is written in any case.
void copyText(char* target, int size, const char* source) {
    int i = 0;
    for (; i < size - 1 && source[i] != '\0'; i++) {
        target[i] = source[i];
    }
    target[i] = '\0';
}

// A button's text colour slot for a widget state.
unsigned buttonColorIndex(int state) {
    switch (state) {
    case WIDGET_PRESSED:
        return BUTTON_CI_PRESSED;
    case WIDGET_DISABLED:
        return BUTTON_CI_DISABLED;
    // Any state other than pressed and disabled shares the unpressed slot.
    default:
        return BUTTON_CI_UNPRESSED;
    }
}

} // namespace

eWidgetKind getWidgetKind(GUI_HWIN handle) {
    if (handle == 0) {
        return WIDGET_KIND_NONE;
    }
    WM_CALLBACK* const callback = WM_GetCallback(handle);
    if (callback == nullptr) {
        return WIDGET_KIND_NONE;
    }
    const KindOfCallback kinds[] = {
        {BUTTON_Callback, WIDGET_KIND_BUTTON},       {TEXT_Callback, WIDGET_KIND_TEXT},
        {IMAGE_Callback, WIDGET_KIND_IMAGE},         {WINDOW_Callback, WIDGET_KIND_WINDOW},
        {LISTWHEEL_Callback, WIDGET_KIND_LISTWHEEL}, {LISTBOX_Callback, WIDGET_KIND_LISTBOX},
        {SLIDER_Callback, WIDGET_KIND_SLIDER},       {PROGBAR_Callback, WIDGET_KIND_PROGBAR},
        {QORGRAPH_Callback, WIDGET_KIND_QORGRAPH},
    };
    for (const KindOfCallback& entry : kinds) {
        // Only an exact match counts, so a button whose callback was replaced by another function
        // is reported as WIDGET_KIND_OTHER.
        if (entry.callback == callback) {
            return entry.kind;
        }
    }
    return WIDGET_KIND_OTHER;
}

GUI_HWIN findScreenControl(int id) {
    // Without an active screen there is nothing to search, and the caller sees the same 0 as for
    // an unknown id.
    if (activeScreen <= 0) {
        return 0;
    }
    return WM_GetDialogItem(activeScreen, id);
}

int setWidgetTextEx(GUI_HWIN handle, const char* text) {
    switch (getWidgetKind(handle)) {
    case WIDGET_KIND_BUTTON:
        BUTTON_SetText(handle, text);
        return 1;
    case WIDGET_KIND_TEXT:
        TEXT_SetText(handle, text);
        return 1;
    default:
        return -1;
    }
}

int setWidgetText(int id, const char* text) {
    const GUI_HWIN handle = findScreenControl(id);
    return handle == 0 ? -1 : setWidgetTextEx(handle, text);
}

int setWidgetFontColorEx(GUI_HWIN handle, GUI_COLOR color, int state) {
    switch (getWidgetKind(handle)) {
    case WIDGET_KIND_NONE:
        return -1;
    case WIDGET_KIND_BUTTON:
        BUTTON_SetTextColor(handle, buttonColorIndex(state), color);
        return 1;
    case WIDGET_KIND_TEXT:
        TEXT_SetTextColor(handle, color);
        return 1;
    // The 1 does not prove that a colour changed: kinds without a case here are accepted and left
    // alone.
    default:
        return 1;
    }
}

int setWidgetFontColor(int id, GUI_COLOR color, int state) {
    const GUI_HWIN handle = findScreenControl(id);
    return handle == 0 ? -1 : setWidgetFontColorEx(handle, color, state);
}

int setWidgetBitmapEx(GUI_HWIN handle, BitmapID bitmapID) {
    switch (getWidgetKind(handle)) {
    case WIDGET_KIND_NONE:
        return -1;
    case WIDGET_KIND_BUTTON:
        setButtonWidgetImage(handle, bitmapID);
        return 1;
    case WIDGET_KIND_IMAGE:
        // An image gets one bitmap, the active one, while the button call above takes the bitmap
        // id and no state.
        IMAGE_SetBitmap(handle, getSkinBitmapFp(bitmapID, WIDGET_ACTIVE));
        return 1;
    default:
        return 1;
    }
}

int setWidgetBitmap(int id, BitmapID bitmapID) {
    const GUI_HWIN handle = findScreenControl(id);
    return handle == 0 ? -1 : setWidgetBitmapEx(handle, bitmapID);
}

int getWidgetText(GUI_HWIN handle, char* text, int size) {
    switch (getWidgetKind(handle)) {
    case WIDGET_KIND_NONE:
        return -1;
    case WIDGET_KIND_LISTBOX: {
        const int selection = LISTBOX_GetSel(handle);
        // Without a selection the text is emptied, so the caller does not read old buffer
        // contents, and the result is still 0.
        if (selection < 0) {
            copyText(text, size, "");
        } else {
            (void)LISTBOX_GetItemText(handle, static_cast<unsigned>(selection), text, size);
        }
        return 0;
    }
    case WIDGET_KIND_BUTTON:
        BUTTON_GetText(handle, text, size);
        return 0;
    case WIDGET_KIND_TEXT:
        (void)TEXT_GetText(handle, text, size);
        return 0;
    default:
        return -2;
    }
}

// Status and value travel separately: a list box without a selection returns 0 and leaves a
// negative number in *value. On -1 and -2 *value is not written.
int getWidgetValue(GUI_HWIN handle, int* value) {
    switch (getWidgetKind(handle)) {
    case WIDGET_KIND_NONE:
        return -1;
    case WIDGET_KIND_SLIDER:
        *value = SLIDER_GetValue(handle);
        return 0;
    case WIDGET_KIND_LISTBOX:
        *value = LISTBOX_GetSel(handle);
        return 0;
    default:
        return -2;
    }
}

int getWidgetSelection(GUI_HWIN handle) {
    switch (getWidgetKind(handle)) {
    case WIDGET_KIND_NONE:
        return -1;
    case WIDGET_KIND_LISTBOX:
        return LISTBOX_GetSel(handle);
    case WIDGET_KIND_LISTWHEEL:
        return LISTWHEEL_GetSel(handle);
    default:
        return -2;
    }
}

int getUserData(GUI_HWIN handle, void* data, int size) {
    const eWidgetKind kind = getWidgetKind(handle);
    // Returns before the assertion, so a null handle is an ordinary failure, unlike a window of an
    // unsupported kind.
    if (kind == WIDGET_KIND_NONE) {
        return -1;
    }
    const UserDataPair pair = userDataPairOf(kind);
    const int retval = pair.get == nullptr ? -1 : pair.get(handle, data, size);
    VM_ASSERT(retval >= 0, "retval >= 0");
    return retval;
}

int setUserData(GUI_HWIN handle, const void* data, int size) {
    const eWidgetKind kind = getWidgetKind(handle);
    if (kind == WIDGET_KIND_NONE) {
        return -1;
    }
    const UserDataPair pair = userDataPairOf(kind);
    // A missing setter and a failing one both give a negative result, and the assertion below
    // catches either.
    const int retval = pair.set == nullptr ? -1 : pair.set(handle, data, size);
    VM_ASSERT(retval >= 0, "retval >= 0");
    return retval;
}
