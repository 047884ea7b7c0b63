#include "bsp.h"

#include "backlightRegulator.h"
#include "posixOsTaskRuntime.h"
#include "sensor.h"
#include "touch.h"

#include <cstdio>
#include <initializer_list>

// The task "bspSync" lives in a file of its own: programs that use only the
// board calls do not link the task and the periodic work it clocks.

namespace {

// The grid of the task "bspSync" and the periods of the work it clocks.
constexpr portTickType kSyncGridMs = 250;
constexpr unsigned kRegulatorAfterMs = 249; // every grid step
constexpr unsigned kSyncCycleMs = 500;
constexpr unsigned kSensorStepMs = 1000;
constexpr unsigned kTwoSecondsMs = 2000;
constexpr unsigned kMinuteMs = 60000;

// Restarts mark and answers true when more than afterMs passed since it.
bool dueAfter(fixeddelay_t* mark, unsigned afterMs) {
    if (fixedTimeMillisecondsSince(mark) <= afterMs) {
        return false;
    }
    fixedTimeInit(mark);
    return true;
}

// Restarts mark and answers true when at least everyMs passed since it.
bool dueEvery(fixeddelay_t* mark, unsigned everyMs) { return dueAfter(mark, everyMs - 1); }

} // namespace

void bspSyncStart(sBspSyncState* state, tBspSyncFunction sync) {
    state->sync = sync;
    state->touchLoop = TOUCH_Loop;
    state->regulatorTick = BACKREG_Tick;
    state->sensorLoop = SENSOR_Loop;
    std::printf("OK. started bsp sync thread\n");
    if (sync != nullptr) {
        sync(0);
    }
    for (fixeddelay_t* mark : {&state->period, &state->mark250ms, &state->mark500ms, &state->mark1s,
                               &state->mark2s, &state->mark60s}) {
        fixedTimeInit(mark);
    }
}

void bspSyncStep(sBspSyncState* state) {
    swWdHeartbeat();
    (void)state->touchLoop();
    fixedTimeDelay(&state->period, kSyncGridMs);
    if (dueAfter(&state->mark250ms, kRegulatorAfterMs)) {
        state->regulatorTick();
    }
    if (dueEvery(&state->mark500ms, kSyncCycleMs) && state->sync != nullptr) {
        state->sync(1);
    }
    if (dueEvery(&state->mark1s, kSensorStepMs)) {
        (void)state->sensorLoop();
    }
    // Nothing runs every 2 s or every minute on this board; the marks keep their grid.
    (void)dueEvery(&state->mark2s, kTwoSecondsMs);
    (void)dueEvery(&state->mark60s, kMinuteMs);
}

void bspSyncTask(void* param) {
    sBspSyncState state{};
    bspSyncStart(&state, reinterpret_cast<tBspSyncFunction>(param));
    for (;;) {
        bspSyncStep(&state);
    }
}
