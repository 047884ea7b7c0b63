/*
 * Checks the I2C layer against a fake bus that records requests and can be told to fail. The
 * fixture owns the bus and a one-row table: start() hands the row to I2C_Init, drops the requests
 * made while opening and returns the row's status. A test then sets an answer or a fault, calls
 * the layer by id and compares the result with the recorded requests.
 */
#include "FakeI2cBus.h"
#include "i2c.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

// Differs from bus number 2 in row(), so mixing up id and bus would show in the device path.
constexpr uint32_t kId = 3;

strI2CConfig row(uint32_t id = kId) { return {id, "expander", eInterfaceFile, nullptr, {2, 0x21}}; }

class I2CTest : public ::testing::Test {
  protected:
    // Puts an empty table back, because m_config, which I2C_Init was given by address, goes away
    // with the fixture.
    void TearDown() override { I2C_Init(nullptr, 0); }

    // Brings the table up and forgets the requests of the start.
    bsp_err_t start(const strI2CConfig& config) {
        // Copied into the fixture first, so the address given to I2C_Init outlives this call.
        m_config = config;
        EXPECT_EQ(BSP_OK, I2C_Init(&m_config, 1));
        bus.requests.clear();
        // I2C_Init answers BSP_OK even when the row cannot start, so the outcome has to come from
        // the row itself.
        return _strI2CCtx[0].status;
    }

    FakeI2cBus bus;
    strI2CConfig m_config{};
};

TEST_F(I2CTest, EmptyTableAnswersNoId) {
    ASSERT_EQ(BSP_OK, I2C_Init(nullptr, 0));
    uint8_t buffer[2] = {};
    EXPECT_EQ(BSP_ERR_ID, I2C_Read(kId, buffer, 2));
    EXPECT_EQ(BSP_ERR_ID, I2C_ReadRegister(kId, buffer, 1, buffer, 1));
    EXPECT_EQ(BSP_ERR_WRITE, I2C_Write(kId, buffer, 2));
    EXPECT_EQ(BSP_ERR_ARG, I2C_Ioctl(kId, eI2CIoctlNone, nullptr));
    EXPECT_EQ(BSP_ERR_INIT, I2C_GetStatus(kId));
    EXPECT_TRUE(bus.requests.empty());
}

TEST_F(I2CTest, OpensBusAndSelectsAddress) {
    m_config = row();
    ASSERT_EQ(BSP_OK, I2C_Init(&m_config, 1));
    EXPECT_EQ(BSP_OK, I2C_GetStatus(kId));
    ASSERT_EQ(2u, bus.requests.size());
    EXPECT_EQ("/dev/i2c-2", bus.requests[0].device);
    EXPECT_EQ(FakeI2cBus::SELECT, bus.requests[1].kind);
    EXPECT_EQ(0x21, bus.requests[1].address);
}

TEST_F(I2CTest, RefusesRowsThatCannotStart) {
    struct sCase {
        const char* name;
        strI2CConfig config;
        bool failOpen;
        bool failSelect;
    } cases[] = {
        {"id all ones", row(0xFFFFFFFFu), false, false},
        {"bus missing", row(), true, false},
        {"address refused", row(), false, true},
        {"address above 7 bits", {kId, "x", eInterfaceFile, nullptr, {2, 0x80}}, false, false},
        {"not a file row", {kId, "x", eInterfaceI2C, nullptr, {2, 0x21}}, false, false},
    };
    // The first, fourth and fifth rows are refused on a working bus, by their content alone: 0x80
    // is 128, one above the highest 7-bit address.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both faults are set on every pass, so one case's fault does not leak into the next.
        bus.failOpen = c.failOpen;
        bus.failSelect = c.failSelect;
        testing::internal::CaptureStderr();
        EXPECT_EQ(BSP_ERR_INIT, start(c.config));
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(BSP_ERR_INIT, I2C_GetStatus(c.config.id));
        uint8_t buffer[1] = {};
        EXPECT_EQ(BSP_ERR_ID, I2C_Read(c.config.id, buffer, 1));
    }
}

TEST_F(I2CTest, WritesAndReadsExactCounts) {
    ASSERT_EQ(BSP_OK, start(row()));
    const uint8_t data[3] = {1, 2, 3};
    EXPECT_EQ(BSP_OK, I2C_Write(kId, data, 3));
    EXPECT_EQ((Bytes{1, 2, 3}), bus.requests.back().bytes);
    bus.answer = {0x55, 0x66};
    uint8_t in[2] = {};
    EXPECT_EQ(BSP_OK, I2C_Read(kId, in, 2));
    EXPECT_EQ((Bytes{0x55, 0x66}), (Bytes{in[0], in[1]}));

    // A transfer that falls short counts as a failure, and the read reports it with the write code
    // too.
    bus.shortBy = 1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(BSP_ERR_WRITE, I2C_Write(kId, data, 3));
    EXPECT_EQ(BSP_ERR_WRITE, I2C_Read(kId, in, 2));
    EXPECT_NE("", testing::internal::GetCapturedStderr());
}

TEST_F(I2CTest, ReadRegisterWritesRegisterThenReads) {
    ASSERT_EQ(BSP_OK, start(row()));
    bus.answer = {0xAB, 0xCD, 0xEF};
    const uint8_t reg[2] = {0x10, 0x20};
    uint8_t in[3] = {};
    EXPECT_EQ(BSP_OK, I2C_ReadRegister(kId, reg, 2, in, 3));
    // start() cleared the list, so these two are the register write and the read, as separate
    // requests.
    ASSERT_EQ(2u, bus.requests.size());
    EXPECT_EQ(FakeI2cBus::WRITE_BYTES, bus.requests[0].kind);
    EXPECT_EQ((Bytes{0x10, 0x20}), bus.requests[0].bytes);
    EXPECT_EQ(FakeI2cBus::READ_BYTES, bus.requests[1].kind);
    EXPECT_EQ(3, bus.requests[1].readLength);
    EXPECT_EQ(0xEF, in[2]);

    // A register write that fails skips the read.
    bus.requests.clear();
    bus.failTransfer = true;
    testing::internal::CaptureStderr();
    EXPECT_EQ(BSP_ERR_WRITE, I2C_ReadRegister(kId, reg, 2, in, 3));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(1u, bus.requests.size());
}

TEST_F(I2CTest, IoctlIsNotSupported) {
    ASSERT_EQ(BSP_OK, start(row()));
    EXPECT_EQ(BSP_ERR_ARG, I2C_Ioctl(kId, eI2CIoctlNone, nullptr));
}

} // namespace
