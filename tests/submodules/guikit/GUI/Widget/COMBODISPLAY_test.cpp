// The COMBODISPLAY tile in a window: texts, setters and their repaints,
// defaults, memory, transparency and where each layout draws its parts.

#include "COMBODISPLAY_Private.h"
#include "ComboScene.h"
#include "GUIImage.h"
#include "GUI_FontLato.h"
#include "WINDOW.h"
#include "TraceRecorder.h"
#include "WMRecorder.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<TraceCall>& traced() { return TraceRecorder_Calls(); }

std::vector<TraceCall> callsOf(const std::string& name) {
    std::vector<TraceCall> out;
    std::copy_if(traced().begin(), traced().end(), std::back_inserter(out),
                 [&](const TraceCall& c) { return c.name == name; });
    return out;
}

// The text drawn as `text` (rectangle x0, y0, x1, y1, alignment, wrap mode).
std::vector<int> textRect(const std::string& text) {
    for (const TraceCall& c : callsOf("GUI_DispStringInRectWrap")) {
        if (c.text == text) {
            return c.args;
        }
    }
    return {};
}

constexpr int kTileX = 150;
constexpr int kTileY = 80;
constexpr const char* kHeader = "Supply air";
constexpr const char* kValue = "21.5 \xC2\xB0"
                               "C"; // 7 characters of 6 px in GUI_Font6x8

// A 150 x 80 tile with the class defaults at the origin of a recording parent.
class ComboDisplayTest : public WMTest {
  protected:
    WM_HWIN hParent = 0;
    WM_HWIN h = 0;
    COMBODISPLAY_PROPS savedDefaults{};

    void SetUp() override {
        WMTest::SetUp();
        savedDefaults = COMBODISPLAY__DefaultProps;
        hParent = WMRecorder_Create(0, 0, 300, 200, 0);
        h = COMBODISPLAY_CreateEx(0, 0, kTileX, kTileY, hParent, WM_CF_SHOW, 0, 7);
        ASSERT_NE(0, h);
        traced().clear();
    }
    void TearDown() override {
        GUI_TRACE_SetHook(nullptr);
        COMBODISPLAY__DefaultProps = savedDefaults;
        WMTest::TearDown();
    }
    // Runs the kit until idle and returns what it drew meanwhile.
    void paint() {
        traced().clear();
        GUI_TRACE_SetHook(TraceRecorder_Record);
        GUI_Exec();
        GUI_TRACE_SetHook(nullptr);
    }
    // How often the tile painted its header text during paint().
    int headerPaints() {
        int n = 0;
        for (const TraceCall& c : callsOf("GUI_DispStringInRectWrap")) {
            n += c.text == kHeader ? 1 : 0;
        }
        return n;
    }
    static const COMBODISPLAY_Obj* obj(WM_HWIN hTile) {
        return reinterpret_cast<const COMBODISPLAY_Obj*>(
            WIDGET__GetObj(hTile, COMBODISPLAY_Callback));
    }
};

TEST_F(ComboDisplayTest, SetTextAnswersChangedUnchangedAndFailedStore) {
    EXPECT_EQ(0, COMBODISPLAY_SetText(h, COMBODISPLAY_HEADER, kHeader));
    paint();
    EXPECT_EQ(1, headerPaints());
    EXPECT_EQ(1, COMBODISPLAY_SetText(h, COMBODISPLAY_HEADER, kHeader));
    paint();
    EXPECT_EQ(0, headerPaints()); // an unchanged text does not repaint
    // Out of kit memory the old text stays and the answer is 1 as for an unchanged one.
    GUI_HMEM hFill = GUI_ALLOC_AllocNoInit(GUI_ALLOC_GetNumFreeBytes() - 64);
    ASSERT_NE(0, hFill);
    const std::string big(200, 'x');
    EXPECT_EQ(1, COMBODISPLAY_SetText(h, COMBODISPLAY_HEADER, big.c_str()));
    GUI_ALLOC_Free(hFill);
    EXPECT_STREQ(kHeader, static_cast<const char*>(GUI_ALLOC_LockH(obj(h)->hText)));
    // A null text removes it.
    EXPECT_EQ(0, COMBODISPLAY_SetText(h, COMBODISPLAY_HEADER, nullptr));
    EXPECT_EQ(0, obj(h)->hText);
}

TEST_F(ComboDisplayTest, BadHandlesAndTextIndexesAreRefused) {
    WM_HWIN hOther = WMRecorder_Create(0, 100, 50, 50, hParent);
    EXPECT_EQ(-1, COMBODISPLAY_SetText(h, 2, "A"));
    EXPECT_EQ(-1, COMBODISPLAY_SetText(h, -1, "A"));
    EXPECT_EQ(-1, COMBODISPLAY_SetText(0, COMBODISPLAY_HEADER, "A"));
    EXPECT_EQ(-1, COMBODISPLAY_SetText(hOther, COMBODISPLAY_HEADER, "A"));
    // The setters do nothing for a window that is not a tile.
    for (WM_HWIN hBad : {WM_HWIN(0), hOther}) {
        COMBODISPLAY_SetBitmap(hBad, ComboTestBitmap());
        COMBODISPLAY_SetAlign(hBad, 2);
        COMBODISPLAY_SetMaxBitmapDimensions(hBad, 24, 24);
        COMBODISPLAY_SetBkColor(hBad, GUI_RED);
        COMBODISPLAY_SetTextColor(hBad, GUI_RED, COMBODISPLAY_HEADER);
        COMBODISPLAY_SetFont(hBad, &GUI_FontLato_REGULAR_14px, COMBODISPLAY_FOOTER);
    }
    EXPECT_EQ(0, obj(h)->hText);
    EXPECT_EQ(0, obj(h)->vText);
}

TEST_F(ComboDisplayTest, BitmapRepaintsOnlyWhenItChangesAndNullIsIgnored) {
    COMBODISPLAY_SetBitmap(h, ComboTestBitmap());
    paint();
    EXPECT_EQ(1u, callsOf("GUI_DrawBitmap").size());
    COMBODISPLAY_SetBitmap(h, ComboTestBitmap());
    COMBODISPLAY_SetBitmap(h, nullptr);
    paint();
    EXPECT_TRUE(callsOf("GUI_DrawBitmap").empty());
    WM_InvalidateWindow(h);
    paint();
    EXPECT_EQ(1u, callsOf("GUI_DrawBitmap").size()); // the null did not remove it
}

// Each setter: a new value repaints once, the same value again not at all.
struct SetterCase {
    const char* name;
    std::function<void(WM_HWIN)> apply;
};

const SetterCase kSetters[] = {
    {"align", [](WM_HWIN w) { COMBODISPLAY_SetAlign(w, 3); }},
    {"bitmap area", [](WM_HWIN w) { COMBODISPLAY_SetMaxBitmapDimensions(w, 30, 20); }},
    {"background", [](WM_HWIN w) { COMBODISPLAY_SetBkColor(w, 0x204060); }},
    {"header colour",
     [](WM_HWIN w) { COMBODISPLAY_SetTextColor(w, GUI_RED, COMBODISPLAY_HEADER); }},
    {"value colour", [](WM_HWIN w) { COMBODISPLAY_SetTextColor(w, GUI_RED, COMBODISPLAY_FOOTER); }},
    {"header font",
     [](WM_HWIN w) { COMBODISPLAY_SetFont(w, &GUI_FontLato_REGULAR_14px, COMBODISPLAY_HEADER); }},
    {"value font",
     [](WM_HWIN w) { COMBODISPLAY_SetFont(w, &GUI_FontLato_REGULAR_14px, COMBODISPLAY_FOOTER); }},
};

TEST_F(ComboDisplayTest, SettersRepaintOnlyOnChange) {
    COMBODISPLAY_SetText(h, COMBODISPLAY_HEADER, kHeader);
    for (const SetterCase& c : kSetters) {
        SCOPED_TRACE(c.name);
        paint();
        c.apply(h);
        paint();
        EXPECT_EQ(1, headerPaints());
        c.apply(h);
        paint();
        EXPECT_EQ(0, headerPaints());
    }
}

TEST_F(ComboDisplayTest, SettersStoreTheirValuesAndIgnoreBadArguments) {
    COMBODISPLAY_SetAlign(h, 2);
    COMBODISPLAY_SetAlign(h, 4);
    COMBODISPLAY_SetAlign(h, -1);
    COMBODISPLAY_SetTextColor(h, GUI_RED, COMBODISPLAY_FOOTER);
    COMBODISPLAY_SetTextColor(h, 0x112233, 2);
    COMBODISPLAY_SetFont(h, &GUI_FontLato_REGULAR_14px, COMBODISPLAY_HEADER);
    COMBODISPLAY_SetFont(h, &GUI_FontLato_REGULAR_18px, 5);
    COMBODISPLAY_SetMaxBitmapDimensions(h, 30, 20);
    const COMBODISPLAY_Obj* c = obj(h);
    EXPECT_EQ(2, c->align);
    EXPECT_EQ(0xFFFFFFu, c->Props.HeaderTxtColor);
    EXPECT_EQ(GUI_RED, c->Props.ValueTxtColor);
    EXPECT_EQ(&GUI_FontLato_REGULAR_14px, c->Props.HeaderTxtFont);
    EXPECT_EQ(&GUI_Font6x8, c->Props.ValueTxtFont);
    EXPECT_EQ(30, c->maxBitmapXSize);
    EXPECT_EQ(20, c->maxBitmapYSize);
}

TEST_F(ComboDisplayTest, NewTilesStartFromTheDefaults) {
    const COMBODISPLAY_Obj* c = obj(h);
    EXPECT_EQ(0x000000u, c->Props.BkColor);
    EXPECT_EQ(0xFFFFFFu, c->Props.HeaderTxtColor);
    EXPECT_EQ(0xFFFFFFu, c->Props.ValueTxtColor);
    EXPECT_EQ(&GUI_Font6x8, c->Props.HeaderTxtFont);
    EXPECT_EQ(&GUI_Font6x8, c->Props.ValueTxtFont);
    EXPECT_EQ(5, c->Props.topOffset);
    EXPECT_EQ(5, c->Props.bottomOffset);
    EXPECT_EQ(2, c->Props.sideOffset);
    EXPECT_EQ(0, c->align);
    EXPECT_EQ(GUI_WRAPMODE_WORD, c->hWrap);
    EXPECT_EQ(GUI_WRAPMODE_WORD, c->vWrap);
    EXPECT_EQ(nullptr, c->bm);

    COMBODISPLAY_SetDefaultFont(&GUI_FontLato_REGULAR_14px, COMBODISPLAY_FOOTER);
    COMBODISPLAY_SetDefaultFont(&GUI_FontLato_REGULAR_18px, 2); // no such text: ignored
    COMBODISPLAY_SetDefaultTextColor(GUI_RED, COMBODISPLAY_HEADER);
    COMBODISPLAY_SetDefaultTextColor(0x112233, 2);
    COMBODISPLAY_SetDefaultBkColor(0x204060);
    WM_HWIN hNew = COMBODISPLAY_CreateEx(0, 90, kTileX, kTileY, hParent, WM_CF_SHOW, 0, 8);
    const COMBODISPLAY_Obj* n = obj(hNew);
    EXPECT_EQ(&GUI_FontLato_REGULAR_14px, n->Props.ValueTxtFont);
    EXPECT_EQ(&GUI_Font6x8, n->Props.HeaderTxtFont);
    EXPECT_EQ(GUI_RED, n->Props.HeaderTxtColor);
    EXPECT_EQ(0xFFFFFFu, n->Props.ValueTxtColor);
    EXPECT_EQ(0x204060u, n->Props.BkColor);
    // The earlier tile keeps what it was created with.
    EXPECT_EQ(&GUI_Font6x8, c->Props.ValueTxtFont);
    EXPECT_EQ(0xFFFFFFu, c->Props.HeaderTxtColor);
    EXPECT_EQ(0x000000u, c->Props.BkColor);
}

TEST_F(ComboDisplayTest, CreateUserKeepsTheExtraBytesAsUserData) {
    WM_HWIN hUser =
        COMBODISPLAY_CreateUser(0, 90, kTileX, kTileY, hParent, WM_CF_SHOW, 0, 9, sizeof(void*));
    void* p = &hParent;
    EXPECT_EQ(static_cast<int>(sizeof p), WM_SetUserData(hUser, &p, sizeof p));
    void* back = nullptr;
    EXPECT_EQ(static_cast<int>(sizeof back), WM_GetUserData(hUser, &back, sizeof back));
    EXPECT_EQ(p, back);
    EXPECT_EQ(9, WM_GetId(hUser));
}

TEST_F(ComboDisplayTest, DeletingATileFreesBothTexts) {
    const I32 freeBefore = GUI_ALLOC_GetNumFreeBytes();
    WM_HWIN hTile = COMBODISPLAY_CreateEx(0, 90, kTileX, kTileY, hParent, WM_CF_SHOW, 0, 8);
    COMBODISPLAY_SetText(hTile, COMBODISPLAY_HEADER, kHeader);
    COMBODISPLAY_SetText(hTile, COMBODISPLAY_FOOTER, kValue);
    GUI_Exec();
    EXPECT_LT(GUI_ALLOC_GetNumFreeBytes(), freeBefore);
    WM_DeleteWindow(hTile);
    GUI_Exec();
    EXPECT_EQ(freeBefore, GUI_ALLOC_GetNumFreeBytes());
}

// A background whose alpha byte is 0xFF is not filled (alpha blending is off,
// where it would draw black): the parent's red shows through the tile.
TEST_F(ComboDisplayTest, TransparentBackgroundShowsTheParent) {
    WM_HWIN hRed = WINDOW_CreateEx(200, 0, 100, 60, 0, WM_CF_SHOW, 0, 3, nullptr);
    WINDOW_SetBkColor(hRed, GUI_RED);
    WM_HWIN hClear = COMBODISPLAY_CreateEx(10, 10, 40, 40, hRed, WM_CF_SHOW, 0, 4);
    WM_HWIN hBlack = COMBODISPLAY_CreateEx(55, 10, 40, 40, hRed, WM_CF_SHOW, 0, 5);
    COMBODISPLAY_SetBkColor(hClear, GUI_TRANSPARENT);
    GUI_Exec();
    const GUIImage img = GUIImage_Snapshot();
    EXPECT_EQ(GUI_RED, img.At(230, 30));   // inside the transparent tile
    EXPECT_EQ(GUI_BLACK, img.At(275, 30)); // inside the default (black) tile
    EXPECT_NE(0, hBlack);
}

// Where the parts go in the 150 x 80 tile (inner rectangle 2, 5, 147, 74) with
// a 24 x 24 bitmap in a 24 x 24 area and the one-line value of 42 x 8 px.
struct LayoutCase {
    int align;
    int bmX, bmY;
    int value[5];  // rectangle and alignment
    int header[5]; // rectangle and alignment
};

const LayoutCase kLayouts[] = {
    // Band of max(8, 24) + 1 = 25 rows; bitmap and value (66 px) centred from x 42.
    {0, 42, 5, {66, 5, 107, 29, GUI_TA_LEFT | GUI_TA_VCENTER}, {2, 30, 147, 74, GUI_TA_HCENTER}},
    {1, 84, 5, {42, 5, 83, 29, GUI_TA_RIGHT | GUI_TA_VCENTER}, {2, 30, 147, 74, GUI_TA_HCENTER}},
    // Column of 25 px; middle line y 40.
    {2, 2, 28, {27, 5, 147, 39, GUI_TA_LEFT | GUI_TA_BOTTOM}, {27, 40, 147, 74, GUI_TA_LEFT}},
    {3, 123, 28, {2, 5, 122, 39, GUI_TA_RIGHT | GUI_TA_BOTTOM}, {2, 40, 122, 74, GUI_TA_RIGHT}},
};

TEST_F(ComboDisplayTest, LayoutsPlaceBitmapValueAndHeader) {
    COMBODISPLAY_SetText(h, COMBODISPLAY_HEADER, kHeader);
    COMBODISPLAY_SetText(h, COMBODISPLAY_FOOTER, kValue);
    COMBODISPLAY_SetBitmap(h, ComboTestBitmap());
    COMBODISPLAY_SetMaxBitmapDimensions(h, 24, 24);
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(c.align);
        COMBODISPLAY_SetAlign(h, c.align);
        WM_InvalidateWindow(h);
        paint();
        const std::vector<TraceCall> bitmaps = callsOf("GUI_DrawBitmap");
        ASSERT_EQ(1u, bitmaps.size());
        EXPECT_EQ((std::vector<int>{c.bmX, c.bmY}), bitmaps[0].args);
        const std::vector<int> value(c.value, c.value + 5);
        const std::vector<int> header(c.header, c.header + 5);
        std::vector<int> v = textRect(kValue);
        std::vector<int> hd = textRect(kHeader);
        ASSERT_EQ(6u, v.size());
        ASSERT_EQ(6u, hd.size());
        EXPECT_EQ(value, std::vector<int>(v.begin(), v.begin() + 5));
        EXPECT_EQ(header, std::vector<int>(hd.begin(), hd.begin() + 5));
        EXPECT_EQ(GUI_WRAPMODE_WORD, v[5]);
        EXPECT_EQ(GUI_WRAPMODE_WORD, hd[5]);
    }
}

// A value wider than the tile minus the bitmap area wraps, and the band grows
// to the line distance times the line count: 56 px inner width less 24 leaves
// 32 px, so "21.5 °C" (42 px) takes two lines of 8 px.
TEST_F(ComboDisplayTest, WrappedValueSetsTheBandHeight) {
    WM_HWIN hNarrow = COMBODISPLAY_CreateEx(0, 90, 60, kTileY, hParent, WM_CF_SHOW, 0, 8);
    COMBODISPLAY_SetText(hNarrow, COMBODISPLAY_HEADER, kHeader);
    COMBODISPLAY_SetText(hNarrow, COMBODISPLAY_FOOTER, kValue);
    COMBODISPLAY_SetMaxBitmapDimensions(hNarrow, 24, 0);
    paint();
    // Band 2 x 8 + 1 = 17 rows; value 32 px wide after the 24 px area from x 2.
    EXPECT_EQ((std::vector<int>{26, 5, 57, 21, GUI_TA_LEFT | GUI_TA_VCENTER, GUI_WRAPMODE_WORD}),
              textRect(kValue));
    EXPECT_EQ((std::vector<int>{2, 22, 57, 74, GUI_TA_HCENTER, GUI_WRAPMODE_WORD}),
              textRect(kHeader));
}

TEST_F(ComboDisplayTest, MissingTextsAndBitmapDrawOnlyTheBackground) {
    WM_InvalidateWindow(h);
    paint();
    EXPECT_TRUE(callsOf("GUI_DispStringInRectWrap").empty());
    EXPECT_TRUE(callsOf("GUI_DrawBitmap").empty());
    EXPECT_EQ((std::vector<int>{0, 0, kTileX - 1, kTileY - 1}), callsOf("GUI_FillRect").at(0).args);
}

} // namespace
