// The "modbus" task on the shipped application: started and stopped by the
// runtime of variable-driven tasks, one runtime pass at a time, on a
// simulated board whose serial line is a pseudo-terminal.

#include "WaitUntil.h"
#include "bspPath.h"
#include "modbus_main.h"
#include "modbus_slave.h"
#include "panel_line.h"
#include "vmProperties.h"
#include "vmTaskRuntime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <termios.h>

namespace {

constexpr tDAP setting(uint16_t varId) { return tDAP{0, MODBUS_SETTINGS_GROUP, 0, varId}; }
// Tests watch this variable as a sign of polling: it reads 1 once the peer has answered the
// master, and 0 again when the run has ended.
constexpr tDAP kControllerState = {0, 1, 0, MB_SLAVE_STATE_VAR};

// Nothing drives the runtime in the background here: a test calls handleVMTasks() itself for a
// single pass. Between passes the task still moves on by itself, for example from starting to
// running or from running to finished, which is why those changes are waited for.
class ModbusTask : public ::testing::Test {
  protected:
    // The variables go back to their defaults before the runtime is set up on them. The task is
    // enabled by default, so a test can call start() without setting MB_SET_TASK_ENABLE first.
    void SetUp() override {
        vm_testReset();
        modbusSlave_testReset();
        ASSERT_EQ(0, initVMTaskRuntime());
        // Short waits keep a silent line quick; nothing here depends on them.
        set(MB_SET_RESPONSE_TIMEOUT, 20000);
        // A slave on a silent line notices a stop request between its waits, so this slice bounds
        // how long the teardown has to wait for it.
        modbusSlave_testSetSilentSliceMs(50);
    }
    void TearDown() override {
        set(MB_SET_TASK_ENABLE, 0);
        handleVMTasks();
        // Stopping takes more than one pass: the task first has to reach TASK_FINISHED by itself,
        // and a later pass then turns that into TASK_NOT_RUNNING. Hence the pass inside the polled
        // condition. The task must be down before the fixture's line is destroyed.
        EXPECT_TRUE(waitUntil([this] {
            handleVMTasks();
            return state() == TASK_NOT_RUNNING;
        }));
        modbusSlave_testSetSilentSliceMs(0);
    }

    // A failed ASSERT in a helper leaves just the helper. The calling test is marked as failed but
    // runs on; the same holds for start().
    static void set(uint16_t varId, uint32_t value) {
        ASSERT_EQ(0, testWriteNumber(setting(varId), value));
    }
    static uint32_t get(uint16_t varId) { return testReadNumber(setting(varId)); }
    static eVMTaskRuntimeState state() { return vmTaskRuntime_testState(0); }
    // Polls without running a pass, so it suits states the task enters by itself. Waiting here for
    // TASK_NOT_RUNNING after a finished run would time out, because that step needs
    // handleVMTasks().
    static bool reaches(eVMTaskRuntimeState expected) {
        return waitUntil([expected] { return state() == expected; });
    }
    static uint8_t active(uint16_t varId) {
        // 0xFF is neither of the expected answers 0 and 1, so a call that leaves the value
        // untouched cannot pass for a result.
        uint8_t value = 0xFF;
        EXPECT_EQ(0, getVMInfo(0, MODBUS_SETTINGS_GROUP, 0, varId, Active, &value));
        return value;
    }
    // One pass launches the task from TASK_NOT_RUNNING. After a finished run the caller needs a
    // pass of its own first, since that pass merely clears TASK_FINISHED.
    void start() {
        handleVMTasks();
        ASSERT_TRUE(reaches(TASK_RUNNING));
    }

    // Being a fixture member, the line exists before SetUp() and outlives TearDown(), so the task
    // has its device for the whole run.
    PanelLine line;
};

TEST_F(ModbusTask, EveryStartWritesTheBoardsSerialSettings) {
    // These three settings deliberately differ from the board's values, so the checks after the
    // start prove that they were overwritten and not just left at a default.
    char port[MODBUS_PORT_LENGTH] = "/dev/ttyUSB7";
    ASSERT_EQ(
        0, setVMValueSized(0, MODBUS_SETTINGS_GROUP, 0, MB_SET_PORT, port, sizeof port, nullptr));
    set(MB_SET_SERIAL_MODE, 1);
    set(MB_SET_RTS_LOGIC, 2);
    start();
    ASSERT_EQ(0, getVMValueSized(0, MODBUS_SETTINGS_GROUP, 0, MB_SET_PORT, port, sizeof port));
    EXPECT_STREQ("/dev/ttyS1", port);
    EXPECT_EQ(0u, get(MB_SET_SERIAL_MODE));
    EXPECT_EQ(1u, get(MB_SET_RTS_LOGIC));
    EXPECT_EQ(static_cast<uint32_t>(TASK_RUNNING), get(MB_SET_TASK_STATE));
    for (uint16_t choice : {MB_SET_ROLE, MB_SET_PROTOCOL}) {
        // For a list variable the limit is a bit mask of the permitted choices: 3 has bits 0 and 1
        // set, which permits choices 0 and 1.
        uint32_t mask = 0;
        EXPECT_EQ(0, getVMInfo(0, MODBUS_SETTINGS_GROUP, 0, choice, Min, &mask));
        EXPECT_EQ(3u, mask) << choice;
    }
}

TEST_F(ModbusTask, RoleAndProtocolMarkTheirSettingsActive) {
    struct Case {
        uint32_t role;
        uint8_t slaveSettings;
        uint8_t serialSettings;
        uint8_t tcpSettings;
    };
    // Role 0 is the master and role 1 the slave. The protocol stays at its serial default in both
    // rows, so the serial settings are active and the TCP ones inactive either way.
    const Case kCases[] = {{0, 0, 1, 0}, {1, 1, 1, 0}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.role);
        set(MB_SET_ROLE, c.role);
        start();
        EXPECT_EQ(c.slaveSettings, active(MB_SET_SLAVE_ID));
        EXPECT_EQ(c.slaveSettings, active(MB_SET_SLAVE_MSG_RECEIVED));
        // The loop visits the whole id range, and active() expects each lookup to succeed, so the
        // ids between the two ends must not have gaps.
        for (uint16_t id = MB_SET_BAUD; id <= MB_SET_RTS_LOGIC; ++id) {
            EXPECT_EQ(c.serialSettings, active(id)) << id;
        }
        for (uint16_t id = MB_SET_TCP_ADDRESS; id <= MB_SET_TCP_CONNECTIONS; ++id) {
            EXPECT_EQ(c.tcpSettings, active(id)) << id;
        }
        // Called by hand to bring the task down to TASK_NOT_RUNNING before the next role is set.
        // The fixture calls it once more at the end, so it has to work on a task that is already
        // stopped. It also sets the silent slice to 0 for the rest of the test.
        TearDown();
        set(MB_SET_TASK_ENABLE, 1);
    }
}

TEST_F(ModbusTask, ASettingOutsideItsListFailsTheStartUntilDisabled) {
    const struct {
        uint16_t setting;
        uint16_t value;
        const char* message; // what the failed start says, or null
    } kBadSettings[] = {
        {MB_SET_PARITY, 3, nullptr},
        {MB_SET_ROLE, 2, "modbusTask: role 2 unknown, the line stays closed\n"},
    };
    for (const auto& bad : kBadSettings) {
        SCOPED_TRACE(bad.setting);
        set(bad.setting, bad.value);
        testing::internal::CaptureStdout();
        handleVMTasks();
        // The result is kept and asserted later, so that the capture of stdout is ended even when
        // the start did not fail as expected.
        bool failed = reaches(TASK_INITIALIZING_FAILED);
        std::string output = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(failed);
        if (bad.message != nullptr) {
            EXPECT_NE(std::string::npos, output.find(bad.message)) << output;
        }
        // Two more passes with the task still enabled show that a failed start is not retried,
        // unlike a finished run, which is started again. Disabling clears the failure in one pass.
        handleVMTasks();
        handleVMTasks();
        EXPECT_EQ(TASK_INITIALIZING_FAILED, state());
        set(MB_SET_TASK_ENABLE, 0);
        handleVMTasks();
        EXPECT_EQ(TASK_NOT_RUNNING, state());
        set(bad.setting, 0);
        set(MB_SET_TASK_ENABLE, 1);
    }
}

TEST_F(ModbusTask, GeneralSettingsReachTheContext) {
    struct Case {
        uint32_t recovery;
        modbus_error_recovery_mode mode;
        uint32_t responseTimeout;
        uint32_t expectedSec;
        uint32_t expectedUsec;
    };
    // The timeout is set in microseconds and split for the context: 1500000 becomes 1 s and 500000
    // us, 2000 becomes 0 s and 2000 us. Recovery 3 is not a known choice and ends up as no
    // recovery.
    const Case kCases[] = {
        {1, MODBUS_ERROR_RECOVERY_LINK, 1500000, 1, 500000},
        {2, MODBUS_ERROR_RECOVERY_PROTOCOL, 2000, 0, 2000},
        {0, MODBUS_ERROR_RECOVERY_NONE, 0, 0, 500000}, // 0 is refused: 0.5 s stays
        {3, MODBUS_ERROR_RECOVERY_NONE, 500000, 0, 500000},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.recovery);
        set(MB_SET_ERROR_RECOVERY, c.recovery);
        set(MB_SET_RESPONSE_TIMEOUT, c.responseTimeout);
        // The readers and the set-up run here on a local structure, in this order and without the
        // task: the settings must be read before the context is created from them. An id of -1
        // reads all settings of a reader.
        sModbusTaskData data = {};
        ASSERT_EQ(1, readModbusTaskGeneralConfig(&data, -1));
        ASSERT_EQ(1, readModbusTaskProtocolConfig(&data, nullptr, -1));
        EXPECT_EQ(c.mode, data.error_recovery);
        ASSERT_EQ(0, initModbusTaskConfig(&data));
        uint32_t sec = 99;
        uint32_t usec = 99;
        ASSERT_EQ(0, modbus_get_response_timeout(data.modbusHandle, &sec, &usec));
        EXPECT_EQ(c.expectedSec, sec);
        EXPECT_EQ(c.expectedUsec, usec);
        deInitModbusTaskConfig(&data);
        EXPECT_EQ(nullptr, data.modbusHandle);
    }
}

// A context that cannot be set up names the device and the reason.
TEST_F(ModbusTask, AFailedSetUpNamesTheDeviceAndTheReason) {
    struct Case {
        const char* port;
        uint8_t dataBits;
        const char* reason;
    };
    // The second row keeps the existing device, so the refused data bits are the sole cause of its
    // failure.
    const Case kCases[] = {
        {"/dev/ttyS9", 8, "No such file or directory"}, // a missing device
        {"/dev/ttyS1", 99, "Invalid argument"},         // a refused setting
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.reason);
        sModbusTaskData data = {};
        ASSERT_EQ(1, readModbusTaskGeneralConfig(&data, -1));
        ASSERT_EQ(1, readModbusTaskProtocolConfig(&data, nullptr, -1));
        // The port was already filled by the reader. strncpy pads a shorter name with zeros, so no
        // tail of the earlier path remains.
        strncpy(data.protocolData.serial.port, c.port, sizeof data.protocolData.serial.port - 1);
        data.protocolData.serial.databits = c.dataBits;
        testing::internal::CaptureStdout();
        EXPECT_EQ(-1, initModbusTaskConfig(&data));
        EXPECT_EQ("modbus_init failed: " + bspPath(c.port) + ": " + c.reason + "\n",
                  testing::internal::GetCapturedStdout());
        // The clean-up also follows a failed set-up, so it must cope with a context that was not
        // completed.
        deInitModbusTaskConfig(&data);
    }
}

// The readers return 1 when the id is theirs and was read, 0 when it belongs to another reader,
// and -1 when the role or protocol in the structure is unknown.
TEST_F(ModbusTask, SettingReadersAnswerWhetherTheyReadSomething) {
    sModbusTaskData data = {};
    EXPECT_EQ(0, readModbusTaskGeneralConfig(&data, MB_SET_BAUD));
    EXPECT_EQ(1, readModbusTaskGeneralConfig(&data, MB_SET_BYTE_TIMEOUT));
    EXPECT_EQ(1, readModbusTaskProtocolConfig(&data, nullptr, MB_SET_BAUD));
    EXPECT_EQ(19200u, data.protocolData.serial.baud);
    // Parity is filled although just the baud id was asked for: one changed serial setting makes
    // the reader fetch more than that value. The list choice 0 becomes the letter 'N'.
    EXPECT_EQ('N', data.protocolData.serial.parity);
    EXPECT_EQ(0, readModbusTaskProtocolConfig(&data, nullptr, MB_SET_ERROR_RECOVERY));
    data.role = eModbusRoleSlave;
    EXPECT_EQ(1, readModbusTaskRoleConfig(&data, nullptr, -1));
    EXPECT_EQ(255, data.roleData.s.slaveId);
    data.role = static_cast<eModbusRole>(2);
    EXPECT_EQ(-1, readModbusTaskRoleConfig(&data, nullptr, -1));
    data.protocol = static_cast<eModbusProtocol>(3);
    EXPECT_EQ(-1, readModbusTaskProtocolConfig(&data, nullptr, -1));
}

TEST_F(ModbusTask, ARunningMasterReopensTheLineForANewBaudRate) {
    PeerServer peer(line);
    start();
    EXPECT_EQ(static_cast<unsigned>(B19200), line.panelSpeed());
    set(MB_SET_BAUD, 38400);
    // No runtime pass happens here, so the new speed comes from the same run reopening its line,
    // not from a restart of the task.
    EXPECT_TRUE(waitUntil([this] { return line.panelSpeed() == B38400; }));
}

TEST_F(ModbusTask, AChangedByteTimeoutRestartsThePollAtTheFirstRow) {
    PeerServer peer(line);
    start();
    // The poll must be past its first row before the change; otherwise seeing that row again would
    // prove nothing.
    ASSERT_TRUE(waitUntil([&peer] { return peer.requests().size() > 3; }));
    set(MB_SET_BYTE_TIMEOUT, 400000);
    peer.clearRequests();
    // Two requests are needed because both entries are examined below.
    ASSERT_TRUE(waitUntil([&peer] { return peer.requests().size() >= 2; }));
    // One request may have been under way when the change came.
    std::vector<std::string> after = peer.requests();
    EXPECT_TRUE(after[0] == "1 501 7" || after[1] == "1 501 7") << after[0] << ", " << after[1];
}

TEST_F(ModbusTask, ASlaveWithTcpFinishesAndIsStartedAgain) {
    set(MB_SET_ROLE, eModbusRoleSlave);
    set(MB_SET_PROTOCOL, eModbusProtocolTCPIP);
    // The run ends by itself while the task stays enabled. One pass clears TASK_FINISHED and the
    // next starts it again, with the same outcome.
    handleVMTasks();
    ASSERT_TRUE(reaches(TASK_FINISHED));
    handleVMTasks();
    EXPECT_EQ(TASK_NOT_RUNNING, state());
    handleVMTasks();
    EXPECT_TRUE(reaches(TASK_FINISHED));
}

TEST_F(ModbusTask, DisablingEndsTheMasterAndClearsTheSlavesState) {
    PeerServer peer(line);
    start();
    // Waiting for 1 first makes the later 0 meaningful. That 0 is read without waiting, so the
    // master has to clear the state before it reports TASK_FINISHED.
    ASSERT_TRUE(waitUntil([] { return testReadNumber(kControllerState) == 1; }));
    set(MB_SET_TASK_ENABLE, 0);
    handleVMTasks();
    ASSERT_TRUE(reaches(TASK_FINISHED));
    EXPECT_EQ(0u, testReadNumber(kControllerState));
    handleVMTasks();
    EXPECT_EQ(TASK_NOT_RUNNING, state());
}

// A role change ends the master's run, so that the task comes back in the
// new role instead of polling without a line.
TEST_F(ModbusTask, ARoleChangeEndsTheMasterAndTheNextStartIsASlave) {
    start();
    set(MB_SET_ROLE, eModbusRoleSlave);
    ASSERT_TRUE(reaches(TASK_FINISHED));
    handleVMTasks();
    start();
    EXPECT_EQ(1, active(MB_SET_SLAVE_ID));
}

} // namespace

namespace {

// The variables the task and the master rely on, as the shipped definition
// gives them: type, default, limits, persistence, adjustable limits (L) and
// activity (A).
struct FixedVariable {
    tDAP dap;
    VariableType type;
    uint32_t defaultValue;
    uint32_t min;
    uint32_t max;
    uint8_t persistent;
    bool limitsAdjustable;
    bool activeAdjustable;
};
// As a minimum this skips the check of the maximum too, so a row gives both limits or neither.
constexpr uint32_t kNone = 0xFFFFFFFF; // limit or default not checked
constexpr uint32_t kTimeout = 60000000;

// The settings are listed by plain number, so the table does not follow a changed MB_SET_
// constant. List rows carry their choice mask in both limits: 7 permits 0, 1 and 2, which covers
// the default 2 of setting 4.
const FixedVariable kFixed[] = {
    {{0, 1, 0, 0}, VMT_BYTE, 255, 1, 255, 0, false, false},
    {{0, 1, 0, 1}, VMT_BYTE, 0, kNone, kNone, 0, false, false},
    {{0, 1, 0, 2}, VMT_DWORD, kNone, kNone, kNone, 0, false, false},
    {{0, 1, 0, 3}, VMT_DWORD, kNone, kNone, kNone, 0, false, false},
    {setting(0), VMT_LIST, 1, 3, 3, 0, false, false},
    {setting(1), VMT_LIST, 0, kNone, kNone, 0, false, false},
    {setting(2), VMT_LIST, 0, 3, 3, 1, true, false},
    {setting(3), VMT_LIST, 0, 3, 3, 1, true, false},
    {setting(4), VMT_LIST, 2, 7, 7, 1, false, false},
    {setting(5), VMT_DWORD, 500000, 0, kTimeout, 1, false, false},
    {setting(6), VMT_DWORD, 500000, 0, kTimeout, 1, false, false},
    {setting(7), VMT_DWORD, 0, 0, kTimeout, 1, false, false},
    {setting(10), VMT_BYTE, 255, 1, 255, 1, false, true},
    {setting(11), VMT_DWORD, 0, kNone, kNone, 0, false, true},
    {setting(100), VMT_DWORD, 19200, 0, 460800, 1, false, true},
    {setting(101), VMT_LIST, 0, 7, 7, 1, false, true},
    {setting(102), VMT_BYTE, 8, 7, 8, 1, false, true},
    {setting(103), VMT_BYTE, 1, 1, 2, 1, false, true},
    {setting(104), VMT_STRING, kNone, kNone, kNone, 1, false, true},
    {setting(105), VMT_LIST, 0, 3, 3, 1, false, true},
    {setting(106), VMT_DWORD, 500, kNone, kNone, 1, false, true},
    {setting(107), VMT_LIST, 0, 7, 7, 1, false, true},
    {setting(200), VMT_IPV4, 0, kNone, kNone, 1, false, true},
    {setting(201), VMT_WORD, 502, 0, 65535, 1, false, true},
    {setting(202), VMT_BYTE, 5, 0, 255, 1, false, true},
};

uint32_t property(const tDAP& d, VariableType type, uint8_t id) {
    // The property arrives in the variable's own type and is converted to 32 bits afterwards. The
    // string row has neither a default nor limits to check, so it never reaches this small buffer.
    uint8_t raw[8] = {};
    EXPECT_EQ(0, getVMInfo(d.UnitId, d.FunctionGroup, d.FunctionNr, d.VariableId, id, raw));
    uint32_t value = 0;
    EXPECT_EQ(0, setValueFromValuePtr(&value, VMT_UDINT, 1, raw, type, id == DefaultValue));
    return value;
}

TEST(ModbusVariables, TheShippedDefinitionHoldsWhatTheTaskReads) {
    vm_testReset();
    for (const auto& v : kFixed) {
        const tDAP& d = v.dap;
        SCOPED_TRACE(std::to_string(d.FunctionGroup) + "/" + std::to_string(d.VariableId));
        // A wrong type stops the test here, because property() would otherwise convert the raw
        // bytes by a type that does not fit them.
        ASSERT_EQ(v.type, getVMVariableType(0, d.FunctionGroup, d.FunctionNr, d.VariableId));
        if (v.defaultValue != kNone) {
            EXPECT_EQ(v.defaultValue, property(d, v.type, DefaultValue));
        }
        if (v.min != kNone) {
            EXPECT_EQ(v.min, property(d, v.type, Min));
            EXPECT_EQ(v.max, property(d, v.type, Max));
        }
        uint8_t persistent = 9;
        EXPECT_EQ(
            0, getVMInfo(0, d.FunctionGroup, d.FunctionNr, d.VariableId, Persistent, &persistent));
        EXPECT_EQ(v.persistent, persistent);
        EXPECT_EQ(v.limitsAdjustable,
                  hasVMAdjustablePropLimits(0, d.FunctionGroup, d.FunctionNr, d.VariableId) > 0);
        EXPECT_EQ(v.activeAdjustable,
                  hasVMAdjustablePropActive(0, d.FunctionGroup, d.FunctionNr, d.VariableId) > 0);
    }
}

} // namespace
