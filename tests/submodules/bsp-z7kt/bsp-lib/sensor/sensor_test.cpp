/*
 * Checks the sensor framework that sits above the drivers: which table rows come up, how a sensor
 * id is routed to its running row, and what the framework answers itself. The board tests run
 * BSP_Init in a child process, so the state it sets up stays out of the other tests; the parent
 * then checks the child's exit status and printed output. The table tests call SENSOR_Init in the
 * test process with rows of their own and must therefore end with SENSOR_TestReset.
 */
#include "sensor.h"

#include "BoardRoot.h"
#include "ChildProcess.h"
#include "SensorFiles.h"
#include "bsp.h"
#include "hdc1080.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The list starts zeroed, so a request that fills in nothing yields an empty vector. An id appears
// once per attempted row, whether that row runs or failed.
std::vector<int> initializedIds() {
    strSensorIdList list{};
    EXPECT_EQ(BSP_OK, SENSOR_Ioctl(SENSOR_DUMMY, eSensorIoctlGetInitializedSensorIds, &list));
    return {list.ids, list.ids + list.numberOfIds};
}

// Gives the statuses in table order: 0 for a running row, -1 for one that was not brought up, and
// a positive error code for one that failed.
std::vector<int> rowStatuses() {
    std::vector<int> statuses;
    for (uint8_t row = 0; row < _strSensorCtxSize; ++row) {
        statuses.push_back(_strSensorCtxPublic[row].status);
    }
    return statuses;
}

// SetUp points the board paths at a fresh simulated tree in the parent; the child started by
// inBoard works on that same tree.
class SensorBoard : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(m_root.path().empty());
        useBoardRoot(m_root.path());
    }
    // Brings the board up in a child with the HDC1080 task left out.
    template <typename Body> ChildResult inBoard(Body body) {
        // The taskless switch has to be set before BSP_Init brings the HDC1080 up. Without its
        // task no sample is taken in the background, so a test decides itself when a value
        // appears.
        return testRunInChild([&] {
            HDC1080_TestSetTaskless(true);
            EXPECT_EQ(0, BSP_Init());
            body();
        });
    }
    TestBoardRoot m_root;
};

TEST_F(SensorBoard, FullTreeRunsTheFileRows) {
    ChildResult child = inBoard([] {
        // Rows 1 to 3 share one id and rows 4 to 6 another. The first row of each group comes up,
        // so its later rows are not tried and stay at -1.
        EXPECT_EQ((std::vector<int>{0, 0, -1, -1, 0, -1, -1}), rowStatuses());
        EXPECT_EQ((std::vector<int>{1, 8, 9}), initializedIds());
        EXPECT_NE(0u, HARDWARE_STATUS & HW_STATUS_TEMPSENSOR);
    });
    EXPECT_EQ(0, child.status) << child.output;
    EXPECT_NE(std::string::npos, child.output.find("BSP_Init: enabled hardware=c034\n"))
        << child.output;
}

// The statuses equal those of the full tree because the first row of each LM90 group switches to
// its alternate folder instead of failing. The printed paths prove that the second address is in
// use.
TEST_F(SensorBoard, SecondAddressServesAsAlternate) {
    moveLm90To4d(m_root.path());
    ChildResult child = inBoard([] {
        EXPECT_EQ((std::vector<int>{0, 0, -1, -1, 0, -1, -1}), rowStatuses());
        EXPECT_EQ((std::vector<int>{1, 8, 9}), initializedIds());
    });
    EXPECT_EQ(0, child.status) << child.output;
    EXPECT_NE(std::string::npos, child.output.find("LM90_portInit alternate External: "
                                                   "/sys/bus/i2c/devices/0-004d/hwmon/hwmon0/"
                                                   "temp2_input\n"))
        << child.output;
    EXPECT_NE(std::string::npos, child.output.find("LM90_portInit alternate Internal: "
                                                   "/sys/bus/i2c/devices/0-004d/hwmon/hwmon0/"
                                                   "temp1_input\n"))
        << child.output;
}

// With no folder to read, the framework works through all three rows of both LM90 ids, and each
// ends with status 10. The id list therefore names 8 and 9 three times.
TEST_F(SensorBoard, WithoutHwmonEveryLm90RowFails) {
    std::filesystem::remove_all(m_root.file("/sys/bus/i2c/devices/0-004c"));
    ChildResult child = inBoard([] {
        EXPECT_EQ((std::vector<int>{0, 10, 10, 10, 10, 10, 10}), rowStatuses());
        EXPECT_EQ((std::vector<int>{1, 8, 8, 8, 9, 9, 9}), initializedIds());
        tTEMP value = 0;
        // A read needs a running row and gets -1, but the status request below still succeeds and
        // reports the failure code of the id.
        EXPECT_EQ(-1, SENSOR_Read(SENSOR_LM90_EXT, BSP_SENSOR_TYPE_TEMP, &value));
        int status = 0;
        EXPECT_EQ(BSP_OK, SENSOR_Ioctl(SENSOR_LM90_EXT, eSensorIoctlGetSensorsStatus, &status));
        EXPECT_EQ(10, status);
        // The last driver brought up failed.
        EXPECT_EQ(0u, HARDWARE_STATUS & HW_STATUS_TEMPSENSOR);
    });
    EXPECT_EQ(0, child.status) << child.output;
    // Shows that the bring-up got as far as an I2C row, whose bus device could not be opened
    // either.
    EXPECT_NE(std::string::npos, child.output.find("I2C_Init() _i2cOpen FAILED\n")) << child.output;
}

// Reads and requests reach the driver behind the id. The HDC1080 has no value until the test takes
// a sample by hand, after which the same read succeeds.
TEST_F(SensorBoard, ReadsGoToTheRunningRow) {
    ChildResult child = inBoard([] {
        auto* hdc = static_cast<strHDC1080ctx*>(SENSOR_TestDriverContext(SENSOR_HDC1080));
        ASSERT_NE(nullptr, hdc);
        tTEMP value = 0;
        EXPECT_EQ(BSP_ERR_NOVALUE, SENSOR_Read(SENSOR_HDC1080, BSP_SENSOR_TYPE_TEMP, &value));
        HDC1080_Sample(hdc);
        EXPECT_EQ(BSP_OK, SENSOR_Read(SENSOR_HDC1080, BSP_SENSOR_TYPE_TEMP, &value));
        EXPECT_EQ(234, value);
        // The external channel's stored production offset is 1.50 K.
        EXPECT_EQ(BSP_OK, SENSOR_Ioctl(SENSOR_LM90_EXT,
                                       eSensorIoctlGetRawTemperatureWithProductionOffset, &value));
        // 254 raw plus 15 tenths gives 269. The internal channel below stays at its raw 313, so no
        // offset is added there.
        EXPECT_EQ(269, value);
        EXPECT_EQ(BSP_OK, SENSOR_Ioctl(SENSOR_LM90_INT,
                                       eSensorIoctlGetRawTemperatureWithProductionOffset, &value));
        EXPECT_EQ(313, value);
    });
    EXPECT_EQ(0, child.status) << child.output;
}

// Separates what the framework answers itself from what it passes on. SENSOR_DUMMY addresses no
// sensor: it serves the id list, refuses a null list and refuses a request meant for a single
// sensor.
TEST_F(SensorBoard, FrameworkRequests) {
    ChildResult child = inBoard([] {
        // Asking again for a sensor that already runs counts as success.
        EXPECT_EQ(BSP_OK, SENSOR_Ioctl(SENSOR_HDC1080, eSensorIoctlInitSingle, nullptr));
        char name[SENSOR_NAME_SIZE] = {};
        EXPECT_EQ(BSP_OK, SENSOR_Ioctl(SENSOR_LM90_INT, eSensorIoctlGetSensorsName, name));
        EXPECT_STREQ("LM90Int", name);
        EXPECT_EQ(BSP_ERR_ARG, SENSOR_Ioctl(SENSOR_BME680, eSensorIoctlGetSensorsName, name));
        EXPECT_EQ(BSP_ERR_ARG,
                  SENSOR_Ioctl(SENSOR_DUMMY, eSensorIoctlGetInitializedSensorIds, nullptr));
        EXPECT_EQ(BSP_ERR_ARG, SENSOR_Ioctl(SENSOR_DUMMY, eSensorIoctlGetSensorsName, name));
        int status = 0;
        EXPECT_EQ(BSP_OK, SENSOR_Ioctl(SENSOR_BME680, eSensorIoctlGetSensorsStatus, &status));
        // No row runs for this id. Its status can still be asked for and is -1, while requests
        // meant for a driver, and SENSOR_Close below, return -1 themselves.
        EXPECT_EQ(-1, status);
        tTEMP value = 0;
        EXPECT_EQ(-1, SENSOR_Ioctl(SENSOR_BME680, eSensorIoctlGetRawTemperature, &value));
        EXPECT_EQ(BSP_ERR_ARG, SENSOR_Ioctl(SENSOR_LM90_INT, eSensorIoctlGetRawHumidity, &value));
        // A running sensor without a close function answers BSP_ERR_NOFUNC, which differs from the
        // -1 for an id with no running row.
        EXPECT_EQ(BSP_ERR_NOFUNC, SENSOR_Close(SENSOR_LM90_INT));
        EXPECT_EQ(-1, SENSOR_Close(SENSOR_BME680));
        EXPECT_EQ(BSP_ERR_NOFUNC, SENSOR_registerCallback(SENSOR_LM90_INT, nullptr));
    });
    EXPECT_EQ(0, child.status) << child.output;
}

TEST_F(SensorBoard, SingleBringUpRetriesAFailedRow) {
    std::filesystem::remove_all(m_root.file("/sys/bus/i2c/devices/0-004c"));
    // Captures by reference because the body needs m_root to put the file back while the board is
    // already up.
    ChildResult child = inBoard([&] {
        EXPECT_EQ(BSP_ERR_INIT, SENSOR_Ioctl(SENSOR_LM90_EXT, eSensorIoctlInitSingle, nullptr));
        // The folder is still gone at the first attempt, so that one fails. Creating the input
        // file is enough for the second, which shows that a failed row stays open to another try.
        writeNewFile(m_root.file(kLm90Folder4c) + "/temp2_input", "20000\n");
        EXPECT_EQ(BSP_OK, SENSOR_Ioctl(SENSOR_LM90_EXT, eSensorIoctlInitSingle, nullptr));
        tTEMP value = 0;
        EXPECT_EQ(BSP_OK, SENSOR_Ioctl(SENSOR_LM90_EXT, eSensorIoctlGetRawTemperature, &value));
        // 20000 thousandths are 200 tenths; the raw request leaves out the stored production
        // offset of 15.
        EXPECT_EQ(200, value);
    });
    EXPECT_EQ(0, child.status) << child.output;
}

// A row whose sensor has no driver is skipped rather than counted as an error: SENSOR_Init and
// SENSOR_Loop succeed, the row keeps -1, and its id is missing from the list.
TEST(SensorTable, RowsWithoutDriverStayUninitialised) {
    std::vector<strSensorDefinition> rows(3, {SENSOR_BME680, "BME680", eSensorTypeNone,
                                              eInterfaceFile, "/nowhere", nullptr, nullptr});
    ASSERT_EQ(BSP_OK, SENSOR_Init(rows.data(), static_cast<int>(rows.size())));
    EXPECT_EQ((std::vector<int>{-1, -1, -1}), rowStatuses());
    EXPECT_TRUE(initializedIds().empty());
    EXPECT_EQ(BSP_ERR_NOFUNC, SENSOR_Ioctl(SENSOR_BME680, eSensorIoctlInitSingle, nullptr));
    EXPECT_EQ(BSP_OK, SENSOR_Loop());
    SENSOR_TestReset();
}

// The limit applies to the rows of the table, not to the ids that would be returned: none of these
// 101 rows is initialised, yet the request ends with BSP_ERR_NOMEM.
TEST(SensorTable, MoreRowsThanAnIdListHolds) {
    std::vector<strSensorDefinition> rows(101, {SENSOR_BME680, "BME680", eSensorTypeNone,
                                                eInterfaceFile, "/nowhere", nullptr, nullptr});
    ASSERT_EQ(BSP_OK, SENSOR_Init(rows.data(), static_cast<int>(rows.size())));
    strSensorIdList list{};
    // Capturing starts after SENSOR_Init, so the exact comparison below sees the output of this
    // one request.
    testing::internal::CaptureStdout();
    EXPECT_EQ(BSP_ERR_NOMEM,
              SENSOR_Ioctl(SENSOR_DUMMY, eSensorIoctlGetInitializedSensorIds, &list));
    EXPECT_EQ("sensor.c, eSensorIoctlGetInitializedSensorIds: more sensors than the list can "
              "handle\n",
              testing::internal::GetCapturedStdout());
    SENSOR_TestReset();
}

} // namespace
