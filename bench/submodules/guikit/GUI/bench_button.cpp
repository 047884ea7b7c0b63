// Repainting flex buttons: BM_RepaintFlexButtons/N invalidates and repaints N
// buttons of 100 x 40 with cut corners and two text lines on the 480 x 272 x
// 16 bpp memory display; the time is per repaint of all N.

#include "BUTTON.h"
#include "GUITestPort.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kXSize = 480, kYSize = 272;
constexpr int kButtonXSize = 100, kButtonYSize = 40;
constexpr int kColumns = 4;
constexpr int kGap = 8;

BUTTON_Handle flexButton(int i) {
    const int x = kGap + (i % kColumns) * (kButtonXSize + kGap);
    const int y = kGap + (i / kColumns) * (kButtonYSize + kGap);
    BUTTON_Handle h = BUTTON_CreateEx(x, y, kButtonXSize, kButtonYSize, 0, WM_CF_SHOW, 0, i + 1);
    BUTTON_SetSkin(h, BUTTON_DrawSkinFlex);
    BUTTON_SKINFLEX_PROPS p;
    BUTTON_GetSkinFlexProps(&p, BUTTON_SKINFLEX_PI_ENABLED);
    p.radius = 4;
    p.shapeLeftTop = p.shapeRightTop = p.shapeLeftBottom = p.shapeRightBottom = 1;
    BUTTON_SetWidgetSkinFlexProps(h, &p, BUTTON_SKINFLEX_PI_ENABLED);
    BUTTON_SetText(h, "Supply fan");
    BUTTON_SetLowerText(h, "Stage 2");
    BUTTON_SetLowerTextHeight(h, 16);
    return h;
}

void BM_RepaintFlexButtons(benchmark::State& state) {
    GUITestPort_Start(GUITestDisplay{GUIDRV_Lin_16_API, LCD_API_ColorConv_M565, kXSize, kYSize});
    std::vector<BUTTON_Handle> buttons;
    for (int i = 0; i < state.range(0); i++) {
        buttons.push_back(flexButton(i));
    }
    GUI_Exec();
    for (auto _ : state) {
        for (BUTTON_Handle h : buttons) {
            WM_InvalidateWindow(h);
        }
        GUI_Exec();
        benchmark::DoNotOptimize(GUITestPort_Framebuffer().data());
        benchmark::ClobberMemory();
    }
    for (BUTTON_Handle h : buttons) {
        WM_DeleteWindow(h);
    }
    GUI_Exit();
}
BENCHMARK(BM_RepaintFlexButtons)->Arg(20)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
