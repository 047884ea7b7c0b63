// Tiles per second of a ribbon over the whole shipped function 1/0: each
// round empties the strip, lets the load timer fire (on a tick of this
// program's own) and then delivers value notifications of the function's
// first N variables in reverse definition order, so that each new tile
// shifts every later one.

#include "GUI.h"
#include "WM.h"
#include "posixOs.h"
#include "qorUIMain.h"
#include "ribbonFactory.h"
#include "showScreen.h"
#include "uiLoaders.h"
#include "vmDefLookup.h"
#include "vmInterface.h"
#include "vmlang.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int32_t kRibbonId = 8224;
constexpr uint16_t kSelectionSv = 24; // holds 1/0 as shipped
constexpr uint8_t kGroup = 1;
constexpr uint8_t kFunction = 0;
constexpr uint8_t kEnglish = 1;

portTickType g_tick = 0;
portTickType benchNow() { return g_tick; }
void benchSleep(portTickType ms) { g_tick += ms; }

// Four tiles of 100 px visible, buttons of 40 px, no icons.
sRibbonInfo makeOptions() {
    sRibbonInfo options{};
    options.svID = kSelectionSv;
    options.dgId = RIBBON_ALL_VARIABLES;
    options.shownEntries = 4;
    options.buttonWidth = 40;
    return options;
}

const sRibbonInfo kOptions = makeOptions();

sQorWidget makeRow() {
    sQorWidget row{};
    row.type = OBJ_RIBBON;
    row.xSize = 480;
    row.ySize = 96;
    row.wFlags = WM_CF_SHOW;
    row.ID = kRibbonId;
    row.data = &kOptions;
    return row;
}

const sQorWidget kRow = makeRow();

bool startOnce() {
    static const bool started = [] {
        if (initVM() != 0) {
            return false;
        }
        vmLang_installHooks();
        return lang_SetLang(kEnglish) == 0 && loadUIDef(&Application) == 0;
    }();
    return started;
}

// The variable ids of 1/0 in definition order, the first count of them.
std::vector<uint16_t> firstVariables(int count) {
    std::vector<uint16_t> ids;
    const FunctionGroupCfg* function = getFunctionGroupCfg(0, kGroup, kFunction);
    for (int i = 0; function != nullptr && i < count && i < function->nrOfDatapoints; i++) {
        ids.push_back(getDataCfgByIndexFromFunc(function, static_cast<uint16_t>(i))->ID);
    }
    return ids;
}

void BM_RibbonAddTiles(benchmark::State& state) {
    if (!startOnce()) {
        state.SkipWithError("start failed");
        return;
    }
    const std::vector<uint16_t> ids = firstVariables(static_cast<int>(state.range(0)));
    posixOs_setTimeSource(benchNow, benchSleep);
    GUI_Init();
    (void)loadSkin(0);
    activeScreen = WM_CreateWindow(0, 0, 480, 272, WM_CF_SHOW, nullptr, 0);
    const GUI_HWIN ribbon = createRibbon(&kRow, activeScreen);
    for (auto _ : state) {
        state.PauseTiming();
        setRibbonSelection(kRibbonId, 0, kGroup, kFunction);
        g_tick += RIBBON_LOAD_DELAY_MS + RIBBON_SHOW_DELAY_MS;
        (void)GUI_Exec();
        state.ResumeTiming();
        for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
            tDAP dap{0, kGroup, kFunction, *it};
            ribbonVMCallback(&dap, 1, const_cast<sQorWidget*>(&kRow));
        }
    }
    // The tiles of the last round, in the strip's inner window.
    int tiles = 0;
    for (GUI_HWIN h = WM_GetFirstChild(WM_GetFirstChild(WM_GetFirstChild(ribbon))); h != 0;
         h = WM_GetNextSibling(h)) {
        tiles++;
    }
    state.counters["tiles"] = tiles;
    state.counters["tiles_per_second"] = benchmark::Counter(
        static_cast<double>(state.iterations() * static_cast<int64_t>(ids.size())),
        benchmark::Counter::kIsRate);
    (void)deleteRibbon(&kRow, activeScreen);
    WM_DeleteWindow(ribbon);
    WM_DeleteWindow(activeScreen);
    activeScreen = 0;
    GUI_Exit();
    posixOs_setTimeSource(nullptr, nullptr);
}
BENCHMARK(BM_RibbonAddTiles)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
