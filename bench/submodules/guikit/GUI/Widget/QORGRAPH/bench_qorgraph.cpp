// How long a trend graph takes to paint: bars over both grids,
// time and value labels with ticks and the cursor, on a 240 x 120 display
// of 16 bpp, with N datapoints spread over one day. Axes and segments are
// computed anew in every paint, as on the panel.

#include "GUITestPort.h"
#include "QORGRAPH.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kXSize = 240;
constexpr int kYSize = 120;
constexpr U32 kDay = 1709510400; // 2024-03-04 00:00 UTC
constexpr U32 kDaySeconds = 86400;

QORGRAPH_Handle busyGraph(int numDataPoints) {
    QORGRAPH_Handle h = QORGRAPH_CreateEx(0, 0, kXSize, kYSize, 0, WM_CF_SHOW, 0, 1,
                                          static_cast<U8>(numDataPoints));
    for (int i = 0; i < numDataPoints; i++) {
        if (i > 0) {
            QORGRAPH_addDatapoint(h);
        }
        auto dp = static_cast<U8>(i);
        QORGRAPH_setTimeOfDp(h, dp, kDay + static_cast<U32>(i) * (kDaySeconds / numDataPoints));
        QORGRAPH_setValueOfDp(h, dp, 18000 + (i * 1370) % 6000);
    }
    QORGRAPH_setMinTime(h, kDay);
    QORGRAPH_setMaxTime(h, kDay + kDaySeconds);
    QORGRAPH_setDimensions(h, 30, 3);
    QORGRAPH_setDimensions(h, 20, 2);
    QORGRAPH_setDimensions(h, 12, 1);
    QORGRAPH_setDimensions(h, 16, 4);
    QORGRAPH_setGraphType(h, QORGRAPH_TYPE_BARS);
    QORGRAPH_setDrawFlags(h,
                          QORGRAPH_DRAW_CURSOR_ABOVE | QORGRAPH_DRAW_HGRID | QORGRAPH_DRAW_VGRID);
    QORGRAPH_setScaleFlags(h, QORGRAPH_SCALE_X_STEPS | QORGRAPH_SCALE_X_TICKS |
                                  QORGRAPH_SCALE_Y_STEPS | QORGRAPH_SCALE_Y_TICKS);
    QORGRAPH_setActTime(h, kDay + kDaySeconds / 2);
    return h;
}

void BM_QorGraphPaint(benchmark::State& state) {
    GUITestPort_Start(GUITestDisplay{GUIDRV_Lin_16_API, LCD_API_ColorConv_M565, kXSize, kYSize});
    QORGRAPH_Handle h = busyGraph(static_cast<int>(state.range(0)));
    GUI_Exec();
    for (auto _ : state) {
        WM_InvalidateWindow(h);
        GUI_Exec();
    }
    GUI_Exit();
}
BENCHMARK(BM_QorGraphPaint)->Arg(8)->Arg(255)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
