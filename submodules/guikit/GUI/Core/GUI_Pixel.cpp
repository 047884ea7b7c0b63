// The pixel pipeline every primitive ends in: the device drawn to, the
// effective clip rectangle, colour resolution and alpha blending.

#include "GUI_Private.h"
#include "GUI_Device.h"

namespace {

constexpr U32 kAlphaShift = 24;
constexpr U32 kRgbMask = 0x00FFFFFF;
constexpr int kOpaque = 255;

// Rounds a colour to the nearest entry the optional second conversion offers, by going to its
// index and back. Without one the colour passes unchanged.
GUI_COLOR quantize(const GUI_DEVICE* d, GUI_COLOR c) {
    const LCD_API_COLOR_CONV* q = d->pQuantizeAPI;
    return q != nullptr ? q->pfIndex2Color(q->pfColor2Index(c)) : c;
}

// The alpha byte is removed first, so both conversions see plain RGB. Pixel writes that start from
// a colour come through here, which keeps fills and blends on the same set of device colours.
LCD_PIXELINDEX toIndex(const GUI_DEVICE* d, GUI_COLOR c) {
    return d->pColorConvAPI->pfColor2Index(quantize(d, c & kRgbMask));
}

} // namespace

GUI_DEVICE* GUI__GetDrawDevice(void) {
    GUI_DEVICE* m = GUI__MEMDEV_GetSelected();
    return m != nullptr ? m : GUI__DEVICE_GetDisplay();
}

// Intersects up to three areas: the device's draw area, the window manager's clip and the user's
// clip rectangle. *pClip is written only on success, so callers must test the result before
// reading it.
int GUI__GetClip(GUI_RECT* pClip) {
    const GUI_DEVICE* d = GUI__GetDrawDevice();
    if (d == nullptr) {
        return 0;
    }
    GUI_RECT area;
    if (!GUI__DEVICE_GetDrawArea(d, &area)) {
        return 0;
    }
    const GUI_CONTEXT* c = GUI__GetContext();
    if (!GUI__IntersectRect(&area, &area, &c->WMClip)) {
        return 0;
    }
    if (c->HasClipRect) {
        // The user's rectangle is in drawing coordinates and moves with the offset: x0 = 10 with
        // xOff = 100 clips at screen column 110. The sum is widened and clamped, so it can't wrap
        // in I16.
        GUI_RECT user = {GUI__ClampI16(static_cast<long>(c->ClipRect.x0) + c->xOff),
                         GUI__ClampI16(static_cast<long>(c->ClipRect.y0) + c->yOff),
                         GUI__ClampI16(static_cast<long>(c->ClipRect.x1) + c->xOff),
                         GUI__ClampI16(static_cast<long>(c->ClipRect.y1) + c->yOff)};
        if (!GUI__IntersectRect(&area, &area, &user)) {
            return 0;
        }
    }
    *pClip = area;
    return 1;
}

// The top byte holds transparency, not opacity: 0x00 is opaque and 0xFF is invisible. With alpha
// on, 0x80 gives Opacity 255 - 128 = 127. With alpha off and Force 0 that byte is ignored and the
// colour is opaque. GUI_INVALID_COLOR is skipped in either mode.
GUI_PAINT GUI__ResolveColor(GUI_COLOR Color, int Force) {
    GUI_PAINT p = {0, kOpaque, Color & kRgbMask};
    if (Color == GUI_INVALID_COLOR) {
        p.Skip = 1;
        return p;
    }
    if (Force || GUI__IsAlphaEnabled()) {
        p.Opacity = kOpaque - static_cast<int>(Color >> kAlphaShift);
        p.Skip = p.Opacity == 0;
    }
    return p;
}

namespace {

// One channel of Src over Dst, rounded.
inline GUI_COLOR blendChannel(GUI_COLOR Src, GUI_COLOR Dst, int Shift, int Opacity) {
    U32 s = (Src >> Shift) & 0xFF;
    U32 d = (Dst >> Shift) & 0xFF;
    U32 o = static_cast<U32>(Opacity);
    // Adding half the divisor rounds to nearest: 200 over 100 at opacity 127 is (25400 + 12800 +
    // 127) / 255 = 150. Opacity must be 0..255, as kOpaque - o is unsigned and would wrap. Within
    // that range the result never exceeds 255, so it can't spill into the next channel.
    return ((s * o + d * (kOpaque - o) + kOpaque / 2) / kOpaque) << Shift;
}

} // namespace

GUI_COLOR GUI__Blend(GUI_COLOR Src, GUI_COLOR Dst, int Opacity) {
    return blendChannel(Src, Dst, 0, Opacity) | blendChannel(Src, Dst, 8, Opacity) |
           blendChannel(Src, Dst, 16, Opacity);
}

// Checks only the device's draw area, not the clip rectangle. The 0 returned outside is also the
// value of a black pixel, so a caller can't tell the two apart.
GUI_COLOR GUI__GetDevicePixel(const GUI_DEVICE* d, int x, int y) {
    GUI_RECT area;
    if (d == nullptr || !GUI__DEVICE_GetDrawArea(d, &area) || x < area.x0 || x > area.x1 ||
        y < area.y0 || y > area.y1) {
        return 0;
    }
    LCD_PIXELINDEX i = d->pDeviceAPI->pfGetPixelIndex(d, x - d->x0, y - d->y0);
    return d->pColorConvAPI->pfIndex2Color(i) & kRgbMask;
}

// Writes without blending and without regard to the clip rectangle; the alpha byte of Color is
// dropped.
void GUI__SetDevicePixel(GUI_DEVICE* d, int x, int y, GUI_COLOR Color) {
    GUI_RECT area;
    if (d == nullptr || !GUI__DEVICE_GetDrawArea(d, &area) || x < area.x0 || x > area.x1 ||
        y < area.y0 || y > area.y1) {
        return;
    }
    d->pDeviceAPI->pfSetPixelIndex(d, x - d->x0, y - d->y0, toIndex(d, Color));
}

namespace {

// Blends one colour into pixels of a device. Neighbouring pixels often share
// their colour and coverage, so the last result is kept and reused.
class SpanBlender {
  public:
    // Converts the paint colour once, so opaque runs can reuse the index.
    SpanBlender(GUI_DEVICE* d, const GUI_PAINT& paint)
        : m_d(d), m_color(paint.Color), m_index(toIndex(d, paint.Color)) {}

    LCD_PIXELINDEX Index() const { return m_index; }

    // Device pixel (x, y) with opacity 1..254.
    void Blend(int x, int y, int opacity) {
        LCD_PIXELINDEX dst = m_d->pDeviceAPI->pfGetPixelIndex(m_d, x, y);
        // The key is the old pixel's index plus the opacity. On a hit, both colour conversions and
        // the blend are saved; over a flat background this is the usual case.
        if (dst != m_lastDst || opacity != m_lastOpacity) {
            GUI_COLOR c = m_d->pColorConvAPI->pfIndex2Color(dst) & kRgbMask;
            m_lastDst = dst;
            m_lastOpacity = opacity;
            m_lastOut = toIndex(m_d, GUI__Blend(m_color, c, opacity));
        }
        m_d->pDeviceAPI->pfSetPixelIndex(m_d, x, y, m_lastOut);
    }

  private:
    GUI_DEVICE* m_d;
    GUI_COLOR m_color;
    LCD_PIXELINDEX m_index;
    LCD_PIXELINDEX m_lastDst = 0;
    // -1 is no valid opacity, so the first Blend always computes, even when the pixel's index
    // equals the initial m_lastDst of 0.
    int m_lastOpacity = -1;
    LCD_PIXELINDEX m_lastOut = 0;
};

int coverageAt(const U8* pCoverage, int i) { return pCoverage != nullptr ? pCoverage[i] : kOpaque; }

} // namespace

// Takes screen coordinates and makes them relative to the device. No clipping happens here: a span
// beyond the device would reach its pixel functions as it is.
void GUI__BlendSpan(int x, int y, int n, const GUI_PAINT* pPaint, const U8* pCoverage) {
    GUI_DEVICE* d = GUI__GetDrawDevice();
    if (d == nullptr || pPaint->Skip || n <= 0) {
        return;
    }
    SpanBlender blender(d, *pPaint);
    int lx = x - d->x0;
    int ly = y - d->y0;
    int i = 0;
    while (i < n) {
        // Paint opacity and coverage multiply, rounding down: 127 with coverage 128 gives 63. A
        // product below 255 becomes 0 and leaves the pixel untouched.
        int opacity = pPaint->Opacity * coverageAt(pCoverage, i) / kOpaque;
        if (opacity >= kOpaque) {
            // A run of opaque pixels is written in one go.
            int end = i + 1;
            // Reaching 255 means the paint itself is opaque, so the coverage alone decides how far
            // the run goes.
            while (end < n && coverageAt(pCoverage, end) == kOpaque) {
                ++end;
            }
            d->pDeviceAPI->pfFillRect(d, lx + i, ly, lx + end - 1, ly, blender.Index());
            i = end;
            continue;
        }
        if (opacity > 0) {
            blender.Blend(lx + i, ly, opacity);
        }
        ++i;
    }
}

void GUI__BlendPixelClipped(int x, int y, const GUI_PAINT* pPaint, int Coverage) {
    if (Coverage > 0) {
        // Limited before the cast, since 256 narrowed to U8 would turn into 0.
        U8 coverage = static_cast<U8>(Coverage < kOpaque ? Coverage : kOpaque);
        GUI__BlendSpan(x, y, 1, pPaint, &coverage);
    }
}

// Corners are inclusive, and a reversed rectangle draws nothing. Opaque paint takes a single
// device fill; anything else has to read the old pixels and goes row by row through
// GUI__BlendSpan.
void GUI__FillRectPaint(int x0, int y0, int x1, int y1, const GUI_PAINT* pPaint) {
    GUI_RECT clip;
    if (pPaint->Skip || !GUI__GetClip(&clip)) {
        return;
    }
    int ax = x0 > clip.x0 ? x0 : clip.x0;
    int ay = y0 > clip.y0 ? y0 : clip.y0;
    int bx = x1 < clip.x1 ? x1 : clip.x1;
    int by = y1 < clip.y1 ? y1 : clip.y1;
    if (ax > bx || ay > by) {
        return;
    }
    // Not checked for null, because GUI__GetClip has already failed if there is no device.
    GUI_DEVICE* d = GUI__GetDrawDevice();
    if (pPaint->Opacity >= kOpaque) {
        d->pDeviceAPI->pfFillRect(d, ax - d->x0, ay - d->y0, bx - d->x0, by - d->y0,
                                  toIndex(d, pPaint->Color));
        return;
    }
    for (int y = ay; y <= by; ++y) {
        GUI__BlendSpan(ax, y, bx - ax + 1, pPaint, nullptr);
    }
}

void GUI__FillRectColor(int x0, int y0, int x1, int y1, GUI_COLOR Color) {
    GUI_PAINT p = GUI__ResolveColor(Color, 0);
    GUI__FillRectPaint(x0, y0, x1, y1, &p);
}

// Takes screen coordinates, without the drawing offset, and reads the display even when a memory
// device is selected.
GUI_COLOR GUI_GetPixelColor(int x, int y) {
    GUI_LockGuard lock;
    return GUI__GetDevicePixel(GUI_DEVICE_GetDisplay(), x, y);
}

// ---------------------------------------------------------------------------
// Trace
// ---------------------------------------------------------------------------
GUI_TRACE_HOOK* GUI__pfTraceHook = nullptr;

// Returns the previous hook so that a caller can put it back; null turns tracing off.
GUI_TRACE_HOOK* GUI_TRACE_SetHook(GUI_TRACE_HOOK* pfHook) {
    GUI_LockGuard lock;
    GUI_TRACE_HOOK* prev = GUI__pfTraceHook;
    GUI__pfTraceHook = pfHook;
    return prev;
}

// Called through GUI__Trace, which has checked that a hook is set. The record lives on the stack,
// so a hook must copy what it wants to keep.
void GUI__TraceEmit(const char* pName, std::initializer_list<int> Args, const char* pText) {
    GUI_TRACE_RECORD r = {};
    r.pName = pName;
    for (int a : Args) {
        // Arguments beyond the record's capacity are dropped.
        if (r.NumArgs < GUI_TRACE_MAX_ARGS) {
            r.aArg[r.NumArgs++] = a;
        }
    }
    r.Color = GUI_GetColor();
    r.PenSize = GUI_GetPenSize();
    r.pText = pText;
    GUI__pfTraceHook(&r);
}
