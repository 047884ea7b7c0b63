// Cost of the C interface over the shipped tables: a write that three
// callbacks hear, an unchanged write, a plain read and the text of a
// hotlinked value.

#include <benchmark/benchmark.h>

#include "vmInterface.h"

namespace {

// A VMT_INT with one decimal of the shipped application (the glue task's
// room temperature).
constexpr uint16_t kUnit = 0;
constexpr uint8_t kGroup = 1;
constexpr uint8_t kFunction = 1;
constexpr uint16_t kVariable = 20;

void noOp(const tDAP*, uint8_t, void*) {}
void noOp2(const tDAP*, uint8_t, void*) {}
void noOp3(const tDAP*, uint8_t, void*) {}

// The variable manager comes up once per process, as in the panel.
bool startOnce() {
    static const bool started = [] {
        if (initVM() != 0) {
            return false;
        }
        registerVarchangedCB(noOp);
        registerVarchangedCB(noOp2);
        registerVarchangedCB(noOp3);
        return true;
    }();
    return started;
}

void BM_LocalWriteThreeCallbacks(benchmark::State& state) {
    if (!startOnce()) {
        state.SkipWithError("initVM failed");
        return;
    }
    int16_t value = 0;
    for (auto _ : state) {
        ++value;
        benchmark::DoNotOptimize(setVMValue(kUnit, kGroup, kFunction, kVariable, &value, nullptr));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LocalWriteThreeCallbacks);

void BM_LocalWriteUnchanged(benchmark::State& state) {
    if (!startOnce()) {
        state.SkipWithError("initVM failed");
        return;
    }
    const int16_t value = 215;
    setVMValue(kUnit, kGroup, kFunction, kVariable, &value, nullptr);
    for (auto _ : state) {
        benchmark::DoNotOptimize(setVMValue(kUnit, kGroup, kFunction, kVariable, &value, nullptr));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LocalWriteUnchanged);

void BM_LocalRead(benchmark::State& state) {
    if (!startOnce()) {
        state.SkipWithError("initVM failed");
        return;
    }
    int16_t value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(getVMValue(kUnit, kGroup, kFunction, kVariable, &value));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LocalRead);

void BM_HotlinkedReadAsText(benchmark::State& state) {
    if (!startOnce()) {
        state.SkipWithError("initVM failed");
        return;
    }
    addHotlink(kUnit, kGroup, kFunction, kVariable, nullptr);
    const int16_t value = 215;
    setVMValue(kUnit, kGroup, kFunction, kVariable, &value, nullptr);
    char text[VM_STRING_SIZE];
    for (auto _ : state) {
        benchmark::DoNotOptimize(getVMValueAsString(kUnit, kGroup, kFunction, kVariable, text));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HotlinkedReadAsText);

} // namespace

BENCHMARK_MAIN();
