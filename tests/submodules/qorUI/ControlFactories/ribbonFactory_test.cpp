// The ribbon over the fixture's zone function 32/0 (definition order 3, 5,
// 7, 9, 11; icon types 1, 2, 0, 5, 1; display group 1 = {5, 9}): loading on
// selection, tiles in definition order, scrolling, icons, bindings.

#include "COMBODISPLAY_Private.h"
#include "ControlScreenTest.h"
#include "GUI.h"
#include "controls.h"
#include "ribbonFactory.h"
#include "skinHelper.h"
#include "uiDefTypes.h"
#include "vmlang.h"
#include "vmProperties.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

constexpr int32_t kRibbonA = 9000;     // 480 x 60, 3 tiles of 130 px, buttons 45 px
constexpr int32_t kRibbonGroup = 9001; // display group 1, 2 tiles of 200 px
constexpr int32_t kRibbonWide = 9004;  // tiles of 150 px
constexpr uint16_t kSelection = 24;
// The unit sits in the upper 16 bits, the group in bits 8 to 15 and the function in the low byte:
// 0x20 is group 32, so 0x00002001 is function 32/1. kRemoteZone puts 321 in the upper half and
// keeps the lower half.
constexpr uint32_t kZone = 0x00002000;   // unit 0, group 32, function 0
constexpr uint32_t kDamper = 0x00002001; // function 32/1
constexpr uint32_t kRemoteZone = 321u << 16 | kZone;
constexpr uint32_t kWide = 0x00002002; // function 32/2, 300 variables
constexpr uint32_t kNothing = 0xFFFFFFFF;
// Two buttons of 45 px leave 390 of the 480 px of ribbon A, which is exactly three tiles of 130
// px. The scroll tests count on this fit.
constexpr int kTile = 130;
constexpr int kButton = 45;

// Snapshot of one tile window. The texts are copies, while handle and bitmap refer to live objects
// and hold only as long as the ribbon does.
struct Tile {
    GUI_HWIN handle;
    std::string header;
    std::string value;
    const GUI_BITMAP* bitmap;
    int x; // in the inner window
};

// Drives a ribbon through its selection variable, the test clock and direct calls of its value
// callback, then reads the result back from the window tree and from the recorded group hotlinks.
class RibbonTest : public ControlScreenTest {
  protected:
    void TearDown() override {
        // A test that destroys its ribbon itself has to set m_ribbon to 0, or the destroyer runs a
        // second time here.
        if (m_ribbon != 0) {
            destroyer[OBJ_RIBBON](m_row, m_screen);
        }
        // The allocator hook outlives the fixture object, so it is taken out here even when a test
        // stopped early with a failing one installed.
        ribbon_setAllocatorForTest(nullptr);
        ControlScreenTest::TearDown();
    }
    // The tests below add tiles by notification: the strip's own fill at
    // the load finds the zone functions' variables inactive.
    void SetUp() override {
        ControlScreenTest::SetUp();
        setActive(0, {3, 5, 7, 9, 11});
        for (uint16_t var = 0; var < 300; var++) {
            ASSERT_LE(0, setActiveProp(0, 32, 2, var, 0));
        }
    }
    // A failing ASSERT leaves only this helper, not the calling test; the same holds for create()
    // and notify().
    static void setActive(int8_t active, std::initializer_list<uint16_t> vars) {
        for (uint16_t var : vars) {
            ASSERT_LE(0, setActiveProp(0, 32, 0, var, active)); // 0 or changed
        }
    }
    void create(int32_t id, uint32_t selection) {
        // The selection is set before the factory runs, so a ribbon created on a function finds it
        // at creation. To test the delayed load, create with kNothing and select afterwards.
        setFullSvAndDispatch(kSelection, selection);
        m_row = row(id);
        ASSERT_NE(nullptr, m_row);
        m_ribbon = factories[OBJ_RIBBON](m_row, m_screen);
        ASSERT_NE(0, m_ribbon);
    }
    // Creates ribbon A on the zone function and lets it load and show.
    void createLoaded(int32_t id = kRibbonA) {
        create(id, kZone);
        advance(RIBBON_LOAD_DELAY_MS + RIBBON_SHOW_DELAY_MS);
    }
    // Stands in for a value report. For unit 0 the value is stored first, so the callback finds
    // the new one; for another unit nothing is stored and value goes unused.
    void notify(uint16_t var, int16_t value, uint16_t unit = 0, uint8_t func = 0) {
        if (unit == 0) {
            ASSERT_EQ(0, setVMValueSized(0, 32, func, var, &value, sizeof(value), nullptr));
        }
        tDAP dap{unit, 32, func, var};
        // The 1 marks the variable as readable. The row is the context that leads the callback to
        // its ribbon.
        ribbonVMCallback(&dap, 1, const_cast<sQorWidget*>(m_row));
    }
    // The accessors rely on the window order: the ribbon's first child is the clip window,
    // followed by the left and the right button, and the clip window's first child is the inner
    // strip that holds the tiles.
    GUI_HWIN clip() const { return WM_GetFirstChild(m_ribbon); }
    GUI_HWIN inner() const { return WM_GetFirstChild(clip()); }
    GUI_HWIN leftButton() const { return WM_GetNextSibling(clip()); }
    GUI_HWIN rightButton() const { return WM_GetNextSibling(leftButton()); }
    std::vector<Tile> tiles() const {
        std::vector<Tile> shown;
        for (GUI_HWIN h = WM_GetFirstChild(inner()); h != 0; h = WM_GetNextSibling(h)) {
            const auto* c =
                reinterpret_cast<const COMBODISPLAY_Obj*>(WIDGET__GetObj(h, COMBODISPLAY_Callback));
            // A tile without a text has a zero handle, which reads as an empty string.
            auto text = [](GUI_HMEM m) {
                return m != 0 ? std::string(static_cast<const char*>(GUI_ALLOC_LockH(m))) : "";
            };
            // Both origins move together when the strip scrolls, so x is the tile's place in the
            // strip whatever the scroll position.
            shown.push_back({h, text(c->hText), text(c->vText), c->bm,
                             WM_GetWindowOrgX(h) - WM_GetWindowOrgX(inner())});
        }
        // The window manager's sibling order need not match the positions, so the tiles are sorted
        // from left to right before any order is checked.
        std::sort(shown.begin(), shown.end(),
                  [](const Tile& a, const Tile& b) { return a.x < b.x; });
        return shown;
    }
    std::vector<std::string> headers() const {
        std::vector<std::string> names;
        for (const Tile& t : tiles()) {
            names.push_back(t.header);
        }
        return names;
    }
    // The strip's left edge relative to the visible strip.
    int stripOffset() const { return WM_GetWindowOrgX(inner()) - WM_GetWindowOrgX(clip()); }
    // Sends the ribbon the message a button sends its parent on release. No touch is involved, so
    // the button's enabled state is not consulted.
    void click(GUI_HWIN button) {
        WM_MESSAGE msg{};
        msg.MsgId = WM_NOTIFY_PARENT;
        msg.hWinSrc = button;
        msg.Data.v = WM_NOTIFICATION_RELEASED;
        WM_SendMessage(m_ribbon, &msg);
    }
    // First the left button, then the right one; true means enabled.
    std::pair<bool, bool> buttons() const {
        return {WM_IsEnabled(leftButton()) != 0, WM_IsEnabled(rightButton()) != 0};
    }

    const sQorWidget* m_row = nullptr;
    GUI_HWIN m_ribbon = 0;
};

TEST_F(RibbonTest, SelectionLoadsOnceASecondAfterItSettles) {
    create(kRibbonA, kNothing);
    setFullSvAndDispatch(kSelection, kDamper);
    advance(600);
    // The second selection restarts the delay. Had the damper's delay kept running from its own
    // selection, it would have ended before the check below and added a hotlink.
    setFullSvAndDispatch(kSelection, kZone);
    advance(RIBBON_LOAD_DELAY_MS - 1);
    EXPECT_EQ(0, groupHotlinks().added);
    advance(1);
    // The whole function: the group index is its number of display groups.
    EXPECT_EQ(1, groupHotlinks().added);
    EXPECT_EQ(1, groupHotlinks().held["0/32/0/1"]);
    // The strip is sized for all five variables, 650 px, although none is active and no tile
    // exists yet.
    EXPECT_EQ(5 * kTile, WM_GetWindowSizeX(inner()));
    EXPECT_FALSE(WM_IsVisible(inner()));
    advance(RIBBON_SHOW_DELAY_MS);
    EXPECT_TRUE(WM_IsVisible(inner()));
    advance(5000);
    EXPECT_EQ(1, groupHotlinks().added);
}

struct OpeningCase {
    int32_t ribbon;
    std::initializer_list<uint16_t> active;
    std::vector<std::string> headers;
};

// A ribbon created on a selected function shows its active variables at
// once, in definition order, without waiting for a timer or a value report.
TEST_F(RibbonTest, ANewRibbonShowsTheActiveVariablesAtOnce) {
    // In the last case 3 and 11 are active too, but display group 1 holds only 5 and 9, so two
    // tiles appear.
    const OpeningCase cases[] = {
        {kRibbonA, {3, 7, 9}, {"Supply air", "Outdoor air", "Room"}},
        {kRibbonA, {}, {}},
        {kRibbonGroup, {3, 5, 9, 11}, {"Extract air", "Room"}},
    };
    for (const OpeningCase& c : cases) {
        SCOPED_TRACE(c.ribbon);
        // The fill reads the active flags while the ribbon is created, so they must be set before
        // that.
        setActive(1, c.active);
        create(c.ribbon, kZone);
        EXPECT_TRUE(WM_IsVisible(inner()));
        EXPECT_EQ(c.headers, headers());
        EXPECT_EQ(1, groupHotlinks().added);
        // The destroyer releases the bindings but leaves the window, which is deleted separately.
        // The flags and hotlink counts are then reset so that the next case starts from none
        // active and none added.
        destroyer[OBJ_RIBBON](m_row, m_screen);
        WM_DeleteWindow(m_ribbon);
        m_ribbon = 0;
        setActive(0, c.active);
        groupHotlinks() = GroupHotlinks{};
    }
}

// The selection notified again with the function already selected (the
// resend after lost updates does this) keeps the strip and its hotlinks,
// loaded or with its load pending.
TEST_F(RibbonTest, TheSameSelectionAgainKeepsTheStrip) {
    createLoaded();
    notify(5, 1);
    notify(9, 1);
    setFullSvAndDispatch(kSelection, kZone);
    EXPECT_EQ((std::vector<std::string>{"Extract air", "Room"}), headers());
    EXPECT_TRUE(WM_IsVisible(inner()));
    EXPECT_EQ(1, groupHotlinks().added);
    EXPECT_EQ(0, groupHotlinks().removed);

    setFullSvAndDispatch(kSelection, kDamper);
    // The resend comes 10 ms before the load is due. If it restarted the delay, the last 10 ms
    // would not be enough and the count would stay at 1.
    advance(RIBBON_LOAD_DELAY_MS - 10);
    setFullSvAndDispatch(kSelection, kDamper);
    advance(10);
    EXPECT_EQ(2, groupHotlinks().added);
    EXPECT_EQ(1, groupHotlinks().held["0/32/1/0"]);
}

TEST_F(RibbonTest, NothingSelectedEmptiesTheStripAndLoadsNothing) {
    createLoaded();
    notify(3, 215);
    ASSERT_EQ(1u, tiles().size());
    setFullSvAndDispatch(kSelection, kZone);
    // The strip empties at once, with no delay. The late report of variable 3 further down must
    // not bring its tile back.
    setFullSvAndDispatch(kSelection, kNothing);
    EXPECT_FALSE(WM_IsVisible(inner()));
    EXPECT_TRUE(tiles().empty());
    EXPECT_EQ(0, WM_GetWindowSizeX(inner()));
    EXPECT_EQ(0, groupHotlinks().held["0/32/0/1"]);
    advance(5000);
    EXPECT_EQ(1, groupHotlinks().added);
    notify(3, 215);
    EXPECT_TRUE(tiles().empty());
}

TEST_F(RibbonTest, TilesFollowTheDefinitionOrder) {
    createLoaded();
    notify(7, 70);
    notify(3, 30);
    notify(5, 50);
    const std::vector<Tile> shown = tiles();
    ASSERT_EQ(3u, shown.size());
    EXPECT_EQ((std::vector<std::string>{"Supply air", "Extract air", "Outdoor air"}), headers());
    // Reported as 7, 3, 5, the tiles still stand as 3, 5, 7 at x 0, 130 and 260, so a late tile
    // pushes those after it to the right.
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(i * kTile, shown[i].x);
        EXPECT_EQ(m_row->ID, WM_GetId(shown[i].handle));
    }
    // The raw 30 is shown in tenths. The literal is split because C is a hex digit and would
    // otherwise be read as part of the \xB0 escape.
    EXPECT_EQ("3.0\xC2\xB0"
              "C",
              shown[0].value);
}

TEST_F(RibbonTest, ForeignAndEarlyNotificationsMakeNoTile) {
    create(kRibbonGroup, kNothing);
    setFullSvAndDispatch(kSelection, kZone);
    notify(5, 1); // before the load
    advance(RIBBON_LOAD_DELAY_MS);
    notify(3, 1);       // not in display group 1
    notify(1, 1, 0, 1); // another function
    // Variable 9 does belong to the display group, so only the 0 passed for readable keeps it out;
    // the readable report of 9 below makes its tile.
    tDAP dap{0, 32, 0, 9};
    ribbonVMCallback(&dap, 0, const_cast<sQorWidget*>(m_row)); // not readable
    EXPECT_TRUE(tiles().empty());
    EXPECT_EQ(1, groupHotlinks().held["0/32/0/0"]);
    notify(9, 1);
    notify(5, 1);
    EXPECT_EQ((std::vector<std::string>{"Extract air", "Room"}), headers());
}

TEST_F(RibbonTest, ANewValueUpdatesItsTile) {
    createLoaded();
    notify(5, 50);
    notify(5, 123);
    const std::vector<Tile> shown = tiles();
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ("12.3\xC2\xB0"
              "C",
              shown[0].value);
}

// states has one entry more than clicks, for the state before the first click; offsets has one
// entry per click.
struct ScrollCase {
    int active;
    std::vector<std::pair<bool, bool>> states; // after the tiles, then after each click
    std::vector<bool> clicks;                  // true: the left button
    std::vector<int> offsets;                  // the strip after each click
};

TEST_F(RibbonTest, EndButtonsScrollOneTileAndStopAtTheEnds) {
    // Five tiles take 650 px of which 390 show, so 260 px or two clicks are hidden; four tiles
    // leave one click and three leave none. The limit follows the tiles shown, not the function's
    // five variables.
    const ScrollCase cases[] = {
        {5,
         {{false, true}, {true, true}, {true, false}, {true, true}},
         {false, false, true},
         {-kTile, -2 * kTile, -kTile}},
        {4, {{false, true}, {true, false}}, {false}, {-kTile}},
        {3, {{false, false}}, {}, {}},
    };
    for (const ScrollCase& c : cases) {
        SCOPED_TRACE(c.active);
        createLoaded();
        const uint16_t vars[] = {3, 5, 7, 9, 11};
        for (int i = 0; i < c.active; i++) {
            notify(vars[i], 1);
        }
        EXPECT_EQ(c.states[0], buttons());
        for (size_t i = 0; i < c.clicks.size(); i++) {
            click(c.clicks[i] ? leftButton() : rightButton());
            EXPECT_EQ(c.offsets[i], stripOffset());
            EXPECT_EQ(c.states[i + 1], buttons());
        }
        destroyer[OBJ_RIBBON](m_row, m_screen);
        WM_DeleteWindow(m_ribbon);
        m_ribbon = 0;
    }
}

TEST_F(RibbonTest, IconsComeFromTheMapOnly) {
    createLoaded();
    notify(5, 1); // icon type 2: bitmap B
    notify(9, 1); // icon type 5: no map row
    notify(7, 1); // icon type 0: no map row
    const std::vector<Tile> shown = tiles();
    ASSERT_EQ(3u, shown.size());
    // The tiles stand as 5, 7, 9, so shown[0] is the one with a map row, here the map's second.
    const BitmapID b = static_cast<const sRibbonInfo*>(m_row->data)->iconMap[1].bmpId;
    EXPECT_EQ(getSkinBitmapFp(b, WIDGET_ACTIVE), shown[0].bitmap);
    // Without this check, two null bitmaps would also pass the comparison above.
    EXPECT_NE(nullptr, shown[0].bitmap);
    EXPECT_EQ(nullptr, shown[1].bitmap);
    EXPECT_EQ(nullptr, shown[2].bitmap);
}

// Names are stored in Latin-1; the tile's header holds them in UTF-8.
TEST_F(RibbonTest, HeadersShowTheNameInUtf8) {
    ASSERT_EQ(0, lang_SetLang(kGerman));
    createLoaded();
    notify(7, 1);
    notify(5, 1);
    EXPECT_EQ((std::vector<std::string>{"Abluft", "Au\xC3\x9F"
                                                  "enluft"}),
              headers());
}

TEST_F(RibbonTest, UnreadableNamesShowDashes) {
    createLoaded();
    GUI_HWIN tile = COMBODISPLAY_CreateEx(0, 0, kTile, 60, m_screen, 0, 0, 1);
    // Variable 4 is not among the function's definitions, so neither a name nor a value can be
    // found for it.
    const tDAP unknown{0, 32, 0, 4};
    updateComboWidget(tile, &unknown, 0, nullptr, 0, 0);
    const auto* c =
        reinterpret_cast<const COMBODISPLAY_Obj*>(WIDGET__GetObj(tile, COMBODISPLAY_Callback));
    EXPECT_STREQ("---", static_cast<const char*>(GUI_ALLOC_LockH(c->hText)));
    EXPECT_STREQ("---", static_cast<const char*>(GUI_ALLOC_LockH(c->vText)));
}

TEST_F(RibbonTest, ARemoteFunctionUsesItsExternRows) {
    create(kRibbonA, kRemoteZone);
    advance(RIBBON_LOAD_DELAY_MS);
    EXPECT_EQ(1, groupHotlinks().held["321/32/0/0"]);
    // The width comes from the remote function's three extern rows, not from the five local
    // definitions: 390 px instead of 650.
    EXPECT_EQ(3 * kTile, WM_GetWindowSizeX(inner()));
    notify(7, 0, 321);
    notify(3, 0, 321);
    notify(9, 0, 321); // not a row of the remote function
    ASSERT_EQ(2u, tiles().size());
    EXPECT_EQ(0, tiles()[0].x);
    EXPECT_EQ(kTile, tiles()[1].x);
}

void* failingAlloc(size_t, size_t) { return nullptr; }
int g_allocations = 0;
// Lets the first allocation through and fails the second alone. The counter is global, so a test
// must set it to 0 before installing this.
void* failSecond(size_t count, size_t size) {
    return ++g_allocations == 2 ? nullptr : calloc(count, size);
}

TEST_F(RibbonTest, AFailedLoadRequestsAndRemovesNoHotlink) {
    // The record, then the slots of the load at creation.
    g_allocations = 0;
    ribbon_setAllocatorForTest(failSecond);
    create(kRibbonA, kZone);
    // The normal allocator is back before the timers run, so what follows shows the effect of the
    // one failed load.
    ribbon_setAllocatorForTest(nullptr);
    advance(RIBBON_LOAD_DELAY_MS + RIBBON_SHOW_DELAY_MS);
    EXPECT_EQ(0, groupHotlinks().added);
    EXPECT_FALSE(WM_IsVisible(inner()));
    notify(3, 1);
    EXPECT_TRUE(tiles().empty());
    // No hotlink was added, so leaving the function must not remove one; the destroyer below is
    // held to the same.
    setFullSvAndDispatch(kSelection, kDamper);
    EXPECT_EQ(0, groupHotlinks().removed);
    destroyer[OBJ_RIBBON](m_row, m_screen);
    m_ribbon = 0;
    EXPECT_EQ(0, groupHotlinks().removed);
}

TEST_F(RibbonTest, NoRecordNoRibbon) {
    m_row = row(kRibbonA);
    ribbon_setAllocatorForTest(failingAlloc);
    EXPECT_EQ(0, factories[OBJ_RIBBON](m_row, m_screen));
    // A failed creation leaves no half-built window under the screen.
    EXPECT_EQ(0, WM_GetFirstChild(m_screen));
}

TEST_F(RibbonTest, DeletionReleasesEveryBinding) {
    // With the load pending, then after it.
    for (int loaded = 0; loaded < 2; loaded++) {
        SCOPED_TRACE(loaded);
        if (loaded != 0) {
            create(kRibbonA, kZone);
        } else {
            create(kRibbonA, kNothing);
            setFullSvAndDispatch(kSelection, kZone);
        }
        destroyer[OBJ_RIBBON](m_row, m_screen);
        EXPECT_EQ(groupHotlinks().added, groupHotlinks().removed);
        // Neither the selection nor the values reach it any more.
        setFullSvAndDispatch(kSelection, kDamper);
        advance(5000);
        // The counts run on across both passes: the pending load never adds a hotlink, and the
        // second pass adds one at creation, so the total equals loaded.
        EXPECT_EQ(loaded, groupHotlinks().added);
        notify(3, 1);
        EXPECT_TRUE(tiles().empty());
        // The window goes last because tiles() above still walks it after the destroyer has run.
        WM_DeleteWindow(m_ribbon);
        m_ribbon = 0;
    }
}

TEST_F(RibbonTest, NoRoomBetweenTheButtonsCreatesNothing) {
    sQorWidget narrow = *row(kRibbonA);
    // Two buttons of 45 px use up all 90 px, leaving no width for tiles. The change is made to a
    // copy, so the fixture's row stays as it is.
    narrow.xSize = 2 * kButton;
    EXPECT_EQ(0, factories[OBJ_RIBBON](&narrow, m_screen));
    EXPECT_EQ(0, WM_GetFirstChild(m_screen));
}

TEST_F(RibbonTest, TilesStopBeforeTheKitsCoordinateLimit) {
    // 300 variables in tiles of 150 px: 218 tiles end at x 32700.
    create(kRibbonWide, kWide);
    advance(RIBBON_LOAD_DELAY_MS + RIBBON_SHOW_DELAY_MS);
    for (uint16_t var = 0; var < 300; var++) {
        notify(var, 1, 0, 2);
    }
    const std::vector<Tile> shown = tiles();
    // A 219th tile would end at 32850, past the 16-bit limit of 32767. The last one starts at 217
    // * 150 = 32550, and the reports for the remaining 82 variables add nothing.
    ASSERT_EQ(218u, shown.size());
    EXPECT_EQ(217 * 150, shown.back().x);
    EXPECT_EQ(218 * 150, WM_GetWindowSizeX(inner()));
}

} // namespace
