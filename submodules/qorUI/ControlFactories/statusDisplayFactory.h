#pragma once
// Status display (OBJ_STATUS): a button with up to three parts laid over it,
// the level of the last alarm as an image, the user level as an image and
// the seconds left before the automatic logout as a text.

#include "WM.h"
#include "buttonFactory.h"
#include "hotlinkHelper.h"
#include "uiDefTypes.h"

#include <cstdint>

// One part: x offset inside the button, width (0 = no part) and the kit's
// create flags (alignment).
typedef struct {
    int16_t pos;
    int16_t length;
    int32_t align;
} sStatusDisplayConfig;

inline constexpr int STATUS_NUM_ALARM_LEVELS = 5;
inline constexpr int STATUS_NUM_USER_LEVELS = 8;

typedef struct {
    const sDataSourceInfo* src; // the last alarm, a VMT_REPORT_ENTRY
    const sButtonInfo* button;
    BitmapID alarmBmpMap[STATUS_NUM_ALARM_LEVELS];    // by alarm level 0-4
    BitmapID userlevelBmpMap[STATUS_NUM_USER_LEVELS]; // by user level 0-7
    sStatusDisplayConfig alarmCfg;
    sStatusDisplayConfig userlevelCfg;
    sStatusDisplayConfig timeoutCfg;
} sStatusDisplayInfo;

// The button's user data (the callback handle first: removing the
// callbacks clears it).
typedef struct {
    sCallback* alarmCbId;
    sCallback* userlevelCbId;
    sCallback* usertimeoutCbId;
    const sStatusDisplayInfo* data;
    uint8_t state; // 1 while an alarm of level 1 to 4 is shown
    GUI_HWIN statusBtn;
    GUI_HWIN alarmBmp; // 0 for an absent part
    GUI_HWIN levelBmp;
    GUI_HWIN timeoutTxt;
} statusDisplayPrivate;

// The button, its parts and callbacks; 0 without options or button.
GUI_HWIN createStatusDisplay(const sQorWidget* widget, GUI_HWIN parent);
// Releases the callbacks and sources; the windows go with their parent. 0.
GUI_HWIN deleteStatusDisplay(const sQorWidget* widget, GUI_HWIN parent);

#ifdef QOR_TEST_BUILD
// Forgets the last alarm (unit 65535, error type 0, as at start).
void statusDisplay_testReset(void);
#endif
