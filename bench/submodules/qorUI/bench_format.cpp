// Cost of the value texts over the shipped tables: a number with lowered
// fraction and raised unit, and a date and time by template.

#include <benchmark/benchmark.h>

#include "vmInterface.h"
#include "vmUiHelper.h"
#include "vmlang.h"

namespace {

// A VMT_INT with one decimal and a unit of the shipped application (the glue
// task's room temperature).
constexpr uint16_t kUnit = 0;
constexpr uint8_t kGroup = 1;
constexpr uint8_t kFunction = 1;
constexpr uint16_t kVariable = 20;
constexpr uint8_t kEnglish = 1;

// The variable manager and the texts come up once per process, as in the panel.
bool startOnce() {
    static const bool started = [] {
        if (initVM() != 0) {
            return false;
        }
        vmLang_installHooks();
        const int16_t value = 215;
        (void)setVMValueSized(kUnit, kGroup, kFunction, kVariable, &value, sizeof value, nullptr);
        return lang_SetLang(kEnglish) == 0;
    }();
    return started;
}

void BM_FormatValueWithUnit(benchmark::State& state) {
    if (!startOnce()) {
        state.SkipWithError("start failed");
        return;
    }
    char text[UI_VALUE_TEXT_SIZE];
    for (auto _ : state) {
        int result = ui_getVMValueAsStringEx(kUnit, kGroup, kFunction, kVariable, text, 0, 1, 0, -1,
                                             1, 1, 0, nullptr);
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_FormatValueWithUnit);

void BM_TimeTemplate(benchmark::State& state) {
    if (!startOnce()) {
        state.SkipWithError("start failed");
        return;
    }
    const uint32_t value = 1615125909; // 2021-03-07 14:05:09
    char text[UI_VALUE_TEXT_SIZE];
    for (auto _ : state) {
        int result =
            convertTimeDateToString(&value, VMT_DT, "#D.#M.#Y #H:#I:#S", text, sizeof text);
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_TimeTemplate);

} // namespace

BENCHMARK_MAIN();
