// Enabling and disabling the "modbus" task over and over, in both roles,
// while another thread writes controller values and settings and the clock
// ticks: no deadlock (the CTest timeout) and no sanitizer report.

#include "WaitUntil.h"
#include "modbus_main.h"
#include "modbus_slave.h"
#include "panel_line.h"
#include "vmTaskRuntime.h"
#include "vmtime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

constexpr int kCycles = 200;
constexpr tDAP setting(uint16_t varId) { return tDAP{0, MODBUS_SETTINGS_GROUP, 0, varId}; }

class ModbusStress : public ::testing::TestWithParam<eModbusRole> {
  protected:
    void SetUp() override {
        vm_testReset();
        modbusSlave_testReset();
        ASSERT_EQ(0, initVMTaskRuntime());
        modbusSlave_testSetSilentSliceMs(50);
        ASSERT_EQ(0, testWriteNumber(setting(MB_SET_ROLE), GetParam()));
        ASSERT_EQ(0, testWriteNumber(setting(MB_SET_TASK_ENABLE), 0));
    }
    void TearDown() override { modbusSlave_testSetSilentSliceMs(0); }

    // Writes controller values and settings and ticks the clock until stopped.
    void disturb() {
        uint32_t n = 0;
        while (!stop) {
            ++n;
            (void)testWriteNumber(tDAP{0, 1, 0, 30005}, n % 1000);
            (void)testWriteNumber(tDAP{0, 1, 0, 10503}, n & 1);
            (void)testWriteNumber(setting(MB_SET_BYTE_TIMEOUT), 400000 + (n % 2) * 1000);
            (void)testWriteNumber(setting(MB_SET_RESPONSE_TIMEOUT), 50000 + (n % 2) * 1000);
            updateDt();
            std::this_thread::yield();
        }
    }

    PanelLine line;
    PeerServer peer{line};
    std::atomic<bool> stop{false};
};

TEST_P(ModbusStress, ManyStartsAndStopsUnderLoad) {
    std::thread writer([this] { disturb(); });
    for (int i = 0; i < kCycles; ++i) {
        ASSERT_EQ(0, testWriteNumber(setting(MB_SET_TASK_ENABLE), 1));
        handleVMTasks();
        ASSERT_TRUE(waitUntil([] { return vmTaskRuntime_testState(0) == TASK_RUNNING; })) << i;
        ASSERT_EQ(0, testWriteNumber(setting(MB_SET_TASK_ENABLE), 0));
        ASSERT_TRUE(waitUntil([] {
            handleVMTasks();
            return vmTaskRuntime_testState(0) == TASK_NOT_RUNNING;
        })) << i;
    }
    stop = true;
    writer.join();
}

INSTANTIATE_TEST_SUITE_P(MasterAndSlave, ModbusStress,
                         ::testing::Values(eModbusRoleMaster, eModbusRoleSlave));

} // namespace
