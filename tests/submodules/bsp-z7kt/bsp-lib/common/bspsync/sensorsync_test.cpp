/*
 * Checks how the hardware table moves values between the simulated devices and the variable store,
 * in both directions: the start copies EEPROM values and raw readings, the cycle mirrors sensors
 * and the LED, and some variable writes reach the hardware at once. Tests run the board in a child
 * process, so its global state never reaches the next test, while files under the board root
 * outlast the child. Sensor values need an order of calls: sample, SENSOR_Loop, a sync cycle, then
 * syncModbusDaps. A failure in a child reaches the parent as a nonzero status, with the child's
 * output as the message.
 */
#include "sensorsync.h"

#include "BoardRoot.h"
#include "ChildProcess.h"
#include "FakeTicks.h"
#include "backlightRegulator.h"
#include "bsp.h"
#include "bspPath.h"
#include "cr.h"
#include "hdc1080.h"
#include "hwSyncConf.h"
#include "sensor.h"
#include "vmFunctionStatus.h"
#include "vmProperties.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr const char* kEeprom = "/sys/bus/i2c/devices/0-0050/eeprom";
constexpr const char* kHdcFolder = "/sys/bus/i2c/devices/0-0040/iio:device0";

// A file that cannot be opened yields an empty string, because the stream iterators then meet the
// end at once.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// T sets the size handed to the store, so it has to fit the variable's type, for example int16_t
// for a VMT_INT. A failed read is recorded and the zero-initialised result is returned, so the
// test runs on.
template <typename T> T value(uint8_t group, uint8_t function, uint16_t variable) {
    T result{};
    EXPECT_EQ(0, getVMValueSized(0, group, function, variable, &result, sizeof(result)))
        << static_cast<int>(group) << "," << static_cast<int>(function) << "," << variable;
    return result;
}

// ASSERT_EQ needs a void function and leaves only this helper, so the caller carries on after a
// failed write.
template <typename T> void write(uint8_t group, uint8_t function, uint16_t variable, T v) {
    ASSERT_EQ(0, setVMValueSized(0, group, function, variable, &v, sizeof(v), nullptr))
        << static_cast<int>(group) << "," << static_cast<int>(function) << "," << variable;
}

std::string text(uint8_t group, uint8_t function, uint16_t variable) {
    char buffer[VM_STRING_SIZE] = {};
    EXPECT_EQ(0, getVMValue(0, group, function, variable, buffer));
    return buffer;
}

// The start value 0xFF is neither 0 nor 1, so a call that leaves it untouched cannot match an
// expected answer.
uint8_t active(uint8_t function, uint16_t variable) {
    uint8_t result = 0xFF;
    EXPECT_EQ(0, getVMInfo(0, 201, function, variable, Active, &result)) << variable;
    return result;
}

class HwSync : public ::testing::Test {
  protected:
    explicit HwSync(const std::string& eeprom = "factory") : m_root(eeprom) {}
    void SetUp() override {
        ASSERT_FALSE(m_root.path().empty());
        // The variable has to be set before bspPathReload so that the reload can pick up this
        // test's root; children started later inherit both.
        setenv("QOR_BOARD_ROOT", m_root.path().c_str(), 1);
        bspPathReload();
    }
    // Runs body in a child process on a board brought up at tick 0, with the
    // HDC1080 sampled by the test.
    template <typename Body> ChildResult onBoard(Body body) {
        return testRunInChild([&] {
            FakeTicks ticks(0);
            // Sampling is handed to the test before BSP_Init brings up the driver, so that no
            // sample arrives at a moment the test did not choose.
            HDC1080_TestSetTaskless(true);
            vm_testReset();
            EXPECT_EQ(0, BSP_Init());
            body(ticks);
        });
    }
    TestBoardRoot m_root;
};

class HwSyncBlank : public HwSync {
  protected:
    HwSyncBlank() : HwSync("blank") {}
};

TEST(HwSyncTable, EveryRowReachesAVariableOfItsType) {
    vm_testReset();
    const std::map<std::vector<int>, VariableType> types = {
        {{0, 0, 20000}, VMT_DWORD}, {{0, 0, 20001}, VMT_STRING}, {{0, 0, 20004}, VMT_VERSION},
        {{0, 0, 4093}, VMT_WORD},   {{80, 1, 0}, VMT_LIST},      {{80, 1, 1}, VMT_BYTE},
        {{80, 1, 2}, VMT_BYTE},     {{80, 1, 3}, VMT_BYTE},      {{80, 2, 4}, VMT_BYTE},
        {{80, 8, 0}, VMT_BYTE},     {{80, 8, 1}, VMT_BYTE},
    };
    const std::map<int, VariableType> sensorTypes = {
        {101, VMT_INT},   {102, VMT_INT},    {111, VMT_INT},      {112, VMT_INT},
        {120, VMT_BYTE},  {501, VMT_INT},    {502, VMT_SINT},     {520, VMT_BYTE},
        {35601, VMT_INT}, {35605, VMT_BYTE}, {65008, VMT_STRING}, {65009, VMT_BYTE},
    };
    // The count is pinned: adding or removing a row means changing it here, together with the
    // expected type of a new variable.
    ASSERT_EQ(43, numHwSyncInfos);
    for (uint16_t i = 0; i < numHwSyncInfos; ++i) {
        const tDAP& dap = hwSyncInfo[i].dap;
        SCOPED_TRACE(i);
        EXPECT_EQ(0, dap.UnitId);
        VariableType expected = VMT_WORD; // the touch calibration's offsets
        const std::vector<int> key = {dap.FunctionGroup, dap.FunctionNr, dap.VariableId};
        if (dap.FunctionGroup == 201) {
            // Sensor rows are looked up by variable alone, since the functions of group 201 share
            // one numbering. at() throws for an id that is not in the map, so an unknown sensor
            // variable cannot slip through with the default type.
            expected = sensorTypes.at(dap.VariableId);
        } else if (types.count(key) != 0) {
            expected = types.at(key);
        }
        EXPECT_EQ(expected,
                  getVMVariableType(0, dap.FunctionGroup, dap.FunctionNr, dap.VariableId));
    }
}

TEST_F(HwSync, StartCopiesTheFactoryValues) {
    ChildResult child = onBoard([](FakeTicks&) {
        bspVMSync(BSP_SYNC_START);
        EXPECT_EQ("2022123110110042", text(0, 0, 20001));
        EXPECT_EQ(0x00030000u, value<uint32_t>(0, 0, 20004));
        EXPECT_EQ(1672444800u, value<uint32_t>(0, 0, 20000));
        EXPECT_EQ(3, value<uint16_t>(0, 0, 4093));
        const uint16_t calibration[] = {30, 450, 30, 242};
        for (uint16_t i = 0; i < 4; ++i) {
            EXPECT_EQ(calibration[i], value<uint16_t>(80, 2, i)) << i;
        }
        EXPECT_EQ(1, value<uint8_t>(80, 2, 4));
    });
    EXPECT_EQ(0, child.status) << child.output;
}

TEST_F(HwSyncBlank, BlankFactoryValuesCopyErasedBytes) {
    ChildResult child = onBoard([](FakeTicks&) {
        // Read before the start, because the erased serial number must leave this default in
        // place. The numeric rows below have no such exception and take the 0xFF bytes as they
        // are, so a word becomes 0xFFFF.
        const std::string serialDefault = text(0, 0, 20001);
        bspVMSync(BSP_SYNC_START);
        EXPECT_EQ(serialDefault, text(0, 0, 20001));
        EXPECT_EQ(0xFFFFFFFFu, value<uint32_t>(0, 0, 20000));
        EXPECT_EQ(0xFFFF, value<uint16_t>(0, 0, 4093));
        for (uint16_t i = 0; i < 4; ++i) {
            EXPECT_EQ(0xFFFF, value<uint16_t>(80, 2, i)) << i;
        }
        EXPECT_EQ(0xFF, value<uint8_t>(80, 2, 4));
    });
    EXPECT_EQ(0, child.status) << child.output;
}

TEST_F(HwSyncBlank, TouchCalibrationIsStoredAndReadBack) {
    ChildResult child = onBoard([](FakeTicks&) {
        bspVMSync(BSP_SYNC_START);
        const uint16_t calibration[] = {100, 200, 300, 400};
        for (uint16_t i = 0; i < 4; ++i) {
            write<uint16_t>(80, 2, i, calibration[i]);
        }
        write<uint8_t>(80, 2, 4, 1);
    });
    ASSERT_EQ(0, child.status) << child.output;
    const std::string eeprom = fileText(m_root.file(kEeprom));
    // Ten bytes from 0x47C end at 0x486; a shorter file stops the test here, before substr could
    // throw or return too little.
    ASSERT_GE(eeprom.size(), 0x486u);
    // The one-byte flag lands in a two-byte row: its second byte comes from a zeroed buffer.
    EXPECT_EQ(std::string("\x64\x00\xC8\x00\x2C\x01\x90\x01\x01\x00", 10),
              eeprom.substr(0x47C, 10));

    // The second child starts with a reset variable store, so these values can only come from the
    // EEPROM file the first one left behind. There 300 (0x012C) was stored low byte first, as 2C
    // 01.
    ChildResult restart = onBoard([](FakeTicks&) {
        bspVMSync(BSP_SYNC_START);
        const uint16_t calibration[] = {100, 200, 300, 400};
        for (uint16_t i = 0; i < 4; ++i) {
            EXPECT_EQ(calibration[i], value<uint16_t>(80, 2, i)) << i;
        }
        EXPECT_EQ(1, value<uint8_t>(80, 2, 4));
    });
    EXPECT_EQ(0, restart.status) << restart.output;
}

// No sync cycle runs after the start, so the settings can reach the regulator only through the
// writes themselves.
TEST_F(HwSync, BacklightSettingsReachTheRegulatorAtOnce) {
    ChildResult child = onBoard([](FakeTicks& ticks) {
        bspVMSync(BSP_SYNC_START);
        write<uint8_t>(80, 1, 2, 80); // maximum
        write<uint8_t>(80, 1, 3, 10); // minimum
        write<uint8_t>(80, 1, 0, BACKREG_ALWAYS_OFF);
        BACKREG_Tick();
        // Always off means the configured minimum of 10 here, not zero.
        EXPECT_EQ(10, BACKREG_GetCurrentBrightness());
        write<uint8_t>(80, 1, 0, BACKREG_TIMEBASED);
        // The clock moves before the write because the write also restarts the time-out. With 30
        // seconds from tick 5000, tick 34999 still shows the maximum of 80, and tick 35000 takes
        // the first step down to 75.
        ticks.set(5000);
        write<uint8_t>(80, 1, 1, 30); // time-out, and a wake-up
        ticks.set(5000 + 29999);
        BACKREG_Tick();
        EXPECT_EQ(80, BACKREG_GetCurrentBrightness());
        ticks.set(5000 + 30000);
        BACKREG_Tick();
        EXPECT_EQ(75, BACKREG_GetCurrentBrightness());
    });
    EXPECT_EQ(0, child.status) << child.output;
}

TEST_F(HwSync, LedFollowsItsVariableInTheCycle) {
    ChildResult child = onBoard([this](FakeTicks&) {
        bspVMSync(BSP_SYNC_START);
        const std::string file = m_root.file("/sys/class/leds/front_red/brightness");
        for (uint8_t on : {1, 0}) {
            write<uint8_t>(80, 8, 1, on);
            // Earlier writes stay in the simulated file, so its length is noted and only the text
            // added by the cycle is compared.
            const size_t before = fileText(file).size();
            bspVMSync(BSP_SYNC_CYCLE);
            EXPECT_EQ(on != 0 ? "1" : "0", fileText(file).substr(before)) << fileText(file);
        }
    });
    EXPECT_EQ(0, child.status) << child.output;
}

TEST_F(HwSync, CycleMirrorsTheSensorsAndTheGlueCopiesThem) {
    ChildResult child = onBoard([](FakeTicks& ticks) {
        bspVMSync(BSP_SYNC_START);
        ticks.set(1000);
        HDC1080_Sample(static_cast<strHDC1080ctx*>(SENSOR_TestDriverContext(SENSOR_HDC1080)));
        SENSOR_Loop();
        bspVMSync(BSP_SYNC_CYCLE);
        // Temperatures are in tenths of a degree, so 234 stands for 23.4; the humidity in the next
        // check is in whole percent.
        EXPECT_EQ(234, value<int16_t>(201, 1, 35601));
        EXPECT_EQ(44, value<uint8_t>(201, 1, 35605));
        EXPECT_EQ(269, value<int16_t>(201, 8, 35601));
        EXPECT_EQ(313, value<int16_t>(201, 9, 35601));
        for (uint8_t function : {1, 8, 9}) {
            EXPECT_EQ(1, getFunctionInfo(201, function)) << static_cast<int>(function);
            EXPECT_EQ(0, value<uint8_t>(201, function, 65009));
        }
        EXPECT_EQ("HDC1080", text(201, 1, 65008));
        EXPECT_EQ("LM90Ext", text(201, 8, 65008));
        for (uint16_t variable : {35601, 35605, 101, 102, 111, 112, 120, 501, 502, 520}) {
            EXPECT_EQ(1, active(1, variable)) << variable;
        }
        EXPECT_EQ(1, active(9, 35601));
        // The start's raw readings: the LM90 rows read their files at once.
        EXPECT_EQ(269, value<int16_t>(201, 8, 101));
        EXPECT_EQ(15, value<int16_t>(201, 8, 111));
        EXPECT_EQ(0, value<int16_t>(201, 1, 112));
        EXPECT_EQ(TEMP_INVALID, value<int16_t>(201, 8, 112)); // the LM90 cannot tell it
        // The glue copies from group 201 into (1, 1, 20) to (1, 1, 23), so it has to follow the
        // cycle that fills the sources: HDC1080 temperature and humidity first, then the
        // temperatures of functions 8 and 9.
        syncModbusDaps();
        EXPECT_EQ(234, value<int16_t>(1, 1, 20));
        EXPECT_EQ(44, value<uint16_t>(1, 1, 21));
        EXPECT_EQ(269, value<int16_t>(1, 1, 22));
        EXPECT_EQ(313, value<int16_t>(1, 1, 23));
    });
    EXPECT_EQ(0, child.status) << child.output;
}

TEST_F(HwSync, MissingSensorHidesItsValues) {
    // The folder goes before the child brings the board up, so initialisation already finds the
    // device missing. Function 1 must then turn inactive with status 10, while function 8 keeps
    // delivering its reading.
    std::filesystem::remove_all(m_root.file(kHdcFolder));
    ChildResult child = onBoard([](FakeTicks& ticks) {
        bspVMSync(BSP_SYNC_START);
        ticks.set(1000);
        SENSOR_Loop();
        bspVMSync(BSP_SYNC_CYCLE);
        EXPECT_EQ(10, value<uint8_t>(201, 1, 65009));
        for (uint16_t variable : {35601, 35605, 101, 102, 120, 501, 502, 520}) {
            EXPECT_EQ(0, active(1, variable)) << variable;
        }
        EXPECT_EQ(0, getFunctionInfo(201, 1));
        EXPECT_EQ(1, getFunctionInfo(201, 8));
        EXPECT_EQ(1, active(8, 35601));
        EXPECT_EQ(269, value<int16_t>(201, 8, 35601));
    });
    EXPECT_EQ(0, child.status) << child.output;
}

// Registration takes only the function, so the callback finds its map through this pointer. It may
// be set only while that map is alive, hence the reset to null at the end of the test body.
std::map<uint32_t, int>* g_changes = nullptr;

void countChange(const tDAP* dap, uint8_t reason, void*) {
    if (reason == 1 && dap->FunctionGroup == 201) {
        // The key joins function and variable without collisions, because a 16-bit variable id
        // stays below 100000: function 8, variable 101 gives 800101.
        ++(*g_changes)[dap->FunctionNr * 100000u + dap->VariableId];
    }
}

TEST_F(HwSync, StartRequestsSettleWithoutRecursion) {
    ChildResult child = onBoard([](FakeTicks&) {
        std::map<uint32_t, int> changes;
        g_changes = &changes;
        ASSERT_GE(registerVarchangedCB(countChange), 0);
        bspVMSync(BSP_SYNC_START);
        // The map holds only variables that changed. A request whose result set off the same
        // request again would push a count above 1.
        for (const auto& [key, count] : changes) {
            EXPECT_EQ(1, count) << key;
        }
        // Only the LM90's raw readings changed: the HDC1080 has no sample yet.
        EXPECT_EQ(TEMP_INVALID, value<int16_t>(201, 1, 101));
        EXPECT_EQ(TEMP_INVALID, value<int16_t>(201, 1, 501));
        EXPECT_EQ(269, value<int16_t>(201, 8, 101));
        EXPECT_EQ(313, value<int16_t>(201, 9, 101));
        g_changes = nullptr;
    });
    EXPECT_EQ(0, child.status) << child.output;
}

TEST_F(HwSync, UnknownRowKindEndsTheProgram) {
    // Static storage lets the lambda use the rows without capturing them and keeps them valid for
    // as long as the table points at them.
    static const sHwSync rows[] = {
        {SENSOR_TEMP_OFFSET, SENSOR_HDC1080, 0, {0, 201, 1, 111}},
    };
    ChildResult child = testRunInChild([] {
        vm_testReset();
        bspSync_TestSetTable(rows, 1);
        bspVMSync(BSP_SYNC_CYCLE);
    });
    // A child ended by a signal is reported as the negative signal number, which tells an abort
    // from an ordinary failing exit.
    EXPECT_EQ(-SIGABRT, child.status);
    EXPECT_EQ("Hardware 129 in hwSyncInfo but not enabled\n", child.output);
}

TEST_F(HwSync, ComputedTemperatureAddsTheTenths) {
    static const sHwSync rows[] = {
        {SENSOR_TEMP, 2, 0, {0, 201, 1, 35601}},
    };
    ChildResult child = testRunInChild([] {
        vm_testReset();
        bspSync_TestSetTable(rows, 1);
        write<int16_t>(83, 0, 3, 50);
        write<int16_t>(83, 0, 1, 210);
        bspVMSync(BSP_SYNC_CYCLE);
        // The first variable counts in tenths of the second one's unit: 210 + 50 / 10 = 215.
        EXPECT_EQ(215, value<int16_t>(201, 1, 35601));
    });
    EXPECT_EQ(0, child.status) << child.output;
}

TEST_F(HwSync, CorrectionValuesScaleByTheirDecimals) {
    struct Case {
        uint16_t variable; // (201, 1, variable)
        int decimals;
        int16_t compensation;
    };
    // The same raw 3 is written to both variables, and the driver takes its offset in hundredths.
    // With no decimals it means 3 and becomes 300; with one decimal it means 0.3 and becomes 30.
    const Case cases[] = {{65009, 0, 300}, {101, 1, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variable);
        ChildResult child = onBoard([&](FakeTicks&) {
            const sHwSync rows[] = {
                {SENSOR_TEMP, SENSOR_HDC1080, HWSYNC_START | 10, {0, 201, 1, c.variable}},
            };
            bspSync_TestSetTable(rows, 1);
            uint8_t decimals = 0xFF;
            EXPECT_EQ(0, getVMInfo(0, 201, 1, c.variable, DecimalDigit, &decimals));
            EXPECT_EQ(c.decimals, decimals);
            // The write must match the variable's size: 65009 is a byte, 101 a 16-bit integer.
            if (c.variable == 65009) {
                write<uint8_t>(201, 1, c.variable, 3);
            } else {
                write<int16_t>(201, 1, c.variable, 3);
            }
            doHwIoctl(0);
            int16_t compensation = 0;
            EXPECT_EQ(BSP_OK, SENSOR_Ioctl(SENSOR_HDC1080, eSensorIoctlGetCompensationOffset,
                                           &compensation));
            EXPECT_EQ(c.compensation, compensation);
            // The rows live on this lambda's stack, so the table must let go of them before it
            // returns.
            bspSync_TestSetTable(nullptr, 0);
        });
        EXPECT_EQ(0, child.status) << child.output;
    }
}

} // namespace
