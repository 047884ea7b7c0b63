// Value display control.

#include "vmDisplayFactory.h"

#include "BUTTON.h"
#include "hotlinkHelper.h"
#include "screenBuilder.h"
#include "skinHelper.h"
#include "stringconversion.h"
#include "uiutils.h"
#include "vmDefLookup.h"
#include "vmDefTypes.h"
#include "vmHelper.h"
#include "vmUiHelper.h"
#include "vmlang.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Shows one variable's value on a button, with its name in a title control and its unit and
// function in a lower line when the row asks for them. createVMDisplay puts a record into the
// button's user data and registers DataChangedCb, which fetches the record, renews the lower line
// when the variable has changed and then writes the value or "---". The button's string decides in
// updateWidget whether the value stands alone, follows a date pattern or fills a template.
constexpr char kNoValue[] = "---";
constexpr char kValueMark[] = "#value";
constexpr int kTemplateSize = 512;
constexpr int kTextSize = 200;      // an expanded template, terminator included
constexpr int kNameSize = 150;      // a variable's name for the title control
constexpr int kUnitNameSize = 51;   // at most 50 characters
constexpr int kLowerTextSize = 50;  // at most 49 characters before the conversion
constexpr int kLowerUtf8Size = 100; // room for the conversion to UTF-8
constexpr int kAddressMask = 63;    // unit ids carry the bus address in their low bits
constexpr int kLowerFontPadding = 4;
constexpr uint16_t kNoUnit = 0xFFFF;
// Start value of the record's address, chosen to match no real variable, so the first callback
// builds the lower line.
const tDAP kNoDap = {0xFFFF, 0xFF, 0xFF, 0xFFFF};
constexpr char kNoLowerText[] = "--- - / ---";

const sVMDisplayOptions* optionsOf(const sQorWidget* widget) {
    return widget != nullptr ? static_cast<const sVMDisplayOptions*>(widget->data) : nullptr;
}

bool sameDap(const tDAP& a, const tDAP& b) {
    return a.UnitId == b.UnitId && a.FunctionGroup == b.FunctionGroup &&
           a.FunctionNr == b.FunctionNr && a.VariableId == b.VariableId;
}

void unitNameOf(uint16_t unitId, char* out) {
    // Written first so that each way out below leaves a usable name. out needs room for
    // kUnitNameSize bytes.
    snprintf(out, kUnitNameSize, "%s", kNoValue);
    if (unitId >= kNoUnit) {
        return;
    }
    const int index = getUnitIndexFromId(unitId);
    if (index >= 0 && UnitConfigArray[index].unitName != nullptr) {
        snprintf(out, kUnitNameSize, "%s", UnitConfigArray[index].unitName);
    }
}

void unitAddressOf(uint16_t unitId, char* out, size_t size) {
    if (unitId == kNoUnit) {
        snprintf(out, size, "-");
    } else {
        // Unit 0 means this device, so its own id is put in. Id 130 gives address 2 (130 & 63).
        const uint16_t own = unitId != 0 ? unitId : getMyUnitId();
        snprintf(out, size, "%d", own & kAddressMask);
    }
}

// The function's name in the current language as 8-bit text, "---" when none.
const char* functionNameOf(const tDAP& dap) {
    const int id = getFunctionStringId(dap.UnitId, dap.FunctionGroup, dap.FunctionNr);
    const char* name = id > 0 ? getLDString(getActLang(), static_cast<uint16_t>(id)) : nullptr;
    return name != nullptr ? name : kNoValue;
}

void setLowerText(GUI_HWIN h, const tDAP* dap) {
    char text[kLowerUtf8Size] = "";
    // The placeholder stays in place when there is no variable or the conversion fails.
    snprintf(text, sizeof(text), "%s", kNoLowerText);
    if (dap != nullptr) {
        char name[kUnitNameSize];
        char address[8];
        unitNameOf(dap->UnitId, name);
        unitAddressOf(dap->UnitId, address, sizeof(address));
        char built[kLowerUtf8Size] = "";
        snprintf(built, sizeof(built), "%s %s / %s", name, address, functionNameOf(*dap));
        // Cut before the conversion: 49 characters of at most two UTF-8 bytes each make 98 bytes,
        // which fit the 100-byte buffer with their terminator.
        built[kLowerTextSize - 1] = '\0'; // 8-bit text: one byte per character
        if (convertASCIItoUTF8(built, sizeof(built), 0) == 0) {
            snprintf(text, sizeof(text), "%s", built);
        }
    }
    BUTTON_SetLowerText(h, text);
}

void setLowerTextHeight(GUI_HWIN h, const sVMDisplayOptions& options) {
    int height = options.lowerTextHeight;
    if (options.lowerTextHeight == VMD_LOWER_HEIGHT_FROM_FONT) {
        const GUI_FONT* font =
            options.lowerFontId != 0 ? getSkinFontFp(options.lowerFontId) : nullptr;
        // A font 16 pixels high gives 20; without a font the lower line gets height 0.
        height = font != nullptr ? GUI_GetYSizeOfFont(font) + kLowerFontPadding : 0;
    }
    BUTTON_SetLowerTextHeight(h, height);
}

void updateLowerText(GUI_HWIN h, vmDisplayPrivate& priv, const sVMDisplayOptions& options,
                     const tDAP* dap) {
    // Skips the name lookups when just the value has changed. A null address is not compared and
    // always rebuilds the line.
    if (dap != nullptr && sameDap(*dap, priv.dap)) {
        return;
    }
    setLowerText(h, dap);
    setLowerTextHeight(h, options);
    if (dap != nullptr) {
        priv.dap = *dap;
    } else {
        // Changing the unit alone is enough to make the next real address differ, so the line is
        // built again when the variable returns.
        priv.dap.UnitId = kNoUnit;
    }
    // priv is the caller's copy; without this store the next callback would compare with the old
    // address.
    BUTTON_SetUserData(h, &priv, sizeof(priv));
}

void showTitle(const sVMDisplayOptions& options, const tDAP& dap) {
    if (options.titleTextID == 0) {
        return;
    }
    char name[kNameSize] = "";
    if (getVMNameByIdEx(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId, name,
                        sizeof(name)) != 0) {
        snprintf(name, sizeof(name), "%s", kNoValue);
    }
    // The title control is looked up in the shown screen and not in the button's parent, so
    // titleTextID must be an ID of that screen.
    setTextEncoded(WM_GetDialogItem(activeScreen, options.titleTextID), name);
}

// The value's text, with the template as its date/time pattern when given.
bool formatValue(const sVMDisplayOptions& options, const tDAP& dap, const char* dateTemplate,
                 char* out) {
    return ui_getVMValueAsStringEx(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId,
                                   out, options.conversion, options.flags & VMD_ADD_UNIT,
                                   options.digit_count, options.digit_comma,
                                   (options.flags & VMD_LOW_FRACT) != 0,
                                   (options.flags & VMD_HIGH_UNIT) != 0, 0, dateTemplate) == 0;
}

void updateWidget(GUI_HWIN h, const tDAP& dap, const sVMDisplayOptions& options) {
    showTitle(options, dap);
    char value[UI_VALUE_TEXT_SIZE] = "";
    const uint16_t templateId = options.button != nullptr ? options.button->stringID : 0;
    if (templateId == 0) {
        // Without a string the value is the whole text.
        BUTTON_SetText(h, formatValue(options, dap, nullptr, value) ? value : kNoValue);
        return;
    }
    // The template is read as 8-bit text: as a date pattern it becomes part
    // of the value's text, which is converted to UTF-8 as a whole; around
    // "#value" it is converted by itself.
    char templ[kTemplateSize] = "";
    if (ui_getLDText(getActLang(), templateId, templ, sizeof(templ)) != 0) {
        BUTTON_SetText(h, kNoValue);
        return;
    }
    // No mark means that the string is a date/time pattern, and it goes to the formatter
    // unconverted. The test therefore comes before convertDataStr.
    if (std::strstr(templ, kValueMark) == nullptr) {
        BUTTON_SetText(h, formatValue(options, dap, templ, value) ? value : kNoValue);
        return;
    }
    if (convertDataStr(templ, sizeof(templ)) != 0) {
        BUTTON_SetText(h, kNoValue);
        return;
    }
    if (!formatValue(options, dap, nullptr, value)) {
        // A failed value is replaced inside the template, so "Temp #value C" becomes "Temp --- C";
        // the forms without a mark show "---" alone.
        snprintf(value, sizeof(value), "%s", kNoValue);
    }
    char text[kTextSize] = "";
    vmDisplayExpandTemplate(templ, value, text);
    BUTTON_SetText(h, text);
}

void DataChangedCb(uint8_t commandType, tDAP* dap, DataInfo* info, GUI_HWIN handle,
                   const void* widget, void* args, const sDataSourceInfo* source) {
    (void)commandType, (void)widget, (void)args, (void)source;
    vmDisplayPrivate priv{};
    // A record without a widget has not been filled by createVMDisplay, so there are no options to
    // work with.
    if (BUTTON_GetUserData(handle, &priv, sizeof(priv)) != sizeof(priv) || priv.widget == nullptr) {
        return;
    }
    const sVMDisplayOptions* options = optionsOf(priv.widget);
    if (options == nullptr) {
        return;
    }
    // Done before the permission check, so the lower line names the unit and function even when
    // the value may not be read.
    if (options->flags & VMD_LOWER_TEXT) {
        updateLowerText(handle, priv, *options, dap);
    }
    if (dap != nullptr && info != nullptr &&
        vmh_hasPermission(info->Active, info->AccessLevelRead)) {
        updateWidget(handle, *dap, *options);
    } else {
        // Also leaves the title control as it is, because only updateWidget writes it.
        BUTTON_SetText(handle, kNoValue);
    }
}

void setLowerStyle(GUI_HWIN h, const sVMDisplayOptions& options) {
    if (options.lowerFontId != 0) {
        const GUI_FONT* font = getSkinFontFp(options.lowerFontId);
        if (font != nullptr) {
            BUTTON_SetLowerFont(h, font);
        }
    }
    if (options.lowerFontColorId != 0) {
        // The same number is used as the button's colour index and as the WidgetState of the skin
        // colour, so the two numberings have to agree for these three states.
        for (unsigned state : {1u, 0u, 2u}) {
            BUTTON_SetLowerTextColor(
                h, state,
                getSkinFontColorFp(options.lowerFontColorId, static_cast<WidgetState>(state)));
        }
    }
}

// Length of the longest prefix of text within limit bytes that ends on a
// UTF-8 character boundary.
size_t cutAtCharacter(const char* text, size_t limit) {
    size_t n = std::strlen(text);
    if (n <= limit) {
        return n;
    }
    n = limit;
    // text[n] is the first byte to be dropped. If it is a UTF-8 continuation byte (10xxxxxx), the
    // cut would split a character, so n moves back to that character's first byte. With limit 199
    // and a two-byte character at 198 and 199, n becomes 198.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) {
        n--;
    }
    return n;
}

} // namespace

// Replaces each "#value" of templ by value and writes at most 199 bytes and a terminator to out,
// which must hold kTextSize bytes. "a#valueb" with "12" becomes "a12b". The search runs over templ
// alone, so a mark inside value is not expanded.
void vmDisplayExpandTemplate(const char* templ, const char* value, char* out) {
    // Built in a buffer with room for one more value, then cut.
    char text[kTextSize + UI_VALUE_TEXT_SIZE] = "";
    const size_t markLength = std::strlen(kValueMark);
    size_t used = 0;
    // Text past kTextSize would be cut anyway, so the loop ends there; this also means that used
    // is below 200 when a round starts.
    for (const char* p = templ; *p != '\0' && used < kTextSize;) {
        const char* mark = std::strstr(p, kValueMark);
        const size_t plain = mark != nullptr ? static_cast<size_t>(mark - p) : std::strlen(p);
        const size_t take = std::min(plain, sizeof(text) - 1 - used);
        std::memcpy(text + used, p, take);
        used += take;
        if (mark == nullptr) {
            break;
        }
        used += static_cast<size_t>(snprintf(text + used, sizeof(text) - used, "%s", value));
        // snprintf returns the length it needed, not what it wrote, so a cut value would push used
        // past the buffer.
        used = std::min(used, sizeof(text) - 1);
        p = mark + markLength;
    }
    text[used] = '\0';
    const size_t n = cutAtCharacter(text, kTextSize - 1);
    std::memcpy(out, text, n);
    out[n] = '\0';
}

GUI_HWIN createVMDisplay(const sQorWidget* widget, GUI_HWIN parent) {
    const sVMDisplayOptions* options = optionsOf(widget);
    if (options == nullptr) {
        return 0;
    }
    GUI_HWIN h = createButtonCustom(widget, options->button, parent, sizeof(vmDisplayPrivate));
    if (h == 0) {
        return 0;
    }
    vmDisplayPrivate priv{};
    priv.widget = widget;
    priv.dap = kNoDap;
    if (options->flags & VMD_LOWER_TEXT) {
        setLowerStyle(h, *options);
    }
    // Shown until the first callback delivers something.
    BUTTON_SetText(h, kNoValue);
    // DataChangedCb can run during registration and gives up without this record, so it is stored
    // beforehand.
    BUTTON_SetUserData(h, &priv, sizeof(priv));
    priv.callbackID =
        vmh_registerManagedCallback(&options->source, DataChangedCb, widget, h, nullptr);
    // Adds the callback handle to the stored record. The address goes back to kNoDap with it, so
    // the next callback writes the lower line again.
    BUTTON_SetUserData(h, &priv, sizeof(priv));
    return h;
}

GUI_HWIN deleteVMDisplay(const sQorWidget* widget, GUI_HWIN window) {
    const sVMDisplayOptions* options = optionsOf(widget);
    if (options == nullptr) {
        return 0;
    }
    GUI_HWIN h = WM_GetDialogItem(window, widget->ID);
    vmDisplayPrivate priv{};
    if (h == 0 || BUTTON_GetUserData(h, &priv, sizeof(priv)) != sizeof(priv)) {
        return 0;
    }
    // Callbacks and source are released while the window still exists, so no callback can reach a
    // deleted handle. The button is then deleted here and not left to its parent.
    vmh_unregisterAllWidgetCallbacks(h);
    vmh_unregisterManagedDS(&options->source);
    WM_DeleteWindow(h);
    return 0;
}
