// The skin lookups that every control makes on every repaint-relevant
// change: one bound check and one array indexing each, nothing allocated.

#include "skinHelper.h"
#include "uiLoaders.h"

#include <benchmark/benchmark.h>

namespace {

// Ids 0..99 of the shipped skin 0, the upper ones beyond its tables.
constexpr int kIds = 100;

void BM_ColorLookup(benchmark::State& state) {
    loadSkin(0);
    int id = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(getSkinFontColorFp(static_cast<FontColorId>(id), WIDGET_PRESSED));
        id = (id + 1) % kIds;
    }
}
BENCHMARK(BM_ColorLookup);

void BM_BitmapLookup(benchmark::State& state) {
    loadSkin(0);
    int id = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(getSkinBitmapFp(static_cast<BitmapID>(id), WIDGET_ACTIVE));
        id = (id + 1) % kIds;
    }
}
BENCHMARK(BM_BitmapLookup);

} // namespace

BENCHMARK_MAIN();
