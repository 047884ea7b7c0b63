#include "display.h"

#include <atomic>

namespace {

// 0 as mounted, 1 = 90, 2 = 180, 3 = 270 degrees.
std::atomic<int32_t> displayOrientation{0};

} // namespace

int DISP_Init(void) {
    // The framebuffer is not mapped yet; the orientation is all there is.
    return 0;
}

int DISP_Ioctl(uint8_t cmd, void* args) {
    int32_t* value = static_cast<int32_t*>(args);
    switch (cmd) {
    case DISP_SET_ORIENTATION:
        if (value == nullptr) {
            return -1;
        }
        displayOrientation.store(*value);
        return 0;
    case DISP_GET_ORIENTATION:
        if (value == nullptr) {
            return -1;
        }
        *value = displayOrientation.load();
        return 0;
    default:
        return 1;
    }
}
