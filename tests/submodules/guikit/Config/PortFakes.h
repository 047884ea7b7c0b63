#pragma once
// Link-seam fakes of everything the kit's port calls outside the kit and the
// OS layer: the display, touch framework, backlight, board reset, the UI
// services (UI definition, calibration, message box, language texts,
// watchdog status, persistence reset) and the UI update queue. One recorder for all of them.

#include "touch.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct PortFakes {
    // Display: answers of DISP_Ioctl.
    void* framebuffer = nullptr;
    int32_t hres = 480, vres = 272, depth = 1, orientation = 2;
    int depthResult = 0;
    std::vector<int> displayCalls;

    // Touch framework.
    int calibrationType = eTouchCalTypeREQUIRED;
    int calibration[4] = {1, 480, 1, 272};
    struct TouchCall {
        eTouchId id;
        eTouchIoctl ioctl;
        void* data;
    };
    std::vector<TouchCall> touchCalls;

    // Backlight and board.
    int wakeups = 0;
    // Wakes of the UI task (qorUI_wake).
    int uiWakes = 0;
    std::vector<std::string> resets;

    // UI services: calibrateOnBoot's answer, the texts by id, the box's
    // answer; events in order ("status 1", "box", "status 0", "reset").
    int calibrated = 0;
    // The reset question's text ids in loadUIDef's global configuration:
    // title, question, accept, decline.
    uint16_t resetTextIds[4] = {49, 50, 51, 52};
    std::map<uint16_t, std::string> texts;
    int boxAnswer = 1;
    std::vector<std::string> box; // caption, message, accept, decline of the last box
    std::vector<std::string> events;
    int resetsQueued = 0;
};

// The recorder; reset() restores the start values (framebuffer kept null).
PortFakes& portFakes();
void portFakesReset();

// The touch calls' ioctl codes in order.
std::vector<int> portFakesTouchIoctls();
