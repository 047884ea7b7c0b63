/*
 * Checks how register reads and writes are framed for the I2C link, with FakeI2cBus recording each
 * request and supplying the answer. A message carries the register with its high byte first, then
 * any data, then a checksum over the address and all bytes before it. Buses stay open between
 * requests, so each test closes them at its end to make the next one open its bus anew.
 */
#include "FakeI2cBus.h"
#include "picI2c.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;
using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

const strPicI2cLink kLink = {1, 0x20};
constexpr uint32_t kRegister = 0x01020304;
// 0x20 + 1 + 2 + 3 + 4: address and register bytes.
constexpr uint8_t kRequestSum = 0x2A;

class PicI2cTest : public ::testing::Test {
  protected:
    // Runs before the member bus is destroyed, so the buses are closed while the fake still
    // exists.
    void TearDown() override { picI2c_TestCloseBuses(); }
    FakeI2cBus bus;
};

TEST_F(PicI2cTest, WriteSendsRegisterDataAndChecksum) {
    const uint8_t data[2] = {0xAA, 0xBB};
    EXPECT_EQ(0, picI2c_writeReg(&kLink, kRegister, 2, data));
    ASSERT_EQ(1u, bus.requestsOf(FakeI2cBus::OPEN).size());
    EXPECT_EQ("/dev/i2c-1", bus.requests[0].device);
    auto writes = bus.requestsOf(FakeI2cBus::WRITE_MESSAGE);
    ASSERT_EQ(1u, writes.size());
    EXPECT_EQ(0x20, writes[0].address);
    // 0x2A + 0xAA + 0xBB = 0x18F, of which only the low byte 0x8F is sent.
    EXPECT_EQ((Bytes{0x01, 0x02, 0x03, 0x04, 0xAA, 0xBB, 0x8F}), writes[0].bytes);
}

TEST_F(PicI2cTest, ReadChecksRegisterAnswer) {
    // The answer's checksum carries on from the request's: 0x2A + 0x10 + 0x20 = 0x5A.
    bus.answer = {0x10, 0x20, static_cast<uint8_t>(kRequestSum + 0x30)};
    uint8_t in[2] = {};
    EXPECT_EQ(0, picI2c_readReg(&kLink, kRegister, 2, in));
    auto transfers = bus.requestsOf(FakeI2cBus::WRITE_READ);
    ASSERT_EQ(1u, transfers.size());
    EXPECT_EQ((Bytes{0x01, 0x02, 0x03, 0x04, kRequestSum}), transfers[0].bytes);
    // Two data bytes and the checksum, which is not handed to the caller.
    EXPECT_EQ(3, transfers[0].readLength);
    EXPECT_EQ((Bytes{0x10, 0x20}), (Bytes{in[0], in[1]}));
    // The bus stays open for the next request.
    EXPECT_EQ(0, picI2c_readReg(&kLink, kRegister, 2, in));
    EXPECT_EQ(1u, bus.requestsOf(FakeI2cBus::OPEN).size());
}

TEST_F(PicI2cTest, ReadRefusesWrongChecksum) {
    bus.answer = {0x10, 0x20, static_cast<uint8_t>(kRequestSum + 0x30 + 1)};
    uint8_t in[2] = {0xEE, 0xEE};
    CaptureStdout();
    EXPECT_EQ(-1, picI2c_readReg(&kLink, kRegister, 2, in));
    EXPECT_EQ("Checksum mismatch: expected 5a, got 5b\n10 20 5b ", GetCapturedStdout());
    // The caller's buffer keeps its old content when the checksum is wrong.
    EXPECT_EQ(0xEE, in[0]);
}

TEST_F(PicI2cTest, RefusesBeforeSending) {
    const strPicI2cLink bus5 = {5, 0x20};
    uint8_t data[PIC_I2C_MESSAGE_SIZE] = {};
    // The calls run while this table is filled; the loop only compares their results. A write adds
    // 4 register bytes and 1 checksum, so SIZE - 4 data bytes are one too many. A read adds the
    // checksum, so SIZE bytes are too many as well.
    struct sCase {
        const char* name;
        int result;
    } cases[] = {
        {"write on bus 5", picI2c_writeReg(&bus5, kRegister, 1, data)},
        {"read on bus 5", picI2c_readReg(&bus5, kRegister, 1, data)},
        {"write too long", picI2c_writeReg(&kLink, kRegister, PIC_I2C_MESSAGE_SIZE - 4, data)},
        {"read too long", picI2c_readReg(&kLink, kRegister, PIC_I2C_MESSAGE_SIZE, data)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(-1, c.result);
    }
    // Not even an open was recorded: bus number and length are checked first.
    EXPECT_TRUE(bus.requests.empty());
    // The longest write that fits goes out.
    EXPECT_EQ(0, picI2c_writeReg(&kLink, kRegister, PIC_I2C_MESSAGE_SIZE - 5, data));
    EXPECT_EQ(PIC_I2C_MESSAGE_SIZE, bus.requestsOf(FakeI2cBus::WRITE_MESSAGE)[0].bytes.size());
}

TEST_F(PicI2cTest, ReportsFailedTransferAndBus) {
    bus.failTransfer = true;
    const uint8_t data[1] = {7};
    CaptureStderr();
    EXPECT_EQ(-1, picI2c_writeReg(&kLink, kRegister, 1, data));
    EXPECT_EQ("transaction with device 20 (i2c-1) failed.: Input/output error\n",
              GetCapturedStderr());

    // With the bus still open, the next write would not open it again and failOpen would have no
    // effect.
    picI2c_TestCloseBuses();
    bus.failOpen = true;
    EXPECT_EQ(-1, picI2c_writeReg(&kLink, kRegister, 1, data));
    // The one message is the failed transfer from above; the write that could not open its bus
    // added none.
    EXPECT_TRUE(bus.requestsOf(FakeI2cBus::WRITE_MESSAGE).size() == 1u);
}

TEST_F(PicI2cTest, ExecuteTakesOnlyWriteOrWriteThenRead) {
    uint8_t buffer[2] = {};
    // A lone read message has no register write before it and must be refused without any
    // transfer.
    i2c_msg readOnly[1] = {{0x20, I2C_M_RD, 2, buffer}};
    i2c_rdwr_ioctl_data request = {readOnly, 1};
    CaptureStderr();
    EXPECT_EQ(-1, executeI2CRDWR(&kLink, &request));
    GetCapturedStderr();
    EXPECT_TRUE(bus.requestsOf(FakeI2cBus::WRITE_MESSAGE).empty());
    EXPECT_TRUE(bus.requestsOf(FakeI2cBus::WRITE_READ).empty());
}

} // namespace
