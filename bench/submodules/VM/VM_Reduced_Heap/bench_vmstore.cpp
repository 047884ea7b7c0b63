// Speed of the definition searches and the raw store on the shipped tables.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "vmDefLookup.h"
#include "vmLocalStore.h"
#include "vmTypes.h"

namespace {

struct Dap {
    uint8_t group;
    uint8_t function;
    uint16_t variable;
};

// Every local variable of the shipped definition, in table order.
std::vector<Dap> allLocalDaps() {
    // Only unit 0 is walked. The ids from the tables are collected, not the loop positions,
    // because getDataCfg is called with ids.
    std::vector<Dap> daps;
    const UnitCfg& unit = UnitConfigArray[0];
    for (unsigned g = 0; g < unit.nrOfFunctionGroups; g++) {
        const DeviceCfg& group = unit.pDeviceCfg[g];
        for (unsigned f = 0; f < group.nrOfFunctions; f++) {
            const FunctionGroupCfg& function = group.pFunctionGroupCfg[f];
            for (unsigned v = 0; v < function.nrOfDatapoints; v++) {
                daps.push_back({group.functiongroupId, function.functionId,
                                function.pFunctionCfg[v].dataCfg.ID});
            }
        }
    }
    return daps;
}

void BM_GetDataCfgEveryVariable(benchmark::State& state) {
    std::vector<Dap> daps = allLocalDaps();
    for (auto _ : state) {
        // One iteration looks up the whole list, which was built before timing began. Items
        // processed is therefore iterations times list size, and the reported rate is per lookup.
        for (const Dap& dap : daps) {
            benchmark::DoNotOptimize(getDataCfg(0, dap.group, dap.function, dap.variable));
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * daps.size()));
}
BENCHMARK(BM_GetDataCfgEveryVariable);

void BM_InitLocalDaps(benchmark::State& state) {
    for (auto _ : state) {
        initLocalDaps();
    }
}
BENCHMARK(BM_InitLocalDaps);

void BM_SetValueText(benchmark::State& state) {
    char cell[VM_STRING_SIZE] = {};
    const char* texts[] = {"supply air temperature", "extract air temperature"};
    unsigned n = 0;
    for (auto _ : state) {
        // n & 1 picks texts 0, 1, 0, 1 and so on, so a call never writes the text the previous one
        // stored. With a single text every call after the first would be an unchanged write.
        // Wrapping of n keeps the alternation.
        benchmark::DoNotOptimize(setValue(texts[n++ & 1], cell, VMT_STRING, 1));
    }
}
BENCHMARK(BM_SetValueText);

} // namespace

BENCHMARK_MAIN();
