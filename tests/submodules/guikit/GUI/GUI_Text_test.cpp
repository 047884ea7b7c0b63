// Text: decoding, measuring, alignment, wrapping and the generated fonts.

#include "GUI.h"
#include "GUIImage.h"
#include "GUITestPort.h"
#include "GUI_FontLato.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

namespace {

// Each case starts on a fresh 100 x 40 screen with white text on black. Most cases draw a text,
// then compare a snapshot with a second drawing of the expected layout, or measure the lit pixels
// with inkBox(). Expected numbers rest on the 6 x 8 font, where n characters are 6 * n pixels
// wide. Where the extent of the cells matters rather than the shape of the letters, the background
// is set to blue, because normal mode fills whole cells and inkBox() then sees them as ink.
class GuikitText : public ::testing::Test {
  protected:
    void SetUp() override {
        GUITestPort_Start32(100, 40);
        GUI_SetColor(GUI_WHITE);
        GUI_SetBkColor(GUI_BLACK);
    }
    // Bounding box of the pixels that are not black.
    static GUI_RECT inkBox() {
        GUIImage img = GUIImage_Snapshot();
        // Starts inside out so that the first lit pixel sets all four edges. On a black screen
        // nothing is updated and x0 stays INT16_MAX, which callers use as the sign for "nothing
        // drawn".
        GUI_RECT r = {INT16_MAX, INT16_MAX, INT16_MIN, INT16_MIN};
        for (int y = 0; y < img.ySize; ++y) {
            for (int x = 0; x < img.xSize; ++x) {
                if (img.At(x, y) != GUI_BLACK) {
                    r = GUI_RECT{static_cast<I16>(std::min<int>(r.x0, x)),
                                 static_cast<I16>(std::min<int>(r.y0, y)),
                                 static_cast<I16>(std::max<int>(r.x1, x)),
                                 static_cast<I16>(std::max<int>(r.y1, y))};
                }
            }
        }
        return r;
    }
    static GUIImage drawn(const char* s, int x, int y) {
        // Wipes the screen, so a snapshot of an earlier drawing has to be taken before this is
        // called.
        GUI_Clear();
        GUI_DispStringAt(s, x, y);
        return GUIImage_Snapshot();
    }
};

struct WidthCase {
    const char* text;
    int width;
};

// Widths are 6 per character: "ABC" gives 3 * 6 = 18, and the two-byte a-umlaut counts once, so
// that row gives 12. The literal "\xB0" "C" is split because a hex escape takes every hex digit
// that follows, and C is one.
const WidthCase kWidths[] = {
    {"ABC", 18},
    {"a\xC3\xA4", 12}, // a, a-umlaut
    {"\xB0"
     "C",
     12},                    // a lone Latin-1 byte is its own character
    {"\xE2\x82", 6},         // truncated sequence: 0xE2 as Latin-1, 0x82 is not in the font
    {"ab\ncde", 12},         // first line only
    {"\xF0\x9F\x98\x80", 0}, // not in the font: no width
    {"", 0},
};

TEST_F(GuikitText, Font6x8Widths) {
    for (const auto& c : kWidths) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.width, GUI_GetStringDistX(c.text));
    }
    // Null strings and null fonts must give 0 instead of being dereferenced.
    EXPECT_EQ(0, GUI_GetStringDistX(nullptr));
    EXPECT_EQ(8, GUI_GetFontDistY());
    EXPECT_EQ(8, GUI_GetYSizeOfFont(&GUI_Font6x8));
    EXPECT_EQ(0, GUI_GetYSizeOfFont(nullptr));
    EXPECT_EQ(0, GUI_GetYDistOfFont(nullptr));
    EXPECT_EQ(6, GUI_GetCharDistX('x'));
}

TEST_F(GuikitText, InvalidUtf8DrawsAsLatin1) {
    // A lone 0xB0 cannot start a UTF-8 sequence, so it falls back to U+00B0, which properly
    // encoded is C2 B0. Both drawings must match pixel for pixel.
    GUIImage latin1 = drawn("\xB0"
                            "C",
                            0, 0);
    GUIImage utf8 = drawn("\xC2\xB0"
                          "C",
                          0, 0);
    EXPECT_TRUE(latin1.pixels == utf8.pixels);
    // Two blank screens would also compare equal, so this proves that something was drawn.
    EXPECT_NE(GUI_BLACK, GUI_GetPixelColor(2, 1)); // the degree sign has ink
}

TEST_F(GuikitText, NullStringsAreEmpty) {
    GUI_DispString(nullptr);
    GUI_DispStringAt(nullptr, 0, 0);
    GUI_DispStringHCenterAt(nullptr, 0, 0);
    const GUI_RECT r = {0, 0, 99, 39};
    GUI_DispStringInRect(nullptr, &r, GUI_TA_LEFT);
    GUI_DispStringInRectWrap(nullptr, &r, GUI_TA_LEFT, GUI_WRAPMODE_WORD);
    GUI_DispStringInRect("x", nullptr, GUI_TA_LEFT);
    GUI_RECT e;
    // Extents are inclusive, so an empty text of width 0 ends at x1 = 0 - 1 = -1.
    GUI_GetTextExtend(&e, nullptr, 10);
    EXPECT_EQ(-1, e.x1);
    EXPECT_EQ(0, GUI_WrapGetNumLines(nullptr, 50, GUI_WRAPMODE_WORD));
    EXPECT_EQ(GUI_BLACK, GUI_GetPixelColor(0, 0));
}

TEST_F(GuikitText, CentredInRectangle) {
    // "AB" is 12 x 8 in an area of 100 x 20, so its cells start at x = (100 - 12) / 2 = 44 and y =
    // (20 - 8) / 2 = 6 and end at 55 and 13. The pixels checked lie just inside and just outside
    // these edges.
    const GUI_RECT r = {0, 0, 99, 19};
    GUI_SetBkColor(GUI_BLUE); // normal mode fills the character cells
    GUI_DispStringInRect("AB", &r, GUI_TA_HCENTER | GUI_TA_VCENTER);
    GUI_SetBkColor(GUI_BLACK);
    GUIImage img = GUIImage_Snapshot();
    EXPECT_NE(GUI_BLACK, img.At(44, 6));
    EXPECT_EQ(GUI_BLACK, img.At(43, 6));
    EXPECT_EQ(GUI_BLACK, img.At(44, 5));
    EXPECT_NE(GUI_BLACK, img.At(55, 13));
    EXPECT_EQ(GUI_BLACK, img.At(56, 13));
}

struct AlignCase {
    int align;
    int cellX, cellY; // top-left corner of the text cells of "AB" in (10, 5, 59, 34)
};

// The rectangle is 50 x 30 and the text 12 x 8. Right gives 59 - 12 + 1 = 48, centred 10 + (50 -
// 12) / 2 = 29, bottom 34 - 8 + 1 = 27 and vertically centred 5 + (30 - 8) / 2 = 16. Baseline
// alignment lands on the same row as top.
const AlignCase kAligns[] = {
    {GUI_TA_LEFT | GUI_TA_TOP, 10, 5},       {GUI_TA_RIGHT | GUI_TA_TOP, 48, 5},
    {GUI_TA_HCENTER | GUI_TA_TOP, 29, 5},    {GUI_TA_LEFT | GUI_TA_BOTTOM, 10, 27},
    {GUI_TA_RIGHT | GUI_TA_VCENTER, 48, 16}, {GUI_TA_LEFT | GUI_TA_BASELINE, 10, 5},
};

TEST_F(GuikitText, AlignmentsInRectangle) {
    const GUI_RECT r = {10, 5, 59, 34};
    for (const auto& c : kAligns) {
        SCOPED_TRACE(c.align);
        // Clearing must happen with black, and blue is set only afterwards; a blue clear would
        // make the whole screen count as ink.
        GUI_SetBkColor(GUI_BLACK);
        GUI_Clear();
        GUI_SetBkColor(GUI_BLUE);
        GUI_DispStringInRect("AB", &r, c.align);
        GUI_RECT ink = inkBox();
        EXPECT_EQ(c.cellX, ink.x0);
        EXPECT_EQ(c.cellY, ink.y0);
        EXPECT_EQ(c.cellX + 11, ink.x1);
    }
}

TEST_F(GuikitText, OutputIsClippedToTheRectangle) {
    // The text needs 36 x 16 pixels but gets 15 x 6, so the cut runs through the third character
    // (cells 12 to 17) and through the first line, and the second line vanishes.
    const GUI_RECT r = {0, 0, 14, 5};
    GUI_SetBkColor(GUI_BLUE);
    GUI_DispStringInRect("ABCDEF\nGHI", &r, GUI_TA_LEFT);
    GUI_RECT ink = inkBox();
    EXPECT_EQ(14, ink.x1);
    EXPECT_EQ(5, ink.y1);
}

TEST_F(GuikitText, TextExtend) {
    GUI_RECT r;
    // The widest line counts: "cde" is 18 wide, so x1 is 17, and two lines of 8 end at y1 = 15.
    GUI_GetTextExtend(&r, "ab\ncde", 255);
    EXPECT_EQ(0, r.x0);
    EXPECT_EQ(0, r.y0);
    EXPECT_EQ(17, r.x1);
    EXPECT_EQ(15, r.y1);
    // A limit of 2 stops before the newline, leaving "ab" alone: 12 x 8, so 11 and 7.
    GUI_GetTextExtend(&r, "ab\ncde", 2);
    EXPECT_EQ(11, r.x1);
    EXPECT_EQ(7, r.y1);
}

struct WrapCase {
    const char* text;
    int xSize;
    GUI_WRAPMODE mode;
    int lines;
};

// A width of 42 holds seven characters, so character mode splits into "one two" and " three". A
// width of 24 holds four, so the ten letters become 4 + 4 + 2, three lines. At width 0 a line
// still takes one character although it does not fit, and an empty text has no lines at all.
const WrapCase kWraps[] = {
    {"one two three", 42, GUI_WRAPMODE_WORD, 2}, // 42 = width of "one two"
    {"one two three", 42, GUI_WRAPMODE_NONE, 1},
    {"one two three", 42, GUI_WRAPMODE_CHAR, 2},
    {"abcdefghij", 24, GUI_WRAPMODE_WORD, 3}, // a long word breaks between characters
    {"a\nb\nc", 100, GUI_WRAPMODE_NONE, 3},
    {"one   two", 18, GUI_WRAPMODE_WORD, 2}, // blanks at the break are dropped
    {"x", 0, GUI_WRAPMODE_CHAR, 1},
    {"", 10, GUI_WRAPMODE_WORD, 0},
};

TEST_F(GuikitText, WrapLineCounts) {
    for (const auto& c : kWraps) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.lines, GUI_WrapGetNumLines(c.text, c.xSize, c.mode));
    }
}

TEST_F(GuikitText, WordWrapDropsBlanksAtTheBreak) {
    // 18 pixels hold exactly three characters. A blank kept at the start of the second line would
    // push "two" to the right and spoil the match with the hard newline.
    const GUI_RECT r = {0, 0, 17, 39};
    GUI_DispStringInRectWrap("one   two", &r, GUI_TA_LEFT, GUI_WRAPMODE_WORD);
    GUIImage wrapped = GUIImage_Snapshot();
    GUI_Clear();
    GUI_DispStringAt("one\ntwo", 0, 0);
    EXPECT_TRUE(wrapped.pixels == GUIImage_Snapshot().pixels);
}

TEST_F(GuikitText, WordWrapBreaksAfterAHyphen) {
    // "abc-d" would fill the five characters exactly, so the expected break after the hyphen shows
    // that the word boundary wins over filling the line.
    const GUI_RECT r = {0, 0, 29, 39}; // five characters
    GUI_DispStringInRectWrap("abc-defg", &r, GUI_TA_LEFT, GUI_WRAPMODE_WORD);
    GUIImage wrapped = GUIImage_Snapshot();
    GUI_Clear();
    GUI_DispStringAt("abc-\ndefg", 0, 0);
    EXPECT_TRUE(wrapped.pixels == GUIImage_Snapshot().pixels);
}

struct DecCase {
    I32 v;
    U8 len;
    const char* expected;
};

// The length is a minimum that includes the sign: -5 in 3 places is "-05", while 12345 is not cut
// to 3. INT32_MIN is the edge case because its magnitude does not fit in an I32.
const DecCase kDecs[] = {
    {7, 3, "007"}, {-5, 3, "-05"}, {12345, 3, "12345"}, {INT32_MIN, 1, "-2147483648"}};

TEST_F(GuikitText, DispDecPadsWithZeros) {
    for (const auto& c : kDecs) {
        SCOPED_TRACE(c.expected);
        GUIImage dec;
        GUI_Clear();
        // The previous row left the output position behind its text, so it is set back before each
        // number.
        GUI_GotoXY(0, 0);
        GUI_DispDec(c.v, c.len);
        dec = GUIImage_Snapshot();
        EXPECT_TRUE(dec.pixels == drawn(c.expected, 0, 0).pixels);
    }
}

TEST_F(GuikitText, NewlineReturnsToTheStartColumn) {
    GUI_GotoXY(10, 20);
    GUI_DispString("A\nB");
    // The second line starts at y = 20 + 8 = 28 and returns to column 10, not 0; after "B" the
    // position is 10 + 6 = 16.
    EXPECT_EQ(28, GUI_GetDispPosY());
    EXPECT_EQ(16, GUI_GetDispPosX());
    GUIImage both = GUIImage_Snapshot();
    GUI_Clear();
    GUI_DispStringAt("A", 10, 20);
    GUI_DispStringAt("B", 10, 28);
    EXPECT_TRUE(both.pixels == GUIImage_Snapshot().pixels);
}

struct EdgeCase {
    const char* name;
    bool centred; // GUI_DispStringHCenterAt, else GUI_DispStringAt
    const char* text;
    int x, y;
    int endX, endY; // the output position after the text; INT_MIN: not checked
};

// Positions stop at the limits instead of wrapping: INT_MAX - 5 plus 12 pixels of text ends at
// INT_MAX. From INT_MIN there is room to advance, so the end is INT_MIN + 12. Both centred rows
// hold INT_MIN in endX, which leaves x unchecked there.
const EdgeCase kEdges[] = {
    {"at the largest x", false, "AB", INT_MAX, 0, INT_MAX, 0},
    {"just before the largest x", false, "AB", INT_MAX - 5, 0, INT_MAX, 0},
    {"two lines at the largest y", false, "A\nB", 0, INT_MAX, 6, INT_MAX},
    {"at the smallest x", false, "AB", INT_MIN, 0, INT_MIN + 12, 0},
    {"centred at the smallest x", true, "AB", INT_MIN, 0, INT_MIN, 0},
    {"centred, two lines at the largest y", true, "A\nB", INT_MAX, INT_MAX, INT_MIN, INT_MAX},
};

// Text placed at the edge of the coordinate range is clipped: nothing shows
// and the output position stays within the range.
TEST_F(GuikitText, TextAtTheEdgeOfTheCoordinateRangeIsClipped) {
    for (const EdgeCase& c : kEdges) {
        SCOPED_TRACE(c.name);
        GUI_Clear();
        if (c.centred) {
            GUI_DispStringHCenterAt(c.text, c.x, c.y);
        } else {
            GUI_DispStringAt(c.text, c.x, c.y);
        }
        // inkBox() returns this x0 only when it found no lit pixel.
        EXPECT_EQ(INT16_MAX, inkBox().x0);
        if (c.endX != INT_MIN) {
            EXPECT_EQ(c.endX, GUI_GetDispPosX());
        }
        EXPECT_EQ(c.endY, GUI_GetDispPosY());
    }
}

TEST_F(GuikitText, TransparentModeKeepsTheBackground) {
    // The screen is blue and the text background red, so pixel (0, 0), a part of the cell that 'A'
    // leaves empty, tells whether the cell was filled.
    GUI_SetBkColor(GUI_BLUE);
    GUI_Clear();
    GUI_SetBkColor(GUI_RED);
    GUI_SetTextMode(GUI_TM_TRANS);
    GUI_DispStringAt("A", 0, 0);
    EXPECT_EQ(GUI_BLUE, GUI_GetPixelColor(0, 0));
    GUI_SetTextMode(GUI_TM_NORMAL);
    GUI_DispStringAt("A", 0, 0);
    EXPECT_EQ(GUI_RED, GUI_GetPixelColor(0, 0));
}

// Glyph lookup through the font's own ranges.
const GUI_CHARINFO* glyphOf(const GUI_FONT* f, U32 c) {
    for (int i = 0; i < f->NumRanges; ++i) {
        if (c >= f->paRange[i].First && c <= f->paRange[i].Last) {
            // Both range ends are inclusive and the table starts at First: in a range from 0x20,
            // 'H' (0x48) is entry 0x28.
            return &f->paRange[i].paCharInfo[c - f->paRange[i].First];
        }
    }
    return nullptr;
}

TEST(GuikitFonts, LatoFontsHoldEveryListedCharacterIn4Bits) {
    std::vector<U32> codes;
    for (U32 c = 0x20; c <= 0x7E; ++c)
        codes.push_back(c);
    for (U32 c = 0xA0; c <= 0xFF; ++c)
        codes.push_back(c);
    for (U32 c = 0xE020; c <= 0xE07E; ++c) // a unit text is raised whole
        codes.push_back(c);
    for (U32 c = 0xE0B0; c <= 0xE0B5; ++c)
        codes.push_back(c);
    // The lowered forms sit at 0xF000 plus the plain code: here the comma and the full stop, then
    // the digits.
    codes.push_back(0xF02C);
    codes.push_back(0xF02E);
    for (U32 c = 0xF030; c <= 0xF039; ++c)
        codes.push_back(c);
    const GUI_FONT* fonts[] = {&GUI_FontLato_REGULAR_14px, &GUI_FontLato_REGULAR_18px,
                               &GUI_FontLato_REGULAR_24px};
    for (const GUI_FONT* f : fonts) {
        EXPECT_EQ(4, f->BitsPerPixel);
        EXPECT_EQ(f->YSize, f->YDist);
        for (U32 c : codes) {
            const GUI_CHARINFO* g = glyphOf(f, c);
            // Stops the test here because the lines below dereference the glyph.
            ASSERT_NE(nullptr, g) << std::hex << c;
            constexpr U32 kSoftHyphen = 0xAD; // invisible, no advance
            EXPECT_TRUE(g->XDist > 0 || c == kSoftHyphen) << std::hex << c;
            // Two pixels share a byte and each row is padded to a whole byte, so a glyph 7 wide
            // and 10 high takes 4 * 10 = 40 bytes. These must end within the font's data.
            U32 bytes = static_cast<U32>((g->XSize + 1) / 2 * g->YSize);
            EXPECT_LE(g->Offset + bytes, f->NumBytes) << std::hex << c;
        }
    }
}

// Coverage 0..15 of pixel (x, y) of a 4-bit glyph.
int nibbleAt(const GUI_FONT* f, const GUI_CHARINFO* g, int x, int y) {
    // For a glyph 7 wide, a row is 4 bytes, so pixel (5, 2) is in byte 2 * 4 + 2 = 10. The left
    // pixel of a pair is the high half, the right one the low half. There is no range check, so x
    // and y must lie inside the glyph.
    U8 b = f->pData[g->Offset + static_cast<U32>(y * ((g->XSize + 1) / 2) + x / 2)];
    return (x & 1) ? (b & 0x0F) : (b >> 4);
}

// Same pixels and advance, whatever the height they stand at.
bool sameShape(const GUI_FONT* f, const GUI_CHARINFO* a, const GUI_CHARINFO* b) {
    U32 bytes = static_cast<U32>((a->XSize + 1) / 2 * a->YSize);
    // The size checks must come before the data comparison, since the byte count is taken from a
    // alone and is applied to b as well. YOff is left out on purpose, so a raised and a lowered
    // digit can match.
    return a->XSize == b->XSize && a->YSize == b->YSize && a->XOff == b->XOff &&
           a->XDist == b->XDist &&
           std::equal(f->pData + a->Offset, f->pData + a->Offset + bytes, f->pData + b->Offset);
}

// Raised characters: from the regular glyph of their base, about 60 % of the
// cap height, on the cap line, stems a full pixel wide; lowered digits on
// the baseline.
TEST(GuikitFonts, RaisedAndLoweredCharactersAreLegible) {
    const GUI_FONT* fonts[] = {&GUI_FontLato_REGULAR_14px, &GUI_FontLato_REGULAR_18px};
    for (const GUI_FONT* f : fonts) {
        SCOPED_TRACE(static_cast<int>(f->YSize));
        const GUI_CHARINFO* cap = glyphOf(f, 'H');
        // Raised forms sit at 0xE000 plus the plain code, so 0xE032 is a raised '2', and 0xE0B2 is
        // the raised form of the superscript two, U+00B2.
        const GUI_CHARINFO* two = glyphOf(f, 0xE032);
        const GUI_CHARINFO* stem = glyphOf(f, 0xE06C); // raised 'l'
        const GUI_CHARINFO* five = glyphOf(f, 0xF035);
        EXPECT_TRUE(sameShape(f, glyphOf(f, 0xE0B2), two)) << "superscript two from '2'";
        EXPECT_TRUE(sameShape(f, glyphOf(f, 0xE0B3), glyphOf(f, 0xE033)))
            << "superscript three from '3'";
        EXPECT_EQ(two->YOff, glyphOf(f, 0xE0B2)->YOff);
        EXPECT_TRUE(sameShape(f, five, glyphOf(f, 0xE035))) << "lowered and raised '5' alike";
        EXPECT_NEAR(cap->YOff, two->YOff, 1);
        EXPECT_NEAR(0.6 * cap->YSize, two->YSize, 1.5);
        for (int y = 1; y + 1 < stem->YSize; ++y) { // the ends are anti-aliased
            int darkest = 0;
            // A stem that straddled two columns would share its coverage between them and neither
            // would reach 15, so one full pixel is required in each inner row.
            for (int x = 0; x < stem->XSize; ++x)
                darkest = std::max(darkest, nibbleAt(f, stem, x, y));
            EXPECT_EQ(15, darkest) << "row " << y;
        }
        // YOff + YSize is the row just below the glyph, which may miss the baseline by one pixel
        // of rounding.
        EXPECT_NEAR(f->Baseline, five->YOff + five->YSize, 1);
    }
}

} // namespace
