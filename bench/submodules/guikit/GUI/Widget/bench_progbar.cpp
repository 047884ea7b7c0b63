// Painting a gauge and a flex bar on a 480 x 272 x 16 bpp display: the air
// gauge (two values, labels, needle) and a horizontal flex bar with its scale.

#include "GUITestPort.h"
#include "ProgbarScene.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kXSize = 480;
constexpr int kYSize = 272;
constexpr int kFlexBarHeight = 24;

void startDisplay() {
    GUITestPort_Start(GUITestDisplay{GUIDRV_Lin_16_API, LCD_API_ColorConv_M565, kXSize, kYSize});
    GUI_Exec();
}

// Repaints the widget until the benchmark has its time.
void repaint(benchmark::State& state, WM_HWIN h) {
    GUI_Exec();
    for (auto _ : state) {
        WM_InvalidateWindow(h);
        GUI_Exec();
    }
    ProgbarScene_Exit();
}

void BM_GaugePaint(benchmark::State& state) {
    startDisplay();
    // The gauge's size is fixed by the scene; the argument names it.
    repaint(state, ProgbarScene_CreateAirGauge(10, 10, 0));
}
BENCHMARK(BM_GaugePaint)->Arg(kAirGaugeSize)->Unit(benchmark::kMicrosecond);

void BM_FlexBarPaint(benchmark::State& state) {
    startDisplay();
    int width = static_cast<int>(state.range(0));
    repaint(state, ProgbarScene_CreateFlexBar(10, 10, width, kFlexBarHeight, 0, 0));
}
BENCHMARK(BM_FlexBarPaint)->Arg(270)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
