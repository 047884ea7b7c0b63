// The start of qorkernel, shared by main() and the end-to-end harnesses.

#include "qorkernelStart.h"

#include "StartTask.h"
#include "bsp.h"
#include "bspPath.h"
#include "display.h"
#include "persistenceOnBoard.h"
#include "posixOs.h"
#include "version.h"

#include <cstdio>

namespace {

// The "start" task.
constexpr uint16_t kStartStackSize = 1024;
constexpr unsigned long kStartPriority = 4;
// The display is mounted upside down: 180 degrees.
constexpr int32_t kDisplayOrientation = 2;

} // namespace

int qorkernel_start(int argc, char* argv[]) {
    // The build date comes from the version module, which also prints the
    // banner before main; using it keeps that module linked.
    std::printf("qorkernel:main() %s %s\n", QORSW_GetBuildDateStr(), __TIME__);
    switch (StartTask_parseCommandLine(argc, argv)) {
    case STARTTASK_CMDLINE_EXIT_0:
        return 0;
    case STARTTASK_CMDLINE_EXIT_1:
        return 1;
    case STARTTASK_CMDLINE_GO_ON:
        break;
    }
    if (!bspCheckBoardRoot()) {
        return 1;
    }
    if (BSP_Init() != 0) {
        return -1;
    }
    (void)DISP_Init();
    int32_t orientation = kDisplayOrientation;
    (void)DISP_Ioctl(DISP_SET_ORIENTATION, &orientation);
    // initVM (in StartTask_Init) restores the settings and starts the task
    // that stores them.
    StartTask_installPersistence();
    StartTask_Init();
    (void)posixOs_task_create(StartTask, "start", kStartStackSize, nullptr, kStartPriority,
                              nullptr);
    return QORKERNEL_RUNNING;
}
