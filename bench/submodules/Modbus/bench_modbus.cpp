// Cost of the engine's hot paths: the RTU checksum and a whole server turn
// (receive a read of 125 registers, reply) on the in-memory line.

#include "memory_line.h"
#include "modbus-rtu-private.h"
#include "modbus.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Each argument is a frame length in bytes: 8 is the length of a register read request with its
// CRC, 256 the longest RTU frame.
void BM_RtuCrc(benchmark::State& state) {
    std::vector<uint8_t> frame(static_cast<size_t>(state.range(0)), 0x5A);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            _modbus_rtu_crc16(frame.data(), static_cast<uint16_t>(frame.size())));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RtuCrc)->Arg(8)->Arg(256);

void BM_ServerTurn(benchmark::State& state) {
    bool ascii = state.range(0) != 0;
    // The block below ends before modbus_free, so line and hooks are destroyed while ctx still
    // exists.
    modbus_t* ctx = ascii ? modbus_new_ascii("/dev/memory-line", 19200, 'N', 8, 1)
                          : modbus_new_rtu("/dev/memory-line", 19200, 'N', 8, 1);
    {
        MemoryLine line(ctx);
        FakeHooks hooks(200);
        modbus_set_slave(ctx, 1);
        modbus_mapping_t* map = modbus_mapping_new(0, 0, 200, 0);
        // Slave 1 matches modbus_set_slave above. Function 3 from address 0 asks for 125
        // registers, the protocol's maximum, so the reply carries 250 data bytes.
        const std::vector<uint8_t> pdu = {1, 3, 0, 0, 0, 125};
        uint8_t req[MODBUS_MAX_ADU_LENGTH];
        for (auto _ : state) {
            if (ascii) {
                line.feed(asciiFrame(pdu));
            } else {
                line.feed(rtuFrame(pdu));
            }
            int rc = modbus_receive(ctx, req);
            benchmark::DoNotOptimize(modbus_reply(ctx, req, rc, map));
            // Emptied every turn so that neither recording grows with the iteration count.
            line.sent.clear();
            hooks.calls.clear();
        }
        modbus_mapping_free(map);
    }
    modbus_free(ctx);
}
BENCHMARK(BM_ServerTurn)->Arg(0)->Arg(1);

} // namespace
BENCHMARK_MAIN();
