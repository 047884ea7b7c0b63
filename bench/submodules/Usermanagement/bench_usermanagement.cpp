// Cost of checking one password against its stored hash: what a login pays
// per account whose name matches. The target board is slower than a build
// machine, so the hash's cost constants aim at about 50 ms here.

#include "umPassword.h"

#include <benchmark/benchmark.h>

namespace {

void BM_PasswordCheck(benchmark::State& state) {
    char stored[UM_HASHED_SIZE];
    if (umPassword_hash("correct horse", stored, sizeof stored) != 0) {
        state.SkipWithError("hash failed");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(umPassword_matches(stored, "correct horse"));
    }
}
BENCHMARK(BM_PasswordCheck)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
