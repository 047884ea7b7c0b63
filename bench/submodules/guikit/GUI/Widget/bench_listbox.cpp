// The list box with N items: adding them all and painting the box, and
// stepping the selection from the first item to the last. Item positions
// are cached, so both should grow linearly with N.

#include "GUITestPort.h"
#include "LISTBOX.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kXSize = 480;
constexpr int kYSize = 272;

std::vector<std::string> itemTexts(int n) {
    std::vector<std::string> texts;
    for (int i = 0; i < n; i++) {
        texts.push_back("Supply air temperature " + std::to_string(i));
    }
    return texts;
}

WM_HWIN createBox(void) {
    WM_HWIN h = LISTBOX_CreateEx(10, 10, 300, 250, 0, WM_CF_SHOW, 0, 1, nullptr);
    LISTBOX_SetAutoScrollV(h, 1);
    LISTBOX_SetSeparator(h, 1);
    return h;
}

void startDisplay(void) {
    GUITestPort_Start(GUITestDisplay{GUIDRV_Lin_16_API, LCD_API_ColorConv_M565, kXSize, kYSize});
    GUI_Exec();
}

void BM_ListBoxFillAndPaint(benchmark::State& state) {
    startDisplay();
    // Built before the loop, so that formatting the strings is not timed.
    std::vector<std::string> texts = itemTexts(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        WM_HWIN h = createBox();
        for (const std::string& t : texts) {
            LISTBOX_AddString(h, t.c_str());
        }
        // Inside the timed part: one GUI_Exec after all the adds, not one per item.
        GUI_Exec();
        // Deleting the box and repainting what it covered stay off the clock; the GUI_Exec before
        // ResumeTiming keeps that repaint out of the next round's time.
        state.PauseTiming();
        WM_DeleteWindow(h);
        GUI_Exec();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
    GUI_Exit();
}

void BM_ListBoxIncSel(benchmark::State& state) {
    startDisplay();
    int n = static_cast<int>(state.range(0));
    WM_HWIN h = createBox();
    for (const std::string& t : itemTexts(n)) {
        LISTBOX_AddString(h, t.c_str());
    }
    GUI_Exec();
    for (auto _ : state) {
        // Each round goes back to item 0 and then takes n - 1 steps, 99 for n = 100. No GUI_Exec
        // runs in this loop, so the time is for moving the selection, without a GUI_Exec repaint.
        LISTBOX_SetSel(h, 0);
        for (int i = 1; i < n; i++) {
            LISTBOX_IncSel(h);
        }
        benchmark::DoNotOptimize(LISTBOX_GetSel(h));
    }
    // The linear fit asked for by Complexity(benchmark::oN) takes its N from here.
    state.SetComplexityN(n);
    GUI_Exit();
}

} // namespace

BENCHMARK(BM_ListBoxFillAndPaint)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);
BENCHMARK(BM_ListBoxIncSel)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);
BENCHMARK_MAIN();
