// Test peer around the engine, driven by the interoperability scripts.
//
//   modbus_peer client --port P --framing rtu|ascii --slave N
//     reads one request per line on standard input ("read_registers 0 125",
//     "write_bits 19 10 1,0,1,1,0,0,1,1,1,0", "report_slave_id",
//     "raw 11 03 00 6B 00 03") and prints one JSON line per result:
//     {"rc":125,"errno":0,"data":[...]}
//   modbus_peer server --port P --framing rtu|ascii --slave N --coils 2000
//     --inputs 2000 --registers 2000 --input-registers 2000 [--fail-write A:C]
//     serves plain arrays through the reply hooks (coil i = i mod 3 == 0,
//     discrete input i = i mod 2, holding register i = i, input register
//     i = 10000 + i) and prints each hook call as a JSON line.

#include "modbus.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Defaults for keys left out. A failWriteAddress of -1 matches no ordinary address, so no write is
// made to fail.
struct Options {
    std::string mode;
    std::string port;
    std::string framing = "rtu";
    int slave = 1;
    int coils = 0;
    int inputs = 0;
    int registers = 0;
    int inputRegisters = 0;
    int failWriteAddress = -1;
    int failWriteCode = 0;
};

// What the server's hooks answer from. It is global because the hook signatures carry no pointer
// to user data.
struct Arrays {
    std::vector<uint8_t> coils;
    std::vector<uint8_t> inputs;
    std::vector<uint16_t> registers;
    std::vector<uint16_t> inputRegisters;
    int failWriteAddress = -1;
    int failWriteCode = 0;
};
Arrays g_arrays;

// Takes the mode and then key and value pairs. An unknown key, a missing port or an unknown mode
// or framing gives false, and main prints the usage.
bool parseOptions(int argc, char** argv, Options* o) {
    if (argc < 2) {
        return false;
    }
    o->mode = argv[1];
    for (int i = 2; i + 1 < argc; i += 2) {
        std::string key = argv[i];
        std::string value = argv[i + 1];
        if (key == "--port") {
            o->port = value;
        } else if (key == "--framing") {
            o->framing = value;
        } else if (key == "--slave") {
            o->slave = atoi(value.c_str());
        } else if (key == "--coils") {
            o->coils = atoi(value.c_str());
        } else if (key == "--inputs") {
            o->inputs = atoi(value.c_str());
        } else if (key == "--registers") {
            o->registers = atoi(value.c_str());
        } else if (key == "--input-registers") {
            o->inputRegisters = atoi(value.c_str());
        } else if (key == "--fail-write") {
            // Both numbers are required: "19:4" makes writes to address 19 fail with code 4, while
            // "19" alone is refused.
            if (sscanf(value.c_str(), "%d:%d", &o->failWriteAddress, &o->failWriteCode) != 2) {
                return false;
            }
        } else {
            return false;
        }
    }
    return (o->mode == "client" || o->mode == "server") && !o->port.empty() &&
           (o->framing == "rtu" || o->framing == "ascii");
}

// Splits at commas, so "1,0,1" gives three numbers and an empty text gives none. An item that is
// not a number counts as 0.
std::vector<int> numbers(const std::string& text, int base) {
    std::vector<int> out;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        out.push_back(static_cast<int>(strtol(item.c_str(), nullptr, base)));
    }
    return out;
}

template <typename T> void printResult(int rc, const std::vector<T>& data) {
    // errno is saved before printf can change it, and reported as 0 unless the call failed, since
    // a successful call may leave an old value there.
    int error = rc == -1 ? errno : 0;
    printf("{\"rc\":%d,\"errno\":%d,\"data\":[", rc, error);
    for (size_t i = 0; i < data.size(); i++) {
        printf("%s%d", i ? "," : "", static_cast<int>(data[i]));
    }
    printf("]}\n");
    // Standard output to a pipe is buffered in blocks, so without the flush a script waiting for
    // this answer would hang.
    fflush(stdout);
}

// One request line; false for an unknown command.
bool runRequest(modbus_t* ctx, const std::string& line) {
    std::stringstream in(line);
    std::string cmd;
    in >> cmd;
    int a = 0;
    int n = 0;
    std::vector<uint8_t> bits(MODBUS_MAX_READ_BITS);
    std::vector<uint16_t> regs(MODBUS_MAX_READ_REGISTERS);
    if (cmd == "read_bits" || cmd == "read_input_bits") {
        in >> a >> n;
        int rc = cmd == "read_bits" ? modbus_read_bits(ctx, a, n, bits.data())
                                    : modbus_read_input_bits(ctx, a, n, bits.data());
        // Cut to the elements received; a failure (-1) prints an empty data list.
        bits.resize(rc > 0 ? static_cast<size_t>(rc) : 0);
        printResult(rc, bits);
    } else if (cmd == "read_registers" || cmd == "read_input_registers") {
        in >> a >> n;
        // Room for n registers on top of the usual maximum, so a count beyond that maximum still
        // has a buffer large enough behind it.
        regs.resize(static_cast<size_t>(n > 0 ? n : 0) + MODBUS_MAX_READ_REGISTERS);
        int rc = cmd == "read_registers" ? modbus_read_registers(ctx, a, n, regs.data())
                                         : modbus_read_input_registers(ctx, a, n, regs.data());
        regs.resize(rc > 0 ? static_cast<size_t>(rc) : 0);
        printResult(rc, regs);
    } else if (cmd == "write_bit" || cmd == "write_register") {
        int v = 0;
        in >> a >> v;
        // A register value is cut to 16 bits, so 65537 is sent as 1; a bit value is passed on as
        // it is.
        int rc = cmd == "write_bit" ? modbus_write_bit(ctx, a, v)
                                    : modbus_write_register(ctx, a, static_cast<uint16_t>(v));
        printResult(rc, std::vector<int>{});
    } else if (cmd == "write_bits" || cmd == "write_registers") {
        std::string list;
        in >> a >> n >> list;
        std::vector<int> values = numbers(list, 10);
        // Filled with zeros or cut to n, because the engine is told to take n elements from the
        // buffer. "write_bits 19 10 1,0" therefore sends eight more zeros.
        values.resize(static_cast<size_t>(n > 0 ? n : 0));
        // Bits and registers need different element types, so both forms are made from the same
        // numbers and the command picks one.
        std::vector<uint8_t> b(values.begin(), values.end());
        std::vector<uint16_t> r(values.begin(), values.end());
        int rc = cmd == "write_bits" ? modbus_write_bits(ctx, a, n, b.data())
                                     : modbus_write_registers(ctx, a, n, r.data());
        printResult(rc, std::vector<int>{});
    } else if (cmd == "mask_write_register") {
        // The masks are read as decimal numbers, like the other arguments outside raw.
        int andMask = 0;
        int orMask = 0;
        in >> a >> andMask >> orMask;
        int rc = modbus_mask_write_register(ctx, a, static_cast<uint16_t>(andMask),
                                            static_cast<uint16_t>(orMask));
        printResult(rc, std::vector<int>{});
    } else if (cmd == "write_and_read_registers") {
        std::string list;
        int readAddress = 0;
        int readCount = 0;
        in >> a >> n >> list >> readAddress >> readCount;
        // The write part comes first on the line, then the read part: "14 3 255,255,255 3 6"
        // writes three registers from 14 and reads six from 3.
        std::vector<int> values = numbers(list, 10);
        values.resize(static_cast<size_t>(n > 0 ? n : 0));
        std::vector<uint16_t> r(values.begin(), values.end());
        int rc = modbus_write_and_read_registers(ctx, a, n, r.data(), readAddress, readCount,
                                                 regs.data());
        regs.resize(rc > 0 ? static_cast<size_t>(rc) : 0);
        printResult(rc, regs);
    } else if (cmd == "report_slave_id") {
        std::vector<uint8_t> id(MODBUS_MAX_ADU_LENGTH);
        // The buffer's size goes along as the limit on the bytes stored.
        int rc = modbus_report_slave_id(ctx, static_cast<int>(id.size()), id.data());
        id.resize(rc > 0 ? static_cast<size_t>(rc) : 0);
        printResult(rc, id);
    } else if (cmd == "raw") {
        std::vector<uint8_t> raw;
        std::string byte;
        // Bytes are hexadecimal and start with the slave address; the engine adds the checksum, so
        // the line must not contain one.
        while (in >> byte) {
            raw.push_back(static_cast<uint8_t>(strtol(byte.c_str(), nullptr, 16)));
        }
        int rc = modbus_send_raw_request(ctx, raw.data(), static_cast<int>(raw.size()));
        std::vector<uint8_t> rsp(MODBUS_MAX_ADU_LENGTH);
        // After a failed send no answer will come, so the wait is skipped and rc and errno still
        // describe the send.
        if (rc != -1) {
            rc = modbus_receive_confirmation(ctx, rsp.data());
        }
        rsp.resize(rc > 0 ? static_cast<size_t>(rc) : 0);
        printResult(rc, rsp);
    } else {
        // Nothing has been printed at this point; runClient prints the error line, which keeps one
        // result per request.
        return false;
    }
    return true;
}

// Runs until standard input ends. Blank lines get no answer. A device that does not start to reply
// within a second shows up as a failed result, and the next request is read as usual.
int runClient(modbus_t* ctx) {
    modbus_set_response_timeout(ctx, 1, 0);
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.empty()) {
            continue;
        }
        if (!runRequest(ctx, line)) {
            printf("{\"rc\":-1,\"errno\":%d,\"data\":[],\"error\":\"unknown request\"}\n", EINVAL);
            fflush(stdout);
        }
    }
    return 0;
}

// Adds one element to the reply being built; a result other than 0 refuses the request. The call
// is printed before the range check, so scripts see refused reads too.
int appendElement(int slave, uint8_t* rsp, int* rsppos, int startAddress, int offset, int type) {
    size_t address = static_cast<size_t>(startAddress + offset);
    printf("{\"hook\":\"read\",\"slave\":%d,\"fc\":%d,\"address\":%zu}\n", slave, type, address);
    fflush(stdout);
    if (type == MODBUS_FC_READ_HOLDING_REGISTERS || type == MODBUS_FC_READ_INPUT_REGISTERS) {
        const auto& table =
            type == MODBUS_FC_READ_HOLDING_REGISTERS ? g_arrays.registers : g_arrays.inputRegisters;
        if (address >= table.size()) {
            return 1;
        }
        // High byte first, as Modbus sends registers: input register 1 holds 10001 (0x2711) and
        // goes out as 27 11.
        rsp[(*rsppos)++] = static_cast<uint8_t>(table[address] >> 8);
        rsp[(*rsppos)++] = static_cast<uint8_t>(table[address] & 0xFF);
        return 0;
    }
    // Function codes other than the two register reads end up here, and those other than read
    // coils use the discrete inputs.
    const auto& table = type == MODBUS_FC_READ_COILS ? g_arrays.coils : g_arrays.inputs;
    if (address >= table.size()) {
        return 1;
    }
    // Opens a new byte after eight bits, the first element in its lowest bit. Ten coils take two
    // bytes, the last coil in bit 1 of the second. This needs offsets that count up from 0.
    if (offset % 8 == 0) {
        rsp[(*rsppos)++] = 0;
    }
    if (table[address]) {
        rsp[*rsppos - 1] |= static_cast<uint8_t>(1 << (offset % 8));
    }
    return 0;
}

int writeElement(int slave, int mbAddress, int type, int data) {
    printf("{\"hook\":\"write\",\"slave\":%d,\"fc\":%d,\"address\":%d,\"data\":%d}\n", slave, type,
           mbAddress, data);
    fflush(stdout);
    // Checked before the range and before storing, so the array keeps its old value when a write
    // is made to fail.
    if (mbAddress == g_arrays.failWriteAddress) {
        return g_arrays.failWriteCode;
    }
    size_t address = static_cast<size_t>(mbAddress);
    bool coil = type == MODBUS_FC_WRITE_SINGLE_COIL || type == MODBUS_FC_WRITE_MULTIPLE_COILS;
    // An address past the end of its own table falls through both checks to the exception below.
    // Coils and registers may differ in size, so each is measured against its own table.
    if (coil && address < g_arrays.coils.size()) {
        g_arrays.coils[address] = static_cast<uint8_t>(data);
        return 0;
    }
    if (!coil && address < g_arrays.registers.size()) {
        g_arrays.registers[address] = static_cast<uint16_t>(data);
        return 0;
    }
    return MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS;
}

// Serves until an error it cannot ride out, so there is no successful return. The arrays are
// filled before the hooks are installed, since the hooks read them.
int runServer(modbus_t* ctx, const Options& o) {
    for (int i = 0; i < o.coils; i++) {
        g_arrays.coils.push_back(i % 3 == 0);
    }
    for (int i = 0; i < o.inputs; i++) {
        g_arrays.inputs.push_back(i % 2);
    }
    for (int i = 0; i < o.registers; i++) {
        g_arrays.registers.push_back(static_cast<uint16_t>(i));
    }
    for (int i = 0; i < o.inputRegisters; i++) {
        g_arrays.inputRegisters.push_back(static_cast<uint16_t>(10000 + i));
    }
    g_arrays.failWriteAddress = o.failWriteAddress;
    g_arrays.failWriteCode = o.failWriteCode;
    modbus_reply_hooks_t hooks = {appendElement, writeElement};
    modbus_set_reply_hooks(&hooks);
    // Gets the same sizes as the arrays, so both describe the same address ranges; the values come
    // from the hooks.
    modbus_mapping_t* map = modbus_mapping_new(o.coils, o.inputs, o.registers, o.inputRegisters);
    if (map == nullptr) {
        fprintf(stderr, "modbus_peer: no memory for the mapping\n");
        return 1;
    }
    // Printed once the port is open and the hooks and mapping are in place, so a script can wait
    // for this line before it sends.
    printf("{\"ready\":true}\n");
    fflush(stdout);
    uint8_t req[MODBUS_MAX_ADU_LENGTH];
    for (;;) {
        int rc = modbus_receive(ctx, req);
        // A result of 0 means there is nothing to answer, and the loop goes on listening.
        if (rc > 0) {
            rc = modbus_reply(ctx, req, rc, map);
            printf("{\"reply\":%d,\"errno\":%d}\n", rc, rc == -1 ? errno : 0);
            fflush(stdout);
        } else if (rc == -1 && errno != ETIMEDOUT && errno != EMBBADCRC && errno != EMBBADDATA &&
                   errno != ECONNRESET) {
            // Timeouts, bad checksums, bad data and connection resets are passed over, as the next
            // request may still arrive whole. Other errors end the server.
            fprintf(stderr, "modbus_peer: %s\n", modbus_strerror(errno));
            break;
        }
    }
    modbus_mapping_free(map);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parseOptions(argc, argv, &o)) {
        fprintf(stderr, "usage: modbus_peer client|server --port P --framing rtu|ascii --slave N "
                        "[--coils N --inputs N --registers N --input-registers N "
                        "--fail-write ADDR:CODE]\n");
        // Exit code 2 marks wrong arguments, while 1 marks a port that cannot be opened or a
        // server that stopped.
        return 2;
    }
    modbus_t* ctx = o.framing == "rtu" ? modbus_new_rtu(o.port.c_str(), 19200, 'N', 8, 1)
                                       : modbus_new_ascii(o.port.c_str(), 19200, 'N', 8, 1);
    // The steps run left to right and stop at the first failure, so the errno printed belongs to
    // that step. The slave number is set before the port opens.
    if (ctx == nullptr || modbus_set_slave(ctx, o.slave) == -1 || modbus_connect(ctx) == -1) {
        fprintf(stderr, "modbus_peer: cannot open %s: %s\n", o.port.c_str(), strerror(errno));
        return 1;
    }
    int rc = o.mode == "client" ? runClient(ctx) : runServer(ctx, o);
    modbus_close(ctx);
    modbus_free(ctx);
    return rc;
}
