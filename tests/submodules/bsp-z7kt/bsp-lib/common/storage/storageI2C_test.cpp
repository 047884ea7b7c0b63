/*
 * Runs the storage layer against a simulated 24Cxx EEPROM, put in place of the real bus through a
 * table of transport functions. STORAGE calls end up in the fake write and write-read functions,
 * which change or read a memory array and record each successful message. The tests then compare
 * those records with the expected page splits, read chunks and addresses. The fixture must install
 * the device and the transport before STORAGE_Init, because initialisation already uses the bus.
 */
#include "i2cTransport.h"
#include "storage.h"

#include "ChildProcess.h"
#include "FakeTicks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kDeviceSize = 8192;
constexpr int kBusFd = 7;

// A 24Cxx EEPROM on a fake bus: its memory and a record of every message.
struct Fake24Cxx {
    struct Message {
        bool read;
        uint8_t busAddress;
        std::vector<uint8_t> address; // the memory address bytes sent first
        size_t payload;               // data bytes written or read
    };
    // Memory starts as 0xFF, the erased state, so STORAGE_Init finds a blank device.
    std::vector<uint8_t> memory = std::vector<uint8_t>(kDeviceSize, 0xFF);
    std::vector<Message> messages;
    size_t addressBytes = 2;
    bool failOpen = false;
    bool failTransfer = false;

    // Two address bytes arrive high byte first, so {0x01, 0xFF} means 0x1FF; with a single byte
    // only the first 256 cells can be reached.
    uint32_t addressOf(const uint8_t* bytes) const {
        return addressBytes == 1 ? bytes[0] : static_cast<uint32_t>(bytes[0] << 8 | bytes[1]);
    }
};

// The transport functions carry no context argument, so they find the current device through this
// pointer, which start() sets before any bus call.
Fake24Cxx* device = nullptr;

int fakeOpen(const char*) { return device->failOpen ? -1 : kBusFd; }

void fakeClose(int) {}

int fakeWrite(int fd, uint8_t busAddress, const uint8_t* data, uint16_t len) {
    if (fd != kBusFd || device->failTransfer) {
        return -1;
    }
    // A write message carries the memory address in front of its data, so the prefix is split off
    // and the payload counts data bytes alone.
    size_t prefix = device->addressBytes;
    device->messages.push_back(
        {false, busAddress, std::vector<uint8_t>(data, data + prefix), len - prefix});
    std::memcpy(device->memory.data() + device->addressOf(data), data + prefix, len - prefix);
    return 0;
}

int fakeWriteRead(int fd, uint8_t busAddress, const uint8_t* out, uint16_t outLen, uint8_t* in,
                  uint16_t inLen) {
    if (fd != kBusFd || device->failTransfer) {
        return -1;
    }
    device->messages.push_back({true, busAddress, std::vector<uint8_t>(out, out + outLen), inLen});
    std::memcpy(in, device->memory.data() + device->addressOf(out), inLen);
    return 0;
}

// The table must outlive its use, since I2C_SetTransport receives its address.
const strI2CTransport kFakeTransport = {fakeOpen, fakeClose, fakeWrite, fakeWriteRead,
                                        nullptr,  nullptr,   nullptr};

const strRegionDefinition kRegions[] = {{0, 0x400, 0x400}};
const strAreaDefinition kAreas[] = {{STORAGE_USER, 0, 0}};

strStorageDefinition i2cStorage(char bit8) {
    return {
        .id = 0,
        .version = 1,
        .type = eStorageTypeI2Cdev,
        .params = {.i2c = {"/dev/i2c-0", 0x50, bit8, 32, kDeviceSize}},
        .swWriteProtect = nullptr,
        .convert = nullptr,
        .regions = kRegions,
        .numberOfRegions = 1,
        .regionsAddressSize = 2,
    };
}

struct ChunkCase {
    char bit8;
    std::vector<std::vector<uint8_t>> addresses;
};

class I2CStorage : public ::testing::Test {
  protected:
    // Call this once per process or test, before touching the storage. Initialising a blank device
    // writes a header, so the recorded messages are cleared at the end and the tests count only
    // their own traffic.
    void start(char bit8) {
        m_device.addressBytes = bit8 != 0 ? 1 : 2;
        device = &m_device;
        I2C_SetTransport(&kFakeTransport);
        m_storage[0] = i2cStorage(bit8);
        m_config = {m_storage, 1, kAreas, 1};
        ASSERT_EQ(0, STORAGE_Init(&m_config));
        m_device.messages.clear();
    }
    void TearDown() override { I2C_SetTransport(nullptr); }
    void writeFortyBytes(const ChunkCase& c);

    FakeTicks m_ticks;
    Fake24Cxx m_device;
    strStorageDefinition m_storage[1];
    strStorageConfig m_config{};
};

TEST_F(I2CStorage, WritesSplitAtPageBoundaries) {
    const ChunkCase cases[] = {
        {0, {{0x00, 0x1E}, {0x00, 0x20}, {0x00, 0x40}}},
        {1, {{0x1E}, {0x20}, {0x40}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.bit8));
        // Each addressing mode gets its own process, so the second STORAGE_Init does not meet the
        // state left by the first.
        ChildResult child = testRunInChild([&] { writeFortyBytes(c); });
        EXPECT_EQ(0, child.status) << child.output;
    }
}

void I2CStorage::writeFortyBytes(const ChunkCase& c) {
    {
        start(c.bit8);
        std::vector<uint8_t> data(40);
        for (size_t i = 0; i < data.size(); ++i) {
            data[i] = static_cast<uint8_t>(i + 1);
        }
        // 0x1E is 30, two bytes short of the first 32-byte page end. The 40 bytes therefore split
        // into 2 up to 0x20, 32 up to 0x40 and a remaining 6.
        ASSERT_EQ(0, STORAGE_Write(0, 0x1E, 40, data.data()));
        const size_t payloads[] = {2, 32, 6};
        ASSERT_EQ(3u, m_device.messages.size());
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_FALSE(m_device.messages[i].read);
            EXPECT_EQ(0x50, m_device.messages[i].busAddress);
            EXPECT_EQ(c.addresses[i], m_device.messages[i].address);
            EXPECT_EQ(payloads[i], m_device.messages[i].payload);
        }
        std::vector<uint8_t> back(40);
        ASSERT_EQ(0, STORAGE_Read(0, 0x1E, 40, back.data()));
        EXPECT_EQ(data, back);
    }
}

TEST_F(I2CStorage, ReadsInChunksOfAtMost255Bytes) {
    start(0);
    std::vector<uint8_t> back(600);
    ASSERT_EQ(0, STORAGE_Read(0, 0x100, 600, back.data()));
    ASSERT_EQ(3u, m_device.messages.size());
    const size_t payloads[] = {255, 255, 90};
    // Each chunk starts where the last one ended: 0x100 + 255 = 0x1FF, and 0x1FF + 255 = 0x2FE,
    // which leaves 600 - 510 = 90 bytes. Reads are not cut at page boundaries.
    const std::vector<uint8_t> addresses[] = {{0x01, 0x00}, {0x01, 0xFF}, {0x02, 0xFE}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(m_device.messages[i].read);
        EXPECT_EQ(payloads[i], m_device.messages[i].payload);
        EXPECT_EQ(addresses[i], m_device.messages[i].address);
    }
}

TEST_F(I2CStorage, BlankDeviceGetsAHeaderAndItsAreaBinds) {
    start(0);
    const uint8_t header[] = {0xEC, 0x11};
    EXPECT_EQ(0, std::memcmp(header, m_device.memory.data(), sizeof(header)));
    // The user area is bound to the region at 0x400, so its offset and size come from that
    // region's definition.
    EXPECT_EQ(0x400u, strStorages[STORAGE_USER].offset);
    EXPECT_EQ(0x400u, strStorages[STORAGE_USER].size);
}

TEST_F(I2CStorage, BusFailuresAreReported) {
    start(0);
    uint8_t byte = 0;
    m_device.failOpen = true;
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    // A failed open returns 1 and a failed transfer 2. The bus layer's message goes to stderr and
    // the storage layer's to stdout, so both streams are captured.
    EXPECT_EQ(1, STORAGE_Write(0, 0, 1, &byte));
    EXPECT_EQ("storage.c: storageI2CWrite: failed 1\n", ::testing::internal::GetCapturedStdout());
    EXPECT_EQ("*** EEPROM: Failed to open /dev/i2c-0 device\n",
              ::testing::internal::GetCapturedStderr());
    // The open must work again, or the read would fail with 1 before it reached the transfer.
    m_device.failOpen = false;
    m_device.failTransfer = true;
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(2, STORAGE_Read(0, 0, 1, &byte));
    EXPECT_EQ("storage.c: storageI2CRead: failed 2\n", ::testing::internal::GetCapturedStdout());
    EXPECT_EQ("* EEPROM: Error accessing SlaveBus device.\n",
              ::testing::internal::GetCapturedStderr());
}

TEST_F(I2CStorage, EraseWritesEveryPage) {
    start(0);
    // Zeros replace the erased content first, otherwise untouched cells would already hold the
    // 0xFF that the check expects.
    m_device.memory.assign(kDeviceSize, 0x00);
    EXPECT_EQ(0, STORAGE_Erase(0));
    EXPECT_EQ(std::vector<uint8_t>(kDeviceSize, 0xFF), m_device.memory);
    // One message per 32-byte page makes 8192 / 32 = 256, which also shows that the erase does no
    // reads.
    EXPECT_EQ(kDeviceSize / 32, m_device.messages.size());
}

} // namespace
