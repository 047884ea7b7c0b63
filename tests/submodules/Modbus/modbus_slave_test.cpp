// The slave server: its data hooks on the shipped and a test map, and the
// slave role of the "modbus" task answering an engine client on the other
// end of the panel's serial line.

#include "WaitUntil.h"
#include "modbus_main.h"
#include "modbus_slave.h"
#include "modbusslave_config.h"
#include "panel_line.h"
#include "rtc.h"
#include "vmProperties.h"
#include "vmTaskRuntime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <thread>

namespace {

constexpr tDAP kBusWord = {0, 0, 0, 0};
constexpr tDAP kDword = {0, 0, 0, 20000};  // production date, VMT_DWORD
constexpr tDAP kAbsent = {0, 0, 0, 12345}; // not in the definition
constexpr tDAP kReport = {0, 0, 0, 29040}; // fault memory, VMT_REPORT
constexpr tDAP kTemperature = {0, 1, 0, 40290};
constexpr tDAP kCoil = {0, 1, 0, 10501};
constexpr tDAP kInput = {0, 1, 0, 20321}; // a plain flag (VMT_BOOL), 0 until written
constexpr tDAP setting(uint16_t varId) { return tDAP{0, MODBUS_SETTINGS_GROUP, 0, varId}; }

// The device clock the leases run on.
std::atomic<uint32_t> g_now{1700000000};
bool fakeClock(uint32_t* now) {
    *now = g_now.load();
    return true;
}

// Records the sender of the last change of the bus data word.
std::atomic<void*> g_lastSender{reinterpret_cast<void*>(1)};
void recordSender(const tDAP* dap, uint8_t, void* sender) {
    if (dap->FunctionGroup == 0 && dap->FunctionNr == 0 && dap->VariableId == 0) {
        g_lastSender = sender;
    }
}

class SlaveHooks : public ::testing::Test {
  protected:
    SlaveHooks() {
        vm_testReset();
        modbusSlave_testReset();
        RTC_testSetHostTime(fakeClock);
    }
    ~SlaveHooks() override {
        RTC_testSetHostTime(nullptr);
        modbusSlaveMap_testSet(nullptr);
    }
    // The registers a read of n elements at address appends.
    static std::vector<uint8_t> read(int fc, int address, int n, int* result = nullptr) {
        uint8_t rsp[MODBUS_MAX_ADU_LENGTH] = {};
        int pos = 0;
        int rc = 0;
        for (int i = 0; i < n && rc == 0; ++i) {
            rc = qor_appendVariableToResponse(255, rsp, &pos, address, i, fc);
        }
        if (result != nullptr) {
            *result = rc;
        }
        return std::vector<uint8_t>(rsp, rsp + pos);
    }

    PanelLine line; // the board root the clock needs
};

TEST_F(SlaveHooks, AReadServesTheValueHighByteFirstAndLeasesItsHotlink) {
    ASSERT_EQ(0, testWriteNumber(kBusWord, 0x1234));
    EXPECT_EQ((std::vector<uint8_t>{0x12, 0x34}), read(MODBUS_FC_READ_HOLDING_REGISTERS, 0, 1));
    strHotlinkLease lease;
    ASSERT_TRUE(modbusSlave_testLease(kBusWord, &lease));
    EXPECT_EQ(g_now.load(), lease.timestamp);
    EXPECT_TRUE(lease.hotlink);
}

TEST_F(SlaveHooks, AWriteStoresTheRegisterAsAForeignWrite) {
    ASSERT_GE(registerVarchangedCB(recordSender), 0);
    EXPECT_EQ(0, qor_writeSingleRegister(255, 0, MODBUS_FC_WRITE_SINGLE_REGISTER, 0x1234));
    EXPECT_EQ(0x1234u, testReadNumber(kBusWord));
    EXPECT_EQ(nullptr, g_lastSender.load());
}

TEST_F(SlaveHooks, TheShippedMapServesOneHoldingRegister) {
    struct Case {
        int fc;
        int address;
        int expected;
    };
    const Case kCases[] = {
        {MODBUS_FC_READ_HOLDING_REGISTERS, 0, 0},
        {MODBUS_FC_WRITE_MULTIPLE_REGISTERS, 0, 0},
        {MODBUS_FC_READ_HOLDING_REGISTERS, 1, 2},
        {MODBUS_FC_READ_INPUT_REGISTERS, 0, 2},
        {MODBUS_FC_READ_COILS, 0, 2},
        {MODBUS_FC_READ_DISCRETE_INPUTS, 0, 2},
        {MODBUS_FC_WRITE_SINGLE_COIL, 0, 2},
        {MODBUS_FC_WRITE_MULTIPLE_COILS, 0, 2},
        {MODBUS_FC_READ_EXCEPTION_STATUS, 0, 1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.fc);
        tDAP dap = {};
        uint8_t offset = 9;
        EXPECT_EQ(c.expected, getDapFromMbAddress(255, c.address, c.fc, &dap, &offset));
    }
    EXPECT_EQ(MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS,
              qor_writeSingleRegister(255, 1, MODBUS_FC_WRITE_SINGLE_REGISTER, 5));
}

// Passwords never go over the bus: no row of the slave's map serves one.
TEST_F(SlaveHooks, NoRowServesAPassword) {
    const sModbusSlaveMap* map = modbusSlaveMap();
    const struct {
        const stMbRegisterMapping* rows;
        unsigned count;
    } tables[] = {{map->holding, map->numHolding},
                  {map->input, map->numInput},
                  {map->coil, map->numCoil},
                  {map->discrete, map->numDiscrete}};
    for (const auto& t : tables) {
        for (unsigned i = 0; i < t.count; ++i) {
            const tDAP& d = t.rows[i].dap;
            bool userCode = d.FunctionGroup == 89 && d.FunctionNr == 1 && d.VariableId >= 1 &&
                            d.VariableId <= 7;
            bool account = d.FunctionGroup == 254 && (d.VariableId == 2 || d.VariableId == 50002);
            bool login = d.FunctionGroup == 253 && d.FunctionNr == 254 && d.VariableId == 2;
            EXPECT_FALSE(userCode || account || login) << t.rows[i].mbAddress;
            uint8_t readLevel = 0;
            EXPECT_EQ(0, getVMInfo(d.UnitId, d.FunctionGroup, d.FunctionNr, d.VariableId,
                                   AccessLevelRead, &readLevel));
            EXPECT_LT(readLevel, 7);
        }
    }
}

// A map with the cases the shipped one lacks.
const stMbRegisterMapping kHolding[] = {
    {0, kBusWord, {0}}, {1, kDword, {0}}, {2, kDword, {1}}, {3, kAbsent, {0}}, {5, kReport, {0}},
};
const stMbRegisterMapping kInputs[] = {{10, kTemperature, {0}}};
const stMbRegisterMapping kCoils[] = {{20, kCoil, {0}}};
const stMbRegisterMapping kDiscrete[] = {{30, kInput, {0}}};
const sModbusSlaveMap kTestMap = {kHolding, 5, kInputs, 1, kCoils, 1, kDiscrete, 1};

TEST_F(SlaveHooks, RowsServeWordsOfTheirVariables) {
    modbusSlaveMap_testSet(&kTestMap);
    ASSERT_EQ(0, testWriteNumber(kDword, 0x11223344));
    // Word 0 is the least significant one.
    EXPECT_EQ((std::vector<uint8_t>{0x33, 0x44, 0x11, 0x22}),
              read(MODBUS_FC_READ_HOLDING_REGISTERS, 1, 2));
    EXPECT_EQ(0, qor_writeSingleRegister(255, 2, MODBUS_FC_WRITE_SINGLE_REGISTER, 0xAAAA));
    EXPECT_EQ(0xAAAA3344u, testReadNumber(kDword));
    // A variable that does not exist reads as 255 and refuses writes.
    EXPECT_EQ((std::vector<uint8_t>{0x00, 0xFF}), read(MODBUS_FC_READ_HOLDING_REGISTERS, 3, 1));
    EXPECT_EQ(MODBUS_EXCEPTION_SLAVE_OR_SERVER_FAILURE,
              qor_writeSingleRegister(255, 3, MODBUS_FC_WRITE_SINGLE_REGISTER, 1));
    // A hole between rows is not served.
    int result = 0;
    read(MODBUS_FC_READ_HOLDING_REGISTERS, 4, 1, &result);
    EXPECT_EQ(1, result);
    EXPECT_EQ(MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS,
              qor_writeSingleRegister(255, 4, MODBUS_FC_WRITE_SINGLE_REGISTER, 1));
    // The first word of an 800-byte value.
    EXPECT_EQ(2u, read(MODBUS_FC_READ_HOLDING_REGISTERS, 5, 1, &result).size());
    EXPECT_EQ(0, result);
    ASSERT_EQ(0, testWriteNumber(kTemperature, static_cast<uint16_t>(-12)));
    EXPECT_EQ((std::vector<uint8_t>{0xFF, 0xF4}), read(MODBUS_FC_READ_INPUT_REGISTERS, 10, 1));
    ASSERT_EQ(0, testWriteNumber(kCoil, 1));
    EXPECT_EQ((std::vector<uint8_t>{0x01}), read(MODBUS_FC_READ_COILS, 20, 1));
    EXPECT_EQ(0, qor_writeSingleRegister(255, 20, MODBUS_FC_WRITE_SINGLE_COIL, 0));
    EXPECT_EQ(0u, testReadNumber(kCoil));
    EXPECT_EQ((std::vector<uint8_t>{0x00}), read(MODBUS_FC_READ_DISCRETE_INPUTS, 30, 1));
}

// ---------------------------------------------------------------------------
// The slave role of the task, asked by an engine client on the line.
// ---------------------------------------------------------------------------

class SlaveTask : public SlaveHooks {
  protected:
    void SetUp() override {
        ASSERT_EQ(0, initVMTaskRuntime());
        modbusSlave_testSetSilentSliceMs(50);
        set(MB_SET_ROLE, eModbusRoleSlave);
    }
    void TearDown() override {
        PanelLine::freePeer(client);
        client = nullptr;
        set(MB_SET_TASK_ENABLE, 0);
        EXPECT_TRUE(waitUntil([] {
            handleVMTasks();
            return vmTaskRuntime_testState(0) == TASK_NOT_RUNNING;
        }));
        modbusSlave_testSetSilentSliceMs(0);
    }
    static void set(uint16_t varId, uint32_t value) {
        ASSERT_EQ(0, testWriteNumber(setting(varId), value));
    }
    static bool reaches(eVMTaskRuntimeState expected) {
        return waitUntil([expected] { return vmTaskRuntime_testState(0) == expected; });
    }
    void start(bool ascii = false, int clientSlave = 255) {
        handleVMTasks();
        ASSERT_TRUE(reaches(TASK_RUNNING));
        client = line.newPeer(ascii, clientSlave);
        ASSERT_NE(nullptr, client);
        modbus_set_response_timeout(client, 0, 300000);
    }
    int readRegister(uint16_t* value) { return modbus_read_registers(client, 0, 1, value); }

    modbus_t* client = nullptr;
};

class SlaveFraming : public SlaveTask, public ::testing::WithParamInterface<bool> {};

TEST_P(SlaveFraming, ServesTheMapAndRefusesWhatItDoesNotServe) {
    bool ascii = GetParam();
    set(MB_SET_PROTOCOL, ascii ? eModbusProtocolASCII : eModbusProtocolRTU);
    start(ascii);
    ASSERT_EQ(0, testWriteNumber(kBusWord, 4711));
    uint16_t value = 0;
    EXPECT_EQ(1, readRegister(&value));
    EXPECT_EQ(4711, value);
    EXPECT_EQ(1, modbus_write_register(client, 0, 0x1234));
    EXPECT_EQ(0x1234u, testReadNumber(kBusWord));
    uint16_t two[2] = {1, 2};
    EXPECT_EQ(-1, modbus_write_registers(client, 0, 2, two));
    EXPECT_EQ(EMBXILADD, errno);
    uint8_t bits[1];
    uint16_t reg[1];
    EXPECT_EQ(-1, modbus_read_input_registers(client, 0, 1, reg));
    EXPECT_EQ(EMBXILADD, errno);
    EXPECT_EQ(-1, modbus_read_bits(client, 0, 1, bits));
    EXPECT_EQ(EMBXILADD, errno);
    EXPECT_EQ(-1, modbus_read_input_bits(client, 0, 1, bits));
    EXPECT_EQ(EMBXILADD, errno);
    EXPECT_EQ(-1, modbus_write_bit(client, 0, 1));
    EXPECT_EQ(EMBXILADD, errno);
    uint8_t id[64] = {};
    int n = modbus_report_slave_id(client, sizeof id, id);
    const char kId[] = "\xb4\xffQORMODBUS_ENGINE_VER";
    ASSERT_EQ(static_cast<int>(sizeof kId - 1), n);
    EXPECT_EQ(0, memcmp(kId, id, sizeof kId - 1));
}

INSTANTIATE_TEST_SUITE_P(RtuAndAscii, SlaveFraming, ::testing::Values(false, true));

// Function code 7 gets no answer, and the same run answers what follows.
TEST_F(SlaveTask, AnUnansweredExceptionStatusRequestKeepsTheRunGoing) {
    start();
    const uint8_t kExceptionStatus[] = {255, MODBUS_FC_READ_EXCEPTION_STATUS};
    ASSERT_GT(modbus_send_raw_request(client, kExceptionStatus, sizeof kExceptionStatus), 0);
    uint8_t rsp[MODBUS_MAX_ADU_LENGTH];
    EXPECT_EQ(-1, modbus_receive_confirmation(client, rsp));
    EXPECT_EQ(ETIMEDOUT, errno);
    uint16_t value = 0;
    EXPECT_EQ(1, readRegister(&value));
    EXPECT_EQ(TASK_RUNNING, vmTaskRuntime_testState(0));
}

TEST_F(SlaveTask, ANewIdRestartsTheSlaveUnderThatId) {
    start();
    set(MB_SET_SLAVE_ID, 17);
    ASSERT_TRUE(reaches(TASK_FINISHED));
    handleVMTasks();
    EXPECT_EQ(TASK_NOT_RUNNING, vmTaskRuntime_testState(0));
    handleVMTasks();
    ASSERT_TRUE(reaches(TASK_RUNNING));
    uint16_t value = 0;
    modbus_set_slave(client, 17);
    EXPECT_EQ(1, readRegister(&value));
    modbus_set_slave(client, 255);
    EXPECT_EQ(-1, readRegister(&value));
}

// A changed role ends the slave too; the next start is a master.
TEST_F(SlaveTask, ARoleChangeEndsTheSlave) {
    start();
    set(MB_SET_ROLE, eModbusRoleMaster);
    ASSERT_TRUE(reaches(TASK_FINISHED));
    handleVMTasks();
    handleVMTasks();
    ASSERT_TRUE(reaches(TASK_RUNNING));
    uint8_t active = 1;
    ASSERT_EQ(0, getVMInfo(0, MODBUS_SETTINGS_GROUP, 0, MB_SET_SLAVE_ID, Active, &active));
    EXPECT_EQ(0, active);
}

// A restart setting changed while a master ran (here the role itself) is
// taken by the next start: that slave run answers instead of ending at once.
TEST_F(SlaveTask, ASettingChangedUnderAMasterDoesNotEndTheNextSlaveRun) {
    start(); // a slave run: its settings callback stays registered
    set(MB_SET_ROLE, eModbusRoleMaster);
    ASSERT_TRUE(reaches(TASK_FINISHED));
    handleVMTasks();
    handleVMTasks();
    ASSERT_TRUE(reaches(TASK_RUNNING)); // the master
    set(MB_SET_ROLE, eModbusRoleSlave); // the master keeps its role until its next start
    set(MB_SET_TASK_ENABLE, 0);
    ASSERT_TRUE(waitUntil([] {
        handleVMTasks();
        return vmTaskRuntime_testState(0) == TASK_NOT_RUNNING;
    }));
    set(MB_SET_TASK_ENABLE, 1);
    handleVMTasks();
    ASSERT_TRUE(reaches(TASK_RUNNING));
    line.drain(); // the master's requests
    uint16_t value = 0;
    EXPECT_EQ(1, readRegister(&value));
    EXPECT_EQ(TASK_RUNNING, vmTaskRuntime_testState(0));
}

// Pauses of the engine's link recovery seen so far; every sleep still sleeps.
std::atomic<int> g_reconnectPauses{0};
void countingSleep(long usec) {
    if (usec == 100000) { // the first pause after a failed reconnect
        ++g_reconnectPauses;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(usec));
}

// With link recovery and the indication timeout 0, a slave whose device went
// away keeps trying to reopen it (pausing between attempts) and answers again
// once it is back.
TEST_F(SlaveTask, ADeviceThatWentAwayIsReopenedOnceItIsBack) {
    set(MB_SET_ERROR_RECOVERY, 1); // link
    g_reconnectPauses = 0;
    modbus_set_sleep_function(countingSleep);
    start();
    // The slave serves before the device goes: a running task may not have
    // opened its line yet, and a line missing at the start is no reconnect.
    uint16_t value = 0;
    ASSERT_TRUE(waitUntil([&] { return readRegister(&value) == 1; }));
    PanelLine::freePeer(client);
    client = nullptr;
    line.unplug();
    EXPECT_TRUE(waitUntil([] { return g_reconnectPauses.load() > 0; }));
    line.plugIn();
    client = line.newPeer(false, 255);
    modbus_set_response_timeout(client, 0, 300000);
    EXPECT_TRUE(waitUntil([&] { return readRegister(&value) == 1; }));
    modbus_set_sleep_function(nullptr);
}

// On a silent line with no indication timeout the slave still notices the
// stop request between its waits.
TEST_F(SlaveTask, DisablingEndsASlaveOnASilentLine) {
    start();
    set(MB_SET_TASK_ENABLE, 0);
    handleVMTasks();
    EXPECT_TRUE(reaches(TASK_FINISHED));
}

TEST_F(SlaveTask, ALeaseEndsAMinuteAfterTheLastAccess) {
    start();
    uint16_t value = 0;
    ASSERT_EQ(1, readRegister(&value));
    strHotlinkLease lease;
    ASSERT_TRUE(modbusSlave_testLease(kBusWord, &lease));
    EXPECT_EQ(g_now.load(), lease.timestamp);
    g_now += 61;
    EXPECT_TRUE(waitUntil([&lease] {
        modbusSlave_testLease(kBusWord, &lease);
        return lease.timestamp == 0;
    }));
    EXPECT_FALSE(lease.hotlink);
}

TEST_F(SlaveTask, ABroadcastWriteIsExecutedWithoutAnAnswer) {
    start();
    modbus_set_slave(client, MODBUS_BROADCAST_ADDRESS);
    (void)modbus_write_register(client, 0, 77); // no answer comes
    EXPECT_TRUE(waitUntil([] { return testReadNumber(kBusWord) == 77; }));
}

} // namespace

namespace {

// The test map on the wire: each table's addresses run from its lowest row
// to its highest, and a hole between rows is not served.
TEST_F(SlaveTask, ATestMapIsServedOnTheWire) {
    modbusSlaveMap_testSet(&kTestMap);
    start();
    ASSERT_EQ(0, testWriteNumber(kDword, 0x11223344));
    uint16_t regs[2] = {};
    ASSERT_EQ(2, modbus_read_registers(client, 1, 2, regs));
    EXPECT_EQ(0x3344, regs[0]); // word 0 is the least significant
    EXPECT_EQ(0x1122, regs[1]);
    EXPECT_EQ(1, modbus_write_register(client, 2, 0xAAAA));
    EXPECT_EQ(0xAAAA3344u, testReadNumber(kDword));
    ASSERT_EQ(1, modbus_read_registers(client, 3, 1, regs));
    EXPECT_EQ(0x00FF, regs[0]); // a variable the definition lacks
    EXPECT_EQ(-1, modbus_write_register(client, 3, 1));
    EXPECT_EQ(EMBXSFAIL, errno);
    for (int hole : {4, 6}) {
        EXPECT_EQ(-1, modbus_read_registers(client, hole, 1, regs)) << hole;
        EXPECT_EQ(EMBXILADD, errno);
        EXPECT_EQ(-1, modbus_write_register(client, hole, 1)) << hole;
        EXPECT_EQ(EMBXILADD, errno);
    }
    EXPECT_EQ(1, modbus_read_registers(client, 5, 1, regs)); // an 800-byte value
    EXPECT_EQ(1, modbus_read_input_registers(client, 10, 1, regs));
    uint8_t bit = 9;
    EXPECT_EQ(1, modbus_read_bits(client, 20, 1, &bit));
    EXPECT_EQ(1, modbus_read_input_bits(client, 30, 1, &bit));
    EXPECT_EQ(-1, modbus_read_input_bits(client, 31, 1, &bit));
    EXPECT_EQ(EMBXILADD, errno);
}

} // namespace
