/*
 * Drives the HDC1080 driver on a simulated board whose sensor channels are text files. A test
 * changes a channel with setFile(), takes a sample by calling HDC1080_Sample or HDC1080_Step
 * itself, and checks the context fields, HDC1080_Read and HDC1080_Ioctl. Temperatures are in
 * tenths of a degree, the precise ones in hundredths. A replaceable port read brings in failures
 * after a good start, and the last two tests use the port layer directly.
 */
#include "hdc1080.h"

#include "BoardRoot.h"
#include "FakeTicks.h"
#include "SensorFiles.h"

#include <gtest/gtest.h>

namespace {

const strSensorDefinition kHdcRow = {
    SENSOR_HDC1080, "HDC1080", eSensorTypeHDC1080, eInterfaceFile, kHdcFolder, nullptr, nullptr};

class HDC1080Driver : public ::testing::Test {
  protected:
    // The board root has to be in place before any init, since the driver finds its channel files
    // through it.
    void SetUp() override {
        ASSERT_FALSE(m_root.path().empty());
        useBoardRoot(m_root.path());
        HDC1080_TestSetTaskless(true);
    }
    // m_ctx is still null in tests that do not call init(), so the release is called with null as
    // well. The port hook and taskless mode are global and must be reset for the next test.
    void TearDown() override {
        HDC1080_TestRelease(m_ctx);
        HDC1080_TestSetPortRead(nullptr);
        HDC1080_TestSetTaskless(false);
    }
    strHDC1080ctx* init() {
        void* ctx = nullptr;
        EXPECT_EQ(BSP_OK, HDC1080_Init(&kHdcRow, &ctx));
        m_ctx = static_cast<strHDC1080ctx*>(ctx);
        return m_ctx;
    }
    void setFile(const char* channel, const std::string& text) {
        ASSERT_TRUE(overwriteValue(m_root.file(kHdcFolder) + channel, text));
    }
    tTEMP readTemp() {
        tTEMP value = 0;
        EXPECT_EQ(BSP_OK, HDC1080_Read(m_ctx, BSP_SENSOR_TYPE_TEMP, &value));
        return value;
    }
    tHUMI readHumidity() {
        tHUMI value = 0;
        EXPECT_EQ(BSP_OK, HDC1080_Read(m_ctx, BSP_SENSOR_TYPE_HUMD, &value));
        return value;
    }
    TestBoardRoot m_root;
    strHDC1080ctx* m_ctx = nullptr;
};

TEST_F(HDC1080Driver, SampleCompensatesTheRawTemperature) {
    strHDC1080ctx* c = init();
    ASSERT_NE(nullptr, c);
    tTEMP offset = 12;
    EXPECT_EQ(BSP_OK, HDC1080_Ioctl(c, eSensorIoctlSetCompensationOffset, &offset));
    HDC1080_Sample(c);
    EXPECT_EQ(235, c->temperatureRaw);
    EXPECT_EQ(2346, c->temperaturePreciseRaw);
    // The compensation is given in tenths and taken off in hundredths: 2346 - 12 * 10 = 2226. The
    // raw fields keep the uncompensated reading.
    EXPECT_EQ(2226, c->temperaturePrecise);
    EXPECT_EQ(45, c->humidityRaw);
}

TEST_F(HDC1080Driver, FirstSampleReadsTemperatureAndHumidityAtTheOutputTemperature) {
    strHDC1080ctx* c = init();
    ASSERT_NE(nullptr, c);
    HDC1080_Sample(c);
    // The first sample passes the filter unchanged. The output is cut from the hundredths, 2346 to
    // 234, while temperatureRaw is rounded from the file to 235.
    EXPECT_EQ(234, readTemp());
    // 45 % at 23.4 degrees (the raw reading) is 44.7 % at 23.5 (the output), truncated.
    EXPECT_EQ(44, readHumidity());
    tTEMP raw = 0;
    EXPECT_EQ(BSP_OK, HDC1080_Ioctl(c, eSensorIoctlGetRawTemperature, &raw));
    EXPECT_EQ(234, raw);
}

TEST_F(HDC1080Driver, NoSampleYetReadsAsNoValue) {
    strHDC1080ctx* c = init();
    ASSERT_NE(nullptr, c);
    tTEMP value = 0;
    EXPECT_EQ(BSP_ERR_NOVALUE, HDC1080_Read(c, BSP_SENSOR_TYPE_TEMP, &value));
    tHUMI humidity = 0;
    EXPECT_EQ(BSP_ERR_NOVALUE, HDC1080_Read(c, BSP_SENSOR_TYPE_HUMD, &humidity));
    for (eSensorIoctl request :
         {eSensorIoctlGetRawTemperature, eSensorIoctlGetRawTemperatureWithProductionOffset}) {
        SCOPED_TRACE(request);
        // Reset to 0 for each request, so TEMP_INVALID can only come from the refused call.
        value = 0;
        EXPECT_EQ(BSP_ERR_NOVALUE, HDC1080_Ioctl(c, request, &value));
        EXPECT_EQ(TEMP_INVALID, value);
    }
}

TEST_F(HDC1080Driver, ScaleInThousandthsGivesPercent) {
    writeNewFile(m_root.file(kHdcFolder) + "/in_humidityrelative_scale", "1.525878906\n");
    strHDC1080ctx* c = init();
    ASSERT_NE(nullptr, c);
    const struct {
        const char* raw;
        tHUMI percent;
    } cases[] = {{"29492", 45}, {"29491", 44}};
    // 29492 * 1.525878906 is about 45001 thousandths, so 45 %. One step less gives just under
    // 45000 and is cut to 44.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.raw);
        setFile("/in_humidityrelative_raw", row.raw);
        HDC1080_Sample(c);
        EXPECT_EQ(row.percent, c->humidityRaw);
    }
}

TEST_F(HDC1080Driver, SecondSampleMovesAThirtiethOfTheWay) {
    strHDC1080ctx* c = init();
    ASSERT_NE(nullptr, c);
    HDC1080_Sample(c);
    setFile("/in_temp_raw", "26456");
    HDC1080_Sample(c);
    EXPECT_EQ(2646, c->temperaturePrecise);
    // The reading rises by 300 hundredths and the filter follows by 300 / 30 = 10, to 2356, which
    // reads as 235.
    EXPECT_DOUBLE_EQ(2346.0 + 300.0 / 30.0, c->temperaturePT1.filteredValue);
    EXPECT_EQ(235, readTemp());
    uint8_t off = 0;
    EXPECT_EQ(BSP_OK, HDC1080_Ioctl(c, eSensorIoctlEnablePT1FilterTemp, &off));
    // With the filter off, the read gives the last sample itself, 2646 cut to 264, without a new
    // sample.
    EXPECT_EQ(264, readTemp());
}

TEST_F(HDC1080Driver, UnitSwitchConvertsTheUserOffset) {
    strHDC1080ctx* c = init();
    ASSERT_NE(nullptr, c);
    tTEMP offset = 10;
    EXPECT_EQ(BSP_OK, HDC1080_Ioctl(c, eSensorIoctlSetUserOffset, &offset));
    const struct {
        char unit;
        bsp_err_t result;
        tTEMP offset;
        const char* text;
    } steps[] = {{'F', BSP_OK, 18, "F"}, {'C', BSP_OK, 10, "C"}, {'X', BSP_ERR_ARG, 10, "C"}};
    // The steps build on each other. An offset is a difference, so it is scaled by 1.8 without
    // adding 32: 10 becomes 18 and then 10 again. The unknown unit changes neither offset nor
    // unit.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.unit);
        char unit = step.unit;
        EXPECT_EQ(step.result, HDC1080_Ioctl(c, eSensorIoctlSetSensorUnit, &unit));
        EXPECT_EQ(BSP_OK, HDC1080_Ioctl(c, eSensorIoctlGetUserOffset, &offset));
        EXPECT_EQ(step.offset, offset);
        char text[2] = {};
        EXPECT_EQ(BSP_OK, HDC1080_Ioctl(c, eSensorIoctlGetSensorUnit, text));
        EXPECT_STREQ(step.text, text);
    }
}

TEST_F(HDC1080Driver, FahrenheitOutput) {
    strHDC1080ctx* c = init();
    ASSERT_NE(nullptr, c);
    char unit = 'F';
    EXPECT_EQ(BSP_OK, HDC1080_Ioctl(c, eSensorIoctlSetSensorUnit, &unit));
    tTEMP compensation = 10;
    // Set takes tenths of a Celsius degree even while the unit is Fahrenheit; only the value read
    // back is converted, hence 18.
    EXPECT_EQ(BSP_OK, HDC1080_Ioctl(c, eSensorIoctlSetCompensationOffset, &compensation));
    EXPECT_EQ(BSP_OK, HDC1080_Ioctl(c, eSensorIoctlGetCompensationOffset, &compensation));
    EXPECT_EQ(18, compensation);
    // Back to 0 so that the reading below is not shifted.
    compensation = 0;
    EXPECT_EQ(BSP_OK, HDC1080_Ioctl(c, eSensorIoctlSetCompensationOffset, &compensation));
    HDC1080_Sample(c);
    // 23.46 * 1.8 + 32 = 74.228, cut to 742 tenths.
    EXPECT_EQ(742, readTemp()); // 23.46 degrees Celsius
}

TEST_F(HDC1080Driver, HumidityUserOffsetIsClamped) {
    strHDC1080ctx* c = init();
    ASSERT_NE(nullptr, c);
    HDC1080_Sample(c);
    const struct {
        int8_t offset;
        tHUMI humidity;
    } cases[] = {{100, 100}, {-100, 0}, {3, 47}};
    // Without an offset the humidity reads 44, so the sums are 144, -56 and 47, and the first two
    // are held at 100 and 0.
    for (const auto& row : cases) {
        SCOPED_TRACE(static_cast<int>(row.offset));
        int8_t offset = row.offset;
        EXPECT_EQ(BSP_OK, HDC1080_Ioctl(c, eSensorIoctlSetUserOffsetHumi, &offset));
        EXPECT_EQ(row.humidity, readHumidity());
    }
}

TEST_F(HDC1080Driver, CompensatedHumidityStopsAtOneHundred) {
    strHDC1080ctx* c = init();
    ASSERT_NE(nullptr, c);
    setFile("/in_humidityrelative_raw", "90");
    tTEMP compensation = 150; // the room is 15 K colder than the sensor
    EXPECT_EQ(BSP_OK, HDC1080_Ioctl(c, eSensorIoctlSetCompensationOffset, &compensation));
    HDC1080_Sample(c);
    // The stored value is already limited, not just the one handed out by HDC1080_Read.
    EXPECT_EQ(100, c->humidity);
    EXPECT_EQ(100, readHumidity());
}

// Port reads that fail after start: only one kind fails at a time.
eSensorTypeDefinition g_failingKind = BSP_SENSOR_TYPE_HUMD;
tSensorOptions g_failingOptions = 0;

// Fails a read only if both the kind and the precise bit match the globals, and then leaves data
// untouched; other reads go to the real port. This lets a test break the hundredths reading while
// the tenths reading still works.
bsp_err_t failingRead(strPortHDC1080ctx* ctx, eSensorTypeDefinition kind, void* data,
                      tSensorOptions options) {
    if (kind == g_failingKind && (options & SENSOR_OPTION_PRECISE) == g_failingOptions) {
        return BSP_ERR_ID;
    }
    return HDC1080_portRead(ctx, kind, data, options);
}

TEST_F(HDC1080Driver, FailedHumidityReadHidesTheHumidity) {
    strHDC1080ctx* c = init();
    ASSERT_NE(nullptr, c);
    HDC1080_Sample(c);
    g_failingKind = BSP_SENSOR_TYPE_HUMD;
    g_failingOptions = 0;
    // Installed after one good sample, so the test shows that the earlier humidity is not served
    // in place of the failed one. The temperature is not affected.
    HDC1080_TestSetPortRead(failingRead);
    HDC1080_Sample(c);
    tHUMI humidity = 0;
    EXPECT_EQ(BSP_ERR_NOVALUE, HDC1080_Read(c, BSP_SENSOR_TYPE_HUMD, &humidity));
    EXPECT_EQ(HUMI_INVALID, c->humidityRaw);
    EXPECT_EQ(234, readTemp());
}

TEST_F(HDC1080Driver, FailedTemperatureReadInvalidatesBoth) {
    strHDC1080ctx* c = init();
    ASSERT_NE(nullptr, c);
    HDC1080_Sample(c);
    g_failingKind = BSP_SENSOR_TYPE_TEMP;
    // Only the precise read fails, yet the humidity becomes invalid too, because it is converted
    // to the output temperature.
    g_failingOptions = SENSOR_OPTION_PRECISE;
    HDC1080_TestSetPortRead(failingRead);
    HDC1080_Sample(c);
    tTEMP temp = 0;
    EXPECT_EQ(BSP_ERR_NOVALUE, HDC1080_Read(c, BSP_SENSOR_TYPE_TEMP, &temp));
    tHUMI humidity = 0;
    EXPECT_EQ(BSP_ERR_NOVALUE, HDC1080_Read(c, BSP_SENSOR_TYPE_HUMD, &humidity));
}

struct StepCase {
    portTickType advance; // ms before the step
    bool samples;
    portTickType wait; // ms the task sleeps after the step
};

// The task samples once a second and sleeps until the next sample is due.
TEST_F(HDC1080Driver, StepSamplesOncePerSecondAndSleepsUntilTheNextSample) {
    // Must exist before init(), so that the driver's first period starts at tick 5000.
    FakeTicks ticks(5000);
    strHDC1080ctx* c = init();
    ASSERT_NE(nullptr, c);
    // From 5000 the first sample is due at 6000: nothing happens at 5000 and 5999, then 6000
    // samples. 6250 waits 750 for 7000. The last step arrives at 8600 and waits until 9600 instead
    // of catching up to 9000.
    const StepCase steps[] = {
        {0, false, 1000},  {999, false, 1},    {1, true, 1000}, {250, false, 750},
        {750, true, 1000}, {1600, true, 1000}, // late: samples at once, a full period follows
    };
    int samples = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(ticks.now() + step.advance);
        ticks.advance(step.advance);
        const portTickType before = c->fixedDelay;
        EXPECT_EQ(step.wait, HDC1080_Step(c));
        // fixedDelay changes only when a sample is taken, so comparing it tells whether this step
        // sampled.
        EXPECT_EQ(step.samples, c->fixedDelay != before);
        samples += step.samples ? 1 : 0;
    }
    EXPECT_EQ(3, samples);
    EXPECT_EQ(2346, c->temperaturePrecise);
}

TEST_F(HDC1080Driver, RequestsOutsideTheTableAreRefused) {
    strHDC1080ctx* c = init();
    ASSERT_NE(nullptr, c);
    uint32_t data = 0;
    for (eSensorIoctl request : {eSensorIoctlGetProductionOffset, eSensorIoctlSetMultiConfig,
                                 eSensorIoctlSetSensorCompensation}) {
        SCOPED_TRACE(request);
        EXPECT_EQ(BSP_ERR_ARG, HDC1080_Ioctl(c, request, &data));
    }
    // No sample has been taken, yet the answer is not BSP_ERR_NOVALUE: an unknown kind is refused
    // first.
    EXPECT_EQ(BSP_ERR_KIND, HDC1080_Read(c, static_cast<eSensorTypeDefinition>(2), &data));
}

struct PortCase {
    const char* text;
    tTEMP tenths;
    tTEMP_PRECISE hundredths;
};
// Half a step is added, then the division truncates toward zero.
const PortCase kPortCases[] = {
    {"23456", 235, 2346},
    {"-5500", -54, -549},
    {"-5560", -55, -555},
};

TEST_F(HDC1080Driver, PortRoundsThousandths) {
    strPortHDC1080ctx* port = nullptr;
    ASSERT_EQ(BSP_OK, HDC1080_portInit(&kHdcRow, &port));
    // For -5500, (-5500 + 50) / 100 is -54.5 and gives -54, and (-5500 + 5) / 10 is -549.5 and
    // gives -549. Negative halves thus move toward zero.
    for (const auto& c : kPortCases) {
        SCOPED_TRACE(c.text);
        setFile("/in_temp_raw", c.text);
        tTEMP tenths = 0;
        tTEMP_PRECISE hundredths = 0;
        EXPECT_EQ(BSP_OK, HDC1080_portRead(port, BSP_SENSOR_TYPE_TEMP, &tenths, 0));
        EXPECT_EQ(BSP_OK,
                  HDC1080_portRead(port, BSP_SENSOR_TYPE_TEMP, &hundredths, SENSOR_OPTION_PRECISE));
        EXPECT_EQ(c.tenths, tenths);
        EXPECT_EQ(c.hundredths, hundredths);
    }
    // The port was opened without a driver context, so TearDown() does not release it.
    HDC1080_portRelease(port);
}

TEST_F(HDC1080Driver, PortNeedsBothChannelsAndAFileRow) {
    strPortHDC1080ctx* port = nullptr;
    strSensorDefinition i2cRow = kHdcRow;
    // The interface is the only difference from the good row, so it alone causes the refusal.
    i2cRow.interface = eInterfaceI2C;
    EXPECT_EQ(BSP_ERR_INIT, HDC1080_portInit(&i2cRow, &port));
    std::filesystem::remove(m_root.file(kHdcFolder) + "/in_humidityrelative_raw");
    EXPECT_EQ(BSP_ERR_INIT, HDC1080_portInit(&kHdcRow, &port));
    EXPECT_EQ(nullptr, port);
    // Set beforehand, so the check below proves that a failed init clears the bit.
    HARDWARE_STATUS = HW_STATUS_TEMPSENSOR;
    void* ctx = nullptr;
    EXPECT_EQ(BSP_ERR_INIT, HDC1080_Init(&kHdcRow, &ctx));
    EXPECT_EQ(0u, HARDWARE_STATUS & HW_STATUS_TEMPSENSOR);
}

} // namespace
