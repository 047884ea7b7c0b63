#pragma once
// Display and touch configuration of the GUI kit on the panel: the kit's
// display driver chosen by colour depth and orientation (LCD_X_Config), the
// display-driver commands (LCD_X_DisplayDriver), touch set-up and the touch
// callbacks that also wake the panel from the screen saver.

#include "GUI_Type.h"
#include "touch.h"

#include <atomic>
#include <cstdint>

// Display depth codes and orientations the driver table covers.
constexpr int LCDCONF_NUM_DEPTHS = 4;       // 8, 16, 24, 32 bits per pixel
constexpr int LCDCONF_NUM_ORIENTATIONS = 4; // 0, 90, 180, 270 degrees

// The kit's display driver by [depth code][orientation]; null: none.
extern const GUI_DEVICE_API* const deviceDriverMap[LCDCONF_NUM_DEPTHS][LCDCONF_NUM_ORIENTATIONS];

// Where the kit's touch set-up sends its requests to the touch driver: the
// board's TOUCH_Ioctl; tests put a driver of their own here before the kit
// starts.
extern bsp_err_t (*lcdConf_touchIoctl)(eTouchId id, eTouchIoctl ioctl, void* data);

// The last raw touch position, handed to the kit's analog-touch module
// (written by the touch task, read within the same GUI_TOUCH_Exec).
extern std::atomic<int> xpos_global;
extern std::atomic<int> ypos_global;

// The screen-saver filter of every touch event. Release: posts the
// screen-saver status 0 to the UI update queue and wakes the backlight.
// Press: 1 (swallow) while the screen saver holds the panel dark, else wakes
// the backlight. Returns 1 when the event must be swallowed, else 0.
int wakeupFromStandby(int pressed);

// Touch callback for drivers that deliver screen coordinates: rotated for the
// display orientation and handed to the kit.
void tsLibTouchCb(int xpos, int ypos, int pressed);

// Touch callback for drivers that deliver raw values for the kit's analog
// calibration; pressed unless xpos is the driver's invalid value. The third
// argument (the driver's pressed flag) is not looked at.
void ExecTouch_Ex(int xpos, int ypos, int pressed);
