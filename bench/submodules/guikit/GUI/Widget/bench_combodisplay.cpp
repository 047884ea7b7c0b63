// One repaint of a 150 x 80 tile with a 24 x 24 bitmap, a header and a value
// that wraps to two lines, per layout, on a 480 x 272 x 16 bpp display.

#include "ComboScene.h"
#include "GUITestPort.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ComboDisplayPaint(benchmark::State& state) {
    GUITestPort_Start(GUITestDisplay{GUIDRV_Lin_16_API, LCD_API_ColorConv_M565, 480, 272});
    WM_HWIN h = ComboScene_CreateTile(10, 10, static_cast<int>(state.range(0)), true);
    GUI_Exec();
    for (auto _ : state) {
        WM_InvalidateWindow(h);
        GUI_Exec();
    }
    GUI_Exit();
}

} // namespace

BENCHMARK(BM_ComboDisplayPaint)->DenseRange(0, 3);
BENCHMARK_MAIN();
