// Bars, gauges and sliders on the uibars fixture's variables: percentages and
// value texts, the text controls, unreadable values, slider ranges, ticks and
// thumbs, and the release of every binding.

#include "PROGBAR_Private.h"
#include "SLIDER.h"
#include "TEXT.h"
#include "ValueControlTest.h"
#include "progressBarFactory.h"
#include "sliderFactory.h"
#include "tachoFactory.h"
#include "widgetProp.h"

#include <climits>
#include <string>
#include <vector>

namespace {

constexpr int kBarId = 0x300, kTextId = 0x301;
constexpr uint8_t kAllLevels = 7;
const tDAP kTemp{0, 31, 0, 1};       // VMT_INT 0..110, 55, " °C"
const tDAP kStepped{0, 31, 0, 2};    // VMT_WORD 0..30 step 5, 10
const tDAP kFullDint{0, 31, 0, 3};   // VMT_DINT over its whole range
const tDAP kLevel7{0, 31, 0, 4};     // VMT_INT 0..100, read level 7
const tDAP kErrorValue{0, 31, 0, 5}; // VMT_INT 0..100 holding its error value
const tDAP kStepZero{0, 31, 0, 6};   // VMT_WORD 0..200 step 0
const tDAP kText{0, 31, 0, 10};      // VMT_STRING

// The source takes the address of the tDAP, so that object has to outlive it; the constants above
// do.
sDataSourceInfo sourceOf(const tDAP* dap) { return sDataSourceInfo{0, 1, 65535, dap}; }

// The rows all get the id kBarId and keep only the address of data, so the info struct has to live
// as long as the row is in use.
sQorWidget row(eWidgetType type, const void* data, int x = 10, int y = 10, int w = 200,
               int h = 30) {
    sQorWidget r{};
    r.type = type;
    r.xPos = static_cast<int16_t>(x);
    r.yPos = static_cast<int16_t>(y);
    r.xSize = static_cast<uint16_t>(w);
    r.ySize = static_cast<uint16_t>(h);
    r.ID = kBarId;
    r.wFlags = static_cast<int32_t>(WM_CF_SHOW);
    r.data = data;
    return r;
}

std::string barText(GUI_HWIN bar) { return PROGBAR__GetTextLocked(PROGBAR__GetObj(bar)); }
int barValue(GUI_HWIN bar, int index) { return PROGBAR__GetObj(bar)->v[index]; }

std::string textOf(GUI_HWIN h) {
    char text[64] = "";
    EXPECT_EQ(0, getWidgetText(h, text, sizeof(text)));
    return text;
}

class BarControls : public ValueControlTest {
  protected:
    GUI_HWIN textControl(int id, int y) {
        return TEXT_CreateEx(10, y, 200, 20, m_parent, WM_CF_SHOW, 0, id, "");
    }
};

TEST_F(BarControls, ShowPercentOrValueTextOnTheBarOrTheirTextControl) {
    struct Case {
        const char* name;
        const tDAP* dap;
        uint8_t mode;
        uint16_t textID;
        uint8_t permission;
        const char* barText;
        const char* controlText;
        int value;
    };
    // 55 in 0..110 is 55 * 100 / 110 = 50 percent. Mode 1 changes only the text, the bar's value
    // stays 50. The text goes either to the bar or to the control named by textID, and the other
    // one stays empty. A variable the user may not read shows --- with value 0.
    const Case cases[] = {
        {"percent by the widget", &kTemp, 0, 0, kAllLevels, "50%", "", 50},
        {"value text", &kTemp, 1, 0, kAllLevels,
         "55 \xc2\xb0"
         "C",
         "", 50},
        {"percent in the control", &kTemp, 0, kTextId, kAllLevels, "", "50%", 50},
        {"value in the control", &kTemp, 1, kTextId, kAllLevels, "",
         "55 \xc2\xb0"
         "C",
         50},
        {"unreadable, in the control", &kLevel7, 0, kTextId, 0, "", "---", 0},
        {"unreadable, on the bar", &kLevel7, 1, 0, 0, "---", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setPermission(c.permission);
        GUI_HWIN control = textControl(kTextId, 100);
        const sProgBarMap map{sourceOf(c.dap), c.textID, FontColorId{}, FontColorId{}};
        const sProgBarInfo info{&map, 1, c.mode, 0, 0};
        const sQorWidget bar = row(OBJ_PROGBAR, &info);
        GUI_HWIN h = createProgressBar(&bar, m_parent);
        ASSERT_NE(0, h);
        update(*c.dap);
        EXPECT_EQ(c.barText, barText(h));
        EXPECT_EQ(c.controlText, textOf(control));
        EXPECT_EQ(c.value, barValue(h, 0));
        // The row, its info and its map are locals of this pass, so the binding is released before
        // they end and before the next pass creates a bar with the same id.
        EXPECT_EQ(0, deleteProgressBar(&bar, m_parent));
        WM_DeleteWindow(h);
        WM_DeleteWindow(control);
    }
}

TEST_F(BarControls, VerticalAlignAndCallerFlagsReachTheWidget) {
    const sProgBarMap map{sourceOf(&kTemp), 0, FontColorId{}, FontColorId{}};
    const sProgBarInfo vertical{&map, 1, 0, 1, 6};
    sQorWidget bar = row(OBJ_PROGBAR, &vertical);
    bar.cFlags = 2; // centred text, no widget flags
    // The skins make the flex painter the default of new bars.
    WIDGET_DRAW_ITEM_FUNC* before = PROGBAR_SetDefaultSkin(PROGBAR_DrawSkinFlex);
    GUI_HWIN h = createProgressBar(&bar, m_parent);
    // Restored ahead of the first ASSERT, because a failing ASSERT leaves the test at once and the
    // flex painter would stay the default for the tests that follow.
    PROGBAR_SetDefaultSkin(before);
    ASSERT_NE(0, h);
    // The user-text flag is left out of the comparison; vertical has to be the only other flag
    // set.
    EXPECT_EQ(PROGBAR_CF_VERTICAL, PROGBAR__GetObj(h)->Flags & ~PROGBAR_CF_USER_TEXT);
    EXPECT_EQ(2, PROGBAR__GetObj(h)->TextAlign);
    EXPECT_EQ(0, PROGBAR__GetObj(h)->Min);
    EXPECT_EQ(100, PROGBAR__GetObj(h)->Max);
    const auto* flex = PROGBAR__GetSkinData<PROGBAR_SKINFLEX_DATA>(h, PROGBAR_DrawSkinFlex);
    ASSERT_NE(nullptr, flex);
    EXPECT_EQ(6, flex->scaleWidth);
}

TEST_F(BarControls, GaugePointersFollowTheirOwnRowsAndTexts) {
    setPermission(kAllLevels);
    const sTachoMap maps[] = {
        {sourceOf(&kTemp), kTextId, NEEDLE_DEFAULT, 1, 2, 3, 4, {}, {}, {}},
        {sourceOf(&kStepped), kTextId + 1, NEEDLE_NONE, 0, 0, 0, 0, {}, {}, {}},
        {sourceOf(&kStepZero), kTextId + 2, NEEDLE_NONE, 0, 0, 0, 0, {}, {}, {}},
    };
    const sTachoInfo info{maps, 3, 0, 1, 1, 180, 0, 2, 10, 5, 2};
    GUI_HWIN texts[] = {textControl(kTextId, 100), textControl(kTextId + 1, 130),
                        textControl(kTextId + 2, 160)};
    const sQorWidget gauge = row(OBJ_TACHO, &info, 250, 10, 180, 180);
    GUI_HWIN h = createTacho(&gauge, m_parent);
    ASSERT_NE(0, h);
    EXPECT_EQ(PROGBAR_DrawSkinTacho, PROGBAR_GetSkin(h));
    for (const tDAP& dap : {kTemp, kStepped, kStepZero}) {
        update(dap);
    }
    // Each pointer shows the percentage of its own variable: 55 of 0..110 is 50, 10 of 0..30 is
    // 33.3 and is cut to 33, and 0 of 0..200 is 0.
    EXPECT_EQ((std::vector<int>{50, 33, 0}),
              (std::vector<int>{barValue(h, 0), barValue(h, 1), barValue(h, 2)}));
    EXPECT_EQ("50%", textOf(texts[0]));
    EXPECT_EQ("33%", textOf(texts[1]));
    EXPECT_EQ("0%", textOf(texts[2]));
    const auto* data = PROGBAR__GetSkinData<PROGBAR_SKINTACHO_DATA>(h, PROGBAR_DrawSkinTacho);
    ASSERT_NE(nullptr, data);
    // The first row asks for NEEDLE_DEFAULT and the arc values 1 to 4, of which the first and the
    // last are checked. NEEDLE_NONE has to end as a null needle.
    EXPECT_EQ(&defaultNeedle, data->needle[0]);
    EXPECT_EQ(nullptr, data->needle[1]);
    EXPECT_EQ(1, data->arcOffset[0]);
    EXPECT_EQ(4, data->arcPointerWidth[0]);
    EXPECT_EQ(180, data->startAngle);
    EXPECT_EQ(0, data->endAngle);
    // showNumbers is also the widget's vertical flag.
    EXPECT_TRUE(PROGBAR__GetObj(h)->Flags & PROGBAR_CF_VERTICAL);
}

TEST_F(BarControls, AFifthRowIsWatchedButHasNoBar) {
    setPermission(kAllLevels);
    std::vector<sProgBarMap> maps(5, sProgBarMap{sourceOf(&kStepped), 0, {}, {}});
    // The fifth row gets another variable than the first four, so its 50 percent could be told
    // from their 33.
    maps[4].source = sourceOf(&kTemp);
    const sProgBarInfo info{maps.data(), 5, 0, 0, 0};
    const sQorWidget bar = row(OBJ_PROGBAR, &info);
    GUI_HWIN h = createProgressBar(&bar, m_parent);
    ASSERT_NE(0, h);
    EXPECT_EQ(4, PROGBAR__GetObj(h)->numValues);
    // A result of 0 means that the source is still registered, although the bar itself stops at
    // four values.
    tDAP dap{};
    EXPECT_EQ(0, vmh_getResolvedDS(&maps[4].source, &dap));
    update(kTemp);
    update(kStepped);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(33, barValue(h, i));
    }
}

TEST_F(BarControls, DeletingReleasesEveryCallbackAndSource) {
    setPermission(kAllLevels);
    const sProgBarMap bars[] = {{sourceOf(&kTemp), 0, {}, {}}, {sourceOf(&kStepped), 0, {}, {}}};
    const sProgBarInfo barInfo{bars, 2, 0, 0, 0};
    const sTachoMap pointers[] = {{sourceOf(&kTemp), 0, NEEDLE_NONE, 0, 0, 0, 0, {}, {}, {}}};
    const sTachoInfo tachoInfo{pointers, 1, 0, 0, 0, 200, 340, 2, 10, 5, 2};
    const sSliderInfo sliderInfo{sourceOf(&kStepped), 10, 0, 0, 0};
    const sQorWidget rows[] = {row(OBJ_PROGBAR, &barInfo), row(OBJ_TACHO, &tachoInfo),
                               row(OBJ_SLIDER, &sliderInfo)};
    const sDataSourceInfo* sources[] = {&bars[0].source, &bars[1].source, &pointers[0].source,
                                        &sliderInfo.source};
    // The three kinds go through the registry tables, the way a screen would create and release
    // them, and each is finished before the next one is built.
    for (const sQorWidget& r : rows) {
        SCOPED_TRACE(r.type);
        GUI_HWIN h = factories[r.type](&r, m_parent);
        ASSERT_GT(h, 0);
        EXPECT_EQ(0, destroyer[r.type](&r, m_parent));
        WM_DeleteWindow(h);
        // All four sources are asked in each pass, also those of rows not created yet. After a
        // release none of them may be known, which the result -1 says.
        for (const sDataSourceInfo* source : sources) {
            EXPECT_EQ(-1, vmh_getResolvedDS(source, nullptr));
        }
        update(kTemp); // nothing is called for the deleted control
        update(kStepped);
        // The first release has removed the bindings, so a second one finds nothing and reports -1
        // instead of 0.
        EXPECT_EQ(-1, destroyer[r.type](&r, m_parent));
    }
}

// Draw requests of a slider's painter.
std::vector<std::pair<int, SLIDER_SKINFLEX_INFO>>& painted() {
    static std::vector<std::pair<int, SLIDER_SKINFLEX_INFO>> s;
    return s;
}

// Stands in for the skin and draws nothing. The info is copied because the records are read after
// painting has ended; a request without info is stored with zeros.
int recordingPainter(const WIDGET_ITEM_DRAW_INFO* d) {
    SLIDER_SKINFLEX_INFO info{};
    if (d->p != nullptr) {
        info = *static_cast<const SLIDER_SKINFLEX_INFO*>(d->p);
    }
    painted().emplace_back(d->Cmd, info);
    return 0;
}

struct SliderPaint {
    bool thumb = false;
    int numTicks = -1;
    int width = -1;
};

// Leaves the recording painter installed, so the slider does not paint itself after this call.
// Invalidating and GUI_Exec force a paint. The thumb counts as shown if one of the requests was
// for a thumb, while ticks and width come from the last request. A result of -1 means that nothing
// was painted.
SliderPaint paintSlider(GUI_HWIN h) {
    SLIDER_SetSkin(h, recordingPainter);
    painted().clear();
    WM_InvalidateWindow(h);
    GUI_Exec();
    SliderPaint out;
    for (const auto& [cmd, info] : painted()) {
        out.thumb = out.thumb || cmd == WIDGET_ITEM_DRAW_THUMB;
        out.numTicks = info.NumTicks;
        out.width = info.Width;
    }
    return out;
}

// Highest and lowest value the slider accepts.
std::pair<int, int> rangeOf(GUI_HWIN h) {
    // The slider's own clamping reveals its limits: INT_MIN settles on the lowest value and
    // INT_MAX on the highest. The start value is put back afterwards, and the 0 as last argument
    // keeps these writes from notifying the parent.
    const int value = SLIDER_GetValue(h);
    SLIDER_SetValueEx(h, INT_MIN, 0);
    const int low = SLIDER_GetValue(h);
    SLIDER_SetValueEx(h, INT_MAX, 0);
    const int high = SLIDER_GetValue(h);
    SLIDER_SetValueEx(h, value, 0);
    return {low, high};
}

TEST(SliderTicks, CountStepsOfTheRangeWithinThePaintersLimit) {
    struct Case {
        int32_t min, max, step;
        int ticks;
    };
    // The count is the range divided by the step: 30 / 5 gives 6, and step 0 counts as 1, so 0..7
    // gives 7. The full 32-bit range spans 4294967295 units, more than int32_t can hold, and still
    // has to end at the limit. An empty or reversed range gives 0.
    const Case cases[] = {
        {0, 30, 5, 6},
        {0, 200, 0, SLIDER_MAX_TICKS}, // step 0: one per unit, 200 capped
        {INT32_MIN, INT32_MAX, 1, SLIDER_MAX_TICKS},
        {0, 7, 0, 7},
        {10, 0, 1, 0}, // Max below Min
        {5, 5, 1, 0},
        {-100, 100, -10, 0}, // a negative step counts down: none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " step " << c.step);
        EXPECT_EQ(c.ticks, sliderTickCount(c.min, c.max, c.step));
    }
}

class SliderControls : public ValueControlTest {};

TEST_F(SliderControls, TakeRangeValueTicksAndThumbFromTheVariable) {
    struct Case {
        const char* name;
        const tDAP* dap;
        uint8_t permission;
        std::pair<int, int> range;
        int value;
        int ticks;
        bool thumb;
    };
    const Case cases[] = {
        {"stepped", &kStepped, kAllLevels, {0, 30}, 10, 6, true},
        {"step 0", &kStepZero, kAllLevels, {0, 200}, 0, SLIDER_MAX_TICKS, true},
        {"full VMT_DINT",
         &kFullDint,
         kAllLevels,
         {INT32_MIN, INT32_MAX},
         0,
         SLIDER_MAX_TICKS,
         true},
        {"unreadable", &kLevel7, 0, {0, 100}, 0, 100, false},
        {"error value", &kErrorValue, kAllLevels, {0, 100}, 0, 100, false},
        // A text converts to no number: the slider keeps its creation state.
        {"VMT_STRING", &kText, kAllLevels, {0, 100}, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setPermission(c.permission);
        // The list is shared by all cases and tests of the fixture, so leftovers of an earlier one
        // are dropped first.
        notifications().clear();
        const sSliderInfo info{sourceOf(c.dap), 10, 6, 0, 0};
        const sQorWidget slider = row(OBJ_SLIDER, &info);
        GUI_HWIN h = createSlider(&slider, m_parent);
        ASSERT_NE(0, h);
        // The thumb starts shown, so the unreadable and the error case prove that the update hides
        // it. For the text it starts hidden, and an update that converts nothing has to leave it
        // that way.
        SLIDER_ShowThumb(h, c.name == std::string("VMT_STRING") ? 0 : 1);
        update(*c.dap);
        EXPECT_EQ(c.value, SLIDER_GetValue(h));
        EXPECT_EQ(c.range, rangeOf(h));
        const SliderPaint paint = paintSlider(h);
        EXPECT_EQ(c.thumb, paint.thumb);
        if (c.thumb) {
            EXPECT_EQ(c.ticks, paint.numTicks);
        }
        // Checked after the range was probed and the slider painted, so a notification from those
        // steps would fail here too.
        EXPECT_TRUE(notifications().empty()) << "value set without notification";
        EXPECT_EQ(0, deleteSlider(&slider, m_parent));
        WM_DeleteWindow(h);
    }
}

TEST_F(SliderControls, DeriveTheThumbFromTheirThicknessAndShareTheTickSize) {
    struct Case {
        const char* name;
        int w, h, cFlags;
        uint8_t thumbSize, tickSize;
        int width;
    };
    // A given thumb size is used as it is. With 0 the width is the slider's thickness less the
    // tick size: 30 - 6 = 24 for the height of a horizontal slider, 20 - 6 = 14 for the width of a
    // vertical one. 4 - 6 would be negative and is raised to 1.
    const Case cases[] = {
        {"given", 200, 30, 0, 12, 6, 12},
        {"horizontal", 200, 30, 0, 0, 6, 24},
        {"vertical", 20, 200, SLIDER_CF_VERTICAL, 0, 6, 14},
        {"thinner than the ticks", 200, 4, 0, 0, 6, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const sSliderInfo info{sourceOf(&kStepped), c.thumbSize, c.tickSize, 3, 0};
        sQorWidget slider = row(OBJ_SLIDER, &info, 10, 10, c.w, c.h);
        slider.cFlags = c.cFlags;
        GUI_HWIN h = createSlider(&slider, m_parent);
        ASSERT_NE(0, h);
        SLIDER_ShowThumb(h, 1);
        EXPECT_EQ(c.width, paintSlider(h).width);
        WM_DeleteWindow(h);
    }
    const sSliderInfo first{sourceOf(&kStepped), 10, 3, 0, 0};
    const sSliderInfo second{sourceOf(&kStepped), 10, 6, 0, 1};
    const sQorWidget rows[] = {row(OBJ_SLIDER, &first), row(OBJ_SLIDER, &second, 10, 100)};
    ASSERT_NE(0, createSlider(&rows[0], m_parent));
    ASSERT_NE(0, createSlider(&rows[1], m_parent));
    // The flex properties are read without a window handle, so they belong to the skin and not to
    // one slider. After sliders with tick sizes 3 and 6 both property sets hold 6, the value of
    // the one created last.
    for (int set : {SLIDER_SKINFLEX_PI_PRESSED, SLIDER_SKINFLEX_PI_UNPRESSED}) {
        SLIDER_SKINFLEX_PROPS props{};
        SLIDER_GetSkinFlexProps(&props, set);
        EXPECT_EQ(6, props.TickSize);
    }
}

} // namespace
