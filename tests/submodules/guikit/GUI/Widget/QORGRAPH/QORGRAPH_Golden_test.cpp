// Reference images of the trend graph, drawn with the class's initial
// colours and GUI_Font6x8 on a 240 x 120 display of 16 bpp and compared
// pixel for pixel with the PNG files under golden/ (GUIKIT_UPDATE_GOLDEN=1
// rewrites them).

#include "GUITestPort.h"
#include "QORGRAPH_Private.h"
#include "WidgetGolden.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int kXSize = 240;
constexpr int kYSize = 120;
constexpr U32 kDay = 1709510400; // 2024-03-04 00:00 UTC
constexpr U32 kHour = 3600;

struct Point {
    U32 time; // seconds after kDay
    I32 value;
};

QORGRAPH_Handle graph(const std::vector<Point>& points) {
    QORGRAPH_Handle h = QORGRAPH_CreateEx(0, 0, kXSize, kYSize, 0, WM_CF_SHOW, 0, 1, 8);
    for (size_t i = 0; i < points.size(); i++) {
        if (i > 0) {
            QORGRAPH_addDatapoint(h);
        }
        QORGRAPH_setTimeOfDp(h, static_cast<U8>(i), kDay + points[i].time);
        QORGRAPH_setValueOfDp(h, static_cast<U8>(i), points[i].value);
    }
    QORGRAPH_setDimensions(h, 30, 3); // left: value labels
    QORGRAPH_setDimensions(h, 20, 2); // bottom: time labels
    QORGRAPH_setDimensions(h, 12, 1); // top: cursor label
    QORGRAPH_setDimensions(h, 16, 4); // right: half the last time label
    return h;
}

void wholeDay(QORGRAPH_Handle h) {
    QORGRAPH_setMinTime(h, kDay);
    QORGRAPH_setMaxTime(h, kDay + 24 * kHour);
}

// Bars with gaps over a grid, time labels every four hours with ticks,
// value labels and the cursor at 13:30 (its label gives way to the time
// labels).
void drawBars() {
    QORGRAPH_Handle h =
        graph({{6 * kHour, 21000}, {8 * kHour, 19000}, {17 * kHour, 22000}, {22 * kHour, 17000}});
    wholeDay(h);
    QORGRAPH_setGraphType(h, QORGRAPH_TYPE_BARS);
    QORGRAPH_setDrawFlags(h, QORGRAPH_DRAW_GAP | QORGRAPH_DRAW_CURSOR_ABOVE | QORGRAPH_DRAW_HGRID |
                                 QORGRAPH_DRAW_VGRID);
    QORGRAPH_setScaleFlags(h, QORGRAPH_SCALE_X_STEPS | QORGRAPH_SCALE_X_TICKS |
                                  QORGRAPH_SCALE_Y_STEPS | QORGRAPH_SCALE_Y_TICKS);
    QORGRAPH_setActTime(h, kDay + 13 * kHour + 1800);
}

// Ramps with the hatch before the first switching time, value texts, the
// active datapoint highlighted and the cursor with its label above.
void drawRamps() {
    QORGRAPH_Handle h =
        graph({{6 * kHour, 21500}, {9 * kHour, 19000}, {16 * kHour, 22000}, {21 * kHour, 18000}});
    wholeDay(h);
    QORGRAPH_setGraphType(h, QORGRAPH_TYPE_RAMPS);
    QORGRAPH_setHighlightMode(h, 1);
    QORGRAPH_setRangeFactor(h, 50, 0);
    QORGRAPH_setDrawFlags(h, QORGRAPH_DRAW_CURSOR_ABOVE | QORGRAPH_DRAW_VALUES);
    QORGRAPH_setDatapointActive(h, 2);
    QORGRAPH_setActTime(h, kDay + 10 * kHour + 1800);
}

// Slopes over an automatic axis from 06:00 to 20:00 with a time and a value label
// at every datapoint; the active datapoint is raised by the offset.
void drawSlopes() {
    QORGRAPH_Handle h = graph({{7 * kHour, 18000},
                               {10 * kHour, 20000},
                               {12 * kHour + 1800, 23000},
                               {15 * kHour, 21000},
                               {17 * kHour + 1800, 19000},
                               {20 * kHour, 22000}});
    QORGRAPH_setDimensions(h, 36, 3); // room for "24.0" and the ticks
    QORGRAPH_setGraphType(h, QORGRAPH_TYPE_SLOPES);
    QORGRAPH_setScaleFlags(h, QORGRAPH_SCALE_X_DPS | QORGRAPH_SCALE_X_TICKS | QORGRAPH_SCALE_Y_DPS |
                                  QORGRAPH_SCALE_Y_TICKS);
    QORGRAPH_setDrawFlags(h, QORGRAPH_DRAW_HGRID);
    QORGRAPH_setOffsetMode(h, 1);
    QORGRAPH_setOffset(h, 1000);
    QORGRAPH_setDatapointActive(h, 2);
    QORGRAPH_setHighlightMode(h, 1);
}

// A day programme of fan stages whose third point is unused: the series ends there, so
// the second bar runs to 24:00 and the later points are not drawn.
void drawDayProgramme() {
    QORGRAPH_Handle h = graph(
        {{6 * kHour, 2000}, {8 * kHour, 1000}, {0, 0}, {17 * kHour, 3000}, {22 * kHour, 1000}});
    wholeDay(h);
    QORGRAPH_Obj* p = QORGRAPH__GetObj(h);
    static_cast<U32*>(GUI_ALLOC_LockH(p->hTime))[2] = QORGRAPH_TIME_ABSENT;
    QORGRAPH_setMinValue(h, 0);
    QORGRAPH_setMaxValue(h, 3000);
    QORGRAPH_setGraphType(h, QORGRAPH_TYPE_BARS);
    QORGRAPH_setDrawFlags(h, QORGRAPH_DRAW_GAP | QORGRAPH_DRAW_VGRID);
    QORGRAPH_setScaleFlags(h, QORGRAPH_SCALE_X_STEPS | QORGRAPH_SCALE_X_TICKS);
}

struct GoldenCase {
    const char* name; // file stem under golden/ and test name
    void (*draw)(void);
};

const GoldenCase kGoldens[] = {
    {"qorgraph_bars", drawBars},
    {"qorgraph_ramps", drawRamps},
    {"qorgraph_slopes", drawSlopes},
    {"qorgraph_dayprogramme", drawDayProgramme},
};

void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

class QorGraphGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(QorGraphGolden, MatchesReferenceImage) {
    const GoldenCase& c = GetParam();
    GUITestPort_SetTime(0);
    ASSERT_EQ(0, WidgetGolden_Start(kXSize, kYSize));
    c.draw();
    std::string message;
    EXPECT_TRUE(WidgetGolden_PaintAndMatch(c.name, &message)) << message;
    GUI_Exit();
}

INSTANTIATE_TEST_SUITE_P(Graphs, QorGraphGolden, ::testing::ValuesIn(kGoldens),
                         WidgetGolden_CaseName());

} // namespace
