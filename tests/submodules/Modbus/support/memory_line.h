#pragma once

// Test stand-ins for the Modbus engine's surroundings: an in-memory serial
// line that keeps a context's RTU or ASCII framing but reads, writes, flushes
// and waits on scripted byte queues, and drives the engine's clock; a
// recorder of the engine's sleeps; and reply hooks over plain arrays.

#include "modbus-private.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// Everything the stand-ins did, in order ("sleep 500000", "write 8", "rts 1").
std::vector<std::string>& modbusTestEvents();

class MemoryLine {
  public:
    // Takes over the line of ctx (an RTU or ASCII context) until destroyed.
    explicit MemoryLine(modbus_t* ctx);
    ~MemoryLine();
    MemoryLine(const MemoryLine&) = delete;
    MemoryLine& operator=(const MemoryLine&) = delete;

    // Bytes that arrive on the line.
    void feed(const std::vector<uint8_t>& bytes);
    void feed(const std::string& text);
    // The next wait ends in a timeout even if bytes follow; the wait's
    // whole timeout passes on the engine's clock.
    void feedGap();
    // The bytes fed next arrive us after the ones before: a wait shorter
    // than that times out (its whole timeout passes on the engine's clock),
    // a longer one sees them after us.
    void feedSilence(long long us);
    // Time passes on the engine's clock (µs) without a byte on the line.
    void pass(long long us) { now += us; }
    // Bytes still unread (up to the next gap).
    size_t pending() const;
    // Nothing more is scripted: every byte read, every gap and silence over.
    bool drained() const { return m_incoming.empty(); }

    std::vector<uint8_t> sent;  // everything written
    std::vector<long> waits;    // timeouts given to select in µs; -1 = for ever
    std::vector<size_t> reads;  // the length asked of each read
    std::deque<int> sendErrors; // errno of the next writes (0: success)
    int connectResult = 0;      // what connect returns
    long elapsedPerWait = 0;    // µs each wait takes off its timeout
    long long now = 0;          // the engine's clock in µs while the line lives
    int flushes = 0;
    int connects = 0;
    int closes = 0;

  private:
    static MemoryLine* of(modbus_t* ctx);
    static int connect(modbus_t* ctx);
    static void close(modbus_t* ctx);
    static int flush(modbus_t* ctx);
    static int select(modbus_t* ctx, struct timeval* tv, int length_to_read);
    static ssize_t write(modbus_t* ctx, const uint8_t* data, size_t length);
    static ssize_t read(modbus_t* ctx, uint8_t* data, size_t length);
    static long long clock();

    static constexpr int kGap = -1;
    // Entries below kGap are silences of (kGap - entry - 1) µs.
    static bool isSilence(int entry) { return entry < kGap; }
    static long long silenceOf(int entry) { return kGap - 1LL - entry; }
    modbus_t* m_ctx;
    modbus_backend_t m_backend;
    const modbus_backend_t* m_original;
    std::deque<int> m_incoming;
};

// Installs a sleep function that only records ("sleep <µs>") while it lives.
class SleepRecorder {
  public:
    SleepRecorder();
    ~SleepRecorder();
    SleepRecorder(const SleepRecorder&) = delete;
    SleepRecorder& operator=(const SleepRecorder&) = delete;
    std::vector<long> sleeps;
};

// Reply hooks over plain arrays, installed while the object lives. Reads
// answer the array element at address + offset (bits pack into the reply as
// the slave's hook does); writes store into the array.
class FakeHooks {
  public:
    explicit FakeHooks(size_t size = 2000);
    ~FakeHooks();
    FakeHooks(const FakeHooks&) = delete;
    FakeHooks& operator=(const FakeHooks&) = delete;

    std::vector<uint16_t> registers;
    std::vector<uint8_t> bits;
    int failReadAt = -1;            // element index whose read fails
    int failWriteAt = -1;           // address whose write fails ...
    int failWriteCode = 4;          // ... with this result
    std::vector<std::string> calls; // "read 0+3 fc3", "write 5 fc6 =4660"

  private:
    static int append(int slave, uint8_t* rsp, int* rsppos, int startAddress, int offset, int type);
    static int write(int slave, int mbAddress, int type, int data);
};

// Frame helpers: an RTU frame with its CRC, an ASCII frame as wire text.
std::vector<uint8_t> rtuFrame(std::vector<uint8_t> pdu);
std::string asciiFrame(const std::vector<uint8_t>& pdu);
// The engine's byte form of an ASCII frame (':', bytes, LRC, CR, LF).
std::vector<uint8_t> asciiBytes(const std::vector<uint8_t>& pdu);
