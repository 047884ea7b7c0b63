// The synchronisation cycle, the HDC1080's sampling and variable writes that
// reach the hardware through the value-changed callback, all at once. Built
// with the test tree's sanitizers, and on its own with ThreadSanitizer (which
// reports through the exit status, so the test runs in its own process).

#include "sensorsync.h"

#include "BoardRoot.h"
#include "backlightRegulator.h"
#include "bsp.h"
#include "bspPath.h"
#include "hdc1080.h"
#include "sensor.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

constexpr int kIterations = 10000;

struct Write {
    tDAP dap;
    int16_t low;
    int16_t high;
};
// Variables whose writes run a hardware request; values alternate between two.
const Write kWrites[] = {
    {{0, 201, 1, 102}, -5, 5}, {{0, 201, 1, 120}, 0, 1},  {{0, 201, 1, 502}, -3, 3},
    {{0, 201, 1, 520}, 0, 1},  {{0, 201, 8, 102}, -5, 5}, {{0, 80, 1, 1}, 20, 30},
    {{0, 80, 1, 0}, 1, 2},     {{0, 80, 8, 1}, 0, 1},
};

void writeVariables(int iteration) {
    for (const Write& w : kWrites) {
        const VariableType type =
            getVMVariableType(0, w.dap.FunctionGroup, w.dap.FunctionNr, w.dap.VariableId);
        const int16_t v = iteration % 2 == 0 ? w.low : w.high;
        (void)setVMValueSized(0, w.dap.FunctionGroup, w.dap.FunctionNr, w.dap.VariableId, &v,
                              getSizeOfType(type, 1), nullptr);
    }
}

TEST(HwSyncStress, CycleSamplingAndWritesRunConcurrently) {
    TestBoardRoot root;
    ASSERT_FALSE(root.path().empty());
    setenv("QOR_BOARD_ROOT", root.path().c_str(), 1);
    bspPathReload();
    // The board stays up until the process ends: this binary holds this test only.
    {
        HDC1080_TestSetTaskless(true);
        vm_testReset();
        ASSERT_EQ(0, BSP_Init());
        bspVMSync(BSP_SYNC_START);
        auto* hdc = static_cast<strHDC1080ctx*>(SENSOR_TestDriverContext(SENSOR_HDC1080));
        ASSERT_NE(nullptr, hdc);
        std::thread cycle([] {
            for (int i = 0; i < kIterations; ++i) {
                bspVMSync(BSP_SYNC_CYCLE);
                BACKREG_Tick();
                (void)SENSOR_Loop();
            }
        });
        std::thread sampling([hdc] {
            for (int i = 0; i < kIterations; ++i) {
                HDC1080_Sample(hdc);
            }
        });
        std::thread writes([] {
            for (int i = 0; i < kIterations; ++i) {
                writeVariables(i);
            }
        });
        cycle.join();
        sampling.join();
        writes.join();
        tTEMP value = 0;
        EXPECT_EQ(BSP_OK, SENSOR_Read(SENSOR_HDC1080, BSP_SENSOR_TYPE_TEMP, &value));
    }
}

} // namespace
