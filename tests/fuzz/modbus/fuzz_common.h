#pragma once

// Shared set-up of the engine's fuzz targets: a context on the in-memory
// line, fake reply hooks, no sleeping.

#include "memory_line.h"
#include "modbus.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace fuzz {

// Settings taken from an input's first byte.
struct Control {
    bool confirmation; // receive answers to requests instead of requests
    int recovery;      // modbus_error_recovery_mode bits
    int slave;         // 0..31
};

inline Control controlOf(uint8_t byte) {
    Control c;
    c.confirmation = (byte & 0x01) != 0;
    c.recovery = ((byte & 0x02) ? MODBUS_ERROR_RECOVERY_LINK : 0) |
                 ((byte & 0x04) ? MODBUS_ERROR_RECOVERY_PROTOCOL : 0);
    c.slave = byte >> 3;
    return c;
}

inline void noSleep(long) {}

// A context of the given framing on an in-memory line holding the bytes.
struct Line {
    modbus_t* ctx;
    std::unique_ptr<MemoryLine> line;

    Line(bool ascii, const Control& c, const uint8_t* data, size_t size) {
        modbus_set_sleep_function(noSleep);
        ctx = ascii ? modbus_new_ascii("/dev/fuzz-line", 19200, 'N', 8, 1)
                    : modbus_new_rtu("/dev/fuzz-line", 19200, 'N', 8, 1);
        line = std::make_unique<MemoryLine>(ctx);
        modbus_set_slave(ctx, c.slave);
        modbus_set_error_recovery(ctx, static_cast<modbus_error_recovery_mode>(c.recovery));
        line->feed(std::vector<uint8_t>(data, data + size));
    }
    ~Line() {
        line.reset();
        modbus_free(ctx);
    }
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;
};

// A mapping whose sizes come from two input bytes.
inline modbus_mapping_t* mappingOf(uint8_t a, uint8_t b) {
    return modbus_mapping_new_start_address(a & 0x0F, (a >> 4) * 16u, 0, a, b & 0x07, b, 0, b >> 2);
}

// Receives every frame on the line; requests are answered.
inline void serve(Line& l, modbus_mapping_t* map) {
    uint8_t req[MODBUS_MAX_ADU_LENGTH];
    // Each receive consumes at least one byte: the bound only guards the loop.
    for (int round = 0; round < 2 * MODBUS_MAX_ADU_LENGTH; round++) {
        int rc = modbus_receive(l.ctx, req);
        if (rc > 0) {
            modbus_reply(l.ctx, req, rc, map);
        } else if (rc == -1 && l.line->pending() == 0) {
            break;
        }
    }
}

// Sends one request chosen by selector and checks whatever answers it.
inline void ask(Line& l, uint8_t selector) {
    uint16_t regs[MODBUS_MAX_READ_REGISTERS];
    uint8_t bits[MODBUS_MAX_READ_BITS];
    uint16_t src[MODBUS_MAX_WRITE_REGISTERS] = {};
    uint8_t id[MODBUS_MAX_ADU_LENGTH];
    int nb = (selector >> 3) + 1;
    switch (selector & 0x07) {
    case 0:
        modbus_read_registers(l.ctx, 0, nb, regs);
        break;
    case 1:
        modbus_read_input_bits(l.ctx, 3, nb * 50, bits);
        break;
    case 2:
        modbus_write_registers(l.ctx, 1, nb, src);
        break;
    case 3:
        modbus_write_bits(l.ctx, 1, nb * 9, bits);
        break;
    case 4:
        modbus_report_slave_id(l.ctx, static_cast<int>(sizeof id), id);
        break;
    case 5:
        modbus_write_and_read_registers(l.ctx, 0, nb, src, 0, nb, regs);
        break;
    case 6:
        modbus_mask_write_register(l.ctx, 0, 0xF0F0, 0x0F0F);
        break;
    default:
        modbus_write_bit(l.ctx, 5, 1);
        break;
    }
}

// The receive targets: byte 0 control, byte 1 request selector, bytes 2-3 the
// mapping, the rest arrives on the line.
inline int receiveTarget(bool ascii, const uint8_t* data, size_t size) {
    if (size < 4) {
        return 0;
    }
    Control c = controlOf(data[0]);
    FakeHooks hooks(512);
    hooks.failReadAt = data[1] & 0x3F;
    hooks.failWriteAt = data[2];
    Line l(ascii, c, data + 4, size - 4);
    if (c.confirmation) {
        while (l.line->pending() > 0) {
            size_t before = l.line->pending();
            ask(l, data[1]);
            if (l.line->pending() == before) {
                break;
            }
        }
    } else {
        modbus_mapping_t* map = mappingOf(data[2], data[3]);
        serve(l, map);
        modbus_mapping_free(map);
    }
    return 0;
}

} // namespace fuzz
