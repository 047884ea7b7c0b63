#pragma once
// Link-seam fakes of the display and backlight for the touch tests, and a
// recorder of the touches that reach the UI callback.

#include <cstddef>
#include <cstdint>
#include <vector>

struct TouchFakes {
    int32_t hres = 480, vres = 272;
    int backlightResult = 0;    // BACKLIGHT_Ioctl's result
    uint8_t backlightState = 1; // BACKLIGHT_GET_STATE: 0 dark
    int wakeups = 0;
};
TouchFakes& touchFakes();
void touchFakesReset();

struct RecordedTouch {
    int x, y, pressed;
    bool operator==(const RecordedTouch&) const = default;
};
// The callback to register; records every touch (thread-safe).
void touchRecorderCallback(int x, int y, int pressed);
std::vector<RecordedTouch> touchRecorded();
void touchRecorderClear();
// Waits (bounded) until at least count touches were recorded.
bool touchRecorderWaitFor(size_t count);
