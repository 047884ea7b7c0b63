// Fuzzes the reply to a decoded request: byte 0 picks the framing (bit 0) and
// the slave, bytes 1-2 the mapping, the rest is the request, in a heap copy
// of exactly its length so that any read beyond the frame is caught.

#include "fuzz_common.h"

#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) {
        return 0;
    }
    fuzz::Control c = fuzz::controlOf(data[0]);
    FakeHooks hooks(512);
    hooks.failReadAt = data[1] & 0x3F;
    hooks.failWriteAt = data[2];
    fuzz::Line l((data[0] & 0x01) != 0, c, nullptr, 0);
    modbus_mapping_t* map = fuzz::mappingOf(data[1], data[2]);
    size_t length = size - 3;
    auto req = std::make_unique<uint8_t[]>(length);
    memcpy(req.get(), data + 3, length);
    modbus_reply(l.ctx, req.get(), static_cast<int>(length), map);
    modbus_mapping_free(map);
    return 0;
}
