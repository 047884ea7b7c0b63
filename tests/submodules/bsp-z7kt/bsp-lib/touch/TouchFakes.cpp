#include "TouchFakes.h"

#include "WaitUntil.h"
#include "backlight.h"
#include "display.h"

#include <cstring>
#include <mutex>

namespace {

std::mutex recorderLock;
std::vector<RecordedTouch> recorded;

} // namespace

TouchFakes& touchFakes() {
    static TouchFakes fakes;
    return fakes;
}

void touchFakesReset() { touchFakes() = TouchFakes{}; }

void touchRecorderCallback(int x, int y, int pressed) {
    std::lock_guard<std::mutex> guard(recorderLock);
    recorded.push_back({x, y, pressed});
}

std::vector<RecordedTouch> touchRecorded() {
    std::lock_guard<std::mutex> guard(recorderLock);
    return recorded;
}

void touchRecorderClear() {
    std::lock_guard<std::mutex> guard(recorderLock);
    recorded.clear();
}

bool touchRecorderWaitFor(size_t count) {
    return waitUntil([count] { return touchRecorded().size() >= count; });
}

int DISP_Ioctl(uint8_t cmd, void* args) {
    int32_t value = 0;
    switch (cmd) {
    case DISP_GET_HRES:
        value = touchFakes().hres;
        break;
    case DISP_GET_VRES:
        value = touchFakes().vres;
        break;
    default:
        return 1;
    }
    std::memcpy(args, &value, sizeof(value));
    return 0;
}

int BACKLIGHT_Ioctl(uint8_t, uint8_t cmd, void* arg) {
    if (cmd != BACKLIGHT_GET_STATE || touchFakes().backlightResult != 0) {
        return -1;
    }
    *static_cast<uint8_t*>(arg) = touchFakes().backlightState;
    return 0;
}

void BACKLIGHT_Wakeup(void) { touchFakes().wakeups++; }
