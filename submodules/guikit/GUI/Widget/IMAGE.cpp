// IMAGE widget.

#include "IMAGE.h"

namespace {

// Widget leads the struct so that the object behind a window handle can be read as an IMAGE_Obj;
// sizeof(IMAGE_Obj) is also what creation reserves.
struct IMAGE_Obj {
    WIDGET Widget;
    // Only the pointer is kept, so the bitmap has to stay valid for as long as the widget shows
    // it.
    const GUI_BITMAP* pBitmap;
};

IMAGE_Obj* image(WM_HWIN h) {
    return reinterpret_cast<IMAGE_Obj*>(WIDGET__GetObj(h, IMAGE_Callback));
}

void paint(WM_HWIN h) { GUI_DrawBitmap(image(h)->pBitmap, 0, 0); }

} // namespace

void IMAGE_Callback(WM_MESSAGE* pMsg) {
    GUI_LockGuard lock;
    static const WIDGET_CLASS kClass = {IMAGE_Callback, paint, nullptr, nullptr};
    WIDGET__Dispatch(pMsg, &kClass);
}

WM_HWIN IMAGE_CreateUser(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 WinFlags,
                         int ExFlags, int Id, int NumExtraBytes) {
    (void)ExFlags;
    GUI_LockGuard lock;
    // WM_CF_HASTRANS is added whatever the caller passes, because paint draws just the bitmap and
    // leaves the rest of the window uncovered.
    WM_HWIN h =
        WIDGET__Create(x0, y0, xSize, ySize, hParent, WinFlags | WM_CF_HASTRANS, IMAGE_Callback,
                       static_cast<int>(sizeof(IMAGE_Obj)), NumExtraBytes, Id, 0);
    // Creation can fail; the handle is then returned as it came, without touching an object.
    if (image(h) != nullptr) {
        image(h)->Widget.pEffect = &WIDGET_Effect_None;
    }
    return h;
}

WM_HWIN IMAGE_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 WinFlags,
                       int ExFlags, int Id) {
    // The guard is taken again inside IMAGE_CreateUser, so the lock has to allow nesting.
    GUI_LockGuard lock;
    return IMAGE_CreateUser(x0, y0, xSize, ySize, hParent, WinFlags, ExFlags, Id, 0);
}

WM_HWIN IMAGE_CreateIndirect(const GUI_WIDGET_CREATE_INFO* pCreateInfo, WM_HWIN hParent, int x0,
                             int y0, WM_CALLBACK* cb) {
    GUI_LockGuard lock;
    (void)cb;
    return WIDGET__CreateIndirect(pCreateInfo, hParent, x0, y0, IMAGE_CreateUser);
}

void IMAGE_SetBitmap(WM_HWIN hObj, const GUI_BITMAP* pBitmap) {
    GUI_LockGuard lock;
    IMAGE_Obj* img = image(hObj);
    // Comparing pointers avoids a needless repaint, but new pixels behind the same pointer are not
    // noticed here.
    if (img != nullptr && img->pBitmap != pBitmap) {
        img->pBitmap = pBitmap;
        WM_InvalidateWindow(hObj);
    }
}

int IMAGE_SetUserData(WM_HWIN hObj, const void* pSrc, int NumBytes) {
    GUI_LockGuard lock;
    return WM_SetUserData(hObj, pSrc, NumBytes);
}

int IMAGE_GetUserData(WM_HWIN hObj, void* pDest, int NumBytes) {
    GUI_LockGuard lock;
    return WM_GetUserData(hObj, pDest, NumBytes);
}
