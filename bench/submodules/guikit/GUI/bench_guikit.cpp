// The kit's full redraw of the busy scene against cairo drawing the same
// content on an RGB565 surface of the same size.
//
// BM_FullRedrawBusyScene_Kit and BM_FullRedrawBusyScene_Cairo time one
// redraw each. The kit's benchmark also reports ratio_to_cairo: batches of
// kit and cairo redraws run alternately, so that both meet the same load on
// the machine, and the median of the batches' ratios counts (kit_ms and
// cairo_ms: the median batch times per redraw).

#include "BusyScene.h"
#include "BusySceneCairo.h"
#include "GUITestPort.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>

namespace {

constexpr int kBatches = 9;         // alternating pairs of batches; their median counts
constexpr int kRedrawsPerBatch = 5; // redraws per batch
constexpr double kMsPerSecond = 1000.0;

using Clock = std::chrono::steady_clock;

void startKit() {
    GUITestPort_Start(GUITestDisplay{GUIDRV_Lin_16_API, LCD_API_ColorConv_M565, kBusySceneXSize,
                                     kBusySceneYSize});
}

void redrawKit() {
    BusyScene_Draw();
    benchmark::DoNotOptimize(GUITestPort_Framebuffer().data());
    benchmark::ClobberMemory();
}

void redrawCairo(BusySceneCairo& cairo) {
    cairo.Draw();
    benchmark::DoNotOptimize(cairo.Pixels());
    benchmark::ClobberMemory();
}

// Seconds per redraw of one batch.
template <typename Redraw> double timeBatch(Redraw redraw) {
    auto start = Clock::now();
    for (int i = 0; i < kRedrawsPerBatch; ++i) {
        redraw();
    }
    return std::chrono::duration<double>(Clock::now() - start).count() / kRedrawsPerBatch;
}

double median(std::array<double, kBatches> values) {
    std::nth_element(values.begin(), values.begin() + kBatches / 2, values.end());
    return values[kBatches / 2];
}

struct Comparison {
    double ratio, kitSeconds, cairoSeconds;
};

Comparison compareWithCairo(BusySceneCairo& cairo) {
    std::array<double, kBatches> kit{}, ref{}, ratio{};
    redrawKit(); // warm the caches and cairo's glyph cache
    redrawCairo(cairo);
    for (int b = 0; b < kBatches; ++b) {
        kit[static_cast<size_t>(b)] = timeBatch(redrawKit);
        ref[static_cast<size_t>(b)] = timeBatch([&] { redrawCairo(cairo); });
        ratio[static_cast<size_t>(b)] = kit[static_cast<size_t>(b)] / ref[static_cast<size_t>(b)];
    }
    return Comparison{median(ratio), median(kit), median(ref)};
}

BusySceneCairo& cairoScene() {
    static BusySceneCairo scene(GUIKIT_IMAGE_DIR);
    return scene;
}

void BM_FullRedrawBusyScene_Kit(benchmark::State& state) {
    BusySceneCairo& cairo = cairoScene();
    if (!cairo.IsReady()) {
        state.SkipWithError("cairo cannot load Lato or the test images");
        return;
    }
    startKit();
    for (auto _ : state) {
        redrawKit();
    }
    Comparison c = compareWithCairo(cairo);
    state.counters["ratio_to_cairo"] = c.ratio;
    state.counters["kit_ms"] = c.kitSeconds * kMsPerSecond;
    state.counters["cairo_ms"] = c.cairoSeconds * kMsPerSecond;
    GUI_Exit();
}

void BM_FullRedrawBusyScene_Cairo(benchmark::State& state) {
    BusySceneCairo& cairo = cairoScene();
    if (!cairo.IsReady()) {
        state.SkipWithError("cairo cannot load Lato or the test images");
        return;
    }
    for (auto _ : state) {
        redrawCairo(cairo);
    }
}

} // namespace

BENCHMARK(BM_FullRedrawBusyScene_Kit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRedrawBusyScene_Cairo)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
