// Kit start-up, the drawing context and its setters.

#include "GUI_Private.h"
#include "WM.h"
#include "GUI_Device.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The single state object behind the setters and getters below. The public functions take the kit
// lock around it; the GUI__ accessors do not, so their callers must hold it.
struct CoreState {
    int initialized;
    int alphaOn;
    // The origin and the alpha switch lie outside the context, so GUI__InitContext does not reset
    // them and GUI_Exit has to clear them itself.
    int xOrg, yOrg;
    const GUI_FONT* pDefaultFont;
    GUI_CONTEXT context;
    GUI_RECT prevClip; // returned by GUI_SetClipRect
};

CoreState makeCore() {
    CoreState s = {};
    s.pDefaultFont = &GUI_Font6x8;
    GUI__InitContext(&s.context);
    return s;
}

// Built on first use, so setters and getters work before GUI_Init. GUI_Init itself does not reset
// the context, and values set earlier stay in force.
CoreState& core() {
    static CoreState s = makeCore();
    return s;
}

int clampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

} // namespace

GUI_CONTEXT* GUI__GetContext(void) { return &core().context; }

// Covers the whole 16-bit coordinate range, so as a window clip it cuts nothing off.
GUI_RECT GUI__FullRect(void) { return GUI_RECT{INT16_MIN, INT16_MIN, INT16_MAX, INT16_MAX}; }

void GUI__InitContext(GUI_CONTEXT* c) {
    *c = GUI_CONTEXT{};
    // The assignment above has zeroed the other fields: no clip rectangle, high resolution off,
    // text position 0,0.
    c->Color = GUI_WHITE;
    c->BkColor = GUI_BLACK;
    c->pFont = nullptr; // the default font
    c->TextMode = GUI_TM_NORMAL;
    c->PenSize = 1;
    c->PenShape = GUI_PS_ROUND;
    c->AAFactor = GUI_AA_FACTOR_DEFAULT;
    c->WMClip = GUI__FullRect();
}

// Limits instead of wrapping: 40000 gives 32767, where a plain cast would give a negative
// coordinate.
I16 GUI__ClampI16(long long v) {
    return static_cast<I16>(v < INT16_MIN ? INT16_MIN : (v > INT16_MAX ? INT16_MAX : v));
}

int GUI__IntersectRect(GUI_RECT* pDest, const GUI_RECT* pA, const GUI_RECT* pB) {
    // Built in a local first, so pDest may be the same object as pA or pB.
    GUI_RECT r;
    r.x0 = pA->x0 > pB->x0 ? pA->x0 : pB->x0;
    r.y0 = pA->y0 > pB->y0 ? pA->y0 : pB->y0;
    r.x1 = pA->x1 < pB->x1 ? pA->x1 : pB->x1;
    r.y1 = pA->y1 < pB->y1 ? pA->y1 : pB->y1;
    *pDest = r;
    // Edges are inclusive: x ranges 0..10 and 10..20 share the one column 10 and count as
    // overlapping. Without overlap *pDest is still written, with a start beyond its end.
    return r.x0 <= r.x1 && r.y0 <= r.y1;
}

void GUI__AssertFailed(const char* pFile, const char* pFunc, const char* pCond) {
    std::fprintf(stderr, "%s: %s: assertion failed: %s\n", pFile, pFunc, pCond);
    std::abort();
}

// ---------------------------------------------------------------------------
// Start-up
// ---------------------------------------------------------------------------
int GUI_Init(void) {
    // Before the first set-up the guard locks nothing: the lock is enabled below.
    GUI_LockGuard lock;
    CoreState& s = core();
    // A repeated call succeeds without running the port's set-up again.
    if (s.initialized) {
        return 0;
    }
    GUI_X_Config();
    GUI_X_InitOS();
    GUI__EnableLock(1);
    GUI_X_Init();
    // Chooses the display driver, so it must come before the controller command below.
    LCD_X_Config();
    WM__Init(); // heap, desktop and touch module before the port sets up touch
    LCD_X_DisplayDriver(0, LCD_X_INITCONTROLLER, nullptr);
    // Set last, so GUI_IsInitialized still returns 0 while the port's hooks run.
    s.initialized = 1;
    return 0;
}

void GUI_Exit(void) {
    {
        // Released before the lock is disabled, or its mutex would stay held.
        GUI_LockGuard lock;
        WM__Exit();
        // Memory devices go before the display, because a device that was selected holds a link to
        // it.
        GUI__MEMDEV_Reset();
        GUI__DEVICE_Reset();
        CoreState& s = core();
        // Lets the next GUI_Init run the complete start-up again; the drawing state goes back to
        // its defaults with it.
        s.initialized = 0;
        s.alphaOn = 0;
        s.xOrg = 0;
        s.yOrg = 0;
        s.pDefaultFont = &GUI_Font6x8;
        GUI__InitContext(&s.context);
    }
    GUI__EnableLock(0);
}

int GUI_IsInitialized(void) {
    GUI_LockGuard lock;
    return core().initialized;
}

// ---------------------------------------------------------------------------
// Context
// ---------------------------------------------------------------------------
GUI_COLOR GUI_SetColor(GUI_COLOR Color) {
    GUI_LockGuard lock;
    // The old value is handed back so that a caller can restore it after drawing.
    GUI_COLOR prev = core().context.Color;
    core().context.Color = Color;
    return prev;
}

GUI_COLOR GUI_GetColor(void) {
    GUI_LockGuard lock;
    return core().context.Color;
}

GUI_COLOR GUI_SetBkColor(GUI_COLOR Color) {
    GUI_LockGuard lock;
    GUI_COLOR prev = core().context.BkColor;
    core().context.BkColor = Color;
    return prev;
}

GUI_COLOR GUI_GetBkColor(void) {
    GUI_LockGuard lock;
    return core().context.BkColor;
}

const GUI_FONT* GUI_SetFont(const GUI_FONT* pFont) {
    GUI_LockGuard lock;
    // GUI_GetFont takes the lock again, so the lock must be re-entrant. It returns the font in
    // effect: if none was set, restoring this value pins today's default, and a later
    // GUI_SetDefaultFont no longer shows.
    const GUI_FONT* prev = GUI_GetFont();
    core().context.pFont = pFont;
    return prev;
}

const GUI_FONT* GUI_GetFont(void) {
    GUI_LockGuard lock;
    const GUI_FONT* f = core().context.pFont;
    // Resolved at each call, so changing the default font takes effect at once where no font was
    // set.
    return f != nullptr ? f : core().pDefaultFont;
}

const GUI_FONT* GUI_SetDefaultFont(const GUI_FONT* pFont) {
    GUI_LockGuard lock;
    const GUI_FONT* prev = core().pDefaultFont;
    // Null selects the built-in font, which keeps pDefaultFont non-null and GUI_GetFont free of
    // null results.
    core().pDefaultFont = pFont != nullptr ? pFont : &GUI_Font6x8;
    return prev;
}

const GUI_FONT* GUI_GetDefaultFont(void) {
    GUI_LockGuard lock;
    return core().pDefaultFont;
}

int GUI_SetTextMode(int Mode) {
    GUI_LockGuard lock;
    int prev = core().context.TextMode;
    core().context.TextMode = Mode;
    return prev;
}

int GUI_GetTextMode(void) {
    GUI_LockGuard lock;
    return core().context.TextMode;
}

int GUI_SetPenSize(int PenSize) {
    GUI_LockGuard lock;
    int prev = core().context.PenSize;
    // Out-of-range sizes are pulled to the nearest limit, not refused.
    core().context.PenSize = clampInt(PenSize, GUI_PEN_SIZE_MIN, GUI_PEN_SIZE_MAX);
    return prev;
}

int GUI_GetPenSize(void) {
    GUI_LockGuard lock;
    return core().context.PenSize;
}

int GUI_SetPenShape(int Shape) {
    GUI_LockGuard lock;
    int prev = core().context.PenShape;
    // An unknown shape leaves the current one in place; the return value does not tell the two
    // cases apart.
    if (Shape == GUI_PS_ROUND || Shape == GUI_PS_FLAT || Shape == GUI_PS_SQUARE) {
        core().context.PenShape = Shape;
    }
    return prev;
}

int GUI_GetPenShape(void) {
    GUI_LockGuard lock;
    return core().context.PenShape;
}

int GUI_EnableAlpha(int OnOff) {
    GUI_LockGuard lock;
    int prev = core().alphaOn;
    // Stored as 0 or 1, so the value returned by the next call is normalised too.
    core().alphaOn = OnOff != 0;
    return prev;
}

const GUI_RECT* GUI_SetClipRect(const GUI_RECT* pRect) {
    GUI_LockGuard lock;
    CoreState& s = core();
    int had = s.context.HasClipRect;
    s.prevClip = s.context.ClipRect;
    if (pRect != nullptr) {
        s.context.ClipRect = *pRect;
        s.context.HasClipRect = 1;
    } else {
        s.context.HasClipRect = 0;
    }
    return had ? &s.prevClip : nullptr;
}

void GUI_SetOrg(int x, int y) {
    GUI_LockGuard lock;
    CoreState& s = core();
    s.xOrg = x;
    s.yOrg = y;
    LCD_X_SETORG_INFO info = {x, y};
    // The origin is stored first, so code reached from this command already reads the new one
    // through GUI_OrgX and GUI_OrgY.
    LCD_X_DisplayDriver(0, LCD_X_SETORG, &info);
}

int GUI_OrgX(void) {
    GUI_LockGuard lock;
    return core().xOrg;
}

int GUI_OrgY(void) {
    GUI_LockGuard lock;
    return core().yOrg;
}

char GUI_GotoXY(int x, int y) {
    GUI_LockGuard lock;
    core().context.DispPosX = x;
    core().context.DispPosY = y;
    return 0;
}

char GUI_GotoX(int x) {
    GUI_LockGuard lock;
    core().context.DispPosX = x;
    return 0;
}

char GUI_GotoY(int y) {
    GUI_LockGuard lock;
    core().context.DispPosY = y;
    return 0;
}

int GUI_GetDispPosX(void) {
    GUI_LockGuard lock;
    return core().context.DispPosX;
}

int GUI_GetDispPosY(void) {
    GUI_LockGuard lock;
    return core().context.DispPosY;
}

int GUI_AA_SetFactor(int Factor) {
    GUI_LockGuard lock;
    int prev = core().context.AAFactor;
    // With high resolution on, this factor also divides the coordinates of the GUI_AA_ functions,
    // so the lower limit matters beyond the quality of edges.
    core().context.AAFactor = clampInt(Factor, GUI_AA_FACTOR_MIN, GUI_AA_FACTOR_MAX);
    return prev;
}

int GUI_AA_GetFactor(void) {
    GUI_LockGuard lock;
    return core().context.AAFactor;
}

int GUI_AA_EnableHiRes(void) {
    GUI_LockGuard lock;
    int prev = core().context.AAHiRes;
    // Changes the unit of coordinates, not the smoothing: positions given to the GUI_AA_ functions
    // then count in fractions of a pixel, quarters with a factor of 4.
    core().context.AAHiRes = 1;
    return prev;
}

int GUI_AA_DisableHiRes(void) {
    GUI_LockGuard lock;
    int prev = core().context.AAHiRes;
    core().context.AAHiRes = 0;
    return prev;
}

// Takes no lock; the caller must already hold it.
int GUI__IsAlphaEnabled(void) { return core().alphaOn; }
