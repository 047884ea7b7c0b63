/*
 * Drives the LM90 temperature driver through both of its interfaces: hwmon files under a simulated
 * board root and I2C registers behind a fake bus. The fixture brings a row up with LM90_Init,
 * moves a fake clock by one second per LM90_Loop step and then reads the result in tenths of a
 * degree. A reading exists once a step has run, so LM90_Read before that answers BSP_ERR_NOVALUE.
 * The failure cases call the port layer directly, because its counters and state are visible
 * there.
 */
#include "lm90.h"

#include "BoardRoot.h"
#include "FakeLm90Bus.h"
#include "FakeTicks.h"
#include "SensorFiles.h"

#include <gtest/gtest.h>

namespace {

constexpr strI2CDefinition kAt4c = {0, 0x4C};
constexpr strI2CDefinition kAt4d = {0, 0x4D};
constexpr uint8_t kStatus = 0x02;
constexpr uint8_t kRemoteHigh = 0x01;
constexpr uint8_t kRemoteLow = 0x10;

// The row names the 4c folder as its first choice; alternate may be null, which leaves the driver
// without a second folder to try.
strSensorDefinition fileRow(eSensorType type, const char* alternate) {
    return {type == eSensorTypeLM90External ? SENSOR_LM90_EXT : SENSOR_LM90_INT,
            "LM90",
            type,
            eInterfaceFile,
            kLm90Folder4c,
            alternate,
            nullptr};
}

strSensorDefinition i2cRow(const strI2CDefinition* at) {
    return {SENSOR_LM90_EXT, "LM90Ext", eSensorTypeLM90External, eInterfaceI2C, at,
            nullptr,         nullptr};
}

// m_ctx holds the context that step(), read() and TearDown work on. It is null in tests that use
// only the port layer, and TearDown then passes null to LM90_TestRelease.
class LM90Driver : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(m_root.path().empty());
        useBoardRoot(m_root.path());
    }
    void TearDown() override { LM90_TestRelease(m_ctx); }
    // Keeps the context in m_ctx for the later steps and the release. After a failed bring-up the
    // result can be null, which is why callers assert on it before going on.
    strLM90ctx* init(const strSensorDefinition& def) {
        void* ctx = nullptr;
        EXPECT_EQ(BSP_OK, LM90_Init(&def, &ctx));
        m_ctx = static_cast<strLM90ctx*>(ctx);
        return m_ctx;
    }
    // One step a second later.
    void step() {
        m_ticks.advance(1000);
        LM90_Loop(m_ctx);
    }
    tTEMP read(bsp_err_t expected = BSP_OK) {
        tTEMP value = 0;
        EXPECT_EQ(expected, LM90_Read(m_ctx, BSP_SENSOR_TYPE_TEMP, &value));
        return value;
    }
    FakeTicks m_ticks{1000};
    TestBoardRoot m_root;
    strLM90ctx* m_ctx = nullptr;
};

TEST_F(LM90Driver, HwmonChannelsReadTheirFiles) {
    const struct {
        eSensorType type;
        tTEMP tenths;
    } cases[] = {{eSensorTypeLM90External, 254}, {eSensorTypeLM90Internal, 313}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        strLM90ctx* ctx = init(fileRow(c.type, nullptr));
        ASSERT_NE(nullptr, ctx);
        // No step has run yet, so there is no filtered value, while the raw request below already
        // gets the temperature.
        read(BSP_ERR_NOVALUE);
        tTEMP raw = 0;
        EXPECT_EQ(BSP_OK, LM90_Ioctl(ctx, eSensorIoctlGetRawTemperature, &raw));
        EXPECT_EQ(c.tenths, raw);
        step();
        EXPECT_EQ(c.tenths, read());
        // Two contexts are made in one test, so the first is released here; clearing m_ctx keeps
        // TearDown from releasing the last one twice.
        LM90_TestRelease(ctx);
        m_ctx = nullptr;
    }
}

// Follows one value through the offsets. Raw 254 plus the production offset 15 gives 269; the
// compensation 9 is subtracted before the filter, and the user offset -20 is added when the value
// is read, giving 240.
TEST_F(LM90Driver, OffsetsAndFilter) {
    strLM90ctx* ctx = init(fileRow(eSensorTypeLM90External, nullptr));
    ASSERT_NE(nullptr, ctx);
    ctx->productionOffsetTemperature = 15;
    tTEMP value = 0;
    EXPECT_EQ(BSP_OK, LM90_Ioctl(ctx, eSensorIoctlGetRawTemperatureWithProductionOffset, &value));
    EXPECT_EQ(269, value);
    tTEMP compensation = 9;
    EXPECT_EQ(BSP_OK, LM90_Ioctl(ctx, eSensorIoctlSetCompensationOffset, &compensation));
    tTEMP user = -20;
    EXPECT_EQ(BSP_OK, LM90_Ioctl(ctx, eSensorIoctlSetUserOffset, &user));
    step();
    EXPECT_EQ(269 - 9 - 20, read());
    // 60 s time constant: a 6 K step moves the output by a tenth of a degree.
    ASSERT_TRUE(overwriteValue(m_root.file(kLm90Folder4c) + "/temp2_input", "31375"));
    step();
    // 31.375 degrees rounds to 314 tenths, and 314 + 15 - 9 = 320 is the unfiltered value.
    EXPECT_EQ(320, ctx->temperature);
    // The filter moves from 260 towards 320 by 60 / 60 = 1 tenth in a one-second step, so the read
    // gives 261 - 20 = 241.
    EXPECT_EQ(260 + 1 - 20, read());
    uint8_t off = 0;
    EXPECT_EQ(BSP_OK, LM90_Ioctl(ctx, eSensorIoctlEnablePT1FilterTemp, &off));
    // Switching the filter off takes effect without another step: the read uses the unfiltered 320
    // less 20.
    EXPECT_EQ(300, read());
}

// The interval counts from the bring-up: a loop call after 999 ms does nothing visible, and the
// one a millisecond later produces the value.
TEST_F(LM90Driver, StepsOncePerSecond) {
    strLM90ctx* ctx = init(fileRow(eSensorTypeLM90External, nullptr));
    ASSERT_NE(nullptr, ctx);
    m_ticks.advance(999);
    LM90_Loop(ctx);
    read(BSP_ERR_NOVALUE);
    m_ticks.advance(1);
    LM90_Loop(ctx);
    EXPECT_EQ(254, read());
}

TEST_F(LM90Driver, AlternateFolderAndMissingFiles) {
    // After the move the row's first folder is gone, so the bring-up succeeds through the
    // alternate one.
    moveLm90To4d(m_root.path());
    strLM90ctx* ctx = init(fileRow(eSensorTypeLM90Internal, kLm90Folder4d));
    ASSERT_NE(nullptr, ctx);
    step();
    EXPECT_EQ(313, read());
    // No alternate folder: the row fails instead of building a path from nothing.
    void* none = nullptr;
    const strSensorDefinition row = fileRow(eSensorTypeLM90Internal, nullptr);
    // Calls LM90_Init directly, since init() expects success and would overwrite the context that
    // TearDown has to release.
    EXPECT_EQ(BSP_ERR_INIT, LM90_Init(&row, &none));
    EXPECT_EQ(nullptr, none);
}

// A value takes three steps to arrive: the first starts the conversion, the second collects it in
// the port context, and the third hands it to LM90_Read.
TEST_F(LM90Driver, I2cOneShotConversions) {
    FakeLm90Bus bus;
    // The high byte holds whole degrees and the low byte 256ths: 0x19 is 25 and 0x60 is 96 / 256 =
    // 0.375.
    bus.registers[0x4C][kRemoteHigh] = 0x19;
    bus.registers[0x4C][kRemoteLow] = 0x60;
    strLM90ctx* ctx = init(i2cRow(&kAt4c));
    ASSERT_NE(nullptr, ctx);
    const std::vector<std::vector<uint8_t>> configured = {{0x4C, 0x09, 0x40}};
    EXPECT_EQ(configured, bus.writes);
    step(); // starts a conversion
    EXPECT_EQ((std::vector<uint8_t>{0x4C, 0x0F, 0x01}), bus.writes.back());
    read(BSP_ERR_NOVALUE);
    step();                                // collects it
    EXPECT_EQ(25370, ctx->ctx->tempValue); // 25.375 degrees, the fraction cut to hundredths
    step();
    // 25370 thousandths are 253.7 tenths, rounded to 254.
    EXPECT_EQ(254, read());
}

struct CollectCase {
    uint8_t status;
    uint8_t high;
};
// The first two cases fail by the status register, whatever the temperature says; the last two
// have a clear status and fail by the high byte alone.
const CollectCase kFailedCollections[] = {
    {0x80, 0x19}, // conversion still running
    {0x04, 0x19}, // remote diode open
    {0x00, 0x7F}, // the chip's failed reading
    {0x00, 0x80},
};

TEST_F(LM90Driver, I2cFailuresCountAndRestartTheConversion) {
    for (const auto& c : kFailedCollections) {
        // Packs both bytes into one number for the trace: 0x80 and 0x19 show as 128 * 256 + 25 =
        // 32793.
        SCOPED_TRACE(static_cast<int>(c.status) * 256 + c.high);
        FakeLm90Bus bus;
        bus.registers[0x4C][kStatus] = c.status;
        bus.registers[0x4C][kRemoteHigh] = c.high;
        strPortLM90ctx* port = nullptr;
        const strSensorDefinition row = i2cRow(&kAt4c);
        ASSERT_EQ(BSP_OK, LM90_portInit(&row, &port));
        LM90_portLoop(port); // start
        // Five failures in a row keep the port waiting for the same conversion in state 1. The
        // sixth clears the state, so the next loop can start a new conversion, and marks the value
        // invalid.
        for (int failure = 1; failure <= 5; ++failure) {
            LM90_portLoop(port);
            EXPECT_EQ(failure, port->errorCounterSensor);
            EXPECT_EQ(1, port->tempState);
        }
        LM90_portLoop(port);
        EXPECT_EQ(0, port->tempState); // the sixth failure starts over
        EXPECT_EQ(LM90_TEMP_VALUE_INVALID, port->tempValue);
        LM90_portRelease(port);
    }
}

TEST_F(LM90Driver, EachI2cRowKeepsItsOwnDevice) {
    FakeLm90Bus bus;
    bus.missingAddresses = {0x4C};
    strPortLM90ctx* failed = nullptr;
    const strSensorDefinition at4c = i2cRow(&kAt4c);
    EXPECT_EQ(BSP_ERR_INIT, LM90_portInit(&at4c, &failed));
    // 100 is the descriptor the fake bus handed out for the failed open attempt.
    EXPECT_EQ(std::vector<int>{100}, bus.closed); // the failed row's device is closed
    strPortLM90ctx* first = nullptr;
    strPortLM90ctx* second = nullptr;
    const strSensorDefinition at4d = i2cRow(&kAt4d);
    ASSERT_EQ(BSP_OK, LM90_portInit(&at4d, &first));
    ASSERT_EQ(BSP_OK, LM90_portInit(&at4d, &second));
    // Both rows use the same address and bus, yet each has to own a separate descriptor, or
    // releasing one would close the other's.
    EXPECT_NE(first->i2cFd, second->i2cFd);
    LM90_portRelease(first);
    LM90_portRelease(second);
}

// No FakeLm90Bus is created here, so the port tries to open the bus device below the board root.
// The failed call leaves the caller's pointer null.
TEST_F(LM90Driver, I2cWithoutTheBusDeviceFails) {
    // The simulated board has no dev/i2c-0.
    strPortLM90ctx* port = nullptr;
    const strSensorDefinition row = i2cRow(&kAt4c);
    EXPECT_EQ(BSP_ERR_INIT, LM90_portInit(&row, &port));
    EXPECT_EQ(nullptr, port);
}

} // namespace
