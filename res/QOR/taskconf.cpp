#include "taskconf.h"

#include "bsp.h"
#include "cr.h"
#include "listTask.h"
#include "modbus_main.h"
#include "qorUIMain.h"
#include "sensorsync.h"
#include "usermanagement.h"
#include "vmHelperTask.h"
#include "vmtask.h"
#include "z7kt-uiTask.h"

// Rows and the modules that own their entries. Entries whose module is not
// complete yet run a minimal body with the real name, in the owner's file:
//
// | row  | task             | entry                          | owner                              |
// |------|------------------|--------------------------------|------------------------------------|
// | 0    | "VMTask"         | VMTask_main                    | submodules/VM/vmtask               |
// | 1    | "ui_main"        | z7ktPort_uiTask                | submodules/qorUI/Ports, qorUIMain  |
// | 2    | "ui_vmhlp"       | vmHelperTask                   | submodules/qorUI/VMHelper          |
// | 3    | "lists"          | listTask                       | submodules/ListTask                |
// | 4    | "bspSync"        | bspSyncTask, argument          | submodules/bsp-z7kt/bsp (complete),|
// |      |                  | bspVMSync                      | bsp-lib/common/bspsync/sensorsync  |
// | 5    | "usermanagement" | usermanagementTask             | submodules/Usermanagement          |
// | 6    | "CR"             | CR_main                        | res/QOR/cr (complete)              |
// | vm 0 | "modbus"         | modbusTask                     | submodules/Modbus/modbus_main      |
//
// No row of this build is supervised by the software watchdog.

namespace {

// Stack depths and the priority every task of the panel runs with.
constexpr uint16_t kStackSmall = 512;
constexpr uint16_t kStackHelper = 768;
constexpr uint16_t kStackMedium = 1024;
constexpr uint16_t kStackLarge = 2048;
constexpr uint8_t kPriority = 4;

constexpr uint8_t kCreate = TASK_TYPE_CREATE;
constexpr uint8_t kUnsupervised = TASK_FLAG_NO_SW_WATCHDOG;

// The Modbus settings of interface 0: enable and state of its task.
constexpr tDAP kModbusEnableDap = {0, 251, 0, 0};
constexpr tDAP kModbusStateDap = {0, 251, 0, 1};

void* taskArgument(tBspSyncFunction function) { return reinterpret_cast<void*>(function); }

} // namespace

const sTaskInfo tasks[] = {
    {"VMTask", kStackSmall, kPriority, kCreate, kUnsupervised, nullptr, VMTask_main},
    {"ui_main", kStackLarge, kPriority, kCreate, kUnsupervised, nullptr, z7ktPort_uiTask},
    {"ui_vmhlp", kStackHelper, kPriority, kCreate, kUnsupervised, nullptr, vmHelperTask},
    {"lists", kStackSmall, kPriority, kCreate, kUnsupervised, nullptr, listTask},
    {"bspSync", kStackMedium, kPriority, kCreate, kUnsupervised, taskArgument(bspVMSync),
     bspSyncTask},
    {"usermanagement", kStackLarge, kPriority, kCreate, kUnsupervised, nullptr, usermanagementTask},
    {"CR", kStackLarge, kPriority, kCreate, kUnsupervised, nullptr, CR_main},
    {nullptr, 0, 0, TASK_TYPE_NONE, 0, nullptr, nullptr},
};
const uint8_t numOfTasks = sizeof(tasks) / sizeof(tasks[0]) - 1;

const sVMTaskInfo vmTasks[] = {
    {{"modbus", kStackMedium, kPriority, kCreate, kUnsupervised, nullptr, modbusTask},
     kModbusEnableDap,
     kModbusStateDap},
    {{nullptr, 0, 0, TASK_TYPE_NONE, 0, nullptr, nullptr}, {0, 0, 0, 0}, {0, 0, 0, 0}},
};
const uint8_t numOfVMTasks = sizeof(vmTasks) / sizeof(vmTasks[0]) - 1;
