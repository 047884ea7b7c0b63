// TEXT widget.

#include "TEXT.h"

namespace {

// Keeps one text per window and draws it into the client rectangle. Messages enter through
// TEXT_Callback, and WIDGET__Dispatch passes painting and deletion to the handlers here. Calls
// that read or change a widget's text or look resolve the handle through text(), which gives null
// for a window of another class, so they then do nothing or return a fallback. Setters invalidate
// only on a real change and leave the drawing to the next WM_PAINT. s_defaults is copied at
// creation, so changing a default does not touch existing widgets.
struct TEXT_Obj {
    WIDGET Widget;
    GUI_HMEM hText;
    // Null means the kit's default font, looked up by fontOf at each use rather than fixed at
    // creation.
    const GUI_FONT* pFont;
    GUI_COLOR TextColor;
    GUI_COLOR BkColor;
    int Align;
    GUI_WRAPMODE WrapMode;
};

struct Defaults {
    GUI_COLOR TextColor = TEXT_DEFAULT_TEXTCOLOR;
    GUI_COLOR BkColor = TEXT_DEFAULT_BKCOLOR;
    const GUI_FONT* pFont = nullptr; // the kit's default font
};

Defaults s_defaults;

// The cast relies on Widget staying the first member of TEXT_Obj. The callback comparison in
// WIDGET__GetObj proves that the window was created with room for the whole object.
TEXT_Obj* text(WM_HWIN h) { return reinterpret_cast<TEXT_Obj*>(WIDGET__GetObj(h, TEXT_Callback)); }

// Falls back to an empty literal, so callers can pass the result on without a null check.
const char* textOf(const TEXT_Obj* t) {
    const char* s = static_cast<const char*>(GUI_ALLOC_LockH(t->hText));
    return s != nullptr ? s : "";
}

const GUI_FONT* fontOf(const TEXT_Obj* t) {
    return t->pFont != nullptr ? t->pFont : GUI_GetDefaultFont();
}

// Needs no null check on the object, because WIDGET__Dispatch has already matched the class.
void paint(WM_HWIN hObj) {
    const TEXT_Obj* t = text(hObj);
    GUI_RECT r;
    WM_GetClientRectEx(hObj, &r);
    // GUI_INVALID_COLOR skips the clear, so what lies behind the text stays visible.
    if (t->BkColor != GUI_INVALID_COLOR) {
        GUI_SetBkColor(t->BkColor);
        GUI_Clear();
    }
    GUI_SetFont(fontOf(t));
    GUI_SetColor(t->TextColor);
    GUI_SetTextMode(GUI_TM_TRANS);
    GUI_DispStringInRectWrap(textOf(t), &r, t->Align, t->WrapMode);
}

// Takes the field as a member pointer, so one body serves the font, colour, alignment and wrap
// setters. Equal values return without a repaint.
template <typename T> void setField(WM_HWIN hObj, T TEXT_Obj::*field, T value) {
    GUI_LockGuard lock;
    TEXT_Obj* t = text(hObj);
    if (t != nullptr && t->*field != value) {
        t->*field = value;
        WM_InvalidateWindow(hObj);
    }
}

// The text is an allocation separate from the window object, so it has to be released here, before
// WIDGET__Dispatch goes on to WM_DefaultProc.
void onDelete(WM_HWIN h) { GUI_ALLOC_FreePtr(&text(h)->hText); }

} // namespace

void TEXT_Callback(WM_MESSAGE* pMsg) {
    GUI_LockGuard lock;
    // The null entry is the pointer handler: touch messages go to WM_DefaultProc.
    static const WIDGET_CLASS kClass = {TEXT_Callback, paint, nullptr, onDelete};
    WIDGET__Dispatch(pMsg, &kClass);
}

WM_HWIN TEXT_CreateUser(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 WinFlags,
                        int ExFlags, int Id, const char* pText, int NumExtraBytes) {
    GUI_LockGuard lock;
    // State 0 leaves out WIDGET_STATE_FOCUSSABLE, so a press does not move the focus to a text.
    WM_HWIN h = WIDGET__Create(x0, y0, xSize, ySize, hParent, WinFlags, TEXT_Callback,
                               static_cast<int>(sizeof(TEXT_Obj)), NumExtraBytes, Id, 0);
    TEXT_Obj* t = text(h);
    if (t == nullptr) {
        return 0;
    }
    t->pFont = s_defaults.pFont;
    t->TextColor = s_defaults.TextColor;
    t->BkColor = s_defaults.BkColor;
    t->Align = ExFlags;
    t->WrapMode = GUI_WRAPMODE_NONE;
    // Replaces the default effect set by WIDGET__Init, since paint draws no frame and the effect
    // size should be 0.
    t->Widget.pEffect = &WIDGET_Effect_None;
    if (GUI__SetText(&t->hText, pText != nullptr ? pText : "") < 0) {
        WM_DeleteWindow(h);
        return 0;
    }
    return h;
}

WM_HWIN TEXT_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 WinFlags,
                      int ExFlags, int Id, const char* pText) {
    GUI_LockGuard lock;
    return TEXT_CreateUser(x0, y0, xSize, ySize, hParent, WinFlags, ExFlags, Id, pText, 0);
}

WM_HWIN TEXT_CreateIndirect(const GUI_WIDGET_CREATE_INFO* pCreateInfo, WM_HWIN hParent, int x0,
                            int y0, WM_CALLBACK* cb) {
    GUI_LockGuard lock;
    (void)cb;
    // Adapts TEXT_CreateUser to WIDGET_CREATE_USER_FUNC, which has no text parameter. It must stay
    // without captures to convert to a function pointer; the real text follows below.
    auto create = [](int x, int y, int xs, int ys, WM_HWIN hP, U32 WinFlags, int ExFlags, int Id,
                     int NumExtraBytes) {
        return TEXT_CreateUser(x, y, xs, ys, hP, WinFlags, ExFlags, Id, "", NumExtraBytes);
    };
    WM_HWIN h = WIDGET__CreateIndirect(pCreateInfo, hParent, x0, y0, create);
    TEXT_SetText(h, pCreateInfo != nullptr ? pCreateInfo->pName : nullptr);
    return h;
}

int TEXT_SetText(WM_HWIN hObj, const char* s) {
    GUI_LockGuard lock;
    TEXT_Obj* t = text(hObj);
    if (t == nullptr) {
        return 1;
    }
    // A positive result means the text changed, 0 that it was the same, and a negative one that
    // storing failed.
    int r = GUI__SetText(&t->hText, s != nullptr ? s : "");
    if (r > 0) {
        WM_InvalidateWindow(hObj);
    }
    return r < 0 ? 1 : 0;
}

int TEXT_GetText(WM_HWIN hObj, char* pBuffer, int MaxLen) {
    GUI_LockGuard lock;
    const TEXT_Obj* t = text(hObj);
    return t != nullptr ? WIDGET__CopyText(pBuffer, MaxLen, textOf(t)) : 0;
}

int TEXT_GetNumChars(WM_HWIN hObj) {
    GUI_LockGuard lock;
    const TEXT_Obj* t = text(hObj);
    return t != nullptr ? WIDGET__NumChars(textOf(t)) : 0;
}

int TEXT_GetNumLines(WM_HWIN hObj) {
    GUI_LockGuard lock;
    const TEXT_Obj* t = text(hObj);
    if (t == nullptr) {
        return 0;
    }
    // The line count depends on the selected font, so the widget's font is selected for the
    // measurement and the caller's restored afterwards.
    const GUI_FONT* pOld = GUI_SetFont(fontOf(t));
    int n = GUI_WrapGetNumLines(textOf(t), WM_GetWindowSizeX(hObj), t->WrapMode);
    GUI_SetFont(pOld);
    return n;
}

// The lock is taken again inside setField, so GUI_LockGuard has to allow nesting.
void TEXT_SetFont(WM_HWIN hObj, const GUI_FONT* pFont) {
    GUI_LockGuard lock;
    setField(hObj, &TEXT_Obj::pFont, pFont);
}

// Returns the font in effect, so null means only that the handle is not a TEXT widget.
const GUI_FONT* TEXT_GetFont(WM_HWIN hObj) {
    GUI_LockGuard lock;
    const TEXT_Obj* t = text(hObj);
    return t != nullptr ? fontOf(t) : nullptr;
}

void TEXT_SetTextColor(WM_HWIN hObj, GUI_COLOR Color) {
    GUI_LockGuard lock;
    setField(hObj, &TEXT_Obj::TextColor, Color);
}

void TEXT_SetBkColor(WM_HWIN hObj, GUI_COLOR Color) {
    GUI_LockGuard lock;
    setField(hObj, &TEXT_Obj::BkColor, Color);
}

void TEXT_SetTextAlign(WM_HWIN hObj, int Align) {
    GUI_LockGuard lock;
    setField(hObj, &TEXT_Obj::Align, Align);
}

void TEXT_SetWrapMode(WM_HWIN hObj, GUI_WRAPMODE WrapMode) {
    GUI_LockGuard lock;
    setField(hObj, &TEXT_Obj::WrapMode, WrapMode);
}

GUI_COLOR TEXT_SetDefaultTextColor(GUI_COLOR Color) {
    GUI_LockGuard lock;
    GUI_COLOR old = s_defaults.TextColor;
    s_defaults.TextColor = Color;
    return old;
}

GUI_COLOR TEXT_SetDefaultBkColor(GUI_COLOR Color) {
    GUI_LockGuard lock;
    GUI_COLOR old = s_defaults.BkColor;
    s_defaults.BkColor = Color;
    return old;
}

const GUI_FONT* TEXT_SetDefaultFont(const GUI_FONT* pFont) {
    GUI_LockGuard lock;
    // Reads the resolved font, so the caller gets the kit's default font, not null, when none was
    // set.
    const GUI_FONT* old = TEXT_GetDefaultFont();
    s_defaults.pFont = pFont;
    return old;
}

const GUI_FONT* TEXT_GetDefaultFont(void) {
    GUI_LockGuard lock;
    return s_defaults.pFont != nullptr ? s_defaults.pFont : GUI_GetDefaultFont();
}

// Goes straight to the window manager without a class check; WIDGET__Create recorded the size of
// the user area.
int TEXT_SetUserData(WM_HWIN hObj, const void* pSrc, int NumBytes) {
    GUI_LockGuard lock;
    return WM_SetUserData(hObj, pSrc, NumBytes);
}

int TEXT_GetUserData(WM_HWIN hObj, void* pDest, int NumBytes) {
    GUI_LockGuard lock;
    return WM_GetUserData(hObj, pDest, NumBytes);
}
