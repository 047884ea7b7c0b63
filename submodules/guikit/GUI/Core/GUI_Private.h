#pragma once
// Internals shared by the kit's modules: the drawing context, the pixel
// pipeline (clipping, colour resolution, blending) and the trace call.
// The window manager uses GUI__GetContext to set the drawing offset and its
// clip area for each window paint and to save and restore the caller's context.

#include "GUI.h"

#include <initializer_list>

// The whole drawing state in one struct, so it can be saved and restored.
typedef struct {
    GUI_COLOR Color;
    GUI_COLOR BkColor;
    const GUI_FONT* pFont;
    int TextMode;
    int PenSize;
    int PenShape;
    int AAFactor;
    int AAHiRes;
    int HasClipRect;
    GUI_RECT ClipRect; // drawing coordinates, when HasClipRect
    int xOff, yOff;    // drawing offset: screen = drawing + offset
    GUI_RECT WMClip;   // screen coordinates; the window manager's area
    int DispPosX, DispPosY;
} GUI_CONTEXT;

GUI_CONTEXT* GUI__GetContext(void);
// Context defaults (window manager: for each window paint).
void GUI__InitContext(GUI_CONTEXT* pContext);
// GUI_EnableAlpha's setting.
int GUI__IsAlphaEnabled(void);
// A rectangle that holds every screen.
GUI_RECT GUI__FullRect(void);

// Integer argument to I16 range.
I16 GUI__ClampI16(long long v);
// Intersection; returns 0 when empty.
int GUI__IntersectRect(GUI_RECT* pDest, const GUI_RECT* pA, const GUI_RECT* pB);

// The device drawing goes to: the selected memory device, else the display.
GUI_DEVICE* GUI__GetDrawDevice(void);
// Effective clip in screen coordinates; returns 0 when nothing can be drawn.
int GUI__GetClip(GUI_RECT* pClip);

// How a colour is drawn: skipped, opaque, or blended with Opacity 1..254.
typedef struct {
    int Skip;
    int Opacity; // 0..255
    GUI_COLOR Color;
} GUI_PAINT;
// Resolves the colour against GUI_EnableAlpha; Force blends the alpha byte
// even with alpha off (bitmap palettes).
GUI_PAINT GUI__ResolveColor(GUI_COLOR Color, int Force);
GUI_COLOR GUI__Blend(GUI_COLOR Src, GUI_COLOR Dst, int Opacity);

// Screen coordinates, clipped to the effective clip rectangle.
void GUI__FillRectPaint(int x0, int y0, int x1, int y1, const GUI_PAINT* pPaint);
void GUI__FillRectColor(int x0, int y0, int x1, int y1, GUI_COLOR Color);
// One pixel with coverage 0..255; the caller has clipped it.
void GUI__BlendPixelClipped(int x, int y, const GUI_PAINT* pPaint, int Coverage);
// Pixels x .. x + n - 1 of row y with coverage 0..255 each (pCoverage null:
// all full); the caller has clipped them.
void GUI__BlendSpan(int x, int y, int n, const GUI_PAINT* pPaint, const U8* pCoverage);
// Reads a pixel of the draw device in screen coordinates; 0 outside.
GUI_COLOR GUI__GetDevicePixel(const GUI_DEVICE* pDevice, int x, int y);
void GUI__SetDevicePixel(GUI_DEVICE* pDevice, int x, int y, GUI_COLOR Color);

// Memory devices: all deleted on GUI_Exit; the selected one, or null.
void GUI__MEMDEV_Reset(void);
GUI_DEVICE* GUI__MEMDEV_GetSelected(void);

// Trace support: one branch when no hook is set.
extern GUI_TRACE_HOOK* GUI__pfTraceHook;
void GUI__TraceEmit(const char* pName, std::initializer_list<int> Args, const char* pText);
inline void GUI__Trace(const char* pName, std::initializer_list<int> Args,
                       const char* pText = nullptr) {
    if (GUI__pfTraceHook != nullptr) {
        GUI__TraceEmit(pName, Args, pText);
    }
}

// Assertion naming file and function.
#define GUI_ASSERT(cond)                                                                           \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            GUI__AssertFailed(__FILE__, __func__, #cond);                                          \
        }                                                                                          \
    } while (0)
[[noreturn]] void GUI__AssertFailed(const char* pFile, const char* pFunc, const char* pCond);
