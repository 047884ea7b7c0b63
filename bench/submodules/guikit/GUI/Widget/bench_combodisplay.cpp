// One repaint of a 150 x 80 tile with a 24 x 24 bitmap, a header and a value
// that wraps to two lines, per layout, on a 480 x 272 x 16 bpp display.

#include "COMBODISPLAY.h"
#include "ComboTestBitmap.h"
#include "GUITestPort.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ComboDisplayPaint(benchmark::State& state) {
    GUITestPort_Start(GUITestDisplay{GUIDRV_Lin_16_API, LCD_API_ColorConv_M565, 480, 272});
    WM_HWIN h = COMBODISPLAY_CreateEx(10, 10, 150, 80, 0, WM_CF_SHOW, 0, 1);
    COMBODISPLAY_SetAlign(h, static_cast<int>(state.range(0)));
    COMBODISPLAY_SetMaxBitmapDimensions(h, 24, 24);
    COMBODISPLAY_SetBitmap(h, ComboTestBitmap());
    COMBODISPLAY_SetText(h, COMBODISPLAY_HEADER, "Supply air temperature");
    COMBODISPLAY_SetText(h, COMBODISPLAY_FOOTER,
                         "Actual 21.5 \xC2\xB0"
                         "C, set 22.0 \xC2\xB0"
                         "C");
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
