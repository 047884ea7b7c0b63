#include "StartTask.h"

#include "bsp.h"
#include "swWatchdog.h"
#include "vmCommand.h"
#include "vmTaskRuntime.h"
#include "vmevents.h"
#include "vmlang.h"
#include "vmtask.h"
#include "vmtime.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

char isInitialised = 0;
uint32_t globalTicks = 0;

namespace {

// The panel's operating minutes.
constexpr tDAP kOperatingMinutesDap = {0, 80, 0, 130};
// Ten-second cycles that make one operating minute.
constexpr uint8_t kCyclesPerMinute = 6;

// The start task's grid: ten one-second steps, then the ten-second step.
constexpr portTickType kSecondMs = 1000;
constexpr unsigned kSecondsPerCycle = 10;

// The highest unit id (16 bits).
constexpr unsigned long kUnitIdMax = 0xFFFF;

const char kOptions[] = "hu:i:w";

const sStartTaskTables kShippedTables = {tasks, numOfTasks, vmTasks, numOfVMTasks};
sStartTaskTables g_tables = kShippedTables;

int (*g_initVM)(void) = initVM;
tStartTaskClockStep g_clockStep = nullptr;
// Ten-second cycles after which StartTask returns; 0 runs for ever.
unsigned g_cycleLimit = 0;
// Ten-second cycles since the last operating minute.
uint8_t numTicks = 0;

void printUsage(const char* program) {
    std::printf("Usage: %s [-w] [-i <ip address>] [-u <unit id>] \n", program);
    std::printf("-w              Enable watchdog\n-i <ip address> Connect to ip address\n"
                "-u <unit id>    Use unit id\n");
}

// The parser's '?': a missing argument or an unknown option character (the
// parser keeps the byte in a char, which may be signed).
void reportBadOption(int option) {
    const unsigned byte = static_cast<unsigned char>(option);
    if (byte == 'u' || byte == 'i') {
        std::fprintf(stderr, "Option -%c requires an argument.\n", byte);
    } else if (std::isprint(byte)) {
        std::fprintf(stderr, "Unknown option `-%c'.\n", byte);
    } else {
        std::fprintf(stderr, "Unknown option character `\\x%x'.\n", byte);
    }
}

// Reads a unit id in C notation (decimal, 0x hexadecimal, leading-0 octal).
// True with *unitId set when the whole text is such a number within the id
// range.
bool parseUnitId(const char* text, uint16_t* unitId) {
    if (!std::isdigit(static_cast<unsigned char>(text[0]))) {
        return false; // no sign, no white space
    }
    char* end = nullptr;
    errno = 0;
    unsigned long value = std::strtoul(text, &end, 0);
    if (*end != '\0' || errno == ERANGE || value > kUnitIdMax) {
        return false;
    }
    *unitId = static_cast<uint16_t>(value);
    return true;
}

eStartTaskCommandLine commandLineError(const char* program) {
    printUsage(program);
    return STARTTASK_CMDLINE_EXIT_1;
}

// Points the variable manager at the services built on top of it (texts,
// clock, alarm bookkeeping, VM lists); initVM registers the clock's callback
// and prepares the VM lists, so this runs before it. The clock then advances with the start task's
// seconds.
void installVmServices() {
    vmLang_installHooks();
    vmTime_installHooks();
    vmEvents_installHooks();
    VMTask_installHooks();
    StartTask_setClockStep(updateDt);
}

// Ends the process without a message (a fatal start-up failure).
void resetWithoutReason() { BSP_Ioctl(BSP_RESET, nullptr); }

void operatingMinuteStep() {
    numTicks = 0;
    uint32_t minutes = 0;
    int8_t read = getVMValueSized(kOperatingMinutesDap.UnitId, kOperatingMinutesDap.FunctionGroup,
                                  kOperatingMinutesDap.FunctionNr, kOperatingMinutesDap.VariableId,
                                  &minutes, sizeof(minutes));
    minutes = read == 0 ? minutes + 1 : 1;
    (void)setVMValueSized(kOperatingMinutesDap.UnitId, kOperatingMinutesDap.FunctionGroup,
                          kOperatingMinutesDap.FunctionNr, kOperatingMinutesDap.VariableId,
                          &minutes, sizeof(minutes), nullptr);
}

} // namespace

eStartTaskCommandLine StartTask_parseCommandLine(int argc, char* argv[]) {
    int option = 0;
    uint16_t unitId = 0;
    opterr = 0; // the panel reports a bad option itself, once
    while ((option = getopt(argc, argv, kOptions)) != -1) {
        switch (option) {
        case 'u':
            if (!parseUnitId(optarg, &unitId)) {
                std::fprintf(stderr, "Invalid unit id `%s'.\n", optarg);
                return commandLineError(argv[0]);
            }
            setMyUnitId(unitId);
            break;
        case 'w':
            BSP_Ioctl(BSP_WDENABLE, nullptr);
            break;
        case 'h':
            printUsage(argv[0]);
            return STARTTASK_CMDLINE_EXIT_0;
        case 'i':
            // Listed in the usage; the panel connects to no address.
            break;
        default:
            reportBadOption(optopt);
            return commandLineError(argv[0]);
        }
    }
    if (optind < argc) {
        std::fprintf(stderr, "Unexpected argument `%s'.\n", argv[optind]);
        return commandLineError(argv[0]);
    }
    return STARTTASK_CMDLINE_GO_ON;
}

int StartTask_Init(void) {
    BSP_Ioctl(BSP_WDHEARTBEAT, nullptr);
    installVmServices();
    if (g_initVM() != 0) {
        resetWithoutReason();
    }
    if (initSwWd() != 0) {
        std::printf("Failed to alloc sw wdog\n");
        resetWithoutReason();
    }
    if (initVMTaskRuntime() != 0) {
        std::printf("Failed to alloc vmTaskRuntime\n");
        resetWithoutReason();
    }
    for (uint8_t row = 0; row < g_tables.numOfTasks; ++row) {
        if (g_tables.tasks[row].type == TASK_TYPE_CREATE) {
            // A task that cannot be created is missing; the start-up goes on.
            (void)createTask(&g_tables.tasks[row]);
        }
    }
    (void)registerVarchangedCB(commandCallback);
    isInitialised = 1;
    BSP_Ioctl(BSP_WDHEARTBEAT, nullptr);
    return 0;
}

void StartTask_secondStep(void) {
    BSP_Ioctl(BSP_WDHEARTBEAT, nullptr);
    if (g_clockStep != nullptr) {
        g_clockStep();
    }
}

void StartTask_tenSecondStep(void) {
    operatingTimeTick();
    swWdTick();
    handleVMTasks();
}

void StartTask(void* /*param*/) {
    if (isInitialised == 0) {
        StartTask_Init();
    }
    portTickType wake = xTaskGetTickCount();
    for (unsigned cycle = 0; g_cycleLimit == 0 || cycle < g_cycleLimit; ++cycle) {
        for (unsigned second = 0; second < kSecondsPerCycle; ++second) {
            vTaskDelayUntil(&wake, kSecondMs);
            StartTask_secondStep();
        }
        StartTask_tenSecondStep();
    }
}

void StartTask_setClockStep(tStartTaskClockStep step) { g_clockStep = step; }

xTaskHandle createTask(const sTaskInfo* task) {
    if (task == nullptr || task->type != TASK_TYPE_CREATE) {
        return nullptr;
    }
    xTaskHandle handle = nullptr;
    if (posixOs_task_create(task->function, task->taskName, task->stackSize, task->argument,
                            task->priority, &handle) == 0) {
        return nullptr;
    }
    if ((task->flags & TASK_FLAG_NO_SW_WATCHDOG) == 0) {
        addTaskToWd(handle);
    }
    return handle;
}

int deleteTask(const sTaskInfo* task, xTaskHandle taskHandle) {
    if (task == nullptr || task->type != TASK_TYPE_CREATE) {
        return -1;
    }
    vTaskDelete(taskHandle);
    if ((task->flags & TASK_FLAG_NO_SW_WATCHDOG) == 0) {
        removeTaskFromWd(taskHandle);
    }
    return 0;
}

void commandCallback(const tDAP* dap, uint8_t /*status*/, void* /*sender*/) {
    if (tDAPcmp(dap, &VM_COMMAND_DAP) != 0) {
        return;
    }
    uint8_t command = 0;
    if (getVMValueSized(VM_COMMAND_DAP.UnitId, VM_COMMAND_DAP.FunctionGroup,
                        VM_COMMAND_DAP.FunctionNr, VM_COMMAND_DAP.VariableId, &command,
                        sizeof(command)) == 0 &&
        command == VM_CMD_END_PROGRAM) {
        resetWithoutReason();
    }
}

void operatingTimeTick(void) {
    ++numTicks;
    if (numTicks >= kCyclesPerMinute) {
        operatingMinuteStep();
    }
}

void vApplicationStackOverflowHook(xTaskHandle* /*pxTask*/, char* /*pcTaskName*/) {
    for (;;) {
    }
}

void vApplicationTickHook(void) { ++globalTicks; }

uint32_t ulGetRunTimeCounterValue(void) { return globalTicks; }

const sStartTaskTables* StartTask_tables(void) { return &g_tables; }

#ifdef QOR_TEST_BUILD
void StartTask_testSetTables(const sTaskInfo* taskTable, uint8_t taskCount,
                             const sVMTaskInfo* vmTaskTable, uint8_t vmTaskCount) {
    if (taskTable == nullptr && vmTaskTable == nullptr) {
        g_tables = kShippedTables;
        return;
    }
    g_tables = {taskTable, taskCount, vmTaskTable, vmTaskCount};
}

void StartTask_testSetInitVM(int (*init)(void)) { g_initVM = init != nullptr ? init : initVM; }

void StartTask_testSetCycleLimit(unsigned cycles) { g_cycleLimit = cycles; }

void StartTask_testReset(void) {
    g_tables = kShippedTables;
    g_initVM = initVM;
    g_clockStep = nullptr;
    g_cycleLimit = 0;
    numTicks = 0;
    isInitialised = 0;
}
#endif
