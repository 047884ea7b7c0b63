// The engine's cost per touch and the hotlink manager's cost per value
// update: a list of ten no-op actions, and one update reaching 100 of 1000
// registered sources over the shipped alarm variables.

#include "UIaction.h"
#include "hotlinkHelper.h"
#include "vmInterface.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

int noOp(const void*, int, const sQorWidget*, WM_MESSAGE*, void**, GUI_HWIN) { return 0; }

void BM_ExecCAsTenEntries(benchmark::State& state) {
    static clickActionFp table[CA_NUM_ACTIONS][CA_NUM_STEPS] = {};
    for (auto& row : table) {
        for (auto& cell : row) {
            cell = noOp;
        }
    }
    std::vector<sClickInfo> entries(10, sClickInfo{0, 0, nullptr});
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            execCAsWithTable(table, 10, entries.data(), CA_CALL_NO_TOUCH, nullptr, 0, nullptr, 0));
    }
}
BENCHMARK(BM_ExecCAsTenEntries);

int g_reached = 0;

void countCall(uint8_t, tDAP*, DataInfo*, GUI_HWIN, const void*, void*, const sDataSourceInfo*) {
    g_reached++;
}

// 1000 one-element sources: 100 on the alarm summary (0, 90, 0, 0), the
// others spread over the three alarm classes.
void BM_ManagedDispatch(benchmark::State& state) {
    constexpr int kSources = 1000;
    constexpr int kReached = 100;
    constexpr uint16_t kAlarmClasses = 3;
    // The variable manager comes up once per process, as in the panel.
    static const bool started = initVM() == 0;
    if (!started) {
        state.SkipWithError("initVM failed");
        return;
    }
    std::vector<tDAP> daps(kSources);
    std::vector<sDataSourceInfo> sources(kSources);
    std::vector<void*> callbacks;
    for (int i = 0; i < kSources; i++) {
        const uint16_t var = i < kReached ? 0 : static_cast<uint16_t>(1 + i % kAlarmClasses);
        daps[i] = tDAP{0, 90, 0, var};
        sources[i] = sDataSourceInfo{0, 1, 65535, &daps[i]};
        callbacks.push_back(vmh_registerManagedCallback(&sources[i], countCall, nullptr,
                                                        static_cast<GUI_HWIN>(i + 1), nullptr));
    }
    tDAP summary{0, 90, 0, 0};
    DataInfo info{};
    for (auto _ : state) {
        g_reached = 0;
        vmh_managedCallback(0, &summary, &info);
        benchmark::DoNotOptimize(g_reached);
    }
    state.counters["reached"] = g_reached;
    for (void* cb : callbacks) {
        vmh_unregisterManagedCallback(cb);
    }
}
BENCHMARK(BM_ManagedDispatch);

} // namespace

BENCHMARK_MAIN();
