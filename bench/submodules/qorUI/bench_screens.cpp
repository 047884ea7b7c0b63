// Screen switches per second: showScreen between two screens of 46 rows of
// the test controls each (buttons, texts, plain windows), the kit run until
// idle after each switch. The two screens are this source's own definition,
// handed to the UI through its definition pointer.

#include "GUI.h"
#include "TestControls.h"
#include "WM.h"
#include "qorUIMain.h"
#include "showScreen.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

constexpr int kRows = 46;
constexpr int kColumns = 6;
constexpr int kCellWidth = 80;
constexpr int kCellHeight = 34;
constexpr uint8_t kFirst = 1;
constexpr uint8_t kSecond = 2;

// 46 rows on a grid: buttons, texts and plain windows in turn.
std::array<sQorWidget, kRows> makeRows(int32_t firstId) {
    std::array<sQorWidget, kRows> rows{};
    const eWidgetType kinds[] = {OBJ_BUTTON, OBJ_TEXT, OBJ_BMP};
    for (int i = 0; i < kRows; ++i) {
        sQorWidget& row = rows[static_cast<size_t>(i)];
        row.type = kinds[i % 3];
        row.xPos = static_cast<int16_t>((i % kColumns) * kCellWidth);
        row.yPos = static_cast<int16_t>((i / kColumns) * kCellHeight);
        row.xSize = kCellWidth - 2;
        row.ySize = kCellHeight - 2;
        row.ID = firstId + i;
    }
    return rows;
}

const std::array<sQorWidget, kRows> kFirstRows = makeRows(8192);
const std::array<sQorWidget, kRows> kSecondRows = makeRows(8300);

const sQorScreen kScreens[] = {
    {0, kFirst, 0, 0, kRows, 0, kFirstRows.data(), nullptr, nullptr},
    {0, kSecond, 0, 0, kRows, 0, kSecondRows.data(), nullptr, nullptr},
};

sQorApp makeApp() {
    sQorApp app{};
    app.appDVersion = QOR_UI_DATA_VERSION;
    app.numOfScreens = 2;
    app.appDefaultScreen = kFirst;
    app.screens = kScreens;
    return app;
}

const sQorApp kApp = makeApp();

void BM_ScreenSwitch(benchmark::State& state) {
    GUI_Init();
    Application = &kApp;
    showScreen(kFirst);
    uint8_t next = kSecond;
    for (auto _ : state) {
        showScreen(next);
        (void)GUI_Exec();
        next = next == kFirst ? kSecond : kFirst;
        testControlLog().clear();
    }
    state.counters["screens_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    (void)deleteOldScreen();
    Application = nullptr;
    GUI_Exit();
}
BENCHMARK(BM_ScreenSwitch);

} // namespace

BENCHMARK_MAIN();
