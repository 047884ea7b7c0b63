// The master poller on the shipped map, step by step, against an engine
// server on the other end of the panel's serial line.

#include "modbus_helper.h"
#include "modbus_main.h"
#include "panel_line.h"

#include "FakeTicks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

constexpr uint8_t kFg = 1;
constexpr tDAP var(uint16_t id) { return tDAP{0, kFg, 0, id}; }
constexpr tDAP kSlaveAddress = var(MB_SLAVE_ADDRESS_VAR);
constexpr tDAP kState = var(MB_SLAVE_STATE_VAR);
constexpr tDAP kSent = var(MB_SLAVE_MSG_SENT_VAR);
constexpr tDAP kFailed = var(MB_SLAVE_MSG_FAILED_VAR);
constexpr tDAP kSetting(uint16_t id) { return tDAP{0, MODBUS_SETTINGS_GROUP, 0, id}; }
// The sender of the master's own writes.
int g_taskTag = 0;
const xTaskHandle kTask = reinterpret_cast<xTaskHandle>(&g_taskTag);
// A step waits for an answer at most this long and no longer than the answer
// takes: the bound only has to outlast a loaded machine.
constexpr uint32_t kAnswerWaitUs = 5000000;
// The wait of a step nobody answers.
constexpr uint32_t kSilenceWaitUs = 1000;
// Steps of one pass over the shipped map: 42 requests and one idle step.
constexpr int kStepsPerPass = 43;

const std::vector<std::string> kOnePass = {
    "1 501 7",   "1 509 4",   "2 3 4",      "2 321 10",   "2 601 122", "3 0 125",   "3 125 125",
    "3 250 125", "3 375 121", "3 503 7",    "3 788 2",    "3 796 2",   "3 809 1",   "3 811 10",
    "3 825 4",   "3 835 18",  "3 890 44",   "3 967 1",    "3 970 4",   "3 976 1",   "3 980 1",
    "3 986 3",   "3 990 2",   "3 993 2",    "3 996 1",    "3 1011 1",  "3 1036 18", "3 1065 6",
    "3 1501 71", "4 290 5",   "4 311 4",    "4 317 9",    "4 358 1",   "4 363 14",  "4 427 2",
    "4 451 8",   "4 464 3",   "4 1001 111", "4 1112 120", "4 1232 21", "4 1272 1",  "4 1292 3",
};

class ModbusMaster : public ::testing::Test {
  protected:
    ModbusMaster() { vm_testReset(); }
    void SetUp() override {
        ASSERT_EQ(0, testWriteNumber(kSetting(MB_SET_RESPONSE_TIMEOUT), kAnswerWaitUs));
    }
    void TearDown() override {
        if (started) {
            modbusMasterEnd(&data);
        }
    }
    void start() {
        ASSERT_EQ(1, readModbusTaskGeneralConfig(&data, -1));
        ASSERT_EQ(1, readModbusTaskProtocolConfig(&data, nullptr, -1));
        ASSERT_EQ(0, modbusMasterStart(kTask, &data));
        started = true;
    }
    int step() { return processNext(kTask, &data); }
    void responseTimeout(uint32_t micros) {
        ASSERT_EQ(0, testWriteNumber(kSetting(MB_SET_RESPONSE_TIMEOUT), micros));
        ASSERT_EQ(0, updateModbusTaskConfig(&data, kTask, MB_SET_RESPONSE_TIMEOUT));
    }
    // The peer stops answering; a step then waits only briefly.
    void silence() {
        peer.silent = true;
        responseTimeout(kSilenceWaitUs);
    }
    // The peer answers again once it has taken every request it was sent
    // while silent, so none of them is answered late.
    void speak() {
        ASSERT_TRUE(peer.waitForRequests(testReadNumber(kSent)));
        peer.silent = false;
        responseTimeout(kAnswerWaitUs);
    }
    // Takes the commands the value callbacks posted.
    void takeCommands() {
        while (posixOs_queue_get_num_messages(data.roleData.m.queue) > 0) {
            EXPECT_EQ(0, modbusMasterHandleNextCommand(kTask, &data, 25));
        }
    }
    std::vector<std::string> pass(int steps = kStepsPerPass) {
        peer.clearRequests();
        for (int i = 0; i < steps; ++i) {
            EXPECT_EQ(0, step());
        }
        return peer.requests();
    }
    // The failures counted when a step first asks for a new context (0: none
    // within the steps).
    uint32_t failuresAtFirstRebuild(int steps) {
        for (int i = 0; i < steps; ++i) {
            if (step() == -1) {
                return testReadNumber(kFailed);
            }
        }
        return 0;
    }
    static size_t count(const std::vector<std::string>& requests, const std::string& request) {
        return static_cast<size_t>(std::count(requests.begin(), requests.end(), request));
    }

    PanelLine line;
    PeerServer peer{line};
    sModbusTaskData data = {};
    bool started = false;
};

TEST_F(ModbusMaster, OnePassAsksTheMergedBlocksThenIdlesOneStep) {
    start();
    EXPECT_EQ(kOnePass, pass());
    EXPECT_EQ(kOnePass, pass());
}

struct RunCase {
    const char* what;
    portTickType advance;  // ms the tick moves before the pass (the line's own time)
    bool command;          // a variable change is waiting
    portTickType sleep;    // the pass's sleep through the tick, 0 none
    size_t requests;       // requests on the line after the pass
    portTickType nextPoll; // the step due next
};

// The task sleeps until a command comes or the next poll step is due: one
// step per poll period, commands in between, no step held back after a slow
// transaction and none stacked up behind it.
TEST_F(ModbusMaster, EachPassSleepsUntilACommandOrTheNextDueStep) {
    start();
    FakeTicks ticks(1000);
    portTickType nextPoll = ticks.now();
    peer.clearRequests();
    const RunCase passes[] = {
        {"due at once", 0, false, 0, 1, 1010},
        {"sleeps to the next step", 0, false, 10, 2, 1020},
        {"a command before the step is due", 3, true, 0, 2, 1020},
        {"sleeps the rest of the period", 0, false, 7, 3, 1030},
        {"a slow transaction: the step follows at once", 500, false, 0, 4, 1530},
        {"then the period again", 0, false, 10, 5, 1540},
    };
    for (const auto& p : passes) {
        SCOPED_TRACE(p.what);
        ticks.advance(p.advance);
        ticks.restart(ticks.now());
        if (p.command) {
            mbCommand cmd = {};
            cmd.command = MB_CMD_VARIABLE_CHANGED;
            cmd.data.dap = var(30005);
            sendToMasterQueues(&cmd, nullptr);
        }
        EXPECT_EQ(0, modbusMasterRunOnce(kTask, &data, &nextPoll));
        const std::vector<portTickType> sleeps = ticks.sleeps();
        EXPECT_EQ(p.sleep == 0 ? std::vector<portTickType>{} : std::vector<portTickType>{p.sleep},
                  sleeps);
        EXPECT_EQ(p.requests, peer.requests().size());
        EXPECT_EQ(p.nextPoll, nextPoll);
    }
    EXPECT_EQ(0u, posixOs_queue_get_num_messages(data.roleData.m.queue));
}

TEST_F(ModbusMaster, DecodesEveryRowKindIntoItsVariable) {
    start();
    peer.hooks.registers[0] = 1230;   // time 12:30
    peer.hooks.registers[448] = 229;  // 29 February
    peer.hooks.registers[449] = 1301; // no such date: the row stays as it is
    peer.hooks.registers[450] = 1231;
    const char kName[] = "AHU 1";
    for (size_t i = 0; i < strlen(kName); ++i) {
        peer.hooks.registers[1028 + i] = static_cast<uint16_t>(kName[i]);
    }
    peer.hooks.registers[1037] = 0xFFFB; // a holding register of a VMT_INT variable
    peer.hooks.bits[501] = 1;
    uint32_t before449 = testReadNumber(var(30449));
    pass();
    EXPECT_EQ(750u, testReadNumber(var(30000)));
    EXPECT_EQ(951782400u, testReadNumber(var(30448)));
    EXPECT_EQ(before449, testReadNumber(var(30449)));
    EXPECT_EQ(978220800u, testReadNumber(var(30450))); // 31 December 2000
    char text[VM_STRING_SIZE] = {};
    ASSERT_EQ(0, getVMValue(0, kFg, 0, 41028, text));
    EXPECT_STREQ(kName, text);
    EXPECT_EQ(1u, testReadNumber(var(10501)));
    int16_t temperature = 0;
    ASSERT_EQ(0, getVMValueSized(0, kFg, 0, 31037, &temperature, sizeof temperature));
    EXPECT_EQ(-5, temperature);
}

TEST_F(ModbusMaster, AnOperatorChangeIsWrittenWithinOnePass) {
    start();
    ASSERT_EQ(0, testWriteNumber(var(30005), 42));
    takeCommands();
    std::vector<std::string> requests = pass(kStepsPerPass + 1); // the write takes a step
    EXPECT_EQ(1u, count(requests, "16 5 1"));
    EXPECT_EQ(42, peer.hooks.registers[5]);
    // Values the master decoded itself are not written back.
    takeCommands();
    requests = pass();
    EXPECT_EQ(0u, count(requests, "16 5 1"));
    EXPECT_EQ(kOnePass, requests);
}

TEST_F(ModbusMaster, AChangedCoilSplitsTheReadAroundItsWrite) {
    start();
    ASSERT_EQ(0, testWriteNumber(var(10503), 1));
    takeCommands();
    std::vector<std::string> requests = pass();
    ASSERT_GE(requests.size(), 4u);
    EXPECT_EQ((std::vector<std::string>{"1 501 2", "15 503 1", "1 504 4", "1 509 4"}),
              std::vector<std::string>(requests.begin(), requests.begin() + 4));
    EXPECT_EQ(1, peer.hooks.bits[503]);
}

TEST_F(ModbusMaster, AWriteRefusedThreeTimesIsGivenUp) {
    start();
    peer.hooks.registers[5] = 7;
    peer.hooks.failWriteAt = 5;
    ASSERT_EQ(0, testWriteNumber(var(30005), 42));
    takeCommands();
    std::vector<std::string> all;
    for (int i = 0; i < 4; ++i) {
        std::vector<std::string> requests = pass();
        all.insert(all.end(), requests.begin(), requests.end());
    }
    EXPECT_EQ(3u, count(all, "16 5 1"));
    EXPECT_EQ(7u, testReadNumber(var(30005))); // the controller's value again
}

TEST_F(ModbusMaster, StateFollowsTheAnswersAndTheCountersEveryRequest) {
    start();
    silence();
    EXPECT_EQ(0, step()); // a failure right after configuration
    EXPECT_EQ(0u, testReadNumber(kState));
    speak();
    EXPECT_EQ(0, step());
    EXPECT_EQ(1u, testReadNumber(kState));
    EXPECT_EQ(2u, testReadNumber(kSent));
    EXPECT_EQ(1u, testReadNumber(kFailed));
    unsigned builds = modbusMain_testContextBuilds();
    silence();
    for (int i = 1; i <= 10; ++i) {
        EXPECT_EQ(0, step());
        EXPECT_EQ(i < 10 ? 1u : 0u, testReadNumber(kState)) << i;
        EXPECT_EQ(1u + i, testReadNumber(kFailed));
    }
    EXPECT_EQ(12u, testReadNumber(kSent));
    EXPECT_EQ(builds, modbusMain_testContextBuilds()); // timeouts keep the context
}

TEST_F(ModbusMaster, TwoHundredFailuresThatAreNoTimeoutsRebuildTheContext) {
    // No line: every transaction fails at once without a context.
    char port[MODBUS_PORT_LENGTH] = "/dev/ttyS7";
    ASSERT_EQ(
        0, setVMValueSized(0, MODBUS_SETTINGS_GROUP, 0, MB_SET_PORT, port, sizeof port, nullptr));
    start();
    EXPECT_EQ(nullptr, data.modbusHandle);
    EXPECT_EQ(200u, failuresAtFirstRebuild(300));
    EXPECT_EQ(0, step()); // counting starts again
}

TEST_F(ModbusMaster, TwoHundredChecksumErrorsRebuildTheContext) {
    peer.corrupt = true;
    start();
    unsigned builds = modbusMain_testContextBuilds();
    EXPECT_EQ(200u, failuresAtFirstRebuild(300));
    EXPECT_EQ(builds, modbusMain_testContextBuilds()); // the loop rebuilds it, not the step
}

TEST_F(ModbusMaster, TimeoutsKeepTheContextHoweverMany) {
    ASSERT_EQ(0, testWriteNumber(kSetting(MB_SET_RESPONSE_TIMEOUT), kSilenceWaitUs));
    peer.silent = true;
    start();
    EXPECT_EQ(0u, failuresAtFirstRebuild(220));
    EXPECT_GE(testReadNumber(kFailed), 210u);
}

TEST_F(ModbusMaster, SlaveAddressZeroStopsPollingAndAValidOneResumesIt) {
    start();
    pass();
    ASSERT_EQ(0, testWriteNumber(kSlaveAddress, 0));
    takeCommands();
    EXPECT_TRUE(pass().empty());
    ASSERT_EQ(0, testWriteNumber(kSlaveAddress, 255));
    takeCommands();
    EXPECT_EQ(0u, testReadNumber(kSent));
    EXPECT_EQ(0u, testReadNumber(kFailed));
    EXPECT_EQ(kOnePass, pass());
}

// The controller's answer to a read that was under way when the operator
// changed one of its values must not overwrite that change.
std::atomic<bool> g_writeDuringRead{false};
std::vector<uint16_t>* g_registers = nullptr;

int readWhileOperatorWrites(int, uint8_t* rsp, int* rsppos, int startAddress, int offset,
                            int type) {
    if (type == MODBUS_FC_READ_HOLDING_REGISTERS && startAddress == 0 && offset == 0 &&
        g_writeDuringRead.exchange(false)) {
        EXPECT_EQ(0, testWriteNumber(var(30010), 99)); // 01:39
    }
    uint16_t value = (*g_registers)[static_cast<size_t>(startAddress + offset)];
    rsp[(*rsppos)++] = static_cast<uint8_t>(value >> 8);
    rsp[(*rsppos)++] = static_cast<uint8_t>(value & 0xFF);
    return 0;
}

int storeRegister(int, int mbAddress, int, int value) {
    (*g_registers)[static_cast<size_t>(mbAddress)] = static_cast<uint16_t>(value);
    return 0;
}

TEST_F(ModbusMaster, AnOperatorWriteDuringAReadOfItsBlockKeepsItsValue) {
    start();
    g_registers = &peer.hooks.registers;
    peer.hooks.registers[10] = 800; // 08:00
    const modbus_reply_hooks_t hooks = {readWhileOperatorWrites, storeRegister};
    modbus_set_reply_hooks(&hooks);
    g_writeDuringRead = true;
    for (int i = 0; i < 6; ++i) { // up to and with the first holding block
        EXPECT_EQ(0, step());
    }
    EXPECT_EQ(99u, testReadNumber(var(30010)));
    std::vector<std::string> requests = pass(2 * kStepsPerPass);
    EXPECT_EQ(1u, count(requests, "16 10 1"));
    EXPECT_EQ(139, peer.hooks.registers[10]);
    EXPECT_EQ(99u, testReadNumber(var(30010)));
}

} // namespace
