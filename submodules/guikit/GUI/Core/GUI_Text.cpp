// Text: UTF-8 decoding, glyph drawing, measuring, alignment and wrapping.

#include "GUI_Private.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>

namespace {

// Decodes text into characters, adds up their advances and blends their glyphs row by row within
// the clip rectangle. The plain display functions split only at newlines and leave the text
// position behind the last character, while the rectangle functions break lines with nextLine,
// once to count them for vertical alignment and once to draw. Positions stay in drawing
// coordinates until toScreenX and toScreenY add the offset and clamp them. Every public function
// holds a GUI_LockGuard, and some call one another with it held, so the lock has to allow nesting.
constexpr int kFull = 255;
constexpr int kCoverage4Bpp = 17; // 4-bit coverage 15 * 17 = 255
constexpr U32 kNewline = '\n';
constexpr U32 kBlank = ' ';
constexpr int kDecBufferSize = 264; // Len up to 255 digits, a sign and the NUL

int toScreenX(long long x) { return GUI__ClampI16(x + GUI__GetContext()->xOff); }
int toScreenY(long long y) { return GUI__ClampI16(y + GUI__GetContext()->yOff); }

// A text position moved by d, kept within int: text placed at the edge of the
// coordinate range ends there instead of overflowing.
int movedPos(int pos, long long d) {
    return static_cast<int>(std::clamp<long long>(pos + d, INT_MIN, INT_MAX));
}

// Decodes one character and advances; 0 at the end. A byte that starts no
// valid sequence is its Latin-1 character, so unconverted Latin-1 shows.
U32 decode(const char** pp) {
    const U8* p = reinterpret_cast<const U8*>(*pp);
    U32 c = p[0];
    if (c == 0) {
        return 0;
    }
    int more = 0;
    U32 minValue = 0;
    // 0xC0, 0xC1, bytes above 0xF4 and stray continuation bytes match no branch; they keep more at
    // 0 and come back as their own value.
    if (c >= 0xC2 && c <= 0xDF) {
        more = 1;
        minValue = 0x80;
        c &= 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        more = 2;
        minValue = 0x800;
        c &= 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        more = 3;
        minValue = 0x10000;
        c &= 0x07;
    }
    for (int i = 1; i <= more; ++i) {
        // A NUL is no continuation byte, so this never reads past the end.
        if ((p[i] & 0xC0) != 0x80) {
            *pp += 1;
            // Only the lead byte is consumed, so the next byte is decoded afresh: C3 28 gives
            // U+00C3 and then '('.
            return p[0];
        }
        // Each continuation byte adds six bits: C3 A9 gives 0x03 << 6 | 0x29 = 0xE9.
        c = (c << 6) | (p[i] & 0x3F);
    }
    // Overlong forms, surrogates and values above 0x10FFFF are refused. As E0 80 80 would
    // otherwise decode to 0, this also keeps 0 as a sure sign of the end.
    if (more > 0 && (c < minValue || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) {
        *pp += 1;
        return p[0];
    }
    *pp += 1 + more;
    return c;
}

const GUI_CHARINFO* findGlyph(const GUI_FONT* f, U32 c) {
    if (f == nullptr || f->paRange == nullptr) {
        return nullptr;
    }
    // The first range that holds the character and has glyph data wins; a matching range without
    // data is passed over.
    for (int i = 0; i < f->NumRanges; ++i) {
        const GUI_FONT_RANGE& r = f->paRange[i];
        if (c >= r.First && c <= r.Last && r.paCharInfo != nullptr) {
            return &r.paCharInfo[c - r.First];
        }
    }
    return nullptr;
}

int charWidth(const GUI_FONT* f, U32 c) {
    const GUI_CHARINFO* g = findGlyph(f, c);
    // A character without a glyph has no width, and drawChar returns 0 for it too, so measuring
    // and drawing agree.
    return g != nullptr ? g->XDist : 0;
}

// Width of the characters from p up to end (or the end of the string).
int textWidth(const GUI_FONT* f, const char* p, const char* end) {
    int w = 0;
    // end has to lie on a character boundary, because decode moves by whole characters and could
    // otherwise step over it.
    while (p < end) {
        U32 c = decode(&p);
        if (c == 0) {
            break;
        }
        w += charWidth(f, c);
    }
    return w;
}

// Coverage 0..255 of the glyph pixels gx0 .. gx1 - 1 of row gy into pOut;
// pixels beyond the font's data have none.
void glyphRow(const GUI_FONT* f, const GUI_CHARINFO* g, int gy, int gx0, int gx1, U8* pOut) {
    // Any depth other than 4 is read as 1 bit per pixel.
    int bpp = f->BitsPerPixel == 4 ? 4 : 1;
    // Rows are padded to whole bytes: 5 pixels take (20 + 7) / 8 = 3 bytes at 4 bits and 1 byte at
    // 1 bit.
    U32 bytesPerLine = static_cast<U32>((g->XSize * bpp + 7) / 8);
    U32 rowStart = g->Offset + static_cast<U32>(gy) * bytesPerLine;
    U32 available = f->pData != nullptr && rowStart < f->NumBytes ? f->NumBytes - rowStart : 0;
    // With nothing available the offset stays 0, so no pointer beyond the data is formed; the test
    // in the loop then prevents any read.
    const U8* row = f->pData + (available > 0 ? rowStart : 0);
    for (int x = gx0; x < gx1; ++x) {
        U32 at = static_cast<U32>(x * bpp) / 8;
        int v = 0;
        if (at < available) {
            U8 b = row[at];
            if (bpp == 4) {
                // The left pixel of each pair is in the high half of the byte.
                v = ((x & 1) ? (b & 0x0F) : (b >> 4)) * kCoverage4Bpp;
            } else {
                v = (b & (0x80 >> (x & 7))) ? kFull : 0;
            }
        }
        pOut[x - gx0] = static_cast<U8>(v);
    }
}

// Draws one character with its cell's top-left corner at screen (x, y); returns its advance.
int drawChar(const GUI_FONT* f, U32 c, int x, int y, const GUI_RECT& clip) {
    const GUI_CHARINFO* g = findGlyph(f, c);
    if (g == nullptr) {
        return 0;
    }
    // The background fills the whole cell, advance by font height, before the glyph is blended
    // over it, so blanks are painted as well.
    if (GUI_GetTextMode() != GUI_TM_TRANS && g->XDist > 0) {
        GUI__FillRectColor(x, y, x + g->XDist - 1, y + f->YSize - 1, GUI_GetBkColor());
    }
    GUI_PAINT paint = GUI__ResolveColor(GUI_GetColor(), 0);
    // The glyph's columns and rows inside the clip rectangle.
    int left = x + g->XOff;
    int top = y + g->YOff;
    // With left = 97, a glyph 8 wide and a clip from 100 to 101, gx0 is 3 and gx1 is 5: two
    // columns are drawn.
    int gx0 = std::max(0, clip.x0 - left);
    int gx1 = std::min<int>(g->XSize, clip.x1 - left + 1);
    int gy0 = std::max(0, clip.y0 - top);
    int gy1 = std::min<int>(g->YSize, clip.y1 - top + 1);
    // Holds one clipped glyph row, so gx1 - gx0 must not exceed 256.
    U8 coverage[UINT8_MAX + 1];
    for (int gy = gy0; gy < gy1 && gx0 < gx1 && !paint.Skip; ++gy) {
        glyphRow(f, g, gy, gx0, gx1, coverage);
        GUI__BlendSpan(left + gx0, top + gy, gx1 - gx0, &paint, coverage);
    }
    return g->XDist;
}

// Draws the characters from p to end at screen (x, y); returns the x after them.
int drawText(const char* p, const char* end, int x, int y) {
    const GUI_FONT* f = GUI_GetFont();
    GUI_RECT clip;
    int hasClip = GUI__GetClip(&clip);
    while (p < end) {
        U32 c = decode(&p);
        if (c == 0) {
            break;
        }
        // With no clip area left the advances are still added, so the returned position is the
        // same as if the text had been drawn.
        x += hasClip ? drawChar(f, c, x, y, clip) : charWidth(f, c);
    }
    return x;
}

const char* endOfLine(const char* p) {
    // Scanning bytes is enough here, since no byte of a multi-byte UTF-8 character equals a
    // newline.
    while (*p != 0 && *p != '\n') {
        ++p;
    }
    return p;
}

// One line of a text broken for a width.
struct Line {
    // The characters between end and next, a newline or the blanks at a break, are neither drawn
    // nor measured.
    const char* begin;
    const char* end;
    const char* next; // where the next line starts
};

const char* skipBlanks(const char* p) {
    while (*p == ' ') {
        ++p;
    }
    return p;
}

// Finds the line starting at p; false at the end of the text.
bool nextLine(const GUI_FONT* f, const char* p, int xSize, GUI_WRAPMODE mode, Line* pLine) {
    // A newline at the very end therefore starts no further line: "a\n" is one line, while
    // "a\n\nb" is three.
    if (*p == 0) {
        return false;
    }
    const char* breakEnd = nullptr; // end of the line when breaking at the last blank or hyphen
    bool prevBlank = false;
    int width = 0;
    const char* q = p;
    for (;;) {
        const char* at = q;
        U32 c = decode(&q);
        // Only the first blank of a run marks a break, so a line broken there doesn't end in the
        // run's blanks.
        bool startsBlanks = c == kBlank && !prevBlank;
        prevBlank = c == kBlank;
        if (c == 0 || c == kNewline) {
            *pLine = Line{p, at, c == 0 ? at : q};
            return true;
        }
        if (mode != GUI_WRAPMODE_NONE) {
            if (mode == GUI_WRAPMODE_WORD && startsBlanks && at > p) {
                breakEnd = at;
            }
            int w = charWidth(f, c);
            // The test at > p puts at least one character on each line, so the text advances even
            // when xSize is narrower than a glyph.
            if (width + w > xSize && at > p) {
                // With glyphs 10 wide and xSize 50, "abc defg" overflows at 'e'. The break noted
                // before the blank ends the line after "abc", and the next one starts at 'd'. A
                // word with no earlier break is split where it overflows, as in the other wrapping
                // mode.
                if (mode == GUI_WRAPMODE_WORD && c == kBlank) {
                    *pLine = Line{p, at, skipBlanks(at)};
                } else if (mode == GUI_WRAPMODE_WORD && breakEnd != nullptr) {
                    *pLine = Line{p, breakEnd, skipBlanks(breakEnd)};
                } else {
                    *pLine = Line{p, at, at};
                }
                return true;
            }
            // The hyphen's width is added before its break is noted, so a line ending in a hyphen
            // is known to fit.
            width += w;
            // A word may also break after its hyphen ("Monday-|Friday").
            if (mode == GUI_WRAPMODE_WORD && c == '-' && *q != 0 && *q != ' ') {
                breakEnd = q;
            }
        }
    }
}

int countLines(const GUI_FONT* f, const char* s, int xSize, GUI_WRAPMODE mode) {
    int n = 0;
    Line line;
    while (nextLine(f, s, xSize, mode, &line)) {
        ++n;
        s = line.next;
    }
    return n;
}

void dispInRect(const char* s, const GUI_RECT* pRect, int Align, GUI_WRAPMODE mode) {
    if (s == nullptr || pRect == nullptr || pRect->x0 > pRect->x1 || pRect->y0 > pRect->y1) {
        return;
    }
    GUI_CONTEXT* ctx = GUI__GetContext();
    const GUI_FONT* f = GUI_GetFont();
    int xSize = pRect->x1 - pRect->x0 + 1;
    int ySize = pRect->y1 - pRect->y0 + 1;
    // Counting uses the same nextLine, font and width as the drawing loop, so the height matches
    // what is drawn.
    int total = countLines(f, s, xSize, mode) * f->YDist;
    int y = pRect->y0;
    int v = Align & GUI_TA_VERTICAL;
    if (v == GUI_TA_BOTTOM) {
        y = pRect->y1 + 1 - total;
    } else if (v == GUI_TA_VCENTER) {
        // Text taller than the rectangle starts above it: for rows 10 to 29 and a total of 30, y
        // is 10 - 5 = 5, and both ends are clipped.
        y = pRect->y0 + (ySize - total) / 2;
    }
    // Output is clipped to the rectangle as well.
    int hadClip = ctx->HasClipRect;
    GUI_RECT savedClip = ctx->ClipRect;
    GUI_RECT clip = *pRect;
    // This return comes before the context is changed, so there is nothing to restore.
    if (hadClip && !GUI__IntersectRect(&clip, &clip, &savedClip)) {
        return;
    }
    ctx->ClipRect = clip;
    ctx->HasClipRect = 1;
    Line line;
    while (nextLine(f, s, xSize, mode, &line)) {
        int w = textWidth(f, line.begin, line.end);
        int x = pRect->x0;
        int h = Align & GUI_TA_HORIZONTAL;
        if (h == GUI_TA_RIGHT) {
            x = pRect->x1 + 1 - w;
        } else if (h == GUI_TA_HCENTER) {
            x = pRect->x0 + (xSize - w) / 2;
        }
        drawText(line.begin, line.end, toScreenX(x), toScreenY(y));
        y += f->YDist;
        s = line.next;
    }
    // The clip state belongs to the shared context, so any new way out of the loop above has to
    // pass through here too.
    ctx->ClipRect = savedClip;
    ctx->HasClipRect = hadClip;
}

} // namespace

int GUI_UC_SetEncodeUTF8(void) {
    GUI_LockGuard lock;
    // There is no mode to switch, as decode treats all text as UTF-8.
    return 0;
}

void GUI_DispString(const char* s) {
    GUI_LockGuard lock;
    GUI__Trace("GUI_DispString", {GUI_GetDispPosX(), GUI_GetDispPosY()}, s);
    if (s == nullptr) {
        return;
    }
    const GUI_FONT* f = GUI_GetFont();
    // Lines after a newline go back to this starting column, not to 0.
    int x0 = GUI_GetDispPosX();
    int x = x0;
    int y = GUI_GetDispPosY();
    for (;;) {
        const char* end = endOfLine(s);
        int sx = drawText(s, end, toScreenX(x), toScreenY(y));
        // Only the advance is taken from the screen result, because toScreenX may have clamped the
        // start. With x = 100 and an offset of 20, drawing from 120 to 150 moves x to 130.
        x = movedPos(x, sx - toScreenX(x));
        if (*end == 0) {
            break;
        }
        s = end + 1;
        x = x0;
        y = movedPos(y, f->YDist);
    }
    GUI_GotoXY(x, y);
}

void GUI_DispStringAt(const char* s, int x, int y) {
    GUI_LockGuard lock;
    // The lock is held across both calls, so no other thread that takes it can move the position
    // in between.
    GUI_GotoXY(x, y);
    GUI_DispString(s);
}

void GUI_DispStringHCenterAt(const char* s, int x, int y) {
    GUI_LockGuard lock;
    GUI__Trace("GUI_DispStringHCenterAt", {x, y}, s);
    if (s == nullptr) {
        return;
    }
    const GUI_FONT* f = GUI_GetFont();
    for (;;) {
        const char* end = endOfLine(s);
        int w = textWidth(f, s, end);
        int sx = drawText(s, end, toScreenX(static_cast<long long>(x) - w / 2), toScreenY(y));
        // The offset is removed again, since the text position is kept in drawing coordinates.
        GUI_GotoXY(sx - GUI__GetContext()->xOff, y);
        if (*end == 0) {
            break;
        }
        s = end + 1;
        y = movedPos(y, f->YDist);
    }
}

void GUI_DispStringInRect(const char* s, const GUI_RECT* pRect, int Align) {
    GUI_LockGuard lock;
    // The trace reads the rectangle's fields, so a null one is skipped here; dispInRect then
    // returns without drawing.
    if (pRect != nullptr) {
        GUI__Trace("GUI_DispStringInRect", {pRect->x0, pRect->y0, pRect->x1, pRect->y1, Align}, s);
    }
    dispInRect(s, pRect, Align, GUI_WRAPMODE_NONE);
}

void GUI_DispStringInRectWrap(const char* s, const GUI_RECT* pRect, int Align,
                              GUI_WRAPMODE WrapMode) {
    GUI_LockGuard lock;
    if (pRect != nullptr) {
        GUI__Trace("GUI_DispStringInRectWrap",
                   {pRect->x0, pRect->y0, pRect->x1, pRect->y1, Align, static_cast<int>(WrapMode)},
                   s);
    }
    dispInRect(s, pRect, Align, WrapMode);
}

void GUI_DispDec(I32 v, U8 Len) {
    GUI_LockGuard lock;
    char buf[kDecBufferSize];
    // Widening before the negation matters for the smallest I32, whose magnitude doesn't fit in 32
    // bits.
    long long mag = v < 0 ? -static_cast<long long>(v) : v;
    // The sign takes one place of Len: -42 with Len 5 gives 4 digits, "-0042". A number longer
    // than Len is printed in full.
    int digits = Len - (v < 0 ? 1 : 0);
    std::snprintf(buf, sizeof buf, "%s%0*lld", v < 0 ? "-" : "", digits > 0 ? digits : 1, mag);
    GUI_DispString(buf);
}

int GUI_GetStringDistX(const char* s) {
    GUI_LockGuard lock;
    if (s == nullptr) {
        return 0;
    }
    // Only the first line counts; anything after a newline is ignored.
    return textWidth(GUI_GetFont(), s, endOfLine(s));
}

int GUI_GetCharDistX(U16 c) {
    GUI_LockGuard lock;
    return charWidth(GUI_GetFont(), c);
}

int GUI_GetFontDistY(void) {
    GUI_LockGuard lock;
    return GUI_GetFont()->YDist;
}

int GUI_GetYDistOfFont(const GUI_FONT* pFont) {
    GUI_LockGuard lock;
    return pFont != nullptr ? pFont->YDist : 0;
}

int GUI_GetYSizeOfFont(const GUI_FONT* pFont) {
    GUI_LockGuard lock;
    return pFont != nullptr ? pFont->YSize : 0;
}

void GUI_GetTextExtend(GUI_RECT* pRect, const char* s, int MaxNumChars) {
    GUI_LockGuard lock;
    if (pRect == nullptr) {
        return;
    }
    const GUI_FONT* f = GUI_GetFont();
    int widest = 0;
    int width = 0;
    int lines = 0;
    const char* p = s != nullptr ? s : "";
    // The limit counts decoded characters, newlines included, not bytes.
    for (int n = 0; n < MaxNumChars; ++n) {
        U32 c = decode(&p);
        if (c == 0) {
            break;
        }
        // Text without characters keeps 0 lines and gives the empty rectangle 0, 0, -1, -1.
        if (lines == 0) {
            lines = 1;
        }
        if (c == kNewline) {
            // Unlike in nextLine, a newline at the end counts as a further line here: "a\n" is two
            // lines high.
            ++lines;
            width = 0;
            continue;
        }
        width += charWidth(f, c);
        widest = width > widest ? width : widest;
    }
    *pRect = GUI_RECT{0, 0, GUI__ClampI16(widest - 1), GUI__ClampI16(lines * f->YDist - 1)};
}

int GUI_WrapGetNumLines(const char* s, int xSize, GUI_WRAPMODE WrapMode) {
    GUI_LockGuard lock;
    // The count matches GUI_DispStringInRectWrap for a rectangle xSize pixels wide with the same
    // font and mode.
    return s != nullptr ? countLines(GUI_GetFont(), s, xSize, WrapMode) : 0;
}
