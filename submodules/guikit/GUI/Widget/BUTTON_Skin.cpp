// BUTTON widget: the skin-painter frame, which hands the face to a painter
// function item by item, and the choice of skins.

#include "BUTTON_Private.h"

namespace {

// The painter's commands, in painting order.
constexpr int kPaintCommands[] = {WIDGET_ITEM_DRAW_BACKGROUND, WIDGET_ITEM_DRAW_BITMAP,
                                  WIDGET_ITEM_DRAW_TEXT, WIDGET_ITEM_DRAW_FOCUS};

// Asks the default painter, not the button's own, and sends only the handle and the command; every
// other field of the info stays zero.
void create(WM_HWIN hObj) {
    WIDGET_DRAW_ITEM_FUNC* pf = BUTTON__DefaultProps.SkinPrivate.pfDrawSkin;
    if (pf != nullptr) {
        WIDGET_ITEM_DRAW_INFO info = {};
        info.hWin = hObj;
        info.Cmd = WIDGET_ITEM_CREATE;
        pf(&info);
    }
}

// Collects the painter, face state and rectangle under the lock, then calls the painter after this
// lock is released. A painter that reads the button must therefore look it up and lock again, as
// BUTTON_DrawSkinFlex does.
void paint(WM_HWIN hObj) {
    WIDGET_DRAW_ITEM_FUNC* pf = nullptr;
    WIDGET_ITEM_DRAW_INFO info = {};
    {
        GUI_LockGuard lock;
        const BUTTON_Obj* b = BUTTON__GetObj(hObj);
        if (b == nullptr) {
            return;
        }
        pf = b->Props.SkinPrivate.pfDrawSkin;
        info.hWin = hObj;
        info.ItemIndex = BUTTON__FaceState(hObj, b);
        info.x0 = b->Props.clickDiffX;
        info.y0 = b->Props.clickDiffY;
        // The corners are inclusive, hence the extra 1.
        info.x1 = WM_GetWindowSizeX(hObj) - 1 - b->Props.clickDiffX;
        info.y1 = WM_GetWindowSizeY(hObj) - 1 - b->Props.clickDiffY;
    }
    if (pf == nullptr) {
        return;
    }
    for (int cmd : kPaintCommands) {
        info.Cmd = cmd;
        pf(&info);
    }
}

} // namespace

// The order sets the priority: disabled hides pressed, and pressed hides focus. The result also
// indexes the flex property sets.
int BUTTON__FaceState(BUTTON_Handle hObj, const BUTTON_Obj* b) {
    if (!WM_IsEnabled(hObj)) {
        return BUTTON_SKINFLEX_PI_DISABLED;
    }
    if (b->Widget.State & BUTTON_STATE_PRESSED) {
        return BUTTON_SKINFLEX_PI_PRESSED;
    }
    if (b->Widget.State & WIDGET_STATE_FOCUS) {
        return BUTTON_SKINFLEX_PI_FOCUSSED;
    }
    return BUTTON_SKINFLEX_PI_ENABLED;
}

const WIDGET_SKIN BUTTON__Skin = {paint, create, &BUTTON__DefaultProps.SkinPrivate};

void BUTTON_SetSkin(BUTTON_Handle hObj, WIDGET_DRAW_ITEM_FUNC* pfDrawSkin) {
    GUI_LockGuard lock;
    BUTTON_Obj* b = BUTTON__GetObj(hObj);
    if (b == nullptr) {
        return;
    }
    // The frame and the painter go together: this table's paint does nothing while pfDrawSkin is
    // null.
    b->pWidgetSkin = &BUTTON__Skin;
    b->Props.SkinPrivate.pfDrawSkin = pfDrawSkin;
    WM_SetHasTrans(hObj);
    WM_InvalidateWindow(hObj);
}

// Changes the defaults only, touching no existing button, and returns the painter that was the
// default before.
WIDGET_DRAW_ITEM_FUNC* BUTTON_SetDefaultSkin(WIDGET_DRAW_ITEM_FUNC* pfDrawSkin) {
    GUI_LockGuard lock;
    WIDGET_DRAW_ITEM_FUNC* old = BUTTON__DefaultProps.SkinPrivate.pfDrawSkin;
    BUTTON__pSkinDefault = &BUTTON__Skin;
    BUTTON__DefaultProps.SkinPrivate.pfDrawSkin = pfDrawSkin;
    return old;
}

// Leaves pfDrawSkin as it was, so a painter stored there does not prove that the skin is in use;
// pWidgetSkin decides.
void BUTTON_SetSkinClassic(BUTTON_Handle hObj) {
    GUI_LockGuard lock;
    BUTTON_Obj* b = BUTTON__GetObj(hObj);
    if (b != nullptr) {
        b->pWidgetSkin = &BUTTON__SkinClassic;
        WM_InvalidateWindow(hObj);
    }
}

void BUTTON_SetDefaultSkinClassic(void) {
    GUI_LockGuard lock;
    BUTTON__pSkinDefault = &BUTTON__SkinClassic;
}
