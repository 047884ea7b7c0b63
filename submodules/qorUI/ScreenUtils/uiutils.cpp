/*
 * Shared helpers for UI controls: scaled variable values, definition lookups, text building,
 * button faces and buzzer sounds. Button bitmaps go down one path: setButtonWidgetImage and
 * setButtonBmp narrow the request to setButtonBmpEx, which, like setButtonWidgetImagePos, ends in
 * setStateBitmaps and the uiButtonSetters table. Sounds pass through uiSounds or straight to
 * uiutils_piezoIoctl, guarded by two setting pointers that stay null until initPiezoEnable runs.
 * The strings from str_replace and replVarWithText belong to the caller.
 */
#include "uiutils.h"

#include "BUTTON.h"
#include "TEXT.h"
#include "bsp.h"
#include "skinHelper.h"
#include "stringconversion.h"
#include "vmDefLookup.h"
#include "vmUiHelper.h"
#include "vmevents.h"
#include "vmlang.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int (*uiutils_piezoIoctl)(uint8_t cmd, uint32_t arg) = PIEZO_Ioctl;
uint8_t alarmIsRunning = 0;

namespace {

// Size of the buffer replVarWithText hands out.
constexpr size_t REPL_TEXT_SIZE = 200;
// Characters setTextEncoded takes at most (each may need 3 bytes in UTF-8).
constexpr int MAX_ENCODED_CHARS = 1536;
// 1536 * 3 + 1 = 4609 bytes: room for the longest UTF-8 result plus its terminator, so the
// conversion can work in place.
constexpr int ENCODED_TEXT_SIZE = MAX_ENCODED_CHARS * 3 + 1;
// Category levels 0..3 read as alarm levels 1..4.
constexpr int HIGHEST_CATEGORY_LEVEL = 3;
// Percent resolution of getRelVMValue: per mille, rounded half up.
constexpr int64_t PER_MILLE = 1000;
// On-time of a click or tone and the tone's frequency.
constexpr uint16_t piezoOnTime = 5;
constexpr uint16_t piezoFrequency = 5000;

// The sound settings of the local store (VMT_LIST cells), null when missing.
const uint8_t* piezoEnableVar = nullptr;
const uint8_t* alarmEnableValue = nullptr;
// Address of both settings: unit 0, group 80, function 7, with id 4 for the click and id 5 for the
// alarm.
constexpr uint8_t SOUND_GROUP = 80;
constexpr uint8_t SOUND_FUNCTION = 7;
constexpr uint16_t CLICK_SETTING = 4;
constexpr uint16_t ALARM_SETTING = 5;

// The cell is read anew for each sound, so a changed setting takes effect without binding again.
// The atomic load keeps the read defined if another task writes the byte; relaxed order suffices
// because no other data depends on it. The fallback decides what an unbound setting means: callers
// pass 1 for the click and 0 for the alarm.
uint8_t readSetting(const uint8_t* cell, uint8_t fallback) {
    return cell != nullptr ? __atomic_load_n(cell, __ATOMIC_RELAXED) : fallback;
}

// Widens one value of the given type to 64 bits, so that getRelVMValue needs a single calculation
// for all types. False means the conversion failed and out must not be used.
bool readAsInt64(const void* value, uint8_t type, int64_t* out) {
    return setValueFromValuePtr(out, VMT_LINT, 1, value, static_cast<VariableType>(type), 1) == 0;
}

// x or y of a bitmap of size within the span [offset, offset + span) by the
// alignment bits (near, far or centre).
int alignedPos(int alignBits, int nearBits, int farBits, int offset, int span, int size) {
    // With offset 10, span 100 and size 30, far gives 80, centre 45 and near 10. Bits that match
    // neither near nor far count as centre. A bitmap larger than the span moves before the offset:
    // size 120 gives -10 for far and 0 for centre.
    if (alignBits == farBits) {
        return offset + span - size;
    }
    if (alignBits != nearBits) {
        return offset + (span - size) / 2;
    }
    return offset;
}

// Parallel to buttonSlots: entry i names the skin state whose bitmap goes into slot i, so both
// arrays must keep the same order and length.
const WidgetState buttonSlotStates[] = {WIDGET_ACTIVE, WIDGET_PRESSED, WIDGET_DISABLED};
const unsigned buttonSlots[] = {BUTTON_BI_UNPRESSED, BUTTON_BI_PRESSED, BUTTON_BI_DISABLED};

constexpr sUiButtonSetters KIT_BUTTON_SETTERS = {BUTTON_SetText, BUTTON_SetBitmapEx};

// Places each state's bitmap by where(bitmap of the active state); a state
// without bitmap clears its slot.
template <typename Where> void setStateBitmaps(GUI_HWIN btn, BitmapID bmID, Where where) {
    // The position is worked out once, from the active bitmap, and reused for the other states, so
    // the picture does not jump when the button is pressed or disabled. Without an active bitmap,
    // where is not called and the other states land at 0, 0.
    const GUI_BITMAP* active = getSkinBitmapFp(bmID, WIDGET_ACTIVE);
    int x = 0;
    int y = 0;
    if (active != nullptr) {
        where(active, &x, &y);
    }
    for (size_t i = 0; i < sizeof buttonSlots / sizeof buttonSlots[0]; ++i) {
        const GUI_BITMAP* bitmap = getSkinBitmapFp(bmID, buttonSlotStates[i]);
        // A null bitmap is still passed on, because skipping the call would leave the previous
        // picture in that slot.
        uiButtonSetters.setBitmap(btn, buttonSlots[i], bitmap, bitmap != nullptr ? x : 0,
                                  bitmap != nullptr ? y : 0);
    }
}

} // namespace

// Starts as a copy of the constant table, which stays unchanged, so a replaced entry can be
// restored from uiutils_kitButtonSetters.
sUiButtonSetters uiButtonSetters = KIT_BUTTON_SETTERS;

const sUiButtonSetters& uiutils_kitButtonSetters(void) { return KIT_BUTTON_SETTERS; }

int getRelVMValue(const tDAP* dap, const void* min, const void* max, uint8_t type, int* target) {
    if (dap == nullptr || min == nullptr || max == nullptr || target == nullptr) {
        return -1;
    }
    // The buffer is sized for type at run time. min and max must point to values of that same
    // type, since all three are converted with it.
    void* value = allocForType(static_cast<VariableType>(type));
    if (value == nullptr) {
        return -1;
    }
    int64_t v = 0;
    int64_t lo = 0;
    int64_t hi = 0;
    // The chain stops at the first failure. The buffer is freed before the result is checked, so
    // success and failure share one free.
    bool ok = getVMValueDAP(dap, value) == 0 && readAsInt64(value, type, &v) &&
              readAsInt64(min, type, &lo) && readAsInt64(max, type, &hi);
    free(value);
    if (!ok) {
        return -1;
    }
    // Equal limits would divide by zero below; they count as 0 percent and success, but only after
    // the variable was read successfully.
    if (hi == lo) {
        *target = 0;
        return 0;
    }
    // 128-bit: the span of a full 64-bit range times 1000 does not fit 64 bits.
    using Wide = __int128;
    // Example: value 37 between 20 and 50 gives 17 * 1000 / 30 = 566 per mille, then 56 plus 1 for
    // the remainder 6, so 57. Limits in falling order work too, as both differences change sign:
    // 30 between 100 and 0 gives 70. Values outside the limits are clamped.
    Wide r = (static_cast<Wide>(v) - lo) * PER_MILLE / (static_cast<Wide>(hi) - lo);
    Wide percent = r / 10 + ((r % 10) >= 5 ? 1 : 0);
    *target = static_cast<int>(percent < 0 ? 0 : percent > 100 ? 100 : percent);
    return 0;
}

uint8_t getErrorLevel(uint16_t unitId, uint8_t errorTyp) {
    int level = getEventCategoryLevel(unitId, errorTyp);
    // Adding 1 keeps 0 free for "unknown": category level 0 becomes 1, level 3 becomes 4, while a
    // negative result or 4 gives 0.
    return (level >= 0 && level <= HIGHEST_CATEGORY_LEVEL) ? static_cast<uint8_t>(level + 1) : 0;
}

int getFunctionGroupStringId(uint16_t unitId, uint8_t functionGroup) {
    if (unitId == SENTINEL_UNIT_ID) {
        return -1;
    }
    const DeviceCfg* group = getDeviceCfg(unitId, functionGroup);
    return group != nullptr ? group->FunctiongroupNameId : -1;
}

int getFunctionStringId(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr) {
    if (unitId == SENTINEL_UNIT_ID) {
        return -1;
    }
    // Units with local rows and external units keep their functions in different tables with
    // different record types, so the lookup must match the unit before FunctionNameId can be read.
    if (usesLocalRows(unitId) != 0) {
        const FunctionGroupCfg* function = getFunctionGroupCfg(unitId, functionGroup, functionNr);
        return function != nullptr ? function->FunctionNameId : -1;
    }
    const FunctionGroupCfgExtern* function =
        getFunctionGroupCfgExtern(unitId, functionGroup, functionNr);
    return function != nullptr ? function->FunctionNameId : -1;
}

// Works in two passes: the first counts the hits to size the result exactly, the second copies.
// Both resume behind the whole match, so they must step alike: "aa" in "aaa" is one hit and leaves
// one "a".
char* str_replace(const char* orig, const char* rep, const char* with) {
    if (orig == nullptr || rep == nullptr || rep[0] == '\0') {
        return nullptr; // an empty pattern would match without end
    }
    if (with == nullptr) {
        with = "";
    }
    const size_t repLength = strlen(rep);
    const size_t withLength = strlen(with);
    size_t count = 0;
    for (const char* p = strstr(orig, rep); p != nullptr; p = strstr(p + repLength, rep)) {
        ++count;
    }
    // The added text comes before the subtraction so the unsigned sum cannot dip below zero.
    // Replacing "--" by "+" in "a--b--c" gives 7 + 2 - 4 = 5.
    size_t length = strlen(orig) + count * withLength - count * repLength;
    char* result = static_cast<char*>(malloc(length + 1));
    if (result == nullptr) {
        return nullptr;
    }
    char* out = result;
    const char* pos = orig;
    for (const char* hit = strstr(pos, rep); hit != nullptr; hit = strstr(pos, rep)) {
        memcpy(out, pos, static_cast<size_t>(hit - pos));
        out += hit - pos;
        memcpy(out, with, withLength);
        out += withLength;
        pos = hit + repLength;
    }
    // Copies the rest behind the last hit together with the terminator; without any hit this is
    // the whole of orig.
    strcpy(out, pos);
    return result;
}

void replVarWithText(char** outText, const char* inText, const char* var, const char* fmt,
                     int empty, ...) {
    if (outText == nullptr) {
        return;
    }
    *outText = nullptr;
    // Only fmt is a format: the arguments are formatted once, and the result
    // replaces every marker of the (language) text, whose own '%' signs and
    // markers are never read as a format.
    char value[REPL_TEXT_SIZE] = {};
    // With a null fmt the value stays empty and the markers are simply removed. The parameter
    // empty serves only as the last named argument that va_start needs.
    if (fmt != nullptr) {
        va_list args;
        va_start(args, empty);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        vsnprintf(value, sizeof value, fmt, args);
#pragma GCC diagnostic pop
        va_end(args);
    }
    char* replaced = str_replace(inText, var, value);
    // The result is copied into a buffer of fixed size, whatever length str_replace returned. The
    // zero fill supplies the terminator that strncpy omits when it cuts at 199 characters.
    char* result = replaced != nullptr ? static_cast<char*>(calloc(REPL_TEXT_SIZE, 1)) : nullptr;
    if (result != nullptr) {
        strncpy(result, replaced, REPL_TEXT_SIZE - 1);
        *outText = result;
    }
    free(replaced);
}

void setTextEncoded(GUI_HWIN handle, const char* text) {
    if (handle == 0 || text == nullptr) {
        return;
    }
    // The callback address tells the widget type, which decides the setter below. A button or text
    // control with a callback of its own is therefore ignored as well.
    WM_CALLBACK* cb = WM_GetCallback(handle);
    if (cb != &BUTTON_Callback && cb != &TEXT_Callback) {
        return;
    }
    char* encoded = static_cast<char*>(calloc(ENCODED_TEXT_SIZE, 1));
    if (encoded == nullptr) {
        return;
    }
    // Only the first 1536 bytes are copied; the zeroed remainder terminates the text and leaves
    // space for it to grow. If the conversion fails, the widget keeps its old text.
    strncpy(encoded, text, MAX_ENCODED_CHARS);
    if (convertASCIItoUTF8(encoded, ENCODED_TEXT_SIZE, 0) == 0) {
        if (cb == &BUTTON_Callback) {
            (void)uiButtonSetters.setText(handle, encoded);
        } else {
            (void)TEXT_SetText(handle, encoded);
        }
    }
    free(encoded);
}

void clearWindow(GUI_HWIN target) {
    // Asks for the first child again after each deletion, since a deleted handle cannot lead to
    // its sibling.
    for (GUI_HWIN child = WM_GetFirstChild(target); child != 0; child = WM_GetFirstChild(target)) {
        WM_DeleteWindow(child);
    }
}

void setButtonText(GUI_HWIN parentHandle, int buttonID, uint16_t stringId) {
    char text[VM_STRING_SIZE];
    GUI_HWIN button = WM_GetDialogItem(parentHandle, buttonID);
    // Text id 0 means no text. The checks run left to right, so the language lookup happens only
    // for an existing button, and a failed lookup leaves the old text in place.
    if (stringId == 0 || button == 0 ||
        ui_getLDString(getActLang(), stringId, text, sizeof text) != 0) {
        return;
    }
    (void)uiButtonSetters.setText(button, text);
}

void setButtonWidgetImage(GUI_HWIN handle, BitmapID bitmapID) {
    setButtonBmp(handle, bitmapID, GUI_TA_HCENTER | GUI_TA_VCENTER, 0, 0);
}

void setButtonImage(GUI_HWIN parentHandle, int buttonID, BitmapID bitmapID) {
    GUI_HWIN button = WM_GetDialogItem(parentHandle, buttonID);
    if (button != 0) {
        setButtonWidgetImage(button, bitmapID);
    }
}

void setButtonWidgetImagePos(GUI_HWIN btn, BitmapID bmID, int xpos, int ypos) {
    setStateBitmaps(btn, bmID, [&](const GUI_BITMAP*, int* x, int* y) {
        *x = xpos;
        *y = ypos;
    });
}

void setButtonBmpEx(GUI_HWIN btn, BitmapID bmID, int align, int xSize, int ySize, int xOffset,
                    int yOffset) {
    // The bitmap is never null here, because setStateBitmaps calls this only with an existing
    // active bitmap. Horizontal and vertical bits are masked apart and aligned independently.
    setStateBitmaps(btn, bmID, [&](const GUI_BITMAP* bitmap, int* x, int* y) {
        *x = alignedPos(align & GUI_TA_HORIZONTAL, GUI_TA_LEFT, GUI_TA_RIGHT, xOffset, xSize,
                        bitmap->XSize);
        *y = alignedPos(align & GUI_TA_VERTICAL, GUI_TA_TOP, GUI_TA_BOTTOM, yOffset, ySize,
                        bitmap->YSize);
    });
}

void setButtonBmp(GUI_HWIN btn, BitmapID bmID, int align, int xOffset, int yOffset) {
    setButtonBmpEx(btn, bmID, align, WM_GetWindowSizeX(btn), WM_GetWindowSizeY(btn), xOffset,
                   yOffset);
}

namespace {

void bindSoundSettings(void) {
    piezoEnableVar = static_cast<const uint8_t*>(
        getLocalValuePtr(0, SOUND_GROUP, SOUND_FUNCTION, CLICK_SETTING, VMT_LIST));
    alarmEnableValue = static_cast<const uint8_t*>(
        getLocalValuePtr(0, SOUND_GROUP, SOUND_FUNCTION, ALARM_SETTING, VMT_LIST));
}

void clickOnBuzzer(void) {
    // The mode is switched even when clicks are turned off; only the on-time and the start depend
    // on the setting.
    uiutils_piezoIoctl(PIEZO_MODE_CLICK, 0);
    if (readSetting(piezoEnableVar, 1) != 0) {
        uiutils_piezoIoctl(PIEZO_SETONTIME, piezoOnTime);
        uiutils_piezoIoctl(PIEZO_EXEC, 0);
    }
}

void screamOnBuzzer(void) {
    uiutils_piezoIoctl(PIEZO_MODE_TONE, 0);
    uiutils_piezoIoctl(PIEZO_SETONTIME, piezoOnTime);
    uiutils_piezoIoctl(PIEZO_SETFREQ, piezoFrequency);
    uiutils_piezoIoctl(PIEZO_EXEC, 0);
}

constexpr sUiSounds BOARD_SOUNDS = {clickOnBuzzer, screamOnBuzzer};

} // namespace

sUiSounds uiSounds = BOARD_SOUNDS;
void (*uiutils_bindSoundSettings)(void) = bindSoundSettings;

void initPiezoEnable(void) { uiutils_bindSoundSettings(); }

const sUiSounds& uiutils_boardSounds(void) { return BOARD_SOUNDS; }

void piezoClick(void) { uiSounds.click(); }

void piezoScream(void) { uiSounds.scream(); }

void piezoAlarm(void) {
    // While the mark is set, further calls return without restarting the tone; piezoAlarmStop
    // clears it.
    if (readSetting(alarmEnableValue, 0) == 0 || alarmIsRunning != 0) {
        return;
    }
    alarmIsRunning = 1;
    uiutils_piezoIoctl(PIEZO_MODE_TONE, 0);
    uiutils_piezoIoctl(PIEZO_SETFREQ, piezoFrequency);
    // Unlike the error tone, this one gets on-time 0, and piezoAlarmStop ends it by going back to
    // click mode.
    uiutils_piezoIoctl(PIEZO_SETONTIME, 0);
    uiutils_piezoIoctl(PIEZO_EXEC, 0);
}

void piezoAlarmStop(void) {
    alarmIsRunning = 0;
    uiutils_piezoIoctl(PIEZO_MODE_CLICK, 0);
}

#ifdef QOR_TEST_BUILD
// Replaced hooks such as uiSounds or uiutils_piezoIoctl are not put back here.
void uiutils_testReset(void) {
    piezoEnableVar = nullptr;
    alarmEnableValue = nullptr;
    alarmIsRunning = 0;
}
#endif
