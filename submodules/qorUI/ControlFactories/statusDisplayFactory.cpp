// Status display.

#include "statusDisplayFactory.h"

#include "IMAGE.h"
#include "TEXT.h"
#include "skinHelper.h"
#include "uiutils.h"
#include "vmHelper.h"
#include "vmUiHelper.h"
#include "widgetProp.h"

#include <cstdlib>

namespace {

// Creates a button with room for a statusDisplayPrivate record and lays the parts over it as
// further children of the same parent. The record in the button's user data holds the part
// handles; three callbacks are registered on the button, and each starts by copying the record out
// and then updates its own part. The last alarm sits in two variables shared by all status
// displays, so a new display can show it before its own source reports. Deletion needs the record
// to find the sources, so it releases them before the button.
constexpr uint16_t kNoUnit = 0xFFFF;
constexpr uint8_t kNoAlarm = 255; // error type after a failed read
constexpr uint8_t kHighestAlarmLevel = 4;
constexpr int kShownSecondsBelow = 61; // the countdown at 61 means idle
constexpr const char* kNoValue = "---";
constexpr int kPrivateSize = static_cast<int>(sizeof(statusDisplayPrivate));

// The last alarm seen by any status display, kept for the run.
uint16_t UnitId = kNoUnit;
// Error type 0 at start differs from kNoAlarm, so the first updateStatusBtn does look up a level
// instead of returning early.
uint8_t ErrorTyp = 0;

// Current user level and seconds to the automatic logout. Single data-access
// points: no screen variable selects among them (65535, so that registering
// them leaves every screen variable's limits alone).
const tDAP userLevelDap = {0, 89, 0, 0};
const tDAP userTimeoutDap = {0, 89, 0, 1};
const sDataSourceInfo userLevelSrc = {0, 1, HL_NO_UNIT, &userLevelDap};
const sDataSourceInfo userTimeoutSrc = {0, 1, HL_NO_UNIT, &userTimeoutDap};

const GUI_BITMAP* bitmapOf(BitmapID id) { return getSkinBitmapFp(id, WIDGET_ACTIVE); }

// Gives the caller a copy, so a change to it counts only after setUserData. A zero handle, user
// data of another size or a record without options all give false, and the callbacks then do
// nothing.
bool readPrivate(GUI_HWIN button, statusDisplayPrivate* priv) {
    return button != 0 && getUserData(button, priv, kPrivateSize) == kPrivateSize &&
           priv->data != nullptr;
}

// Reads a value of exactly size bytes; a variable of another size fails.
bool readSized(const tDAP* dap, void* value, unsigned size) {
    if (dap == nullptr) {
        return false;
    }
    const VariableType type =
        getVMVariableType(dap->UnitId, dap->FunctionGroup, dap->FunctionNr, dap->VariableId);
    // The size is compared before the read because getVMValueDAP is not told how large the buffer
    // is. A two-byte variable given as the user level is refused here instead of being written
    // into the single byte of vmLevelCb.
    return type != VMT_NOTYPE && getSizeOfType(type, 1) == size && getVMValueDAP(dap, value) == 0;
}

// A part over the button: the row's place shifted by pos, one pixel in from
// the top and the bottom.
struct PartRect {
    int x, y, w, h;
};

PartRect partRect(const sQorWidget* widget, const sStatusDisplayConfig& cfg) {
    // A row at x 100, y 10 and 40 high with pos 5 puts the part at x 105, y 11 with height 38.
    return {widget->xPos + cfg.pos, widget->yPos + 1, cfg.length, widget->ySize - 2};
}

GUI_HWIN createImagePart(const sQorWidget* widget, GUI_HWIN parent, const sStatusDisplayConfig& cfg,
                         BitmapID bitmap) {
    if (cfg.length == 0) {
        return 0;
    }
    const PartRect r = partRect(widget, cfg);
    // The part shares the row's ID with the button, while deleteStatusDisplay looks that ID up and
    // expects the button, which is created first.
    GUI_HWIN image = IMAGE_CreateEx(r.x, r.y, r.w, r.h, parent, WM_CF_SHOW, cfg.align, widget->ID);
    if (image != 0) {
        // Lets the button's face show wherever the bitmap does not cover the part.
        WM_SetHasTrans(image);
        IMAGE_SetBitmap(image, bitmapOf(bitmap));
    }
    return image;
}

GUI_HWIN createTimeoutPart(const sQorWidget* widget, GUI_HWIN parent,
                           const sStatusDisplayConfig& cfg) {
    if (cfg.length == 0) {
        return 0;
    }
    const PartRect r = partRect(widget, cfg);
    GUI_HWIN text =
        TEXT_CreateEx(r.x, r.y, r.w, r.h, parent, WM_CF_SHOW, cfg.align, widget->ID, "");
    if (text == 0) {
        return 0;
    }
    // The part lies on the button: its face shows around the text.
    TEXT_SetBkColor(text, GUI_INVALID_COLOR);
    WM_SetHasTrans(text);
    if (widget->FontID != 0) {
        const GUI_FONT* font = getSkinFontFp(widget->FontID);
        if (font != nullptr) {
            TEXT_SetFont(text, font);
        }
    }
    if (widget->FontColorID != 0) {
        TEXT_SetTextColor(text, getSkinFontColorFp(widget->FontColorID, WIDGET_ACTIVE));
    }
    return text;
}

// Keeps the index inside the eight-entry map: level 7 stays 7, while -1 or 8 becomes 0. It serves
// the picture at creation; vmLevelCb instead keeps the old picture for a level out of range.
uint8_t userLevelIndex(int level) {
    return (level >= 0 && level < STATUS_NUM_USER_LEVELS) ? static_cast<uint8_t>(level) : 0;
}

// The alarm part after the last alarm changed: nothing while no alarm is
// shown and none could be read.
void updateStatusBtn(GUI_HWIN button, statusDisplayPrivate* priv) {
    if (priv->state == 0 && ErrorTyp == kNoAlarm) {
        return;
    }
    // A failed read while an alarm is shown still gets here once, since state is 1, so the old
    // alarm picture is replaced. A level outside 1 to 4 then clears state, and further failed
    // reads return above.
    const uint8_t level = getErrorLevel(UnitId, ErrorTyp);
    priv->state = (level >= 1 && level <= kHighestAlarmLevel) ? 1 : 0;
    if (priv->alarmBmp != 0) {
        IMAGE_SetBitmap(priv->alarmBmp, bitmapOf(priv->data->alarmBmpMap[level]));
    }
    (void)setUserData(button, priv, kPrivateSize);
}

// Stores the alarm in the shared variables and redraws this display's part alone; the other
// displays follow through their own callbacks.
void vmAlarmCb(uint8_t, tDAP* dap, DataInfo*, GUI_HWIN handle, const void*, void*,
               const sDataSourceInfo*) {
    statusDisplayPrivate priv{};
    if (!readPrivate(handle, &priv)) {
        return;
    }
    tREPORT_ENTRY entry{};
    if (readSized(dap, &entry, sizeof(entry))) {
        ErrorTyp = entry.ErrorTyp;
        UnitId = entry.Source;
    } else {
        // Both variables are reset together, so the level lookup never pairs the old unit with the
        // failed read's error type.
        ErrorTyp = kNoAlarm;
        UnitId = kNoUnit;
    }
    updateStatusBtn(handle, &priv);
}

void vmLevelCb(uint8_t, tDAP* dap, DataInfo*, GUI_HWIN handle, const void*, void*,
               const sDataSourceInfo*) {
    statusDisplayPrivate priv{};
    if (!readPrivate(handle, &priv)) {
        return;
    }
    uint8_t level = 0;
    if (!readSized(dap, &level, sizeof(level))) {
        // A failed read counts as level 0 and shows that picture, unlike a value of 8 or more,
        // which leaves the picture alone.
        level = 0;
    }
    if (level >= STATUS_NUM_USER_LEVELS || priv.levelBmp == 0) {
        return;
    }
    IMAGE_SetBitmap(priv.levelBmp, bitmapOf(priv.data->userlevelBmpMap[level]));
}

// The leading decimal integer of a text; false when it starts with no digit.
bool leadingNumber(const char* text, long* number) {
    // strtol would also accept leading blanks and a sign, so the first character decides: "45 s"
    // gives 45, while "---" and "-5" give false.
    if (*text < '0' || *text > '9') {
        return false;
    }
    *number = strtol(text, nullptr, 10);
    return true;
}

void vmTimeoutCb(uint8_t, tDAP* dap, DataInfo*, GUI_HWIN handle, const void*, void*,
                 const sDataSourceInfo*) {
    statusDisplayPrivate priv{};
    if (!readPrivate(handle, &priv) || priv.timeoutTxt == 0) {
        return;
    }
    const int permission = vmh_getCurrentPermission();
    // Outside user levels 1 to 7 no countdown is shown, and the part is emptied so that no old
    // number stays after a logout.
    if (permission < 1 || permission > 7) {
        TEXT_SetText(priv.timeoutTxt, "");
        return;
    }
    char text[UI_VALUE_TEXT_SIZE] = "";
    if (dap == nullptr ||
        ui_getVMValueAsStringEx(dap->UnitId, dap->FunctionGroup, dap->FunctionNr, dap->VariableId,
                                text, 0, 1, 0, -1, 0, 0, 0, nullptr) != 0) {
        TEXT_SetText(priv.timeoutTxt, kNoValue);
        return;
    }
    long seconds = 0;
    // 60 is shown and 61 is not. The number is only parsed for this test; the part gets the whole
    // formatted text.
    const bool shown = leadingNumber(text, &seconds) && seconds < kShownSecondsBelow;
    TEXT_SetText(priv.timeoutTxt, shown ? text : "");
}

} // namespace

GUI_HWIN createStatusDisplay(const sQorWidget* widget, GUI_HWIN parent) {
    if (widget == nullptr || widget->data == nullptr) {
        return 0;
    }
    const auto* info = static_cast<const sStatusDisplayInfo*>(widget->data);
    GUI_HWIN button = createButtonCustom(widget, info->button, parent, kPrivateSize);
    if (button == 0) {
        return 0;
    }
    statusDisplayPrivate priv{};
    priv.data = info;
    priv.statusBtn = button;
    // Picks the first picture from the shared last alarm, so a display built after an alarm starts
    // with that alarm's level.
    priv.alarmBmp = createImagePart(widget, parent, info->alarmCfg,
                                    info->alarmBmpMap[getErrorLevel(UnitId, ErrorTyp)]);
    priv.levelBmp =
        createImagePart(widget, parent, info->userlevelCfg,
                        info->userlevelBmpMap[userLevelIndex(vmh_getCurrentPermission())]);
    priv.timeoutTxt = createTimeoutPart(widget, parent, info->timeoutCfg);
    // The record goes in first: a callback may run while it registers.
    (void)setUserData(button, &priv, kPrivateSize);
    // Each registration returns a handle known only afterwards, so the record is stored a second
    // time once all three are in.
    priv.alarmCbId = vmh_registerManagedCallback(info->src, vmAlarmCb, widget, button, nullptr);
    priv.userlevelCbId =
        vmh_registerManagedCallback(&userLevelSrc, vmLevelCb, widget, button, nullptr);
    priv.usertimeoutCbId =
        vmh_registerManagedCallback(&userTimeoutSrc, vmTimeoutCb, widget, button, nullptr);
    (void)setUserData(button, &priv, kPrivateSize);
    // The second store put state back to 0, even if a callback had set it during registration.
    // This call works it out again from the last alarm.
    updateStatusBtn(button, &priv);
    return button;
}

GUI_HWIN deleteStatusDisplay(const sQorWidget* widget, GUI_HWIN parent) {
    if (widget == nullptr || widget->data == nullptr) {
        return 0;
    }
    GUI_HWIN button = WM_GetDialogItem(parent, widget->ID);
    statusDisplayPrivate priv{};
    // Without a valid record nothing is released, not even the button.
    if (!readPrivate(button, &priv)) {
        return 0;
    }
    // The callbacks go first, so none is left on the button when the sources are released. The
    // level and timeout sources are shared by all displays, and each display releases them once,
    // as it registered them once.
    vmh_unregisterAllWidgetCallbacks(button);
    vmh_unregisterManagedDS(priv.data->src);
    vmh_unregisterManagedDS(&userLevelSrc);
    vmh_unregisterManagedDS(&userTimeoutSrc);
    return deleteButton(widget, parent);
}

#ifdef QOR_TEST_BUILD
void statusDisplay_testReset(void) {
    UnitId = kNoUnit;
    ErrorTyp = 0;
}
#endif
