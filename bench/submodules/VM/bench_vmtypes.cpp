/*
 * Times the conversion of typed values to text and of text back to values. Two shared helpers hold
 * the timed loops, and each benchmark only supplies a type, a sample and the formatting arguments.
 * Results are kept from being optimised away but not checked, so a conversion that fails would
 * still be timed.
 */
#include "vmTypes.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

void valueToText(benchmark::State& state, VariableType type, const void* value, uint8_t decimals,
                 uint8_t grouped) {
    char text[VM_STRING_SIZE];
    for (auto _ : state) {
        benchmark::DoNotOptimize(convertValuePtrToCharPtr(text, sizeof(text), value, type, 1,
                                                          decimals, 0, decimals, grouped));
        // The text is never read here, so this makes the compiler treat the buffer writes as
        // needed.
        benchmark::ClobberMemory();
    }
}

void textToValue(benchmark::State& state, VariableType type, const char* text, uint8_t decimals) {
    // Eight bytes, enough and suitably aligned for the 16-bit and 32-bit results requested below.
    uint64_t value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(convertCharPtrToValuePtr(&value, text, type, 1, decimals));
        benchmark::ClobberMemory();
    }
}

void BM_ValueToText_int_1dec(benchmark::State& state) {
    // With one decimal the stored integer counts tenths: -215 stands for -21.5.
    const int16_t value = -215;
    valueToText(state, VMT_INT, &value, 1, 0);
}

void BM_ValueToText_dword_grouped(benchmark::State& state) {
    const uint32_t value = 1234567890;
    valueToText(state, VMT_DWORD, &value, 0, 1);
}

void BM_ValueToText_lint(benchmark::State& state) {
    const int64_t value = -1234567890123456789;
    valueToText(state, VMT_LINT, &value, 0, 0);
}

void BM_TextToValue_int_1dec(benchmark::State& state) { textToValue(state, VMT_INT, "-21,5", 1); }

void BM_TextToValue_dword(benchmark::State& state) {
    textToValue(state, VMT_DWORD, "1234567890", 0);
}

void BM_TextToValue_ipv4(benchmark::State& state) {
    textToValue(state, VMT_IPV4, "192.168.1.10", 0);
}

} // namespace

BENCHMARK(BM_ValueToText_int_1dec)->Name("BM_ValueToText/int_1dec");
BENCHMARK(BM_ValueToText_dword_grouped)->Name("BM_ValueToText/dword_grouped");
BENCHMARK(BM_ValueToText_lint)->Name("BM_ValueToText/lint");
BENCHMARK(BM_TextToValue_int_1dec)->Name("BM_TextToValue/int_1dec");
BENCHMARK(BM_TextToValue_dword)->Name("BM_TextToValue/dword");
BENCHMARK(BM_TextToValue_ipv4)->Name("BM_TextToValue/ipv4");

BENCHMARK_MAIN();
