// Draw objects in the kit heap.

#include "GUI_DRAW.h"
#include "WM.h"

namespace {

// Puts a bitmap, a BMP, a streamed bitmap or a drawing function behind one handle, so that users
// can draw and measure them alike. The create functions refuse null and store the pointer with an
// offset in a tagged heap block. Picture data is not copied and must outlive the handle. Drawing
// and queries look the object up through its tag, and a handle of another type draws nothing and
// yields 0 or null.
enum Kind { kBitmap, kBmp, kStreamed, kSelf };

// The picture kinds use pData and leave pfDraw null; kSelf does the reverse.
struct DrawObj {
    Kind Type;
    const void* pData;
    GUI_DRAW_SELF_CB* pfDraw;
    int xOff, yOff;
};

GUI_DRAW_HANDLE create(const DrawObj& o) {
    GUI_LockGuard lock;
    GUI_DRAW_HANDLE h =
        GUI_ALLOC__AllocTyped(static_cast<I32>(sizeof(DrawObj)), GUI_ALLOC_TYPE_DRAW);
    if (h != 0) {
        *static_cast<DrawObj*>(GUI_ALLOC_LockH(h)) = o;
    }
    return h;
}

const DrawObj* get(GUI_DRAW_HANDLE h) {
    if (GUI_ALLOC__GetType(h) != GUI_ALLOC_TYPE_DRAW) {
        return nullptr;
    }
    return static_cast<const DrawObj*>(GUI_ALLOC_LockH(h));
}

// Gives the width when x is true, otherwise the height, without the stored offset. A self-drawn
// object has no known size and reports 0.
int sizeOf(GUI_DRAW_HANDLE h, bool x) {
    GUI_LockGuard lock;
    const DrawObj* o = get(h);
    if (o == nullptr) {
        return 0;
    }
    switch (o->Type) {
    case kBitmap: {
        const auto* pBM = static_cast<const GUI_BITMAP*>(o->pData);
        return x ? pBM->XSize : pBM->YSize;
    }
    case kBmp:
        return x ? GUI_BMP_GetXSize(o->pData) : GUI_BMP_GetYSize(o->pData);
    case kStreamed:
        return x ? GUI_GetStreamedBitmapXSize(o->pData) : GUI_GetStreamedBitmapYSize(o->pData);
    case kSelf:
        break;
    }
    return 0;
}

} // namespace

GUI_DRAW_HANDLE GUI_DRAW_BITMAP_Create(const GUI_BITMAP* pBitmap, int x, int y) {
    GUI_LockGuard lock;
    return pBitmap != nullptr ? create(DrawObj{kBitmap, pBitmap, nullptr, x, y}) : 0;
}

GUI_DRAW_HANDLE GUI_DRAW_BMP_Create(const void* pBMP, int x, int y) {
    GUI_LockGuard lock;
    return pBMP != nullptr ? create(DrawObj{kBmp, pBMP, nullptr, x, y}) : 0;
}

GUI_DRAW_HANDLE GUI_DRAW_STREAMED_Create(const void* pStreamed, int x, int y) {
    GUI_LockGuard lock;
    return pStreamed != nullptr ? create(DrawObj{kStreamed, pStreamed, nullptr, x, y}) : 0;
}

GUI_DRAW_HANDLE GUI_DRAW_SELF_Create(GUI_DRAW_SELF_CB* pfDraw, int x, int y) {
    GUI_LockGuard lock;
    return pfDraw != nullptr ? create(DrawObj{kSelf, nullptr, pfDraw, x, y}) : 0;
}

void GUI_DRAW__Draw(GUI_DRAW_HANDLE hDrawObj, GUI_HMEM hWin, int x, int y) {
    (void)hWin;
    GUI_LockGuard lock;
    const DrawObj* o = get(hDrawObj);
    if (o == nullptr) {
        return;
    }
    DrawObj d = *o; // a self-draw function may allocate
    // An object created with offset (2, 3) and drawn at (10, 20) lands at (12, 23).
    x += d.xOff;
    y += d.yOff;
    switch (d.Type) {
    case kBitmap:
        GUI_DrawBitmap(static_cast<const GUI_BITMAP*>(d.pData), x, y);
        break;
    case kBmp:
        GUI_BMP_Draw(d.pData, x, y);
        break;
    case kStreamed:
        GUI_DrawStreamedBitmap(d.pData, x, y);
        break;
    case kSelf:
        // The function takes no arguments, so the position computed above does not reach it.
        d.pfDraw();
        break;
    }
}

int GUI_DRAW__GetXSize(GUI_DRAW_HANDLE hDrawObj) { return sizeOf(hDrawObj, true); }

int GUI_DRAW__GetYSize(GUI_DRAW_HANDLE hDrawObj) { return sizeOf(hDrawObj, false); }

// Null stands for a self-drawn object as well as for a wrong handle.
const void* GUI_DRAW__GetpData(GUI_DRAW_HANDLE hDrawObj) {
    GUI_LockGuard lock;
    const DrawObj* o = get(hDrawObj);
    return o != nullptr ? o->pData : nullptr;
}
