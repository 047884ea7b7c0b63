// The event display and its texts over the ribbon fixture's events (category
// 0 code 4 "Supply voltage under limit value"; categories 0-3 of alarm levels
// 1-4), with the panel clock frozen at 2021-03-07 14:05 UTC (day 44261).

#include "BUTTON_Private.h"
#include "BoardRoot.h"
#include "ControlScreenTest.h"
#include "bspPath.h"
#include "controls.h"
#include "eventDisplayFactory.h"
#include "hotlinkHelper.h"
#include "rtc.h"
#include "skinHelper.h"
#include "uiutils.h"
#include "vmFunctionStatus.h"
#include "vmProperties.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

constexpr int32_t kSlotDisplay = 9002;    // over 0/0/0/29042, Lato 14 details
constexpr int32_t kHistoryDisplay = 9003; // over 0/0/0/29040 with screen variable 25
constexpr uint16_t kSlot = 29042;
constexpr uint16_t kHistory = 29040;
constexpr tDAP kSlotDap{0, 0, 0, kSlot};
constexpr uint16_t kBlockingUnit = 300; // another unit on the bus
// 1615125900 falls 18693 whole days after 1970-01-01, so this day count has 1970-01-01 as day
// 25568 (44261 - 18693). It has to name the same day as kFrozenNow, or the "Today" expectations no
// longer hold.
constexpr uint16_t kToday = 44261;
constexpr uint32_t kFrozenNow = 1615125900; // 2021-03-07 14:05 UTC
constexpr int kEntries = 50;

bool frozenHost(uint32_t* now) {
    *now = kFrozenNow;
    return true;
}

// An event that has appeared but carries 0xFFFF in both disappearance fields. The time is in
// minutes after midnight, so the default 605 is 10 * 60 + 5 and prints as 10:05. Appearance takes
// the time first and the date second.
tREPORT_ENTRY event(uint8_t category, uint16_t code = 4, uint16_t source = 0, uint8_t fg = 0,
                    uint8_t func = 0, uint16_t date = kToday, uint16_t time = 605) {
    tREPORT_ENTRY e{};
    e.ErrorTyp = category;
    e.ErrorCode = code;
    e.Source = source;
    e.FctGroup = fg;
    e.FctNumber = func;
    e.Appearance = {time, date};
    e.Disappear = {0xFFFF, 0xFFFF};
    return e;
}

// The category 0xFF alone marks an entry as empty. The other fields stay zero, and zero is a valid
// category, so a zeroed entry would not do.
tREPORT_ENTRY empty() {
    tREPORT_ENTRY e{};
    e.ErrorTyp = 0xFF;
    return e;
}

// Tests drive a display by writing an entry to its variable and then announcing the change. The
// write alone does not redraw anything, which lets a test change conditions between the two steps.
// m_row holds the row last created and is what info() reads.
class EventDisplayTest : public ControlScreenTest {
  protected:
    void SetUp() override {
        // A failed assertion leaves SetUp before the base class is set up. The path is reloaded
        // after the environment changes, and both path and clock are in place before the base
        // fixture starts.
        ASSERT_FALSE(m_root.path().empty());
        setenv("QOR_BOARD_ROOT", m_root.path().c_str(), 1);
        bspPathReload();
        RTC_testSetHostTime(frozenHost);
        ControlScreenTest::SetUp();
    }
    // Runs in the reverse order of SetUp, so the base fixture is still torn down with the test's
    // board root and clock.
    void TearDown() override {
        ControlScreenTest::TearDown();
        RTC_testSetHostTime(nullptr);
        unsetenv("QOR_BOARD_ROOT");
        bspPathReload();
    }
    // Uses EXPECT because gtest's ASSERT macros need a void function. A missing row therefore
    // yields handle 0 and the test goes on.
    GUI_HWIN create(int32_t id) {
        m_row = row(id);
        EXPECT_NE(nullptr, m_row);
        return m_row != nullptr ? factories[OBJ_EVENTDISPLAY](m_row, m_screen) : 0;
    }
    // Valid only once m_row is set, by create() or directly; there is no null check.
    const sEventDisplayInfo& info() const {
        return *static_cast<const sEventDisplayInfo*>(m_row->data);
    }
    // Writes the variable and dispatches its update as the UI task does.
    static void store(uint16_t var, const void* value, size_t size, uint8_t readLevel = 0) {
        ASSERT_EQ(0, setVMValueSized(0, 0, 0, var, value, size, nullptr));
        announce(var, readLevel);
    }
    // The helper's callback for a change of var, as a hotlink delivers it.
    static void announce(uint16_t var, uint8_t readLevel = 0) {
        tDAP dap{0, 0, 0, var};
        DataInfo props{};
        ASSERT_EQ(0, getVMInfo(0, 0, 0, var, AllProperties, &props));
        // Changes only the local copy of the properties passed to the callback; the variable keeps
        // its own read level. This is how a test makes a readable slot look protected.
        props.AccessLevelRead = readLevel;
        vmh_managedCallback(0, &dap, &props);
    }
    static void storeSlot(const tREPORT_ENTRY& e, uint8_t readLevel = 0) {
        store(kSlot, &e, sizeof(e), readLevel);
    }
    static std::string text(GUI_HWIN h) {
        char t[200] = "";
        BUTTON_GetText(h, t, sizeof(t));
        return t;
    }
    // The kit keeps the lower text and its colours to itself.
    static std::string lower(GUI_HWIN h) {
        const GUI_HMEM text = BUTTON__GetObj(h)->hpLowerText;
        return text != 0 ? static_cast<const char*>(GUI_ALLOC_LockH(text)) : "";
    }
    static GUI_COLOR lowerColor(GUI_HWIN h, unsigned state) {
        return BUTTON__GetObj(h)->Props.aLowerTextColor[state];
    }

    TestBoardRoot m_root;
    const sQorWidget* m_row = nullptr;
};

struct DetailsCase {
    const char* name;
    tREPORT_ENTRY entry;
    const char* templ;
    const char* expected;
};

TEST_F(EventDisplayTest, DetailsExpandEveryMarkerAsPlainText) {
    const DetailsCase cases[] = {
        {"today", event(0), "#date #time", "Today 10:05"},
        {"yesterday", event(0, 4, 0, 0, 0, kToday - 1), "#date #time", "06.03.21 10:05"},
        {"units", event(0, 4, 257, 1, 65), "#unitNameEx / #unitName #unitAddrEx/#unitAddr #code",
         "Remote 2 / AHU 1 1/1 004"},
        // A percent sign in a name or the template is no conversion.
        {"percent", event(0, 4, 0, 32, 1), "#funcName #code", "Damper 100% 004"},
        {"template percent", event(0), "%s%n #code #code", "%s%n 004 004"},
        {"no function text", event(0, 4, 0, 99, 0), "#funcName/#fgName", "---/---"},
        {"group name", event(0, 4, 0, 32, 0), "#fgName: #funcName", "Zone: Zone"},
    };
    for (const DetailsCase& c : cases) {
        SCOPED_TRACE(c.name);
        char target[EVENT_TEXT_SIZE] = "";
        _getDetailsText(target, &c.entry, c.templ, "Today");
        EXPECT_STREQ(c.expected, target);
    }
}

TEST_F(EventDisplayTest, DetailsStopAtACharacterBoundary) {
    const tREPORT_ENTRY e = event(0);
    const std::string umlauts(100, '\xE4'); // 200 bytes in UTF-8
    char target[EVENT_TEXT_SIZE] = "";
    _getDetailsText(target, &e, umlauts.c_str(), nullptr);
    std::string expected;
    // Each character takes two bytes, so 74 of them fill 148. The 75th does not fit together with
    // the terminator and has to be dropped whole, as half of it would be invalid UTF-8.
    for (int i = 0; i < 74; i++) {
        expected += "\xC3\xA4";
    }
    EXPECT_EQ(expected, target);
}

TEST_F(EventDisplayTest, TemplatesComeByCategory) {
    // Each row pairs a category with a text number. Category 0 finds text 153; category 1 has no
    // row and category 2 names a missing text, so both fall back to the default text 150, which
    // gives date and time.
    const sEventDisplayTemplateMap map[] = {{0, 153}, {2, 9999}};
    struct {
        tREPORT_ENTRY entry;
        const char* expected;
    } cases[] = {
        {event(0), "General 004"}, // "#funcName #code"
        {event(1), "Today 10:05"}, // no row
        {event(2), "Today 10:05"}, // a text that does not exist
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry.ErrorTyp);
        char target[EVENT_TEXT_SIZE] = "";
        _getDetailsTextEx(target, &c.entry, 2, map, 150);
        EXPECT_STREQ(c.expected, target);
    }
    // An empty entry must return before the target is written, so the "x" survives.
    char untouched[EVENT_TEXT_SIZE] = "x";
    const tREPORT_ENTRY none = empty();
    _getDetailsTextEx(untouched, &none, 2, map, 150);
    EXPECT_STREQ("x", untouched);
}

TEST_F(EventDisplayTest, ASlotShowsItsEventInTheColoursOfItsLevel) {
    // The colour and bitmap maps are indexed by alarm level, not by category. Category 2 has level
    // 3, which is why index 3 is used below.
    ASSERT_EQ(3, getErrorLevel(0, 2));
    GUI_HWIN h = create(kSlotDisplay);
    ASSERT_NE(0, h);
    EXPECT_EQ("---", text(h));
    storeSlot(event(0));
    EXPECT_EQ("Supply voltage under limit value", text(h));
    EXPECT_EQ("Today 10:05", lower(h));
    const tREPORT_ENTRY alarm = event(2, 1, 0, 32, 1);
    storeSlot(alarm);
    EXPECT_EQ("High", text(h));
    EXPECT_EQ("Damper 100% 001", lower(h));
    for (unsigned state = 0; state < 3; state++) {
        const auto s = static_cast<WidgetState>(state);
        EXPECT_EQ(getSkinFontColorFp(info().fntcMainMap[3], s), BUTTON_GetTextColor(h, state));
        EXPECT_EQ(getSkinFontColorFp(info().fntcDetailsMap[3], s), lowerColor(h, state));
    }
    EXPECT_EQ(getSkinBitmapFp(info().bmpMap[3], WIDGET_ACTIVE), BUTTON_GetBitmap(h, 0));
}

// An emptied slot is drawn empty (no text, no level mark), so that a list
// without alarms does not read as a list of events; a slot that may not be
// read says so with dashes and the level-0 mark.
TEST_F(EventDisplayTest, EmptySlotsAreDrawnEmptyAndUnreadableOnesWithDashes) {
    const struct {
        const char* what;
        tREPORT_ENTRY entry;
        uint8_t readLevel;
        const char* expected;
        bool levelMark;
    } cases[] = {
        {"empty slot", empty(), 0, "", false},
        {"above the current permission", event(1, 1), 7, "---", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GUI_HWIN h = create(kSlotDisplay);
        // An alarm is shown first, so the case proves that its texts, colours and mark are
        // replaced and not merely that a new display starts without them.
        storeSlot(event(2, 1, 0, 32, 1));
        storeSlot(c.entry, c.readLevel);
        EXPECT_EQ(c.expected, text(h));
        EXPECT_EQ(c.expected, lower(h));
        EXPECT_EQ(getSkinFontColorFp(info().fntcMainMap[0], WIDGET_ACTIVE),
                  BUTTON_GetTextColor(h, 0));
        EXPECT_EQ(c.levelMark ? getSkinBitmapFp(info().bmpMap[0], WIDGET_ACTIVE) : nullptr,
                  BUTTON_GetBitmap(h, 0));
        // The destroyer takes the row and not the window, so the window is deleted separately.
        // Without this step the source would stay registered when the next case creates its
        // display.
        destroyer[OBJ_EVENTDISPLAY](m_row, m_screen);
        WM_DeleteWindow(h);
    }
}

// A slot that cannot be read keeps showing the event it showed.
TEST_F(EventDisplayTest, AFailedSlotReadLeavesTheDisplayAsItWas) {
    GUI_HWIN h = create(kSlotDisplay);
    const tREPORT_ENTRY alarm = event(2, 1, 0, 32, 1);
    storeSlot(alarm);
    const GUI_COLOR colour = BUTTON_GetTextColor(h, 0);
    const GUI_BITMAP* bitmap = BUTTON_GetBitmap(h, 0);
    // Another unit blocks the function after the write: the display's read
    // of the announced change fails.
    const tREPORT_ENTRY next = event(0);
    // Written directly because storeSlot() would also announce the change, and the display would
    // read the new event before the block is in place.
    ASSERT_EQ(0, setVMValueSized(0, 0, 0, kSlot, &next, sizeof next, nullptr));
    ASSERT_EQ(0, blockVMFunction(0, 0, 0, kBlockingUnit));
    tREPORT_ENTRY unread{};
    // Confirms that the block really makes a value read fail. The property read inside announce()
    // still has to succeed, or the callback would not be reached.
    ASSERT_NE(0, getVMValueDAP(&kSlotDap, &unread));
    announce(kSlot);
    ASSERT_EQ(0, unblockVMFunction(0, 0, 0, kBlockingUnit));
    EXPECT_EQ("High", text(h));
    EXPECT_EQ("Damper 100% 001", lower(h));
    EXPECT_EQ(colour, BUTTON_GetTextColor(h, 0));
    EXPECT_EQ(bitmap, BUTTON_GetBitmap(h, 0));
}

TEST_F(EventDisplayTest, TheHistoryShowsTheEntryTheScreenVariablePicks) {
    tREPORT_ENTRY history[kEntries];
    for (int i = 0; i < kEntries; i++) {
        // Only entry 3 holds an event, so "Low" can come from no other index.
        history[i] = i == 3 ? event(1, 1) : empty();
    }
    setSvAndDispatch(25, 3);
    GUI_HWIN h = create(kHistoryDisplay);
    store(kHistory, history, sizeof(history));
    EXPECT_EQ("Low", text(h));
    // Indexes beyond the history, and a failed read (a VMT_DWORD screen
    // variable), show no entry.
    sEventDisplayInfo wide = info();
    for (uint16_t sv : {uint16_t{0}, uint16_t{17}}) {
        SCOPED_TRACE(sv);
        wide.svID = sv;
        const tDAP dap{0, 0, 0, kHistory};
        // Valid indexes are 0 to 49, so 50 is the first one past the end and -1 lies before the
        // start. Index 3 under variable 0 is the control that does find the event; under variable
        // 17 the same index gives dashes.
        for (int16_t index : {int16_t{3}, int16_t{50}, int16_t{-1}}) {
            if (sv == 0) {
                setSvAndDispatch(0, index);
            }
            updateViaReport(h, &dap, &wide);
            EXPECT_EQ(sv == 0 && index == 3 ? "Low" : "---", text(h)) << index;
        }
    }
}

TEST_F(EventDisplayTest, DetailsBandFollowsTheDetailsFont) {
    m_row = row(kSlotDisplay);
    const FontId lato14 = info().detailsFontId;
    const struct {
        FontId font;
        uint16_t height;
        int expected;
    } cases[] = {
        {lato14, EVENT_LOWER_HEIGHT_AUTO, GUI_GetYSizeOfFont(getSkinFontFp(lato14)) + 4},
        {FontId{}, EVENT_LOWER_HEIGHT_AUTO, 0},
        {lato14, 20, 20},
        {FontId{}, 20, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        sEventDisplayInfo options = info();
        // Without a source there is nothing to unregister, so deleting the window is enough at the
        // end of each pass.
        options.source = nullptr;
        options.detailsFontId = c.font;
        options.lowerTextHeight = c.height;
        sQorWidget r = *m_row;
        r.data = &options;
        GUI_HWIN h = factories[OBJ_EVENTDISPLAY](&r, m_screen);
        ASSERT_NE(0, h);
        EXPECT_EQ(c.expected, BUTTON__GetObj(h)->Props.lowerTextHeight);
        WM_DeleteWindow(h);
    }
}

TEST_F(EventDisplayTest, DeletionUnregistersTheSource) {
    GUI_HWIN h = create(kSlotDisplay);
    storeSlot(event(0));
    destroyer[OBJ_EVENTDISPLAY](m_row, m_screen);
    // The window still exists after the destroyer has run, so its unchanged text shows that the
    // new event no longer reaches it.
    storeSlot(event(1, 1));
    EXPECT_EQ("Supply voltage under limit value", text(h));
    tDAP dap{};
    EXPECT_EQ(-1, vmh_getResolvedDS(info().source, &dap));
}

} // namespace
