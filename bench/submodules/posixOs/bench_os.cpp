#include "posixOs.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// One send and one receive (wait 0) of an item of range(0) bytes on one thread.
void BM_QueueSendReceive(benchmark::State& state) {
    const auto itemSize = static_cast<unsigned long>(state.range(0));
    xQueueHandle queue = posixOs_queue_create(1, itemSize, 0);
    std::vector<unsigned char> item(itemSize, 0x5A);
    std::vector<unsigned char> buffer(itemSize);
    for (auto _ : state) {
        posixOs_queue_send(queue, item.data(), 0, queueSEND_TO_BACK);
        benchmark::DoNotOptimize(posixOs_queue_receive(queue, buffer.data(), 0, 0));
    }
    posixOs_queue_delete(queue);
}
BENCHMARK(BM_QueueSendReceive)->Arg(12)->Arg(20);

// An uncontended lock and unlock of a lock of the given type.
void BM_MutexLockUnlock(benchmark::State& state, unsigned long type) {
    std::unique_ptr<posixOS_MutexSemaphore> lock(posixOs_mutex_create(type));
    for (auto _ : state) {
        benchmark::DoNotOptimize(posixOs_mutex_lock(lock.get(), portMAX_DELAY));
        posixOs_mutex_unlock(lock.get());
    }
}
BENCHMARK_CAPTURE(BM_MutexLockUnlock, plain, queueQUEUE_TYPE_MUTEX);
BENCHMARK_CAPTURE(BM_MutexLockUnlock, recursive, queueQUEUE_TYPE_RECURSIVE_MUTEX);

} // namespace

BENCHMARK_MAIN();
