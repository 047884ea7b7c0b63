// The trend-graph widget in a window: operations, notifications, touch and
// what a paint draws.

#include "QORGRAPH_Private.h"
#include "TraceRecorder.h"
#include "WMRecorder.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The recorder's own list by reference, so clearing it here empties the recorder.
std::vector<TraceCall>& traced() { return TraceRecorder_Calls(); }

// Counts over the whole trace, whichever window drew, so callers depend on paint() having cleared
// it first.
int countCalls(const char* name) {
    return static_cast<int>(std::count_if(traced().begin(), traced().end(),
                                          [&](const TraceCall& c) { return c.name == name; }));
}

// Compares whole texts: a drawn "2,5.C" does not satisfy a search for "2,5".
bool drewText(const std::string& text) {
    return std::any_of(traced().begin(), traced().end(),
                       [&](const TraceCall& c) { return c.text == text; });
}

// Keeps the order of the log and drops what other children of the same parent sent. The
// notification code travels in the record's v.
std::vector<int> notificationsFrom(WM_HWIN hSrc) {
    std::vector<int> codes;
    for (const WMRecord& r : WMRecorder_Filter(WM_NOTIFY_PARENT)) {
        if (r.hWinSrc == hSrc) {
            codes.push_back(r.v);
        }
    }
    return codes;
}

// A graph of 221 x 102 with left and bottom margins of 20 (graph area 20, 0,
// 220, 80) over a fixed day and values 0..8000, datapoints at 00:00, 06:00
// and 12:00 with 2000, 4000 and 8000, in a recording parent.
class QorGraphTest : public WMTest {
  protected:
    WM_HWIN hParent = 0;
    WM_HWIN h = 0;

    void SetUp() override {
        WMTest::SetUp();
        hParent = WMRecorder_Create(0, 0, 300, 200, 0);
        // The last argument is the number of slots: indices 0 to 7 exist and index 8 is refused.
        h = QORGRAPH_CreateEx(0, 0, 221, 102, hParent, WM_CF_SHOW, 0, 1, 8);
        QORGRAPH_setDimensions(h, 20, 3);
        QORGRAPH_setDimensions(h, 20, 2);
        QORGRAPH_setMinTime(h, 0);
        QORGRAPH_setMaxTime(h, 86400);
        QORGRAPH_setMinValue(h, 0);
        QORGRAPH_setMaxValue(h, 8000);
        QORGRAPH_setGraphType(h, QORGRAPH_TYPE_BARS);
        const U32 times[] = {0, 21600, 43200};
        const I32 values[] = {2000, 4000, 8000};
        for (U8 i = 0; i < 3; i++) {
            // A new graph already holds datapoint 0, so adding starts with the second one.
            if (i > 0) {
                QORGRAPH_addDatapoint(h);
            }
            QORGRAPH_setTimeOfDp(h, i, times[i]);
            QORGRAPH_setValueOfDp(h, i, values[i]);
        }
        // Adding made datapoint 2 active. The touch tests count on starting from 0.
        QORGRAPH_setDatapointActive(h, 0);
        // Paints the finished setup and then empties the log, so tests see neither its pending
        // drawing nor its notifications.
        GUI_Exec();
        WMRecorder_Log().clear();
    }

    void TearDown() override {
        // Unhooked before the base class tears down, so nothing drawn from then on reaches the
        // recorder.
        GUI_TRACE_SetHook(nullptr);
        WMTest::TearDown();
    }

    // Traces exactly one GUI_Exec. The invalidation makes the graph redraw even when nothing
    // changed, and other windows that are invalid at that moment are painted and recorded with it.
    void paint() {
        traced().clear();
        WM_InvalidateWindow(h);
        GUI_TRACE_SetHook(TraceRecorder_Record);
        GUI_Exec();
        GUI_TRACE_SetHook(nullptr);
    }

    // The graph and its parent both start at 0, 0, so x is also the graph's own coordinate. y 50
    // lies inside the graph area's rows 0 to 80.
    void tap(int x) {
        WMTest_Press(x, 50);
        WMTest_Release();
    }

    // For checks on state the tests read directly, such as the margins in Props and the raw series
    // arrays.
    const QORGRAPH_Obj* obj() const { return QORGRAPH__GetObj(h); }
};

TEST_F(QorGraphTest, NewGraphHoldsOneDatapointAtTimeZero) {
    WM_HWIN g = QORGRAPH_CreateEx(0, 0, 50, 50, hParent, WM_CF_SHOW, 0, 2, 4);
    EXPECT_EQ(1, QORGRAPH_getNumExistingDps(g));
    EXPECT_EQ(0u, QORGRAPH_getTimeOfDp(g, 0));
    EXPECT_EQ(0, QORGRAPH_getValueOfDp(g, 0));
    EXPECT_EQ(QORGRAPH_TIME_ABSENT, QORGRAPH_getTimeOfDp(g, 1));
    // The return value is the index of the removed datapoint, here the only one. With none left
    // the graph's value reads as the no-value marker, not as 0.
    EXPECT_EQ(0, QORGRAPH_removeDatapoint(g));
    EXPECT_EQ(0, QORGRAPH_getNumExistingDps(g));
    EXPECT_EQ(QORGRAPH_NO_VALUE, QORGRAPH_getValue(g));
    // Without slots the graph has no arrays and paints only its background.
    WM_HWIN empty = QORGRAPH_CreateEx(0, 0, 50, 50, hParent, WM_CF_SHOW, 0, 3, 0);
    EXPECT_EQ(0, QORGRAPH_getNumExistingDps(empty));
    EXPECT_EQ(-1, QORGRAPH_addDatapoint(empty));
    EXPECT_EQ(QORGRAPH_TIME_ABSENT, QORGRAPH_getTimeOfDp(empty, 0));
}

// Removal puts the absent markers into both arrays, while a reset marks the time absent but writes
// 0 as the value. Code that looks for unused slots therefore has to test the time.
TEST_F(QorGraphTest, RemovedSlotsHoldNoValueWhileResetSlotsHoldZero) {
    EXPECT_EQ(2, QORGRAPH_removeDatapoint(h));
    qorgraph::Series s = QORGRAPH__GetSeries(obj());
    EXPECT_EQ(QORGRAPH_TIME_ABSENT, s.pTime[2]);
    EXPECT_EQ(QORGRAPH_NO_VALUE, s.pValue[2]);
    EXPECT_EQ(4000, s.pValue[1]);
    QORGRAPH_resetData(h);
    s = QORGRAPH__GetSeries(obj());
    EXPECT_EQ(QORGRAPH_TIME_ABSENT, s.pTime[0]);
    EXPECT_EQ(0, s.pValue[1]);
    EXPECT_EQ((std::vector<int>{WM_NOTIFICATION_SEL_CHANGED, WM_NOTIFICATION_SEL_CHANGED}),
              notificationsFrom(h));
}

// Without the step back the active index would point at a slot that no longer holds a datapoint.
TEST_F(QorGraphTest, RemovingTheActiveLastDatapointActivatesTheOneBefore) {
    QORGRAPH_setDatapointActive(h, 2);
    EXPECT_EQ(2, QORGRAPH_removeDatapoint(h));
    EXPECT_EQ(1, QORGRAPH_getActiveDatapoint(h));
}

TEST_F(QorGraphTest, FullSeriesAndAbsentTimeAreRefused) {
    // Three of the eight slots are taken, so five additions with indices 3 to 7 fill the series.
    for (int i = 3; i < 8; i++) {
        EXPECT_EQ(i, QORGRAPH_addDatapoint(h));
        EXPECT_EQ(i, QORGRAPH_getActiveDatapoint(h)); // a new datapoint becomes active
    }
    EXPECT_EQ(QORGRAPH_TIME_PENDING, QORGRAPH_getTime(h));
    EXPECT_EQ(-1, QORGRAPH_addDatapoint(h));
    // QORGRAPH_TIME_ABSENT marks an unused slot and so cannot be stored as a time. The pending
    // time of a new datapoint is a different marker.
    EXPECT_EQ(-1, QORGRAPH_setTime(h, QORGRAPH_TIME_ABSENT));
    EXPECT_EQ(-1, QORGRAPH_setTimeOfDp(h, 8, 100));
    EXPECT_EQ(-1, QORGRAPH_setValueOfDp(h, 8, 100));
    EXPECT_EQ(QORGRAPH_TIME_ABSENT, QORGRAPH_getTimeOfDp(h, 8));
    EXPECT_EQ(QORGRAPH_NO_VALUE, QORGRAPH_getValueOfDp(h, 8));
    // A time past the axis end of 86400 is still stored. It goes to datapoint 7, the active one.
    EXPECT_EQ(0, QORGRAPH_setTime(h, 90000));
    EXPECT_EQ(90000u, QORGRAPH_getTimeOfDp(h, 7));
}

// In mode 1 the active datapoint is the last one that has started at the set time: 30000 lies
// between 21600 and 43200 and gives 1, 50000 gives 2. Setting it by hand is refused, and adding a
// datapoint leaves it alone.
TEST_F(QorGraphTest, ActiveDatapointFollowsTheTimeInModeOne) {
    QORGRAPH_activeDpMode(h, 1);
    EXPECT_EQ(-1, QORGRAPH_setDatapointActive(h, 1));
    QORGRAPH_setActTime(h, 30000);
    EXPECT_EQ(1, QORGRAPH_getActiveDatapoint(h));
    EXPECT_EQ(3, QORGRAPH_addDatapoint(h));
    EXPECT_EQ(1, QORGRAPH_getActiveDatapoint(h));
    U32 t = 0;
    EXPECT_EQ(0, QORGRAPH_getActTime(h, &t));
    EXPECT_EQ(30000u, t);
    EXPECT_EQ(-1, QORGRAPH_getActTime(h, nullptr));
    EXPECT_EQ(-1, QORGRAPH_getActTime(0, &t));
    // Only the time changed: one notification; both changed: one more.
    WMRecorder_Log().clear();
    QORGRAPH_setActTime(h, 30001);
    // The same time again sends nothing, so these three calls make two notifications.
    QORGRAPH_setActTime(h, 30001);
    QORGRAPH_setActTime(h, 50000);
    EXPECT_EQ(2, QORGRAPH_getActiveDatapoint(h));
    EXPECT_EQ((std::vector<int>{WM_NOTIFICATION_SEL_CHANGED, WM_NOTIFICATION_SEL_CHANGED}),
              notificationsFrom(h));
}

TEST_F(QorGraphTest, ReleasePicksTheDatapointUnderTheTouch) {
    struct {
        int x;
        int active;
        std::vector<int> notified;
    } const cases[] = {
        {10, 0, {}},
        {69, 0, {}},
        {70, 1, {WM_NOTIFICATION_RELEASED}},
        {70, 1, {}},
    };
    // The cases build on each other: the last one taps x 70 again while datapoint 1 is already
    // active and expects silence. One pixel is 86400 / 200 = 432 seconds, so datapoint 1 starts at
    // 20 + 21600 / 432 = 70 and x 69 still belongs to datapoint 0. x 10 is in the left margin.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        WMRecorder_Log().clear();
        tap(c.x);
        EXPECT_EQ(c.active, QORGRAPH_getActiveDatapoint(h));
        EXPECT_EQ(c.notified, notificationsFrom(h));
    }
    // x 200 lies in the segment of datapoint 2, yet in mode 2 the tap does not select it. The
    // active datapoint reads 0, not the 1 left by the cases.
    QORGRAPH_activeDpMode(h, 2);
    tap(200);
    EXPECT_EQ(0, QORGRAPH_getActiveDatapoint(h));
}

TEST_F(QorGraphTest, MarginsLargerThanTheWindowPaintOnlyTheBackground) {
    // 150 and 100 pixels of margin exceed the width of 221, which leaves no graph area to draw in
    // or to touch.
    QORGRAPH_setDimensions(h, 150, 3);
    QORGRAPH_setDimensions(h, 100, 4);
    paint();
    ASSERT_EQ(1u, traced().size());
    EXPECT_EQ("GUI_ClearRect", traced()[0].name);
    tap(210);
    EXPECT_EQ(0, QORGRAPH_getActiveDatapoint(h));
    EXPECT_TRUE(notificationsFrom(h).empty());
}

TEST_F(QorGraphTest, SegmentsWithoutValueOrReversedTimesAreNotFilled) {
    paint();
    // One polygon per datapoint; the last segment runs on to the end of the axis.
    EXPECT_EQ(3, countCalls("GUI_AA_FillPolygon"));
    QORGRAPH_setValueOfDp(h, 1, QORGRAPH_NO_VALUE);
    paint();
    EXPECT_EQ(2, countCalls("GUI_AA_FillPolygon"));
    // The value comes back first, so that the time order alone can account for the missing
    // polygon.
    QORGRAPH_setValueOfDp(h, 1, 4000);
    QORGRAPH_setTimeOfDp(h, 1, 50000); // after datapoint 2: segment 1 ends before it starts
    paint();
    EXPECT_EQ(2, countCalls("GUI_AA_FillPolygon"));
}

TEST_F(QorGraphTest, RampRisesFromThePreviousValueOverHalfAnHour) {
    // Values scale at 8000 / 80 = 100 per pixel, so 2000 lies at y 80 - 20 = 60 and 4000 at y 40.
    // Half an hour is 1800 / 432, about 4 pixels, hence the ramp's end at x 74.
    QORGRAPH_setGraphType(h, QORGRAPH_TYPE_RAMPS);
    paint();
    // Segment 1 ramps from y 60 at x 70 to y 40 at x 74 (30 minutes), then
    // stays flat: above the ramp at x 72 lies background, the flat part is filled.
    EXPECT_EQ(GUI_BLACK, GUI_GetPixelColor(72, 42));
    EXPECT_EQ(GUI_GRAY, GUI_GetPixelColor(76, 42));
    // x 119 is the last column before datapoint 2 starts at x 120.
    EXPECT_EQ(GUI_GRAY, GUI_GetPixelColor(119, 42));
    EXPECT_EQ(GUI_BLACK, GUI_GetPixelColor(76, 38));
}

// label tells whether the cursor's time is expected as text. The cursor line itself is expected in
// all cases.
struct CursorCase {
    U8 drawFlags, scaleFlags;
    bool label;
};

TEST_F(QorGraphTest, CursorLabelOnlyWithoutTimeLabels) {
    const CursorCase cases[] = {
        {QORGRAPH_DRAW_CURSOR_ABOVE, 0, true},
        {QORGRAPH_DRAW_CURSOR_BELOW, 0, true},
        {QORGRAPH_DRAW_CURSOR_ABOVE, QORGRAPH_SCALE_X_STEPS, false},
        {QORGRAPH_DRAW_CURSOR_MASK, 0, false},
    };
    // 46800 seconds are 13:00. 46800 / 432 is 108 whole pixels, which puts the line at x 20 + 108
    // = 128 over the rows 0 to 80.
    QORGRAPH_setActTime(h, 46800);
    for (const CursorCase& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.drawFlags) << "/" << int(c.scaleFlags));
        QORGRAPH_setDrawFlags(h, c.drawFlags);
        QORGRAPH_setScaleFlags(h, c.scaleFlags);
        paint();
        bool line = std::any_of(traced().begin(), traced().end(), [](const TraceCall& t) {
            return t.name == "GUI_DrawVLine" && t.args == std::vector<int>{128, 0, 80};
        });
        EXPECT_TRUE(line);
        EXPECT_EQ(c.label, drewText("13:00"));
    }
    QORGRAPH_setActTime(h, 90000); // beyond the axis: no cursor
    paint();
    EXPECT_EQ(0, countCalls("GUI_DrawVLine"));
}

// True when a pixel of the columns inside the graph area has the colour.
bool columnsHold(int x0, int x1, GUI_COLOR color) {
    // Both end columns are included.
    for (int x = x0; x <= x1; x++) {
        for (int y = 0; y <= 80; y++) {
            if (GUI_GetPixelColor(x, y) == color) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(QorGraphTest, HatchCoversTheTimeBeforeTheFirstDatapoint) {
    QORGRAPH_SKINFLEX_PROPS props;
    QORGRAPH_getFlexProps(h, &props);
    // Moves the first datapoint to x 120 and keeps the times ascending, so the left half of the
    // axis has no data.
    QORGRAPH_setTimeOfDp(h, 0, 43200);
    QORGRAPH_setTimeOfDp(h, 1, 50000);
    QORGRAPH_setTimeOfDp(h, 2, 60000);
    paint();
    EXPECT_GT(countCalls("GUI_AA_DrawLine"), 10);
    EXPECT_TRUE(columnsHold(20, 115, props.GraphColor[0]));
    // The hatch stops short of the datapoint: the four columns before x 120 stay free of its
    // colour.
    EXPECT_FALSE(columnsHold(116, 119, props.GraphColor[0]));
    // The new flags replace the old ones, so the hatch goes although the time without data is
    // still there.
    QORGRAPH_setDrawFlags(h, QORGRAPH_DRAW_VGRID);
    paint();
    EXPECT_EQ(0, countCalls("GUI_AA_DrawLine"));
}

// Axes that would loop for ever or overflow in 32-bit arithmetic.
TEST_F(QorGraphTest, PaintReturnsForExtremeAxes) {
    QORGRAPH_setDrawFlags(h, QORGRAPH_DRAW_HGRID | QORGRAPH_DRAW_VGRID | QORGRAPH_DRAW_VALUES);
    QORGRAPH_setScaleFlags(h, QORGRAPH_SCALE_X_STEPS | QORGRAPH_SCALE_Y_STEPS);
    // The axis ends 16 seconds below the 32-bit limit. A time stepped by more than 15 seconds past
    // the end would wrap to a small number and never count as beyond it.
    QORGRAPH_setMinTime(h, 0xFFFF0000);
    QORGRAPH_setMaxTime(h, 0xFFFFFFF0);
    paint();
    // The upper bound catches a runaway loop, the lower one a painter that gives up on such an
    // axis.
    EXPECT_LT(countCalls("GUI_DrawVLine"), 64);
    EXPECT_GT(countCalls("GUI_DrawVLine"), 0);
    // Automatic axes with a pending slot and values at both ends of the range.
    QORGRAPH_setMinTime(h, QORGRAPH_TIME_ABSENT);
    QORGRAPH_setMaxTime(h, QORGRAPH_TIME_ABSENT);
    QORGRAPH_setMinValue(h, QORGRAPH_NO_VALUE);
    QORGRAPH_setMaxValue(h, QORGRAPH_NO_VALUE);
    // The two values lie 4000000000 apart, more than an I32 can hold. Texts show thousands, so the
    // lower one reads -2e+06.
    QORGRAPH_setValueOfDp(h, 0, -2000000000);
    QORGRAPH_setValueOfDp(h, 2, 2000000000);
    QORGRAPH_addDatapoint(h);
    paint();
    EXPECT_LT(countCalls("GUI_DrawVLine"), 64);
    EXPECT_TRUE(drewText("-2e+06"));
}

TEST_F(QorGraphTest, ValueTextsCarryTheUnitAndAreDroppedWhenTooWide) {
    QORGRAPH_setDrawFlags(h, QORGRAPH_DRAW_VALUES);
    // The literal is split because a C right after \xB0 would be read as another hex digit.
    QORGRAPH_setUnitText(h, "\xC2\xB0"
                            "C");
    paint();
    EXPECT_TRUE(drewText("2\xC2\xB0"
                         "C"));
    EXPECT_TRUE(drewText("8\xC2\xB0"
                         "C"));
    // Too wide for the 50 px of segment 0 and the 100 px of the others.
    QORGRAPH_setUnitText(h, " degrees Celsius");
    paint();
    EXPECT_EQ(0, countCalls("GUI_DispString"));
}

// The value texts and both kinds of value labels write the graph's decimal
// mark; the unit text keeps its own characters.
TEST_F(QorGraphTest, NumbersWriteTheGraphsDecimalMark) {
    const I32 values[] = {2500, 4000, 8500};
    for (U8 i = 0; i < 3; i++) {
        QORGRAPH_setValueOfDp(h, i, values[i]);
    }
    // The unit has a point of its own, which must survive the change of the decimal mark.
    QORGRAPH_setUnitText(h, ".C");
    QORGRAPH_setDecimalMark(h, ',');
    QORGRAPH_setDrawFlags(h, QORGRAPH_DRAW_VALUES);
    QORGRAPH_setScaleFlags(h, QORGRAPH_SCALE_Y_DPS);
    paint();
    EXPECT_TRUE(drewText("2,5.C"));
    EXPECT_TRUE(drewText("2,5"));
    EXPECT_FALSE(drewText("2.5.C"));
    QORGRAPH_setScaleFlags(h, QORGRAPH_SCALE_Y_STEPS);
    // Texts show thousands, so an axis of 0 to 1000 needs fractions in its step labels.
    QORGRAPH_setMaxValue(h, 1000);
    paint();
    bool comma = false, point = false;
    // Texts with a C are value texts whose unit rightly holds a point. Skipping them leaves the
    // scale labels to decide both flags.
    for (const TraceCall& c : traced()) {
        comma = comma ||
                (c.text.find(',') != std::string::npos && c.text.find('C') == std::string::npos);
        point = point ||
                (c.text.find('.') != std::string::npos && c.text.find('C') == std::string::npos);
    }
    EXPECT_TRUE(comma);
    EXPECT_FALSE(point);
}

TEST_F(QorGraphTest, ValueTextIsCutAtAWholeCharacter) {
    // One datapoint over the whole 199 px; "0", 23 digits and a two-byte
    // character are cut to 24 bytes before the character.
    WM_HWIN g = QORGRAPH_CreateEx(0, 0, 200, 50, hParent, WM_CF_SHOW, 0, 2, 4);
    QORGRAPH_setDrawFlags(g, QORGRAPH_DRAW_VALUES);
    QORGRAPH_setUnitText(g, "12345678901234567890123\xC2\xB0");
    // paint() invalidates the window in h, so the fixture's handle is turned to the new graph.
    h = g;
    paint();
    EXPECT_TRUE(drewText("012345678901234567890123"));
}

TEST_F(QorGraphTest, UserDataKeepsToTheReservedBytes) {
    // The last argument reserves 12 bytes. Asking for 16 copies 12 and returns that number, both
    // ways.
    WM_HWIN g = QORGRAPH_CreateUser(0, 0, 50, 50, hParent, WM_CF_SHOW, 0, 2, 4, 12);
    const char src[16] = "abcdefghijklmno";
    EXPECT_EQ(12, QORGRAPH_SetUserData(g, src, 16));
    // Zeroed so that dest[12] shows whether a thirteenth byte was copied: in src that byte is an
    // m.
    char dest[16] = {};
    EXPECT_EQ(12, QORGRAPH_GetUserData(g, dest, 16));
    EXPECT_EQ(0, std::memcmp(src, dest, 12));
    EXPECT_EQ(0, dest[12]);
    EXPECT_EQ(1, QORGRAPH_getNumExistingDps(g)); // the object is intact
}

TEST_F(QorGraphTest, DeletingTheGraphFreesItsArraysAndUnitText) {
    I32 freeBefore = GUI_ALLOC_GetNumFreeBytes();
    WM_HWIN g = QORGRAPH_CreateEx(0, 0, 50, 50, hParent, WM_CF_SHOW, 0, 2, 255);
    QORGRAPH_setUnitText(g, "m3/h");
    // The new graph is invalid too and is painted in the same run, so memory still held after its
    // painting would show up below.
    paint();
    // Makes sure the graph's memory counts here at all, as the equality at the end would otherwise
    // prove nothing.
    EXPECT_LT(GUI_ALLOC_GetNumFreeBytes(), freeBefore);
    WM_DeleteWindow(g);
    GUI_Exec();
    EXPECT_EQ(freeBefore, GUI_ALLOC_GetNumFreeBytes());
}

TEST_F(QorGraphTest, SettersClampTheirArguments) {
    // The last argument picks the upper factor with 1 and the lower with 0. 150 is cut to 100, a
    // minimum range of 3 is raised to 10 and offset mode 9 becomes 1.
    QORGRAPH_setRangeFactor(h, 150, 1);
    QORGRAPH_setRangeFactor(h, 7, 0);
    QORGRAPH_setMinYRange(h, 3);
    QORGRAPH_setOffsetMode(h, 9);
    QORGRAPH_setDimensions(h, 99, 5); // no such margin
    const QORGRAPH_PROPS& p = obj()->Props;
    EXPECT_EQ(100, p.yUpperRangeFactor);
    EXPECT_EQ(7, p.yLowerRangeFactor);
    EXPECT_EQ(10u, p.yMinRange);
    EXPECT_EQ(1, QORGRAPH_getOffsetMode(h));
    EXPECT_EQ(0, p.rightOffset);
    EXPECT_EQ(20, p.leftOffset);
}

TEST_F(QorGraphTest, DefaultFlexPropsApplyToGraphsCreatedLater) {
    QORGRAPH_SKINFLEX_PROPS saved = QORGRAPH__DefaultProps.flexProps;
    QORGRAPH_SKINFLEX_PROPS props = saved;
    props.GraphColor[1] = 0x123456;
    QORGRAPH_SetDefaultFlexProps(props);
    WM_HWIN g = QORGRAPH_CreateEx(0, 0, 50, 50, hParent, WM_CF_SHOW, 0, 2, 4);
    // The defaults are global, so they are restored as soon as g has taken its copy. h, created
    // earlier, keeps its own colours.
    QORGRAPH_SetDefaultFlexProps(saved);
    QORGRAPH_SKINFLEX_PROPS got{};
    QORGRAPH_getFlexProps(g, &got);
    EXPECT_EQ(0x123456u, got.GraphColor[1]);
    QORGRAPH_getFlexProps(h, &got);
    EXPECT_EQ(saved.GraphColor[1], got.GraphColor[1]);
    // Painting g clears its invalid flag, so a flag seen below could come only from setting the
    // properties.
    GUI_Exec();
    QORGRAPH_setFlexProps(g, &props); // equal: no repaint
    EXPECT_FALSE(WM__GetObj(g)->Status & WM_SF_INVALID);
}

} // namespace
