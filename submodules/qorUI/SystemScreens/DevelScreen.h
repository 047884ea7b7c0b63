#pragma once
// The developer's Debug window: a numbered command dialog (multibuffering,
// the CAN Info and Log windows, the touch measurement) and a board reset.
// Plain kit windows on the desktop in the kit's 6x8 font; UI task only.

#include "WM.h"

// Window ids of the Debug and CAN Info windows and their controls.
inline constexpr int DEVEL_ID_WINDOW = 2048;
inline constexpr int DEVEL_ID_CODE_BUTTON = 2049;
inline constexpr int DEVEL_ID_MESSAGE = 2050;
inline constexpr int DEVEL_ID_RESET_BUTTON = 2051;
inline constexpr int DEVEL_ID_CAN_WINDOW = 2054;

// One debug command: its description and what runs (one of the two).
typedef struct {
    const char* description;
    void (*intCallFunction)(int code);
    void (*vdCallFunction)(void);
} CodeInfo;

// Opens the Debug window, or restores and raises the open one; its handle,
// 0 when it could not be opened. It closes by its close button, and by
// itself once the UI's user level falls below the one it was opened at.
GUI_HWIN openDevelScreen(void);
// The command dialog: the Debug window minimised, a command number asked for
// and run; the window restored unless the dialog was cancelled.
void executeCommand(void);
// The numbered list of the commands (built once).
char* helpTextParser(void);
// Commands 0 and 1: the window manager's multibuffering off / on.
void multibuf(int code);
// Command 2: clears the Debug window's message text.
void openKb(int code);
// Command 3: opens the CAN Info window, or closes the open one.
void showCANDebugScreen(void);
// The kit's classic face with dark text on grey for a plain button of the
// developer screens: the skin's default faces are made for its own button
// types and would leave these black and their texts unreadable.
void develScreen_setPlainFace(GUI_HWIN button);
