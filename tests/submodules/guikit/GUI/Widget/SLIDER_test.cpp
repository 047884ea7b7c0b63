// Slider widget: touch mapping and snapping, the hidden thumb, range and
// value rules, the flex painter's geometry and a full-range slider.

#include "SLIDER.h"
#include "WMRecorder.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using SliderTest = WMTest;

// Draw requests a slider made of its painter.
struct PainterCall {
    int Cmd;
    // A copy, so it can be read after the draw request has ended. All zero when the request
    // carried no info.
    SLIDER_SKINFLEX_INFO Info;
};
// Shared by the tests; each one empties it just before the step whose requests it wants to see.
std::vector<PainterCall> s_painterCalls;

// Stands in for a skin: notes the request and draws nothing.
int recordingPainter(const WIDGET_ITEM_DRAW_INFO* d) {
    SLIDER_SKINFLEX_INFO info{};
    if (d->p != nullptr) {
        info = *static_cast<const SLIDER_SKINFLEX_INFO*>(d->p);
    }
    s_painterCalls.push_back(PainterCall{d->Cmd, info});
    return 0;
}

std::vector<int> painterCommands() {
    std::vector<int> cmds;
    for (const PainterCall& c : s_painterCalls) {
        cmds.push_back(c.Cmd);
    }
    return cmds;
}

// Drawing calls of one name, in order.
std::vector<GUI_TRACE_RECORD> s_trace;
// Stores the record by value. Its name stays a pointer, which traced() compares by text and not by
// address.
void recordTrace(const GUI_TRACE_RECORD* r) { s_trace.push_back(*r); }
std::vector<GUI_TRACE_RECORD> traced(const std::string& name) {
    std::vector<GUI_TRACE_RECORD> out;
    for (const GUI_TRACE_RECORD& r : s_trace) {
        if (name == r.pName) {
            out.push_back(r);
        }
    }
    return out;
}

// A shown slider with thumb in a recording parent, 100 x 30 unless vertical
// (30 x 100), Width 8, range 0..100.
WM_HWIN createSlider(WM_HWIN hParent, bool vertical, int numTicks) {
    WM_HWIN h = SLIDER_CreateEx(0, 0, vertical ? 30 : 100, vertical ? 100 : 30, hParent, WM_CF_SHOW,
                                vertical ? SLIDER_CF_VERTICAL : 0, 7);
    SLIDER_ShowThumb(h, 1);
    // A negative number leaves the slider on its automatic tick count.
    if (numTicks >= 0) {
        SLIDER_SetNumTicks(h, numTicks);
    }
    return h;
}

// expected is the value right after the press, before the release.
struct TouchCase {
    const char* name;
    bool vertical;
    int along; // pointer coordinate along the shaft
    int numTicks;
    int expected;
};

const TouchCase kTouchCases[] = {
    // p = 55 - 5 = 50, L = 90: (45 + 5000) / 90 = 56. Eleven ticks are drawn
    // at the tens, ten ticks at the ninths of the range (56 is the sixth).
    {"snaps to the nearest drawn tick", false, 55, 11, 60},
    {"snaps to a tick between the tens", false, 55, 10, 56},
    {"the tick below the last gives Max", false, 93, 11, 100},
    {"the tick above the first gives Min", false, 8, 11, 0},
    {"one tick draws no scale and snaps nothing", false, 55, 1, 56},
    {"without ticks no snapping", false, 55, 0, 56},
    {"left end gives Min", false, 3, 10, 0},
    {"right end gives Max", false, 99, 10, 100},
    {"vertical top gives Max", true, 2, -1, 100},
    {"vertical bottom gives Min", true, 97, -1, 0},
};

TEST_F(SliderTest, TouchMapsThePointerAlongTheShaftAndSnapsToTicks) {
    WM_HWIN hParent = WMRecorder_Create(0, 0, 200, 200, 0);
    for (const TouchCase& c : kTouchCases) {
        SCOPED_TRACE(c.name);
        WM_HWIN h = createSlider(hParent, c.vertical, c.numTicks);
        // No case expects 30, so a touch that did nothing cannot pass.
        SLIDER_SetValueEx(h, 30, 0);
        // 15 is the middle across the 30 pixel side; the case's coordinate becomes y on a vertical
        // slider.
        WMTest_Press(c.vertical ? 15 : c.along, c.vertical ? c.along : 15);
        EXPECT_EQ(c.expected, SLIDER_GetValue(h));
        WMTest_Release();
        // All cases use the same place, so the old slider must go before the next one is touched.
        WM_DeleteWindow(h);
    }
}

TEST_F(SliderTest, PressNotifiesValueChangeThenClickAndReleaseNotifiesReleased) {
    WM_HWIN hParent = WMRecorder_Create(0, 0, 200, 200, 0);
    WM_HWIN h = createSlider(hParent, false, 10);
    // The press moves the value, so the change is reported too, and ahead of the click.
    WMTest_Press(55, 15);
    EXPECT_TRUE(WIDGET_GetState(h) & SLIDER_STATE_PRESSED);
    EXPECT_TRUE(WM_HasFocus(h));
    WMTest_Release();
    EXPECT_FALSE(WIDGET_GetState(h) & SLIDER_STATE_PRESSED);
    EXPECT_EQ((std::vector<int>{WM_NOTIFICATION_VALUE_CHANGED, WM_NOTIFICATION_CLICKED,
                                WM_NOTIFICATION_RELEASED}),
              WMRecorder_NotificationsFrom(h));
}

TEST_F(SliderTest, HiddenThumbShowsOnlyTheShaftAndKeepsItsValueUnderTouch) {
    WM_HWIN hParent = WMRecorder_Create(0, 0, 200, 200, 0);
    WM_HWIN h = createSlider(hParent, false, 10);
    SLIDER_ShowThumb(h, 0);
    // The third argument 0 sets the value without a notification, which keeps the log to what the
    // touch causes.
    SLIDER_SetValueEx(h, 30, 0);
    SLIDER_SetSkin(h, recordingPainter);
    s_painterCalls.clear();
    // With a thumb this press would move the value. Without one it still sets the pressed state
    // and notifies click and release.
    WMTest_Press(55, 15);
    EXPECT_TRUE(WIDGET_GetState(h) & SLIDER_STATE_PRESSED);
    WMTest_Release();
    EXPECT_EQ(30, SLIDER_GetValue(h));
    EXPECT_EQ((std::vector<int>{WM_NOTIFICATION_CLICKED, WM_NOTIFICATION_RELEASED}),
              WMRecorder_NotificationsFrom(h));
    std::vector<int> cmds = painterCommands();
    EXPECT_NE(cmds.end(), std::find(cmds.begin(), cmds.end(), WIDGET_ITEM_DRAW_SHAFT));
    EXPECT_EQ(cmds.end(), std::find(cmds.begin(), cmds.end(), WIDGET_ITEM_DRAW_THUMB));
    // Ticks are not requested either, although the slider was given ten.
    EXPECT_EQ(cmds.end(), std::find(cmds.begin(), cmds.end(), WIDGET_ITEM_DRAW_TICKS));
}

TEST_F(SliderTest, RangeValueAndSettingsIgnoreWhatTheyMustNot) {
    WM_HWIN hParent = WMRecorder_Create(0, 0, 200, 200, 0);
    WM_HWIN h = createSlider(hParent, false, 4);
    // A maximum below the minimum is raised to it: 50 to 20 becomes the single value 50, and the
    // value follows.
    SLIDER_SetRange(h, 50, 20);
    EXPECT_EQ(50, SLIDER_GetValue(h));
    SLIDER_SetValue(h, 70); // clamped to the one value left
    EXPECT_EQ(50, SLIDER_GetValue(h));
    SLIDER_SetRange(h, 0, 10);
    SLIDER_SetValueEx(h, 7, 0);
    // Setting the value it already has sends nothing.
    SLIDER_SetValue(h, 7);
    EXPECT_EQ(7, SLIDER_GetValue(h));
    SLIDER_SetValueEx(h, 10, 1);
    // Already at the maximum, so the step neither changes the value nor notifies. The one
    // notification expected below is the change from 7 to 10.
    SLIDER_Inc(h);
    EXPECT_EQ(10, SLIDER_GetValue(h));
    EXPECT_EQ(std::vector<int>{WM_NOTIFICATION_VALUE_CHANGED}, WMRecorder_NotificationsFrom(h));

    // A negative tick count and thumb type 2 are ignored, so the painter still sees 4 ticks and
    // the round thumb.
    SLIDER_SetNumTicks(h, -3);
    SLIDER_SetSkinFlexThumbType(h, SLIDER_THUMB_CIRCLE);
    SLIDER_SetSkinFlexThumbType(h, 2);
    SLIDER_SetSkin(h, recordingPainter);
    s_painterCalls.clear();
    GUI_Exec();
    ASSERT_FALSE(s_painterCalls.empty());
    EXPECT_EQ(4, s_painterCalls.back().Info.NumTicks);
    EXPECT_EQ(1, s_painterCalls.back().Info.CircleThumb);

    EXPECT_EQ(0, SLIDER_GetValue(0));
    SLIDER_SetValue(0, 5); // a null handle does nothing
}

TEST_F(SliderTest, ArrowKeysStepTheValue) {
    WM_HWIN hParent = WMRecorder_Create(0, 0, 200, 200, 0);
    WM_HWIN h = createSlider(hParent, false, 0);
    SLIDER_SetValueEx(h, 5, 0);
    // Keys go to the window with the focus. Two steps right and one left take 5 to 6.
    WM_SetFocus(h);
    GUI_SendKeyMsg(GUI_KEY_RIGHT, 1);
    GUI_SendKeyMsg(GUI_KEY_RIGHT, 1);
    GUI_SendKeyMsg(GUI_KEY_LEFT, 1);
    GUI_SendKeyMsg(GUI_KEY_RIGHT, 0); // a release
    EXPECT_EQ(6, SLIDER_GetValue(h));
}

TEST_F(SliderTest, RoundThumbIsCentredBesideTheTicks) {
    // Placed away from the origin: the centre expected at x 12 is relative to the window, not to
    // the screen.
    WM_HWIN h = SLIDER_CreateEx(40, 20, 23, 100, 0, WM_CF_SHOW, SLIDER_CF_VERTICAL, 1);
    SLIDER_ShowThumb(h, 1);
    SLIDER_SetSkinFlexThumbType(h, SLIDER_THUMB_CIRCLE);
    SLIDER_SetSkin(h, SLIDER_DrawSkinFlex);
    s_trace.clear();
    GUI_TRACE_SetHook(recordTrace);
    GUI_Exec();
    GUI_TRACE_SetHook(nullptr);
    std::vector<GUI_TRACE_RECORD> circles = traced("GUI_AA_FillCircle");
    // Two discs with the same x centre, the second one pixel smaller, which leaves a rim of the
    // first. The arguments read are the centre's x and the radius.
    ASSERT_EQ(2u, circles.size());
    EXPECT_EQ(12, circles[0].aArg[0]);
    EXPECT_EQ(8, circles[0].aArg[2]);
    EXPECT_EQ(12, circles[1].aArg[0]);
    EXPECT_EQ(7, circles[1].aArg[2]);
}

TEST_F(SliderTest, TicksSpreadOverTheShaftAtNMinusOneIntervals) {
    struct Case {
        int numTicks;
        std::vector<int> columns;
    };
    const Case cases[] = {{6, {4, 20, 36, 52, 68, 84}}, {1, {}}, {0, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.numTicks);
        // Width 8 puts the first tick at 4. Six ticks make five intervals of 80 / 5 = 16 pixels,
        // so the last stands at 84.
        SLIDER_SKINFLEX_INFO info{8, 80, static_cast<I8>(c.numTicks), 0, 0, 0};
        WIDGET_ITEM_DRAW_INFO d{0, WIDGET_ITEM_DRAW_TICKS, 0, 0, 0, 89, 29, &info};
        s_trace.clear();
        GUI_TRACE_SetHook(recordTrace);
        // The painter is called directly, so the info above is its whole input and no slider is
        // needed.
        SLIDER_DrawSkinFlex(&d);
        GUI_TRACE_SetHook(nullptr);
        std::vector<int> columns;
        for (const GUI_TRACE_RECORD& r : traced("GUI_DrawVLine")) {
            columns.push_back(r.aArg[0]);
        }
        EXPECT_EQ(c.columns, columns);
    }
}

TEST_F(SliderTest, AutomaticTicksAreOnePerValueUnlessTheShaftIsShort) {
    struct Case {
        int max;
        int expected;
    };
    // A 100 px slider: Size 99 - 8 - 1 = 90 leaves room for 90 / 5 = 18 ticks.
    const Case cases[] = {
        {5, 6},     // range + 1
        {20, 11},   // 21 would be too dense
        {200, -55}, // 201 taken as a signed byte: no ticks at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.max);
        // -1 leaves the tick count to the slider, which the painter's info then reveals.
        WM_HWIN h = createSlider(0, false, -1);
        SLIDER_SetRange(h, 0, c.max);
        SLIDER_SetSkin(h, recordingPainter);
        s_painterCalls.clear();
        GUI_Exec();
        // back() on an empty list is undefined, so the test has to stop here if nothing was
        // painted.
        ASSERT_FALSE(s_painterCalls.empty());
        EXPECT_EQ(c.expected, s_painterCalls.back().Info.NumTicks);
        WM_DeleteWindow(h);
    }
}

// Across the full int range every touch lands on a drawn tick (or on a value
// without ticks), in order, and the ends give Min and Max exactly.
TEST_F(SliderTest, FullIntRangeMapsTouchWithoutOverflow) {
    // -1 stands for the automatic count and leaves the tick list empty, so for it only the order
    // and the ends are checked.
    for (int numTicks : {-1, 4, 10}) {
        SCOPED_TRACE(numTicks);
        WM_HWIN h = createSlider(0, false, numTicks);
        SLIDER_SetSkin(h, SLIDER_DrawSkinFlex);
        SLIDER_SetRange(h, INT_MIN, INT_MAX);
        SLIDER_SetValueEx(h, 0, 0);
        GUI_Exec();
        std::vector<int> ticks;
        // The span is 4294967295, which does not fit an int, so it is computed in 64 bits.
        const int64_t range = int64_t{INT_MAX} - INT_MIN;
        // Tick i is i * range / (n - 1) rounded to the nearest integer by adding half the divisor.
        // With 4 ticks the second is INT_MIN + 1431655765 = -715827883.
        for (int i = 0; numTicks > 1 && i < numTicks; i++) {
            ticks.push_back(
                static_cast<int>(INT_MIN + (2 * i * range + numTicks - 1) / (2 * (numTicks - 1))));
        }
        std::vector<int> values;
        // Presses at all 100 pixel columns, with a release after each so that the next one is a
        // new touch.
        for (int x = 0; x < 100; x++) {
            WMTest_Press(x, 15);
            values.push_back(SLIDER_GetValue(h));
            WMTest_Release();
        }
        EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
        EXPECT_EQ(INT_MIN, values.front());
        EXPECT_EQ(INT_MAX, values.back());
        for (int v : values) {
            EXPECT_TRUE(ticks.empty() || std::count(ticks.begin(), ticks.end(), v) == 1) << v;
        }
        WM_DeleteWindow(h);
    }
}

} // namespace
