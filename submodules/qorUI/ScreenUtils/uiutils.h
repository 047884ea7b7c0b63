#pragma once
// Small utilities the controls share: names and alarm levels of the
// definition, percentages, text replacement, button bitmaps and texts,
// window clearing and the panel's sounds. The window functions belong to the
// UI task; the others may run on any task.

#include "WM.h"
#include "uiDefTypes.h"
#include "vmInterface.h"

#include <cstdint>

// The variable's value as a percentage (0..100) between min and max of type.
// 0 done; -1 null arguments, no memory or a failed read or conversion.
int getRelVMValue(const tDAP* dap, const void* min, const void* max, uint8_t type, int* target);
// Alarm level 1..4 of the event category errorTyp of the unit's device type
// (its category level 0..3 plus 1); 0 unknown or a level of 4 and above.
uint8_t getErrorLevel(uint16_t unitId, uint8_t errorTyp);
// Name text ids of a function group and a function; -1 for unit 65535 or
// anything not found.
int getFunctionGroupStringId(uint16_t unitId, uint8_t functionGroup);
int getFunctionStringId(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr);

// A new heap string: orig with every non-overlapping rep replaced by with
// (null with: removed). Null for a null orig, a null or empty rep or no
// memory. The caller frees.
char* str_replace(const char* orig, const char* rep, const char* with);
// *outText: a new 200-byte buffer holding inText with every var replaced by
// fmt formatted with the further arguments, cut to 199 characters. Only fmt
// is a format: every '%' of inText shows as itself. Null when memory or the
// replacement fails. The caller frees.
void replVarWithText(char** outText, const char* inText, const char* var, const char* fmt,
                     int empty, ...);

// At most 1536 characters of 8-bit text, in UTF-8, as the text of a button or
// a text control; other windows, a null handle or null text: nothing.
void setTextEncoded(GUI_HWIN handle, const char* text);
// Deletes every child window of target.
void clearWindow(GUI_HWIN target);
// The language text (at most 49 characters) as the text of the button buttonID.
void setButtonText(GUI_HWIN parentHandle, int buttonID, uint16_t stringId);
// The skin bitmaps of bitmapID for the button's slots unpressed, pressed and
// disabled: centred; at (xpos, ypos); aligned (GUI_TA_* bits) within xSize x
// ySize from (xOffset, yOffset); aligned within the button. A state without
// bitmap clears its slot.
void setButtonWidgetImage(GUI_HWIN handle, BitmapID bitmapID);
void setButtonImage(GUI_HWIN parentHandle, int buttonID, BitmapID bitmapID);
void setButtonWidgetImagePos(GUI_HWIN btn, BitmapID bmID, int xpos, int ypos);
void setButtonBmpEx(GUI_HWIN btn, BitmapID bmID, int align, int xSize, int ySize, int xOffset,
                    int yOffset);
void setButtonBmp(GUI_HWIN btn, BitmapID bmID, int align, int xOffset, int yOffset);
// How the functions above set a button's text and its slots' bitmaps:
// uiutils_kitButtonSetters() holds the kit's; tests that check the texts and
// placements put recorders here.
typedef struct {
    int (*setText)(GUI_HWIN button, const char* text);
    void (*setBitmap)(GUI_HWIN button, unsigned slot, const GUI_BITMAP* bitmap, int x, int y);
} sUiButtonSetters;
extern sUiButtonSetters uiButtonSetters;
const sUiButtonSetters& uiutils_kitButtonSetters(void);

// The board's buzzer call the sounds go through (tests put a recorder here).
extern int (*uiutils_piezoIoctl)(uint8_t cmd, uint32_t arg);
// Set while the alarm sound runs.
extern uint8_t alarmIsRunning;
// Binds the click and alarm sound settings (start of the UI task) through
// uiutils_bindSoundSettings, which does it by default; tests of the UI task
// record the call there.
void initPiezoEnable(void);
extern void (*uiutils_bindSoundSettings)(void);
// Click (unless the click setting reads 0), error tone, alarm tone (when the
// alarm setting is on and no alarm sounds yet) and its end. A missing click
// setting clicks; a missing alarm setting keeps the alarm silent.
void piezoClick(void);
void piezoScream(void);
void piezoAlarm(void);
void piezoAlarmStop(void);
// What piezoClick and piezoScream play: uiutils_boardSounds() holds the
// buzzer's; tests that count the sounds put their own here.
typedef struct {
    void (*click)(void);
    void (*scream)(void);
} sUiSounds;
extern sUiSounds uiSounds;
const sUiSounds& uiutils_boardSounds(void);

#ifdef QOR_TEST_BUILD
// Unbinds the sound settings (as before initPiezoEnable) and clears the alarm mark.
void uiutils_testReset(void);
#endif
