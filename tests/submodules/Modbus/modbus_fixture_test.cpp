// The master on a test map with the row kinds the shipped map lacks, against
// an engine server on the other end of the panel's serial line.

#include "modbus_main.h"
#include "panel_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t kFg = 5;
constexpr tDAP var(uint16_t id) { return tDAP{0, kFg, 0, id}; }
int g_taskTag = 0;
const xTaskHandle kTask = reinterpret_cast<xTaskHandle>(&g_taskTag);
// coil 0, discrete 0, two holding blocks, three inputs, the idle step.
constexpr int kStepsPerPass = 6;

uint64_t readWide(uint16_t id) {
    uint64_t value = 0;
    EXPECT_EQ(0, getVMValueSized(0, kFg, 0, id, &value, sizeof value));
    return value;
}

std::string readText(uint16_t id) {
    char text[VM_STRING_SIZE] = {};
    EXPECT_EQ(0, getVMValue(0, kFg, 0, id, text));
    return text;
}

void writeText(uint16_t id, const char* text) {
    char value[VM_STRING_SIZE] = {};
    strncpy(value, text, sizeof value - 1);
    ASSERT_EQ(0, setVMValue(0, kFg, 0, id, value, nullptr));
}

class FixtureMaster : public ::testing::Test {
  protected:
    FixtureMaster() {
        vm_testReset();
        // A value the three-register row must keep (set before the master
        // listens, so it is no change to write back).
        EXPECT_EQ(0, testWriteNumber(var(112), 99));
    }
    void SetUp() override {
        ASSERT_EQ(1, readModbusTaskGeneralConfig(&data, -1));
        ASSERT_EQ(1, readModbusTaskProtocolConfig(&data, nullptr, -1));
        ASSERT_EQ(0, modbusMasterStart(kTask, &data));
    }
    void TearDown() override { modbusMasterEnd(&data); }
    std::vector<std::string> pass(int steps = kStepsPerPass) {
        while (posixOs_queue_get_num_messages(data.roleData.m.queue) > 0) {
            EXPECT_EQ(0, modbusMasterHandleNextCommand(kTask, &data, 25));
        }
        peer.clearRequests();
        for (int i = 0; i < steps; ++i) {
            EXPECT_EQ(0, processNext(kTask, &data));
        }
        return peer.requests();
    }
    void setRegisters(size_t first, std::initializer_list<uint16_t> values) {
        std::copy(values.begin(), values.end(), peer.hooks.registers.begin() + first);
    }

    PanelLine line;
    PeerServer peer{line};
    sModbusTaskData data = {};
};

TEST_F(FixtureMaster, ReadsEveryRowKind) {
    setRegisters(0, {1, 2, 1, 2, 1, 2, 3, 4, 1, 2, 3, 4, 7, 7, 7, 11, 22, 33, 1224});
    setRegisters(100, {0x4142, 0x4300});            // "ABC", two bytes per register
    setRegisters(110, {'M', 0xC3, 0xBC, 'l', 'l'}); // "Müll" in UTF-8, one byte each
    setRegisters(120, {0xC3A9, 0x0000});            // "é" in UTF-8, two bytes each
    const uint8_t kBits[12] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    std::copy(std::begin(kBits), std::end(kBits), peer.hooks.bits.begin());
    std::vector<std::string> requests = pass();
    EXPECT_EQ((std::vector<std::string>{"1 0 12", "2 0 12", "3 0 19", "3 20 10", "4 100 30"}),
              requests);
    EXPECT_EQ(65538u, testReadNumber(var(100)));
    EXPECT_EQ(131073u, testReadNumber(var(102)));
    EXPECT_EQ(0x0001000200030004u, readWide(104));
    EXPECT_EQ(0x0004000300020001u, readWide(108));
    EXPECT_EQ(99u, testReadNumber(var(112))); // three registers are never transferred
    EXPECT_EQ(11u, testReadNumber(var(115)));
    EXPECT_EQ("", readText(116));                    // a number row over a text is skipped ...
    EXPECT_EQ(33u, testReadNumber(var(117)));        // ... and the rows after it still decode
    EXPECT_EQ(977616000u, testReadNumber(var(118))); // 24 December 2000
    EXPECT_EQ("ABC", readText(200));
    EXPECT_EQ("M\xfcll", readText(210));
    EXPECT_EQ("\xe9", readText(220));
    EXPECT_EQ(0x801u, testReadNumber(var(300)));      // 12 bits in a word: N
    EXPECT_EQ(0x801u * 16, testReadNumber(var(400))); // in a double word: N * 16
}

TEST_F(FixtureMaster, WritesEveryRowKindItCanEncode) {
    pass();
    ASSERT_EQ(0, testWriteNumber(var(102), 0x00010002));
    ASSERT_EQ(0, testWriteNumber(var(112), 5));
    writeText(116, "x");
    writeText(130, "M\xfc");
    ASSERT_EQ(0, testWriteNumber(var(300), 0x801));
    // Each write and each row that cannot be sent takes a step of its own.
    std::vector<std::string> requests = pass(2 * kStepsPerPass);
    for (const char* write : {"16 2 2", "16 20 10", "15 0 12"}) {
        EXPECT_EQ(1, std::count(requests.begin(), requests.end(), write)) << write;
    }
    EXPECT_EQ(0, std::count(requests.begin(), requests.end(), "16 12 3"));
    EXPECT_EQ(0, std::count(requests.begin(), requests.end(), "16 16 1"));
    EXPECT_EQ(2, peer.hooks.registers[2]); // inverse order: low word first
    EXPECT_EQ(1, peer.hooks.registers[3]);
    EXPECT_EQ((std::vector<uint16_t>{'M', 0xC3, 0xBC, 0}),
              std::vector<uint16_t>(peer.hooks.registers.begin() + 20,
                                    peer.hooks.registers.begin() + 24));
    EXPECT_EQ(1, peer.hooks.bits[0]);
    EXPECT_EQ(1, peer.hooks.bits[11]);
}

} // namespace
