// Cost of a full busy redraw against a plain copy of the same framebuffer.
// The busy scene reports ratio_to_memcpy: its time per redraw divided by the
// time of one framebuffer memcpy measured in the same run (also when the
// filter selects the scene alone).

#include "BusyScene.h"
#include "GUITestPort.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kFramebufferBytes = static_cast<size_t>(kBusySceneXSize) * kBusySceneYSize * 2;
constexpr int kMemcpyBatches = 9;          // timed batches; their median counts
constexpr int kMemcpyCopiesPerBatch = 250; // copies per batch

using Clock = std::chrono::steady_clock;

void copyFramebuffer(std::vector<U8>& dst, const std::vector<U8>& src) {
    std::memcpy(dst.data(), src.data(), kFramebufferBytes);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
}

// Seconds per framebuffer copy: the median batch, so that one batch slowed by
// other work on the machine does not move the ratio.
double secondsPerMemcpy() {
    std::vector<U8> src(kFramebufferBytes, 0x5A);
    std::vector<U8> dst(kFramebufferBytes);
    copyFramebuffer(dst, src); // warm the caches
    std::array<double, kMemcpyBatches> batches{};
    for (double& seconds : batches) {
        auto start = Clock::now();
        for (int i = 0; i < kMemcpyCopiesPerBatch; ++i) {
            copyFramebuffer(dst, src);
        }
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    }
    std::nth_element(batches.begin(), batches.begin() + kMemcpyBatches / 2, batches.end());
    return batches[kMemcpyBatches / 2] / kMemcpyCopiesPerBatch;
}

void BM_MemcpyFramebuffer_480x272_16bpp(benchmark::State& state) {
    std::vector<U8> src(kFramebufferBytes, 0x5A);
    std::vector<U8> dst(kFramebufferBytes);
    for (auto _ : state) {
        copyFramebuffer(dst, src);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFramebufferBytes));
}

void BM_FullRedrawBusyScene_480x272_16bpp(benchmark::State& state) {
    GUITestPort_Start(GUITestDisplay{GUIDRV_Lin_16_API, LCD_API_ColorConv_M565, kBusySceneXSize,
                                     kBusySceneYSize});
    double sceneSeconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        BusyScene_Draw();
        sceneSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        benchmark::DoNotOptimize(GUITestPort_Framebuffer().data());
    }
    double perScene = sceneSeconds / static_cast<double>(state.iterations());
    state.counters["ratio_to_memcpy"] = perScene / secondsPerMemcpy();
    GUI_Exit();
}

} // namespace

BENCHMARK(BM_MemcpyFramebuffer_480x272_16bpp);
BENCHMARK(BM_FullRedrawBusyScene_480x272_16bpp)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
