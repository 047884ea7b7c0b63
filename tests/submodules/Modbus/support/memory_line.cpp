/*
 * Puts a scripted queue beneath a Modbus context, so the engine's framing code runs while bytes,
 * gaps and silences come from the test. Constructing a line swaps in a changed copy of the
 * context's backend plus read and write functions; these static callbacks find their object
 * through a registry keyed by context. A wait consumes the markers at the front of the queue and
 * moves the fake clock, and a read then takes the bytes up to the next marker. Line callbacks and
 * recorded sleeps add to one shared event list, so tests can check their order across objects. The
 * reply hooks keep a call list of their own.
 */
#include "memory_line.h"

#include "modbus-rtu-private.h"
#include "modbus-serial-private.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>

namespace {

// A descriptor number that marks the in-memory line as open.
constexpr int kOpenLine = 1000;

// The callbacks receive just the context pointer, so this map is how they get back to the object.
// As a function-local static it is built on first use.
std::map<modbus_t*, MemoryLine*>& lines() {
    static std::map<modbus_t*, MemoryLine*> registry;
    return registry;
}

FakeHooks* g_fakeHooks = nullptr;
// The line whose time the engine's clock shows: the last one made.
MemoryLine* g_clockLine = nullptr;
SleepRecorder* g_sleepRecorder = nullptr;

// A null timeout becomes -1, the mark for waiting for ever; 1 s and 500000 µs become 1500000.
long micros(const struct timeval* tv) {
    return tv == nullptr ? -1 : static_cast<long>(tv->tv_sec) * 1000000 + tv->tv_usec;
}

} // namespace

std::vector<std::string>& modbusTestEvents() {
    static std::vector<std::string> events;
    return events;
}

// Copying the backend keeps the framing entries that are not overridden below. The original
// pointer is saved here because the body replaces it.
MemoryLine::MemoryLine(modbus_t* ctx)
    : m_ctx(ctx), m_backend(*ctx->backend), m_original(ctx->backend) {
    static const modbus_serial_io_t io = {MemoryLine::write, MemoryLine::read};
    m_backend.connect = MemoryLine::connect;
    m_backend.close = MemoryLine::close;
    m_backend.flush = MemoryLine::flush;
    m_backend.select = MemoryLine::select;
    ctx->backend = &m_backend;
    _modbus_serial_set_io(ctx, &io);
    lines()[ctx] = this;
    ctx->s = kOpenLine;
    g_clockLine = this;
    _modbus_set_clock(MemoryLine::clock);
}

long long MemoryLine::clock() { return g_clockLine != nullptr ? g_clockLine->now : 0; }

MemoryLine::~MemoryLine() {
    lines().erase(m_ctx);
    // With several lines alive, destroying an older one must leave the newest one's clock
    // installed.
    if (g_clockLine == this) {
        g_clockLine = nullptr;
        _modbus_set_clock(nullptr);
    }
    // This writes to the context, so the context must outlive the line.
    m_ctx->backend = m_original;
    _modbus_serial_set_io(m_ctx, nullptr);
    m_ctx->s = -1;
}

// A context without a living line makes at() throw std::out_of_range.
MemoryLine* MemoryLine::of(modbus_t* ctx) { return lines().at(ctx); }

void MemoryLine::feed(const std::vector<uint8_t>& bytes) {
    m_incoming.insert(m_incoming.end(), bytes.begin(), bytes.end());
}

void MemoryLine::feed(const std::string& text) {
    for (char c : text) {
        // Without the cast a signed char such as 0xFF would be stored as -1 and read as a gap.
        m_incoming.push_back(static_cast<uint8_t>(c));
    }
}

void MemoryLine::feedGap() { m_incoming.push_back(kGap); }

void MemoryLine::feedSilence(long long us) {
    // A silence of 1000 µs is stored as -1002, and silenceOf gives -1 - 1 + 1002 = 1000 back. Zero
    // gives -2, still distinct from a gap. The entry is an int, so us must stay below about 2147
    // seconds.
    m_incoming.push_back(static_cast<int>(kGap - 1 - us));
}

size_t MemoryLine::pending() const {
    size_t n = 0;
    while (n < m_incoming.size() && m_incoming[n] >= 0) {
        n++;
    }
    return n;
}

int MemoryLine::connect(modbus_t* ctx) {
    MemoryLine* line = of(ctx);
    line->connects++;
    modbusTestEvents().push_back("connect");
    if (line->connectResult == 0) {
        ctx->s = kOpenLine;
    }
    return line->connectResult;
}

void MemoryLine::close(modbus_t* ctx) {
    of(ctx)->closes++;
    modbusTestEvents().push_back("close");
    ctx->s = -1;
}

int MemoryLine::flush(modbus_t* ctx) {
    MemoryLine* line = of(ctx);
    line->flushes++;
    modbusTestEvents().push_back("flush");
    // Bytes behind a gap or silence have not arrived yet in the script, so a flush leaves them.
    size_t n = line->pending();
    line->m_incoming.erase(line->m_incoming.begin(), line->m_incoming.begin() + n);
    return static_cast<int>(n);
}

int MemoryLine::select(modbus_t* ctx, struct timeval* tv, int /*length_to_read*/) {
    MemoryLine* line = of(ctx);
    // Recorded before the closed check, so refused waits are listed too.
    line->waits.push_back(micros(tv));
    if (ctx->s == -1) {
        errno = EBADF; // closed, as the terminal's wait reports it
        return -1;
    }
    long waited = 0; // of a silence at the front, within the wait
    // Silences in a row add up. With a 500 µs timeout and 800 µs of silence, the clock moves 500,
    // 300 stay queued and the wait times out; the next 500 µs wait passes those 300 and has 200
    // left. A silence exactly as long as the timeout still lets the bytes behind it through.
    while (!line->m_incoming.empty() && isSilence(line->m_incoming.front())) {
        long long silence = silenceOf(line->m_incoming.front());
        if (tv != nullptr && silence > micros(tv) - waited) {
            long rest = micros(tv) - waited;
            line->m_incoming.front() = static_cast<int>(kGap - 1 - (silence - rest));
            line->now += rest;
            errno = ETIMEDOUT;
            return -1;
        }
        line->m_incoming.pop_front();
        line->now += silence;
        waited += static_cast<long>(silence);
    }
    // The caller's timeout is reduced to what is left, as Linux select does. The loop above leaves
    // tv untouched, so micros(tv) is still the full timeout here.
    if (waited > 0 && tv != nullptr) {
        long left = micros(tv) - waited;
        tv->tv_sec = left / 1000000;
        tv->tv_usec = left % 1000000;
    }
    if (line->m_incoming.empty() || line->m_incoming.front() == kGap) {
        if (!line->m_incoming.empty()) {
            line->m_incoming.pop_front();
        }
        // tv holds just the remainder by now, so a 300 µs silence within a 500 µs wait adds 300
        // and then 200. A wait without a timeout returns at once here instead of blocking the
        // test.
        line->now += tv != nullptr ? micros(tv) : 0;
        errno = ETIMEDOUT;
        return -1;
    }
    if (tv != nullptr) {
        line->now += line->elapsedPerWait;
        long left = micros(tv) - line->elapsedPerWait;
        left = left < 0 ? 0 : left;
        tv->tv_sec = left / 1000000;
        tv->tv_usec = left % 1000000;
    }
    return 1;
}

ssize_t MemoryLine::write(modbus_t* ctx, const uint8_t* data, size_t length) {
    MemoryLine* line = of(ctx);
    // One entry is used up per write, zeros included: {0, EIO} lets the first write pass and fails
    // the second. A failed write adds nothing to sent.
    if (!line->sendErrors.empty()) {
        int error = line->sendErrors.front();
        line->sendErrors.pop_front();
        if (error != 0) {
            modbusTestEvents().push_back("write failed");
            errno = error;
            return -1;
        }
    }
    line->sent.insert(line->sent.end(), data, data + length);
    modbusTestEvents().push_back("write " + std::to_string(length));
    return static_cast<ssize_t>(length);
}

ssize_t MemoryLine::read(modbus_t* ctx, uint8_t* data, size_t length) {
    MemoryLine* line = of(ctx);
    line->reads.push_back(length);
    size_t n = 0;
    // Stops at a marker without removing it, so a read may return fewer bytes than asked, even 0;
    // the next select deals with the marker.
    while (n < length && !line->m_incoming.empty() && line->m_incoming.front() >= 0) {
        data[n++] = static_cast<uint8_t>(line->m_incoming.front());
        line->m_incoming.pop_front();
    }
    return static_cast<ssize_t>(n);
}

SleepRecorder::SleepRecorder() {
    g_sleepRecorder = this;
    modbus_set_sleep_function([](long usec) {
        modbusTestEvents().push_back("sleep " + std::to_string(usec));
        if (g_sleepRecorder != nullptr) {
            g_sleepRecorder->sleeps.push_back(usec);
        }
    });
}

SleepRecorder::~SleepRecorder() {
    g_sleepRecorder = nullptr;
    modbus_set_sleep_function(nullptr);
}

// Both arrays get the same size because the hooks check an address against registers alone, even
// for bits.
FakeHooks::FakeHooks(size_t size) : registers(size, 0), bits(size, 0) {
    g_fakeHooks = this;
    modbus_reply_hooks_t hooks = {FakeHooks::append, FakeHooks::write};
    modbus_set_reply_hooks(&hooks);
}

FakeHooks::~FakeHooks() {
    g_fakeHooks = nullptr;
    modbus_set_reply_hooks(nullptr);
}

int FakeHooks::append(int /*slave*/, uint8_t* rsp, int* rsppos, int startAddress, int offset,
                      int type) {
    FakeHooks* h = g_fakeHooks;
    h->calls.push_back("read " + std::to_string(startAddress) + "+" + std::to_string(offset) +
                       " fc" + std::to_string(type));
    // A negative sum turns into a huge size_t and fails the range check. failReadAt is compared
    // with the offset, so with 2 a read starting at 100 fails at element 102.
    size_t address = static_cast<size_t>(startAddress + offset);
    if (offset == h->failReadAt || address >= h->registers.size()) {
        return 1;
    }
    if (type == 3 || type == 4) {
        rsp[(*rsppos)++] = static_cast<uint8_t>(h->registers[address] >> 8);
        rsp[(*rsppos)++] = static_cast<uint8_t>(h->registers[address] & 0xFF);
    } else if (type == 1 || type == 2) {
        // A new reply byte starts at offsets 0, 8, 16 and so on, so offsets must come in order
        // from 0. Offset 9 sets bit 1 of the second byte.
        if (offset % 8 == 0) {
            rsp[(*rsppos)++] = 0;
        }
        if (h->bits[address]) {
            rsp[*rsppos - 1] |= static_cast<uint8_t>(1 << (offset % 8));
        }
    }
    return 0;
}

int FakeHooks::write(int /*slave*/, int mbAddress, int type, int data) {
    FakeHooks* h = g_fakeHooks;
    h->calls.push_back("write " + std::to_string(mbAddress) + " fc" + std::to_string(type) + " =" +
                       std::to_string(data));
    size_t address = static_cast<size_t>(mbAddress);
    // Tested before the range, so an address outside the arrays can fail with the chosen code too.
    if (mbAddress == h->failWriteAt) {
        return h->failWriteCode;
    }
    if (address >= h->registers.size()) {
        return 2;
    }
    if (type == 5 || type == 15) {
        h->bits[address] = static_cast<uint8_t>(data);
    } else {
        h->registers[address] = static_cast<uint16_t>(data);
    }
    return 0;
}

std::vector<uint8_t> rtuFrame(std::vector<uint8_t> pdu) {
    uint16_t crc = _modbus_rtu_crc16(pdu.data(), static_cast<uint16_t>(pdu.size()));
    // The low byte goes first: a CRC of 0x0A84 is sent as 84 0A.
    pdu.push_back(static_cast<uint8_t>(crc & 0xFF));
    pdu.push_back(static_cast<uint8_t>(crc >> 8));
    return pdu;
}

namespace {
// The two's complement of the byte sum: 11 03 00 6B 00 03 (hex) adds up to 0x82, which gives 0x7E.
uint8_t lrcOf(const std::vector<uint8_t>& pdu) {
    unsigned sum = 0;
    for (uint8_t b : pdu) {
        sum += b;
    }
    return static_cast<uint8_t>(-sum);
}
} // namespace

std::string asciiFrame(const std::vector<uint8_t>& pdu) {
    std::string text = ":";
    char digits[3];
    for (uint8_t b : pdu) {
        snprintf(digits, sizeof digits, "%02X", b);
        text += digits;
    }
    snprintf(digits, sizeof digits, "%02X", lrcOf(pdu));
    return text + digits + "\r\n";
}

std::vector<uint8_t> asciiBytes(const std::vector<uint8_t>& pdu) {
    // Sized first: growing a one-element vector by insert trips a false
    // array-bounds warning of the optimiser.
    std::vector<uint8_t> bytes(pdu.size() + 1);
    bytes[0] = ':';
    std::copy(pdu.begin(), pdu.end(), bytes.begin() + 1);
    // The check byte covers the pdu alone, without the colon already in bytes.
    bytes.push_back(lrcOf(pdu));
    bytes.push_back('\r');
    bytes.push_back('\n');
    return bytes;
}
