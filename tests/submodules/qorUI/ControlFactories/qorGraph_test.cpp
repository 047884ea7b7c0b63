// The graph control: its value and time conversions, and its graphs on the
// graph fixture's screens in the UI task (clock frozen at 2021-03-07
// 14:05:09 UTC): loading, patching per changed variable, bounds, the screen
// variables, the change of day, the VM-list and offset sources, and the
// release of everything it registered.

#include "QORGRAPH_Private.h"
#include "UiHarness.h"
#include "controls.h"
#include "hotlinkHelper.h"
#include "listhelper.h"
#include "bsp.h"
#include "qorGraphFactory.h"
#include "qorGraphFactoryHelper.h"
#include "rtc.h"
#include "showScreen.h"
#include "uiutils.h"
#include "vmInterface.h"
#include "vmProperties.h"
#include "vmtime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kNow = 1615125909;      // 2021-03-07 14:05:09
// Every time of day in these tests counts from here: kNow is 50709 s later, which is 14 h, 5 min
// and 9 s.
constexpr uint32_t kMidnight = 1615075200; // 2021-03-07 00:00:00
constexpr uint32_t kDay = 86400;
constexpr uint8_t G_GRAPH = 40;
constexpr uint8_t G_LIST = 41;
constexpr int kGraphId = 8192;
constexpr int kPoints = 10;
// One past the 1440 minutes of a full day, so the graph takes it as "no time" and ends its series
// there.
constexpr uint16_t kInvalidMinutes = 1441;

// ---------------------------------------------------------------------------
// Conversions
// ---------------------------------------------------------------------------

struct ValueCase {
    const char* what;
    VariableType type;
    uint8_t decimals;
    uint64_t raw; // little-endian bytes of the value
    int32_t expected;
};

// Results are thousandths of the unit: raw 215 with one decimal is 21.5 and becomes 21500. The
// negative int is cast to 16 bits first, so that the 64-bit raw value holds only the two bytes an
// INT has. Values too large for the result saturate, while error values and unsupported types give
// QG_NO_VALUE.
const ValueCase kValueCases[] = {
    {"half degrees", VMT_WPTEMP, 0, 43, 21500},
    {"int with a decimal", VMT_INT, 1, 215, 21500},
    {"negative int", VMT_INT, 1, static_cast<uint16_t>(-55), -5500},
    {"bool", VMT_BOOL, 0, 7, 1000},
    {"byte with two decimals", VMT_BYTE, 2, 254, 2540},
    {"byte error value", VMT_BYTE, 2, 255, QG_NO_VALUE},
    {"word with a decimal", VMT_WORD, 1, 215, 21500},
    {"dword beyond the range saturates", VMT_DWORD, 0, 4000000000u, 2147483646},
    {"dint at its lowest saturates", VMT_DINT, 0, 0x80000001u, -2147483647},
    {"error value", VMT_INT, 0, 0x8000, QG_NO_VALUE},
    {"64-bit types are not supported", VMT_LINT, 0, 5, QG_NO_VALUE},
    {"text", VMT_STRING, 0, '5', QG_NO_VALUE},
};

TEST(GraphConversions, ValuesBecomeThousandths) {
    for (const ValueCase& c : kValueCases) {
        SCOPED_TRACE(c.what);
        uint8_t buffer[16] = {};
        // Copies the low byte first, as the host stores it, so one 64-bit field can feed types of
        // any width. The rest of the buffer stays zero.
        memcpy(buffer, &c.raw, sizeof c.raw);
        EXPECT_EQ(c.expected, _convertToValue(buffer, c.decimals, c.type));
    }
    // Missing data gives the same marker as an error value.
    EXPECT_EQ(QG_NO_VALUE, _convertToValue(nullptr, 0, VMT_INT));
}

struct TimeCase {
    const char* what;
    VariableType type;
    uint32_t raw;
    bool check;
    uint32_t expected;
};

// The first three rows state 07:30 in different units: 450 minutes, 30 quarter hours and 27000
// seconds. With check false a value past the day's end is still converted, so 1441 minutes gives
// midnight + 86460 s; a sum that no longer fits 32 bits gives QG_NO_TIME. A date and time is
// absolute and doesn't add the midnight.
const TimeCase kTimeCases[] = {
    {"minutes", VMT_TEMTIME, 450, true, kMidnight + 27000},
    {"quarter hours", VMT_WPTIME, 30, true, kMidnight + 27000},
    {"seconds", VMT_TOD, 27000, true, kMidnight + 27000},
    {"invalid minutes", VMT_TEMTIME, kInvalidMinutes, true, QG_NO_TIME},
    {"minutes as a bound", VMT_TEMTIME, kInvalidMinutes, false, 1615161660},
    {"seconds past the end of time", VMT_TOD, 0xFFFFFFFF, false, QG_NO_TIME},
    {"date and time", VMT_DT, 1700000000, true, 1700000000},
    {"text", VMT_STRING, '5', true, QG_NO_TIME},
};

TEST(GraphConversions, TimesBecomeUnixSeconds) {
    EXPECT_EQ(kMidnight, _midnightOf(kNow));
    for (const TimeCase& c : kTimeCases) {
        SCOPED_TRACE(c.what);
        uint8_t buffer[16] = {};
        memcpy(buffer, &c.raw, sizeof c.raw);
        EXPECT_EQ(c.expected, _convertToTime(buffer, c.type, kMidnight, c.check));
    }
    EXPECT_EQ(QG_NO_TIME, _convertToTime(nullptr, VMT_DT, kMidnight, false));
}

// ---------------------------------------------------------------------------
// The control in the UI task
// ---------------------------------------------------------------------------

uint32_t g_hostTime = kNow;
bool g_hostTimeValid = true;
// Stands in for the host clock. Returning false reports that no time is known, which the fixture
// without a clock relies on.
bool hostTime(uint32_t* now) {
    *now = g_hostTime;
    return g_hostTimeValid;
}

int g_clicks = 0;
// Takes the place of PIEZO_Ioctl and counts click commands only; other commands succeed without
// being counted.
int countClicks(uint8_t cmd, uint32_t) {
    if (cmd == PIEZO_MODE_CLICK) {
        g_clicks++;
    }
    return 0;
}

std::vector<tDAP> g_changes;
void recordChange(const tDAP* dap, uint8_t, void*) { g_changes.push_back(*dap); }

// Runs the graph in a real UI task with a frozen clock and a counted buzzer. Tests write variables
// through the helpers, which pump the UI so that the graph has reacted before the next
// expectation, and then read the graph or the screen variables back.
class GraphControl : public ::testing::Test {
  protected:
    void SetUp() override {
        g_hostTime = kNow;
        g_hostTimeValid = true;
        g_clicks = 0;
        g_changes.clear();
        // The clock and buzzer hooks have to be in place before startOn, because the graph loads
        // its datapoints on the current midnight as the screen opens.
        RTC_testSetHostTime(hostTime);
        vmTime_testReset();
        uiutils_piezoIoctl = countClicks;
        startOn(1);
    }
    void TearDown() override {
        // Only tests that called watchChanges hold a registration; -1 means there is nothing to
        // give back.
        if (m_changeCb >= 0) {
            (void)deregisterVarchangedCB(static_cast<uint8_t>(m_changeCb));
        }
        RTC_testSetHostTime(nullptr);
        uiutils_piezoIoctl = PIEZO_Ioctl;
    }

    void startOn(uint8_t screen) {
        // The hotlink manager outlives each test's screens.
        vmh_testReset();
        ASSERT_EQ(0, ui.startUi());
        ui.pump();
        show(screen);
    }
    void show(uint8_t screen) {
        showScreen(screen);
        ui.pump();
    }
    // Steps the clock and lets the clock variables follow.
    void setClock(uint32_t now) {
        // The host time changes first, then the time module is reset and updateDt publishes the
        // new time; the pump lets the graph see it. The validity flag is left as it is.
        g_hostTime = now;
        vmTime_testReset();
        updateDt();
        ui.pump();
    }
    // Looked up on each call instead of being kept, since show() replaces the screen and with it
    // the graph's window.
    static GUI_HWIN graph() { return WM_GetDialogItem(activeScreen, kGraphId); }
    static const QORGRAPH_Obj* obj() { return QORGRAPH__GetObj(graph()); }
    // Window x of a time on the graph's painted axis.
    static int xOf(uint32_t time) {
        // Derives the position in the same steps as the control: the graph area from the window
        // size, the axis from the series and the area's width, then the time on that axis. The
        // lock keeps the object in place meanwhile. The result is relative to the window, so a tap
        // must add the window's origin.
        GUI_LockGuard lock;
        const QORGRAPH_Obj* p = obj();
        const qorgraph::Area area =
            qorgraph::_graphArea(p->Props, WM_GetWindowSizeX(graph()), WM_GetWindowSizeY(graph()));
        const qorgraph::XAxis axis =
            qorgraph::_getXResolution(QORGRAPH__GetSeries(p), area.x1 - area.x0);
        return static_cast<int>(qorgraph::timeToX(axis, area, time));
    }

    // Mind the parameter order: the function comes first and the group last, while writeInt starts
    // with the group. Swapped numbers would still compile.
    void writeMinutes(uint8_t fn, uint16_t var, uint16_t minutes, uint8_t fg = G_GRAPH) {
        ASSERT_EQ(0, setVMValueSized(0, fg, fn, var, &minutes, sizeof minutes, nullptr));
        ui.pump();
    }
    void writeInt(uint8_t fg, uint8_t fn, uint16_t var, int16_t value) {
        ASSERT_EQ(0, setVMValueSized(0, fg, fn, var, &value, sizeof value, nullptr));
        ui.pump();
    }
    // Screen variables live in group 80, function 5. In these tests 0 is the selected datapoint, 1
    // the number of datapoints and 2 the list position.
    void writeScreenVar(uint16_t sv, int16_t value) { writeInt(80, 5, sv, value); }
    static int16_t screenVar(uint16_t sv) {
        // A value that no test expects, so a read that leaves the variable untouched can't pass
        // for a result.
        int16_t value = -99;
        EXPECT_EQ(0, getVMValueSized(0, 80, 5, sv, &value, sizeof value));
        return value;
    }
    static int16_t screenVarMax(uint16_t sv) {
        int16_t max = -99;
        EXPECT_EQ(0, getVMInfo(0, 80, 5, sv, Max, &max));
        return max;
    }
    // Times of the existing datapoints.
    static std::vector<uint32_t> times() {
        std::vector<uint32_t> out;
        for (int i = 0; i < QORGRAPH_getNumExistingDps(graph()); i++) {
            out.push_back(QORGRAPH_getTimeOfDp(graph(), static_cast<U8>(i)));
        }
        return out;
    }
    // The fixture's times are full hours: datapoint 0 at 01:00, datapoint 9 at 10:00. The midnight
    // is a parameter because the same minutes move along with a new day.
    static std::vector<uint32_t> defaultTimes(int count, uint32_t midnight = kMidnight) {
        std::vector<uint32_t> out;
        for (int i = 0; i < count; i++) {
            out.push_back(midnight + 3600u * static_cast<uint32_t>(i + 1));
        }
        return out;
    }
    void watchChanges() { m_changeCb = registerVarchangedCB(recordChange); }
    static int changesOf(uint8_t fg, uint8_t fn, uint16_t var) {
        int count = 0;
        for (const tDAP& dap : g_changes) {
            // The comparison counts as 1 or 0, so the sum is the number of reports for exactly
            // this variable.
            count += dap.FunctionGroup == fg && dap.FunctionNr == fn && dap.VariableId == var;
        }
        return count;
    }

    UiHarness ui;
    int m_changeCb = -1;
};

// Three numbers hang together: with 10 datapoints the count is 10, the selection's maximum is 9,
// and the selection starts on that last index.
TEST_F(GraphControl, CreationLoadsEveryDatapointAndSelectsTheLast) {
    ASSERT_NE(0, graph());
    EXPECT_EQ(defaultTimes(kPoints), times());
    for (int i = 0; i < kPoints; i++) {
        EXPECT_EQ(1000 * i, QORGRAPH_getValueOfDp(graph(), static_cast<U8>(i))) << i;
    }
    EXPECT_EQ(10, screenVar(1));
    EXPECT_EQ(9, screenVarMax(0));
    EXPECT_EQ(9, screenVar(0));
    EXPECT_EQ(9, QORGRAPH_getActiveDatapoint(graph()));
    U32 actTime = 0;
    EXPECT_EQ(0, QORGRAPH_getActTime(graph(), &actTime));
    EXPECT_EQ(kNow, actTime);
}

TEST_F(GraphControl, AxesSpanTheFirstVariablesLimits) {
    // Time 0 holds 0..1440 minutes, value 100 -50.0..50.0.
    EXPECT_EQ(kMidnight, obj()->minTime);
    // 1440 minutes are 86400 s, so the axis ends on the next midnight.
    EXPECT_EQ(kMidnight + kDay, obj()->maxTime);
    EXPECT_EQ(-50000, obj()->minValue);
    EXPECT_EQ(50000, obj()->maxValue);
}

TEST_F(GraphControl, AnInvalidTimeEndsTheSeriesAndAValidOneRefillsIt) {
    // Datapoints 4 to 9 keep valid times but drop out as well, because the series ends at the
    // first invalid one. The selection, which stood on 9, follows the new maximum down to 2.
    writeMinutes(0, 3, kInvalidMinutes);
    EXPECT_EQ(defaultTimes(3), times());
    EXPECT_EQ(3, screenVar(1));
    EXPECT_EQ(2, screenVarMax(0));
    EXPECT_EQ(2, screenVar(0));

    // The following times are valid: they come back in order with their values.
    writeMinutes(0, 3, 600);
    std::vector<uint32_t> expected = defaultTimes(kPoints);
    // 600 minutes is 10:00, later than datapoint 4 at 05:00. The series keeps the order of its
    // variables and isn't sorted by time.
    expected[3] = kMidnight + 600 * 60;
    EXPECT_EQ(expected, times());
    EXPECT_EQ(3000, QORGRAPH_getValueOfDp(graph(), 3));
    EXPECT_EQ(9000, QORGRAPH_getValueOfDp(graph(), 9));
    EXPECT_EQ(10, screenVar(1));
}

TEST_F(GraphControl, ATimeBehindAGapWaitsAndLeavesNoSlotPending) {
    writeMinutes(0, 1, kInvalidMinutes);
    EXPECT_EQ(defaultTimes(1), times());
    // Datapoint 2 gets a valid 03:20, but datapoint 1 is still missing, so it may neither appear
    // nor move up into slot 1.
    writeMinutes(0, 2, 200);
    EXPECT_EQ(defaultTimes(1), times());
    EXPECT_EQ(QORGRAPH_TIME_ABSENT, QORGRAPH_getTimeOfDp(graph(), 1));

    // Loading with the gap in place gives datapoint 0 alone as well.
    show(2);
    show(1);
    EXPECT_EQ(defaultTimes(1), times());
    for (int i = 1; i < kPoints; i++) {
        EXPECT_EQ(QORGRAPH_TIME_ABSENT, QORGRAPH_getTimeOfDp(graph(), static_cast<U8>(i))) << i;
    }
    // Forces a repaint with absent slots behind datapoint 0. There is no expectation here; the
    // paint only has to get through.
    WM_InvalidateWindow(graph());
    ui.pump();
}

TEST_F(GraphControl, AChangedValueUpdatesOnlyItsDatapoint) {
    // Values start at variable 100, so 104 belongs to datapoint 4. Raw 55 is 5.5 and reads as
    // 5500; the neighbours must keep their values.
    writeInt(G_GRAPH, 0, 104, 55);
    for (int i = 0; i < kPoints; i++) {
        EXPECT_EQ(i == 4 ? 5500 : 1000 * i, QORGRAPH_getValueOfDp(graph(), static_cast<U8>(i)))
            << i;
    }
}

TEST_F(GraphControl, TheSelectionVariablePicksTheActiveDatapointAndSettles) {
    watchChanges();
    writeScreenVar(0, 2);
    EXPECT_EQ(2, QORGRAPH_getActiveDatapoint(graph()));
    EXPECT_EQ(2, screenVar(0));
    // The graph both follows this variable and writes it. At most two reports are allowed, the
    // test's own write and one more, so an endless echo between the two would fail.
    EXPECT_LE(changesOf(80, 5, 0), 2);

    // Beyond the last datapoint the selection is set back to it.
    writeMinutes(0, 5, kInvalidMinutes);
    EXPECT_EQ(4, screenVarMax(0));
    const int16_t beyond = 9;
    // Datapoints 0 to 4 are left, so 9 lies above the maximum of 4. The write itself must succeed;
    // the correction is checked only after the pump.
    ASSERT_EQ(0, setVMValueNoBlock(0, 80, 5, 0, &beyond, nullptr));
    ui.pump();
    EXPECT_EQ(4, screenVar(0));
    EXPECT_EQ(4, QORGRAPH_getActiveDatapoint(graph()));
}

TEST_F(GraphControl, APickedDatapointClicksAndUpdatesTheSelection) {
    // 3:30 lies in the segment of datapoint 2 (3:00).
    const int x = WM_GetWindowOrgX(graph()) + xOf(kMidnight + 3 * 3600 + 1800);
    const int y = WM_GetWindowOrgY(graph()) + 100;
    int before = g_clicks;
    // The tap takes screen coordinates, which is why the window's origin was added to x and y.
    ui.tap(x, y);
    const int pickClicks = g_clicks - before;
    EXPECT_EQ(2, QORGRAPH_getActiveDatapoint(graph()));
    EXPECT_EQ(2, screenVar(0));
    // The release notification clicks like every control's, and the graph
    // adds its own; the same datapoint again notifies nothing.
    EXPECT_EQ(2, pickClicks);
    before = g_clicks;
    ui.tap(x, y);
    EXPECT_EQ(before, g_clicks);
    // A program change of the selection is silent.
    before = g_clicks;
    writeScreenVar(0, 5);
    EXPECT_EQ(5, QORGRAPH_getActiveDatapoint(graph()));
    EXPECT_EQ(before, g_clicks);
}

TEST_F(GraphControl, ANewDayReloadsOnceOnTheNewMidnight) {
    const int loads = qorGraph_testLoadCount();
    setClock(kMidnight + kDay);
    // The counter tells one reload from several, which the datapoints alone couldn't show. The
    // step of 60 s below stays within the same day and must not load again.
    EXPECT_EQ(loads + 1, qorGraph_testLoadCount());
    EXPECT_EQ(defaultTimes(kPoints, kMidnight + kDay), times());
    setClock(kMidnight + kDay + 60);
    EXPECT_EQ(loads + 1, qorGraph_testLoadCount());
}

// List 20: function n of group 41 at position n.
int listOfFunctions(uint8_t, uint16_t position, uint8_t, uint16_t varID, tDAP* dap) {
    // A result other than 0 marks the end, so the list has the three positions 0 to 2.
    if (position >= 3) {
        return 1;
    }
    *dap = tDAP{0, G_LIST, static_cast<uint8_t>(position), varID};
    return 0;
}

TEST_F(GraphControl, TheListSelectionReloadsFromTheSelectedFunction) {
    // The query has to be replaced before screen 2 opens, because the graph resolves its sources
    // through the list as it loads. Function 1 gets its distinct time and value beforehand too, so
    // the later switch is visible.
    listhelper_setElementQueryForTest(listOfFunctions);
    writeInt(G_LIST, 1, 100, 77);
    writeMinutes(1, 0, 30, G_LIST);
    show(2);
    EXPECT_EQ(defaultTimes(4), times());
    EXPECT_EQ(0, QORGRAPH_getValueOfDp(graph(), 0));
    const int loads = qorGraph_testLoadCount();
    writeScreenVar(2, 1);
    // Only asks that a reload took place; how many one selection causes is left open.
    EXPECT_GT(qorGraph_testLoadCount(), loads);
    // Position 1 leads to function 1: its 30 minutes give 00:30 and its raw 77 gives 7700, where
    // function 0 had 01:00 and 0.
    EXPECT_EQ(kMidnight + 30 * 60, QORGRAPH_getTimeOfDp(graph(), 0));
    EXPECT_EQ(7700, QORGRAPH_getValueOfDp(graph(), 0));
    listhelper_setElementQueryForTest(nullptr);
}

TEST_F(GraphControl, TheOffsetVariableFeedsTheOffset) {
    show(3);
    EXPECT_EQ(0, QORGRAPH_getOffset(graph()));
    // Raw 125 has one decimal, so 12.5 becomes 12500 thousandths, the same scale as the
    // datapoints' values.
    writeInt(G_GRAPH, 0, 200, 125);
    EXPECT_EQ(12500, QORGRAPH_getOffset(graph()));
    EXPECT_EQ(1, QORGRAPH_getOffsetMode(graph()));
}

// The row of screen 1, for rows built from it.
const sQorWidget& rowA() {
    const sQorScreen* screen = nullptr;
    uint8_t index = 0;
    EXPECT_EQ(0, findScreenByID(1, &screen, &index));
    return screen->widgets[0];
}

TEST_F(GraphControl, RowsWithoutMatchingSourcesMakeNoWidget) {
    const sQorWidget& a = rowA();
    const auto* options = static_cast<const sQorGraphOptions*>(a.data);
    // The sources and options are changed in copies, since the screen's own graph goes on using
    // the originals.
    sDataSourceInfo shorter = *options->valueSrc;
    shorter.numElements = 7;
    sDataSourceInfo empty = *options->timeSrc;
    empty.numElements = 0;
    sQorGraphOptions unequal = *options;
    unequal.valueSrc = &shorter;
    sQorGraphOptions none = *options;
    none.timeSrc = &empty;
    none.valueSrc = &empty;
    sQorGraphOptions missing = *options;
    missing.valueSrc = nullptr;
    // In turn: 7 values that don't match the number of times, two empty sources, no value source,
    // and no options at all.
    const sQorGraphOptions* rows[] = {&unequal, &none, &missing, nullptr};
    for (const sQorGraphOptions* o : rows) {
        sQorWidget row = a;
        row.ID = kGraphId + 1;
        row.data = o;
        EXPECT_EQ(-1, createQorGraph(&row, activeScreen));
        EXPECT_EQ(0, WM_GetDialogItem(activeScreen, kGraphId + 1));
        // Deleting a row whose creation failed must be harmless and report success.
        EXPECT_EQ(0, deleteQorGraph(&row, activeScreen));
    }
}

TEST_F(GraphControl, CreateAndDeleteReleaseWhatTheyTake) {
    const sQorWidget& a = rowA();
    const auto* options = static_cast<const sQorGraphOptions*>(a.data);
    // The copy gets an id of its own but shares the options, and so the data sources, with the
    // graph already on the screen.
    sQorWidget row = a;
    row.ID = kGraphId + 1;
    for (int cycle = 0; cycle < 1000; cycle++) {
        const GUI_HWIN h = createQorGraph(&row, activeScreen);
        ASSERT_GT(h, 0);
        qorGraphPrivate priv{};
        ASSERT_EQ(static_cast<int>(sizeof priv), QORGRAPH_GetUserData(h, &priv, sizeof priv));
        // The control keeps the address of the row and not a copy, so a row must outlive its
        // widget.
        ASSERT_EQ(&row, priv.widget);
        // The registry holds 254 entries: 1000 cycles succeed only when
        // every delete gives its entries back.
        ASSERT_NE(0, priv.varCBId);
        ASSERT_NE(0, priv.infoCBId);
        ASSERT_EQ(0, deleteQorGraph(&row, activeScreen));
        ASSERT_EQ(0, WM_GetDialogItem(activeScreen, row.ID));
        ui.pump();
    }
    // The screen's own graph still holds its sources; leaving the screen drops them.
    tDAP dap{};
    // A delete that dropped the shared sources outright, instead of only its own use of them,
    // would already fail here.
    EXPECT_EQ(0, vmh_getResolvedDS(options->timeSrc, &dap));
    show(2);
    EXPECT_EQ(-1, vmh_getResolvedDS(options->timeSrc, &dap));
}

class GraphControlWithoutClock : public GraphControl {
  protected:
    // Doesn't call the base SetUp, which would mark the clock valid before the screen opens.
    // TearDown is inherited and restores the same hooks.
    void SetUp() override {
        g_hostTimeValid = false;
        g_clicks = 0;
        RTC_testSetHostTime(hostTime);
        vmTime_testReset();
        uiutils_piezoIoctl = countClicks;
        startOn(1);
    }
};

TEST_F(GraphControlWithoutClock, TheFirstRealTimeReloads) {
    const int loads = qorGraph_testLoadCount();
    // Has to come before setClock, which changes the time but not whether it is valid.
    g_hostTimeValid = true;
    setClock(kNow);
    EXPECT_EQ(loads + 1, qorGraph_testLoadCount());
    EXPECT_EQ(defaultTimes(kPoints), times());
}

} // namespace
