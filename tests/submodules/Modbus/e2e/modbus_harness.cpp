// The "modbus" task on the variable manager and the runtime of
// variable-driven tasks, driven line by line from standard input by the
// end-to-end scripts. Run it with QOR_BOARD_ROOT set to a board tree whose
// dev/ttyS1 is the panel's end of the line. One answer line per command:
//
//   get FG FN VAR          "ok <value>" (a number, or the text of a string)
//   set FG FN VAR VALUE    "ok <result>" (written with sender null)
//   pass                   one runtime pass; "ok <task state>"
//   state                  "ok <task state>"
//   clock +SECONDS         moves the device clock; "ok <device seconds>"
//   lease FG FN VAR        "ok <timestamp> <hotlink 0|1>" or "none"
//   builds                 "ok <contexts built so far>"
//   slice MS               the slave's wait on a silent line; "ok"
//   quit                   ends the program
// Anything else answers "err <what>".

#include "modbus_main.h"
#include "modbus_slave.h"
#include "rtc.h"
#include "vmTaskRuntime.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

namespace {

constexpr tDAP kTaskState = {0, MODBUS_SETTINGS_GROUP, 0, MB_SET_TASK_STATE};

std::string numberOf(const tDAP& dap) {
    VariableType type =
        getVMVariableType(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId);
    uint8_t value[1024] = {};
    int8_t rc = getVMValue(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId, value);
    if (rc != 0) {
        return "err " + std::to_string(rc);
    }
    if (type == VMT_STRING) {
        value[VM_STRING_SIZE - 1] = 0;
        return std::string("ok ") + reinterpret_cast<const char*>(value);
    }
    int64_t number = 0;
    if (setValueFromValuePtr(&number, VMT_LINT, 1, value, type, 1) != 0) {
        return "err type";
    }
    // Signed types come back sign-extended, the others as they are.
    if (isSignedType(type) == 0) {
        uint16_t size = getSizeOfType(type, 1);
        if (size < sizeof number) {
            number &= (int64_t{1} << (8 * size)) - 1;
        }
    }
    return "ok " + std::to_string(number);
}

std::string setValue(const tDAP& dap, const std::string& text) {
    VariableType type =
        getVMVariableType(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId);
    uint8_t value[1024] = {};
    if (type == VMT_STRING) {
        strncpy(reinterpret_cast<char*>(value), text.c_str(), VM_STRING_SIZE - 1);
    } else {
        int64_t number = std::strtoll(text.c_str(), nullptr, 0);
        if (setValueFromValuePtr(value, type, 1, &number, VMT_LINT, 1) != 0) {
            return "err type";
        }
    }
    int8_t rc =
        setVMValue(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId, value, nullptr);
    return "ok " + std::to_string(rc);
}

bool readDap(std::istringstream& in, tDAP* dap) {
    unsigned fg = 0;
    unsigned fn = 0;
    unsigned var = 0;
    if (!(in >> fg >> fn >> var)) {
        return false;
    }
    *dap = tDAP{0, static_cast<tFGId>(fg), static_cast<tFunId>(fn), static_cast<tVarId>(var)};
    return true;
}

std::string moveClock(const std::string& step) {
    uint32_t now = 0;
    if (step.empty() || step[0] != '+' || RTC_Read(RTC_TYPE_UNIX, &now) != 0) {
        return "err clock";
    }
    now += static_cast<uint32_t>(std::strtoul(step.c_str() + 1, nullptr, 10));
    if (RTC_Write(RTC_TYPE_UNIX, &now) != 0 || RTC_Read(RTC_TYPE_UNIX, &now) != 0) {
        return "err clock";
    }
    return "ok " + std::to_string(now);
}

std::string answer(const std::string& line) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    tDAP dap = {};
    if (command == "get" && readDap(in, &dap)) {
        return numberOf(dap);
    }
    if (command == "set" && readDap(in, &dap)) {
        std::string text;
        std::getline(in >> std::ws, text);
        return setValue(dap, text);
    }
    if (command == "pass") {
        handleVMTasks();
        return numberOf(kTaskState);
    }
    if (command == "state") {
        return numberOf(kTaskState);
    }
    if (command == "clock") {
        std::string step;
        in >> step;
        return moveClock(step);
    }
#ifdef QOR_TEST_BUILD
    if (command == "lease" && readDap(in, &dap)) {
        strHotlinkLease lease;
        if (!modbusSlave_testLease(dap, &lease)) {
            return "none";
        }
        return "ok " + std::to_string(lease.timestamp) + " " + (lease.hotlink ? "1" : "0");
    }
    if (command == "builds") {
        return "ok " + std::to_string(modbusMain_testContextBuilds());
    }
    if (command == "slice") {
        unsigned ms = 0;
        in >> ms;
        modbusSlave_testSetSilentSliceMs(ms);
        return "ok";
    }
#endif
    return "err " + command;
}

} // namespace

int main() {
    setvbuf(stdout, nullptr, _IOLBF, 0);
    if (initVM() != 0 || initVMTaskRuntime() != 0) {
        std::puts("err start");
        return 1;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "quit") {
            break;
        }
        std::printf("%s\n", answer(line).c_str());
    }
    std::fflush(stdout);
    // The task may be in the middle of a transaction: leave without waiting.
    std::_Exit(0);
}
