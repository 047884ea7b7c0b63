// Container control.

#include "containerFactory.h"

#include "WINDOW.h"
#include "screenCallbacks.h"
#include "screenBuilder.h"
#include "skinHelper.h"
#include "uiutils.h"
#include "vmEvent.h"
#include "vmHelper.h"
#include "widgetProp.h"

#include <cstdlib>

namespace {

// Shows one of several sets of child controls in a plain window and swaps the set while the window
// stays. createContainer reads the selector, makes the window, registers vmCallback and builds the
// first content. vmCallback then feeds variable changes to the current content's events and, when
// the selector has moved, removes the old content and builds the new one. All of them, and
// ContainerCallback, share one record in the window's user data, which they read as a copy, so a
// change counts only once it is written back.
constexpr U32 kRedrawThroughMemdev = 0x2000;
constexpr GUI_COLOR kOpaqueColors = 0xFFFFFF; // colours above carry an alpha part
constexpr int16_t kCreateCall = -2;
constexpr int16_t kDeleteCall = -5;
constexpr int kNoContent = -1;
constexpr int kPrivateSize = static_cast<int>(sizeof(sContainerInfoPrivate));

// The content shown at creation: an unreadable selector shows the only
// content, or none when there are several.
int initialContent(const sContainerInfo* info) {
    // The value is not range-checked here; selectContent turns a bad one into an empty content.
    // With three contents and an unreadable selector the result is -1, so nothing is shown until
    // the selector can be read.
    int32_t index = 0;
    if (!vmh_readAsDint(&info->selDap, &index)) {
        return info->numOfContainers > 1 ? kNoContent : 0;
    }
    return index;
}

bool inRange(const sContainerInfo* info, int32_t index) {
    return index >= 0 && index < info->numOfContainers;
}

// The private record's content fields for index (none when out of range).
void selectContent(const sContainerInfo* info, int32_t index, sContainerInfoPrivate* priv) {
    // Cleared first, so an index out of range or a missing array leaves null and 0 instead of the
    // previous content.
    priv->controls = nullptr;
    priv->numOfControls = 0;
    priv->events = nullptr;
    priv->numOfEvents = 0;
    if (!inRange(info, index)) {
        return;
    }
    if (info->containerControls != nullptr && info->numOfControls != nullptr) {
        priv->controls = info->containerControls[index];
        priv->numOfControls = info->numOfControls[index];
    }
    if (info->containerEvents != nullptr && info->numOfEvents != nullptr) {
        priv->events = info->containerEvents[index];
        priv->numOfEvents = info->numOfEvents[index];
    }
}

void buildContent(GUI_HWIN window, const sContainerInfoPrivate& priv) {
    createWidgetsInWindow(priv.controls, priv.numOfControls, window, priv.widget->ID);
    configVMEvents(priv.events, priv.numOfEvents, kCreateCall);
}

void removeContent(GUI_HWIN window, const sContainerInfoPrivate& priv) {
    // Reverse order of buildContent: the events get their delete call while the controls they may
    // refer to still exist.
    if (priv.events != nullptr && priv.numOfEvents > 0) {
        configVMEvents(priv.events, priv.numOfEvents, kDeleteCall);
    }
    deleteScreenWidgets(priv.controls, priv.numOfControls, window);
}

// True when index is the content shown now (for the arrays that exist).
bool isCurrent(const sContainerInfo* info, int32_t index, const sContainerInfoPrivate& priv) {
    if (!inRange(info, index)) {
        return false;
    }
    // Contents are compared by array address, not by index: two indexes that share the same arrays
    // count as the same content and cause no rebuild.
    const bool controls =
        info->containerControls == nullptr || info->containerControls[index] == priv.controls;
    const bool events =
        info->containerEvents == nullptr || info->containerEvents[index] == priv.events;
    return controls && events;
}

void vmCallback(tDAP* dap, int status, void* argument) {
    (void)status;
    // The argument is the window handle itself, as createContainer registered it, not a pointer to
    // be followed.
    const auto window = static_cast<GUI_HWIN>(reinterpret_cast<intptr_t>(argument));
    sContainerInfoPrivate priv{};
    if (dap == nullptr || getUserData(window, &priv, kPrivateSize) != kPrivateSize ||
        priv.widget == nullptr) {
        return;
    }
    // The events run before the selector is looked at, so the outgoing content still sees the
    // change that replaces it.
    if (priv.events != nullptr && priv.numOfEvents > 0) {
        processVMEvents(priv.events, priv.numOfEvents, dap);
    }
    const auto* info = static_cast<const sContainerInfo*>(priv.widget->data);
    int32_t index = 0;
    // An unreadable selector keeps the present content here, unlike at creation.
    if (tDAPcmp(dap, &info->selDap) != 0 || !vmh_readAsDint(&info->selDap, &index) ||
        isCurrent(info, index, priv)) {
        return;
    }
    // Needs the old record, so it comes before selectContent overwrites priv.
    removeContent(window, priv);
    clearWindow(window);
    // Stored before the build, so that messages the new controls send to the window already find
    // them in the record. A selector of 7 with three contents stores an empty record and leaves
    // the window blank.
    selectContent(info, index, &priv);
    (void)setUserData(window, &priv, kPrivateSize);
    if (inRange(info, index)) {
        buildContent(window, priv);
    }
}

} // namespace

void ContainerCallback(WM_MESSAGE* pMsg) {
    sContainerInfoPrivate priv{};
    // Without controls, as in an empty content, the window behaves like a plain one.
    if (getUserData(pMsg->hWin, &priv, kPrivateSize) == kPrivateSize && priv.controls != nullptr &&
        priv.numOfControls > 0) {
        (void)processScreenCallback(pMsg, priv.controls, priv.numOfControls);
        return;
    }
    WM_DefaultProc(pMsg);
}

GUI_HWIN createContainer(const sQorWidget* widget, GUI_HWIN parent) {
    if (widget == nullptr || widget->data == nullptr) {
        return 0;
    }
    const auto* info = static_cast<const sContainerInfo*>(widget->data);
    const int32_t index = initialContent(info);
    GUI_HWIN window =
        WINDOW_CreateUser(widget->xPos, widget->yPos, widget->xSize, widget->ySize, parent,
                          static_cast<U32>(widget->wFlags) | kRedrawThroughMemdev, widget->cFlags,
                          widget->ID, ContainerCallback, kPrivateSize);
    if (window == 0) {
        return 0;
    }
    if (widget->FontColorID != 0) {
        const GUI_COLOR color = getSkinFontColorFp(widget->FontColorID, WIDGET_ACTIVE);
        // The row's font colour serves as the background. 0x0000FF is filled as it is, while
        // 0x800000FF exceeds 0xFFFFFF and makes the window transparent.
        if (color > kOpaqueColors) {
            // The kit fills any colour it is given: only the invalid colour
            // leaves the parent showing through.
            WINDOW_SetBkColor(window, GUI_INVALID_COLOR);
            WM_SetHasTrans(window);
        } else {
            WINDOW_SetBkColor(window, color);
        }
    }
    cbUnion cb{};
    cb.varCb = vmCallback;
    sContainerInfoPrivate priv{};
    priv.cbId = vmh_registerVMCbEx(VMH_CB_VALUE, cb, reinterpret_cast<void*>(intptr_t{window}));
    priv.widget = widget;
    selectContent(info, index, &priv);
    (void)setUserData(window, &priv, kPrivateSize);
    buildContent(window, priv);
    return window;
}

GUI_HWIN deleteContainer(const sQorWidget* widget, GUI_HWIN parent) {
    if (widget == nullptr) {
        return 0;
    }
    GUI_HWIN window = WM_GetDialogItem(parent, widget->ID);
    sContainerInfoPrivate priv{};
    if (window == 0 || getUserData(window, &priv, kPrivateSize) <= 0) {
        return 0;
    }
    // The content's controls are looked up in the window, so this has to run while the window
    // still exists.
    removeContent(window, priv);
    vmh_unregisterVMCb(priv.cbId);
    return 0;
}
