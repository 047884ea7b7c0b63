// Settings of the UI held in variables: language, skin and the piezo.

#include "vmSettings.h"

#include "bsp.h"
#include "posixOsTaskRuntime.h"
#include "qorUIMain.h"
#include "showScreen.h"
#include "skinHelper.h"
#include "stringconversion.h"
#include "uiProbe.h"
#include "uiutils.h"
#include "vmDefTypes.h"
#include "vmHelper.h"
#include "vmLocalStore.h"
#include "vmlang.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr uint8_t FG_SETTINGS = 80;
constexpr uint8_t FN_PRESENTATION = 0;
constexpr uint16_t VAR_LANGUAGE = 0;
constexpr uint16_t VAR_SKIN = 1;
constexpr uint8_t FN_PIEZO = 7;
constexpr uint16_t VAR_PIEZO_MODE = 0; // 0 click, 1 tone
constexpr uint16_t VAR_PIEZO_TRIGGER = 1;
constexpr uint16_t VAR_PIEZO_FREQUENCY = 2;
constexpr uint16_t VAR_PIEZO_ON_TIME = 3;
constexpr uint8_t PIEZO_SETTING_TONE = 1;

// Text of the error box, in bytes.
constexpr size_t MSG_BOX_TEXT_BYTES = 100;
// The longest error text, a wrong language version with a three-digit index, takes 45 characters,
// so it fits here and within the 100 bytes of the message box.
constexpr size_t ERROR_TEXT_SIZE = 80;
// Language-dependent names: the list variables (0, 85, 3, id), 50-byte texts.
constexpr uint8_t FG_LD_INIT = 85;
constexpr uint8_t FN_LD_INIT = 3;
constexpr size_t LD_TEXT_SIZE = 50;
constexpr const char* LD_UNIT_PLACEHOLDER = "%HK_ID%";
// Unit ids of a device type: device type x 64 + 1 .. + 62.
constexpr uint16_t UNITS_PER_DEVICE_TYPE = 64;
constexpr uint16_t FIRST_UNIT_OFFSET = 1;
constexpr uint16_t LAST_UNIT_OFFSET = 62;

uint8_t activeLanguage() { return currentLangIndex; }
uint8_t activeSkin() { return currentSkinIndex; }
int switchLanguage(uint8_t index) { return uiServices.setLang(index); }
int switchSkin(uint8_t index) { return uiServices.setSkin(index); }

// The error texts of a failed switch: result 1 missing file, 2 wrong version.
void languageError(char* text, size_t size, int result, unsigned index) {
    if (result == 1) {
        (void)std::snprintf(text, size, "Language-File \"lang%u.lng\" not found.", index);
    } else {
        (void)std::snprintf(text, size, "Wrong Version in Language-File \"lang%u.lng\".", index);
    }
}

void skinError(char* text, size_t size, int result, unsigned index) {
    if (result == 1) {
        (void)std::snprintf(text, size, "Skin-File \"skin%u.skn\" not found.", index);
    } else {
        (void)std::snprintf(text, size, "Wrong Version in Skin-File \"skin%u.skn\".", index);
    }
}

// A choice kept in a settings variable and how to switch it.
struct Choice {
    // Each entry ties one variable of function (80, 0) to the calls that apply it. activate
    // returns 0 on success, 1 for a missing file and 2 for a wrong version; errorText expects the
    // last two. active gives the index in use now, and onSwitched runs only after a successful
    // switch.
    uint16_t variable;
    int (*activate)(uint8_t index);
    uint8_t (*active)();
    void (*errorText)(char* text, size_t size, int result, unsigned index);
    void (*onSwitched)();
};

void noFollowUp() {}

const Choice kLanguage = {VAR_LANGUAGE, switchLanguage, activeLanguage, languageError,
                          setLdInitDaps};
const Choice kSkin = {VAR_SKIN, switchSkin, activeSkin, skinError, noFollowUp};

// Writes the index still in use back into the variable, so that the stored setting and the visible
// state agree again after a failed switch. If that write raises the update flag once more,
// applyChoice finds the stored index equal to the active one and returns without a second message.
void reportFailure(const Choice& choice, int result, uint8_t requested) {
    uint8_t active = choice.active();
    (void)setVMValueSized(0, FG_SETTINGS, FN_PRESENTATION, choice.variable, &active, sizeof active,
                          nullptr);
    char text[ERROR_TEXT_SIZE] = {};
    choice.errorText(text, sizeof text, result, requested);
    showMsgBox(text);
}

// Switches to the stored index; the screen shown before is rebuilt after.
void applyChoice(const Choice& choice) {
    uint8_t index = 0;
    if (getVMValueSized(0, FG_SETTINGS, FN_PRESENTATION, choice.variable, &index, sizeof index) !=
            0 ||
        index == choice.active()) {
        // An unreadable variable or an index already in use ends here, before the screen is torn
        // down, so a repeated write of the same value causes no rebuild.
        return;
    }
    const bool shown = activeScreen != 0 && Application != nullptr;
    // The id is taken while the old screen still exists, because showScreen below needs it after
    // deleteOldScreen has run.
    const uint8_t screenId = shown ? Application->screens[activeScreenIndex].screenID : 0;
    if (shown) {
        (void)deleteOldScreen();
    }
    const int result = choice.activate(index);
    if (result == 0) {
        // For the language this is setLdInitDaps: the names written into other units come from the
        // new language. It must follow activate, otherwise the old texts would be sent again.
        choice.onSwitched();
    } else if (result == 1 || result == 2) {
        reportFailure(choice, result, index);
    }
    // The screen is rebuilt after a failed switch too, since it was deleted before the outcome was
    // known.
    if (shown) {
        showScreen(screenId);
    }
}

// The size of T is passed as the size of the read, so the caller's type has to match the variable:
// one byte for the mode, two for frequency and on time.
template <typename T> bool readPiezo(uint16_t variable, T* value) {
    return getVMValueSized(0, FG_SETTINGS, FN_PIEZO, variable, value, sizeof *value) == 0;
}

void applyPiezo(uint16_t variable) {
    uint8_t mode = 0;
    uint16_t word = 0;
    switch (variable) {
    case VAR_PIEZO_MODE:
        // A stored mode above 1 is ignored and leaves the piezo in its present mode.
        if (readPiezo(variable, &mode) && mode <= PIEZO_SETTING_TONE) {
            (void)uiutils_piezoIoctl(
                mode == PIEZO_SETTING_TONE ? PIEZO_MODE_TONE : PIEZO_MODE_CLICK, 0);
        }
        break;
    // The value is not read here: a write of whatever content to this variable sounds the piezo.
    case VAR_PIEZO_TRIGGER:
        (void)uiutils_piezoIoctl(PIEZO_EXEC, 0);
        break;
    case VAR_PIEZO_FREQUENCY:
        if (readPiezo(variable, &word)) {
            (void)uiutils_piezoIoctl(PIEZO_SETFREQ, word);
        }
        break;
    case VAR_PIEZO_ON_TIME:
        if (readPiezo(variable, &word)) {
            (void)uiutils_piezoIoctl(PIEZO_SETONTIME, word);
        }
        break;
    default:
        break;
    }
}

// The set text with "%HK_ID%" replaced by the function's number + 1.
std::string ldText(const LdInitEntry& entry) {
    char set[LD_TEXT_SIZE] = {};
    if (getVMSetStringByValue(0, FG_LD_INIT, FN_LD_INIT, entry.ldInitDapId, entry.listIndex, set) !=
        0) {
        // A failed lookup gives an empty text, which writeLdText then stores as an empty name.
        return {};
    }
    std::string text(set, strnlen(set, sizeof set));
    const size_t at = text.find(LD_UNIT_PLACEHOLDER);
    if (at != std::string::npos) {
        // Only the first placeholder is replaced. Function 0 shows as 1 and function 2 as 3. The
        // number is shorter than the seven characters it replaces, so the text does not grow.
        text.replace(at, std::strlen(LD_UNIT_PLACEHOLDER), std::to_string(entry.func + 1));
    }
    return text;
}

void writeLdText(uint16_t unit, const LdInitEntry& entry) {
    // The target may lack this variable or hold another type there; the check keeps text bytes
    // from being written into it.
    if (getVMVariableType(unit, entry.fg, entry.func, entry.dapId) != VMT_STRING) {
        return;
    }
    const std::string text = ldText(entry);
    // setVMValue gets no length, so the buffer covers the full size of a string value. The zeros
    // from calloc pad the text and terminate it, and a size of 0 is refused before size - 1 could
    // wrap around.
    const size_t size = getSizeOfType(VMT_STRING, 1);
    char* value = static_cast<char*>(std::calloc(1, size));
    if (value == nullptr || size == 0) {
        std::free(value);
        return;
    }
    std::memcpy(value, text.data(), std::min(text.size(), size - 1));
    (void)setVMValue(unit, entry.fg, entry.func, entry.dapId, value, nullptr);
    std::free(value);
}

} // namespace

// Changes of language and skin are only flagged here, because applying them deletes and rebuilds
// the screen; vmLangVarHelper and vmSkinVarHelper do that later. Each flag is stored before the
// wake-up, so that the woken task finds it set. Piezo settings are applied at once in the calling
// context.
void vmSettingsUpdateCb(const tDAP* dap, uint8_t /*reason*/, void* /*sender*/) {
    if (dap == nullptr || !vmIsOwnUnit(dap->UnitId) || dap->FunctionGroup != FG_SETTINGS) {
        return;
    }
    if (dap->FunctionNr == FN_PRESENTATION && dap->VariableId == VAR_LANGUAGE) {
        hasLangUpdate.store(1);
        qorUI_wake(); // the idle UI task sleeps until something wakes it
    } else if (dap->FunctionNr == FN_PRESENTATION && dap->VariableId == VAR_SKIN) {
        hasSkinUpdate.store(1);
        qorUI_wake();
    } else if (dap->FunctionNr == FN_PIEZO) {
        applyPiezo(dap->VariableId);
    }
}

void vmLangVarHelper(void) { applyChoice(kLanguage); }

void vmSkinVarHelper(void) { applyChoice(kSkin); }

// The trigger variable is left out on purpose: applying it would sound the piezo at every start.
void setUIDefaultVars(void) {
    applyPiezo(VAR_PIEZO_MODE);
    applyPiezo(VAR_PIEZO_FREQUENCY);
    applyPiezo(VAR_PIEZO_ON_TIME);
}

void setLdInitDaps(void) {
    for (uint16_t row = 0; row < NumberOfLdInitAssociation; ++row) {
        const LdInitAssociation& association = LdInitAssociationArray[row];
        const uint16_t base = static_cast<uint16_t>(association.deviceType * UNITS_PER_DEVICE_TYPE);
        // Device type 2 gives base 128 and so the units 129 to 190.
        for (uint16_t unit = base + FIRST_UNIT_OFFSET; unit <= base + LAST_UNIT_OFFSET; ++unit) {
            // The own id maps to the local store: its names are the panel's own.
            if (unit == getMyUnitId() || isUnitConnected(unit) == 0) {
                continue;
            }
            for (uint8_t i = 0; i < association.nrOfEntries; ++i) {
                writeLdText(unit, association.LdInitEntries[i]);
            }
        }
    }
}

void showMsgBox(const char* text) {
    char buffer[MSG_BOX_TEXT_BYTES + 1] = {};
    if (text != nullptr) {
        // strncpy adds no terminator when the text fills all 100 bytes; the extra zeroed byte of
        // the buffer provides it. A null text shows an empty box.
        std::strncpy(buffer, text, MSG_BOX_TEXT_BYTES);
    }
    (void)convertASCIItoUTF8(buffer, sizeof buffer, 0);
    terminateUTF8String(buffer, sizeof buffer);
    setTaskStatus(1);
    (void)uiProbe_messageBox("Error", buffer, "OK", nullptr, 0);
    setTaskStatus(0);
}
