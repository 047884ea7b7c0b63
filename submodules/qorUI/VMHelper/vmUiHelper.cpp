/*
 * Turns variable values into UTF-8 display text and applies edits to them. For display,
 * ui_getVMValueAsStringEx reads the variable's info, chooses a number, raw or typed format,
 * converts the result to UTF-8 and only then shrinks the fraction and appends the unit. For
 * editing, updateVMValue reads the value, steps it through modifyVMValue and stores it through
 * ui_setVMValue, which clamps it to the variable's limits. Between those two steps a VMT_LIST
 * value is a position among the allowed choices and not a choice number, so the pair must be used
 * together. The work is done in local buffers, and results reach the caller's text buffer only
 * after formatting has succeeded.
 */
#include "vmUiHelper.h"

#include "decimalMark.h"
#include "posixOs.h"
#include "stringconversion.h"
#include "timeconversion.h"
#include "uiLoaders.h"
#include "vmProperties.h"
#include "vmlang.h"

#include <cstdio>
#include <cstring>

namespace {

// Work buffer of a time template; longer templates are cut.
constexpr size_t TEMPLATE_SIZE = 200;
// Seconds of a day: a time of day of exactly this shows hour 24.
constexpr uint32_t SECONDS_PER_DAY = 86400;
// Seconds of one step of the VMT_WPTIME and VMT_TEMTIME values.
constexpr uint32_t WPTIME_STEP_SECONDS = 900;
constexpr uint32_t TEMTIME_STEP_SECONDS = 60;
// Two-digit years below this are of the 2000s (as toDays reads them).
constexpr uint8_t FIRST_YEAR_OF_1900S = 70;
// Hours from which the 12-hour clock shows the PM text.
constexpr uint8_t HOURS_AM = 12;
// Choices of a VMT_LIST mask.
constexpr uint32_t LIST_CHOICES = 32;
// Decimal marks of a number and of a VMT_WPTEMP temperature where the UI
// definition names none for the language.
constexpr char NUMBER_MARK = '.';
constexpr char WPTEMP_MARK = ',';
// Largest value a text or a stepped value may need (VMT_STRING is the largest).
constexpr size_t VALUE_BUFFER_SIZE = 64;

// These numbers index markers, numDefSigns and the texts filled by fillMarkerTexts, so all three
// must change together and MK_COUNT has to stay last.
enum TemplateMarker : int {
    MK_DAYTIME,
    MK_YEAR2,
    MK_YEAR4,
    MK_MONTH,
    MK_MONTH2,
    MK_MONTH_SHORT,
    MK_MONTH_LONG,
    MK_DAY,
    MK_DAY2,
    MK_WEEKDAY_SHORT,
    MK_WEEKDAY_LONG,
    MK_HOUR,
    MK_HOUR2,
    MK_MINUTE,
    MK_MINUTE2,
    MK_SECOND,
    MK_SECOND2,
    MK_COUNT,
};

// Markers in the order they are replaced ("#dt" before "#d") and the number
// of '-' each shows for an invalid value.
const char* const markers[MK_COUNT] = {"#dt", "#y", "#Y", "#m", "#M", "#b", "#B", "#d", "#D",
                                       "#a",  "#A", "#h", "#H", "#i", "#I", "#s", "#S"};
// An invalid date in the template "#D.#M.#y" becomes "--.--.--". The counts must stay below 8, the
// size of the dash buffer in convertTimeDateToString.
const uint8_t numDefSigns[MK_COUNT] = {2, 2, 4, 1, 2, 2, 3, 1, 2, 2, 3, 1, 2, 1, 2, 1, 2};

bool isTimeDateType(uint8_t type) {
    return type == VMT_DATE || type == VMT_TOD || type == VMT_DT || type == VMT_WPTIME ||
           type == VMT_TEMTIME;
}

bool isTimeOfDayType(uint8_t type) {
    return type == VMT_TOD || type == VMT_WPTIME || type == VMT_TEMTIME;
}

// Relies on the order of the type enumeration: whatever is numbered up to VMT_ULINT is formatted
// as a number.
bool isNumericType(uint8_t type) { return type <= VMT_ULINT || type == VMT_ALARM; }

// Bytes of text (at most max) that end on a UTF-8 character boundary.
size_t utf8FitLength(const char* text, size_t max) {
    // One byte more than max is examined to tell a text that just fits from one that must be cut.
    size_t length = strnlen(text, max + 1);
    if (length <= max) {
        return length;
    }
    length = max;
    // Steps back while the first byte to be dropped is a continuation byte (10xxxxxx). With the
    // bytes 61 C3 A9 and max 2 the cut would split the second character, so the length becomes 1.
    while (length > 0 && (static_cast<uint8_t>(text[length]) & 0xC0) == 0x80) {
        --length;
    }
    return length;
}

// Appends text to dst (size bytes, terminated) as far as it fits on a character boundary.
void appendBounded(char* dst, size_t size, const char* text) {
    // dst must already be terminated, as its present length decides where the text goes. When
    // nothing fits, dst stays as it is and the caller is not told.
    size_t used = strlen(dst);
    if (used + 1 >= size) {
        return;
    }
    size_t n = utf8FitLength(text, size - 1 - used);
    memcpy(dst + used, text, n);
    dst[used + n] = '\0';
}

// Replaces every occurrence of marker in work (TEMPLATE_SIZE bytes) by text;
// what no longer fits is cut.
void replaceAll(char* work, const char* marker, const char* text) {
    if (strstr(work, marker) == nullptr) {
        return;
    }
    char out[TEMPLATE_SIZE] = {};
    size_t markerLength = strlen(marker);
    const char* pos = work;
    const char* hit = nullptr;
    // The search goes on behind each hit, so inserted text is not searched again for the same
    // marker. Markers replaced by later calls are still found in it.
    while ((hit = strstr(pos, marker)) != nullptr) {
        char head[TEMPLATE_SIZE];
        size_t headLength = static_cast<size_t>(hit - pos);
        // The piece before the hit is copied out because appendBounded needs a terminated string.
        // It fits, as work is itself terminated within TEMPLATE_SIZE bytes.
        memcpy(head, pos, headLength);
        head[headLength] = '\0';
        appendBounded(out, sizeof out, head);
        appendBounded(out, sizeof out, text);
        pos = hit + markerLength;
    }
    appendBounded(out, sizeof out, pos);
    memcpy(work, out, TEMPLATE_SIZE);
}

const char* uiText(uint16_t textId) {
    const char* text = getLDString(getActLang(), textId);
    // A missing text becomes an empty one, because the callers hand the result straight to
    // snprintf as a string.
    return text != nullptr ? text : "";
}

// Text id i of a table of count ids, or the empty text for an index outside it.
const char* uiTextOf(const uint16_t* ids, int count, int index) {
    return (index >= 0 && index < count) ? uiText(ids[index]) : "";
}

// Seconds of a date or time value; false for other types.
bool secondsOf(const void* value, uint8_t type, uint32_t* seconds) {
    uint32_t raw32 = 0;
    uint16_t raw16 = 0;
    switch (type) {
    case VMT_DATE:
    case VMT_DT:
    case VMT_TOD:
        // Copied bytewise, since the value may lie at an address not aligned for 32 bits.
        memcpy(&raw32, value, sizeof raw32);
        *seconds = raw32;
        return true;
    // A value of 34 gives 34 x 900 = 30600 seconds, which is 08:30; 96 gives 86400, the end of the
    // day.
    case VMT_WPTIME:
        *seconds = *static_cast<const uint8_t*>(value) * WPTIME_STEP_SECONDS;
        return true;
    case VMT_TEMTIME:
        memcpy(&raw16, value, sizeof raw16);
        *seconds = raw16 * TEMTIME_STEP_SECONDS;
        return true;
    default:
        return false;
    }
}

// The text of each marker for the broken-down time.
void fillMarkerTexts(const ST_CLOCK& clock, uint8_t type, uint32_t seconds, bool twelveHour,
                     char texts[MK_COUNT][VM_STRING_SIZE]) {
    const sQorApp* app = nullptr;
    (void)loadUIDef(&app);
    const sQorGlobalConfig& cfg = app->config;
    unsigned hour = clock.hou;
    // Lets an end time at midnight read 24:00 and not 00:00. It needs the raw seconds, because the
    // broken-down clock cannot tell the end of a day from its start, and it applies to the 24-hour
    // clock only.
    if (isTimeOfDayType(type) && seconds == SECONDS_PER_DAY && !twelveHour) {
        hour = 24;
    }
    const char* daytime = uiText(cfg.daytimeStrIds[0]);
    // Hour 15 becomes 3 with the second daytime text; hours below 12 keep the first one.
    if (twelveHour && hour >= HOURS_AM) {
        daytime = uiText(cfg.daytimeStrIds[1]);
        hour -= HOURS_AM;
    }
    // Months and weekdays count from 1 and the name tables from 0. A 0 in the clock gives index
    // -1, for which uiTextOf returns the empty text.
    const int month = clock.mon - 1;
    const int weekday = clock.wdy - 1;
    snprintf(texts[MK_DAYTIME], VM_STRING_SIZE, "%s", daytime);
    snprintf(texts[MK_YEAR2], VM_STRING_SIZE, "%02u", clock.yea);
    // Year 69 shows as 2069 and year 70 as 1970.
    snprintf(texts[MK_YEAR4], VM_STRING_SIZE, "%s%02u",
             clock.yea < FIRST_YEAR_OF_1900S ? "20" : "19", clock.yea);
    snprintf(texts[MK_MONTH], VM_STRING_SIZE, "%u", clock.mon);
    snprintf(texts[MK_MONTH2], VM_STRING_SIZE, "%02u", clock.mon);
    snprintf(texts[MK_MONTH_SHORT], VM_STRING_SIZE, "%s",
             uiTextOf(cfg.shortMonthNameStrIds, 12, month));
    snprintf(texts[MK_MONTH_LONG], VM_STRING_SIZE, "%s",
             uiTextOf(cfg.longMonthNameStrIds, 12, month));
    snprintf(texts[MK_DAY], VM_STRING_SIZE, "%u", clock.day);
    snprintf(texts[MK_DAY2], VM_STRING_SIZE, "%02u", clock.day);
    snprintf(texts[MK_WEEKDAY_SHORT], VM_STRING_SIZE, "%s",
             uiTextOf(cfg.shortDayNameStrIds, 7, weekday));
    snprintf(texts[MK_WEEKDAY_LONG], VM_STRING_SIZE, "%s",
             uiTextOf(cfg.longDayNameStrIds, 7, weekday));
    snprintf(texts[MK_HOUR], VM_STRING_SIZE, "%u", hour);
    snprintf(texts[MK_HOUR2], VM_STRING_SIZE, "%02u", hour);
    snprintf(texts[MK_MINUTE], VM_STRING_SIZE, "%u", clock.min);
    snprintf(texts[MK_MINUTE2], VM_STRING_SIZE, "%02u", clock.min);
    snprintf(texts[MK_SECOND], VM_STRING_SIZE, "%u", clock.sec);
    snprintf(texts[MK_SECOND2], VM_STRING_SIZE, "%02u", clock.sec);
}

// Reads a value of the variable's type into buffer; false on a failed read.
bool readValue(uint16_t unitID, uint16_t fgID, uint16_t fnID, uint16_t varID, VariableType type,
               void* buffer) {
    // The size is checked before the read because buffer is taken to hold VALUE_BUFFER_SIZE bytes.
    // A type without a size is refused as well.
    size_t size = getSizeOfType(type, 1);
    if (size == 0 || size > VALUE_BUFFER_SIZE) {
        return false;
    }
    return getVMValueSized(unitID, static_cast<uint8_t>(fgID), static_cast<uint8_t>(fnID), varID,
                           buffer, size) == 0;
}

bool formatNumber(uint16_t unitID, uint16_t fgID, uint16_t fnID, uint16_t varID, char* text,
                  uint8_t digitCount, uint8_t fractionDigits, uint8_t useSeperator) {
    return getVMValueAsFormatStringEx(unitID, static_cast<uint8_t>(fgID),
                                      static_cast<uint8_t>(fnID), varID, text, digitCount,
                                      fractionDigits, useSeperator) == 0;
}

// The text of a non-numeric value shown in its own form.
bool formatTyped(uint16_t unitID, uint16_t fgID, uint16_t fnID, uint16_t varID, VariableType type,
                 const char* templateStr, char* text) {
    uint8_t value[VALUE_BUFFER_SIZE] = {};
    if (!readValue(unitID, fgID, fnID, varID, type, value)) {
        return false;
    }
    // Used by the four-byte types below. The copy stays within the zeroed value buffer even when
    // the type itself is shorter.
    uint32_t word = 0;
    memcpy(&word, value, sizeof word);
    // Dates and times leave before the error check below, because convertTimeDateToString puts the
    // dashes of an invalid value into the shape of the template.
    if (isTimeDateType(type)) {
        return convertTimeDateToString(value, static_cast<uint8_t>(type), templateStr, text,
                                       UI_VALUE_TEXT_SIZE) == 0;
    }
    if (type == VMT_STRING) {
        appendBounded(text, UI_VALUE_TEXT_SIZE, reinterpret_cast<const char*>(value));
        return true;
    }
    // An invalid value still counts as success, so the screen shows dashes and the caller gets no
    // error.
    if (isErrorValue(value, type) != 0) {
        const char* dashed = type == VMT_IPV4      ? "---.---.---.---"
                             : type == VMT_VERSION ? "--.--.---"
                                                   : "---";
        snprintf(text, UI_VALUE_TEXT_SIZE, "%s", dashed);
        return true;
    }
    switch (type) {
    case VMT_WPTEMP:
        // The value counts half degrees: 43 shows as 21.5.
        snprintf(text, UI_VALUE_TEXT_SIZE, "%03.1f", value[0] * 0.5);
        ui_localiseDecimalMark(text, WPTEMP_MARK);
        return true;
    case VMT_IPV4:
        snprintf(text, UI_VALUE_TEXT_SIZE, "%u.%u.%u.%u", word >> 24, (word >> 16) & 0xFF,
                 (word >> 8) & 0xFF, word & 0xFF);
        return true;
    case VMT_VERSION:
        // The top byte, the next byte and the low 16 bits are the three parts: 0x0102000C shows as
        // 1.02.012.
        snprintf(text, UI_VALUE_TEXT_SIZE, "%01u.%02u.%03u", word >> 24, (word >> 16) & 0xFF,
                 word & 0xFFFF);
        return true;
    case VMT_LIST:
    case VMT_LIST255:
        return getVMSetString(unitID, static_cast<uint8_t>(fgID), static_cast<uint8_t>(fnID), varID,
                              text) == 0;
    default:
        return false;
    }
}

// Appends the variable's unit text (UTF-8) as far as the buffer allows.
void appendUnit(uint16_t unitID, uint16_t fgID, uint16_t fnID, uint16_t varID, char* data,
                uint8_t highUnit) {
    // A variable without a readable or convertible unit keeps its plain text. The unit is
    // converted on its own, as it may need the raised characters that the value must not get.
    char unit[VM_STRING_SIZE] = {};
    if (getVMUnitString(unitID, static_cast<uint8_t>(fgID), static_cast<uint8_t>(fnID), varID,
                        unit) != 0 ||
        convertUnit(unit, VM_STRING_SIZE, highUnit) != 0) {
        return;
    }
    appendBounded(data, UI_VALUE_TEXT_SIZE, unit);
}

// Numbers of the choices that the set bits of mask allow, lowest first.
int allowedChoices(uint32_t mask, uint8_t* choices) {
    // Mask 0b10110 fills choices with 1, 2, 4 and returns 3. The array needs room for LIST_CHOICES
    // entries, because all bits may be set.
    int count = 0;
    for (uint32_t c = 0; c < LIST_CHOICES; ++c) {
        if ((mask >> c) & 1U) {
            choices[count++] = static_cast<uint8_t>(c);
        }
    }
    return count;
}

// The VMT_LIST step: the position among the allowed choices of the choice
// next to value in direction. A value that is no allowed choice moves to the
// nearest allowed one (its position is then k when stepping up).
int stepListChoice(uint8_t* value, uint32_t mask, int direction) {
    // With mask 0b10110 (choices 1, 2, 4) and value 2, one choice lies below, so k is 1: a step up
    // gives position 2, which is choice 4, and a step down gives position 0, which is choice 1.
    // Value 3 is not allowed; stepping up it has k = 2 and lands on choice 4.
    uint8_t current = *value;
    // The two ends of the 32 choices fail and leave the value unchanged, so the caller must not
    // take it for a position then.
    if ((direction < 0 && current == 0) || (direction >= 0 && current >= LIST_CHOICES - 1)) {
        return -1;
    }
    uint32_t below = current == 0 ? 0 : (mask & ((1U << current) - 1U));
    // Shifting 2 and not 1 makes the removed bits include the current one, which leaves only the
    // choices strictly above it.
    uint32_t above = current >= LIST_CHOICES - 1 ? 0 : (mask & ~((2U << current) - 1U));
    bool allowed = ((mask >> current) & 1U) != 0;
    int k = __builtin_popcount(below);
    int position = k;
    if (direction >= 0) {
        // With no allowed choice above, an allowed value keeps its own position k, so stepping up
        // from the last choice stays there and still succeeds.
        position = (above != 0 && allowed) ? k + 1 : k;
    } else if (below != 0) {
        position = k - 1;
    }
    *value = static_cast<uint8_t>(position);
    return 0;
}

// Signed and unsigned steps within [lo, hi]; false when the result leaves it.
bool stepSigned(int64_t value, int64_t step, int direction, int64_t lo, int64_t hi, int64_t* out) {
    // 128 bits hold the sum of any two 64-bit values and also the negation of INT64_MIN, so the
    // range check sees the true result. For int8_t, 120 + 10 = 130 is above 127 and is refused.
    __int128 result = static_cast<__int128>(value) +
                      (direction < 0 ? -static_cast<__int128>(step) : static_cast<__int128>(step));
    if (result < lo || result > hi) {
        return false;
    }
    *out = static_cast<int64_t>(result);
    return true;
}

bool stepUnsigned(uint64_t value, uint64_t step, int direction, uint64_t hi, uint64_t* out) {
    if (direction < 0) {
        if (step > value) {
            return false;
        }
        *out = value - step;
        return true;
    }
    // Written as a subtraction because value + step could wrap around at 64 bits. With hi 255,
    // value 250 and step 10 the test is 250 > 245, so the step is refused; checking step > hi
    // first keeps hi - step from wrapping.
    if (step > hi || value > hi - step) {
        return false;
    }
    *out = value + step;
    return true;
}

// T sets how many bytes are read from data and from step, so both must hold the variable's own
// type. On -1 data is unchanged: a step past the range fails and is not cut to the limit.
template <typename T> int stepUnsignedAs(void* data, const void* step, int direction, uint64_t hi) {
    T value;
    T delta;
    memcpy(&value, data, sizeof value);
    memcpy(&delta, step, sizeof delta);
    uint64_t result = 0;
    if (!stepUnsigned(value, delta, direction, hi, &result)) {
        return -1;
    }
    value = static_cast<T>(result);
    memcpy(data, &value, sizeof value);
    return 0;
}

// The signed counterpart of stepUnsignedAs; lo and hi must lie within T, or the cast back would
// change the value.
template <typename T>
int stepSignedAs(void* data, const void* step, int direction, int64_t lo, int64_t hi) {
    T value;
    T delta;
    memcpy(&value, data, sizeof value);
    memcpy(&delta, step, sizeof delta);
    int64_t result = 0;
    if (!stepSigned(value, delta, direction, lo, hi, &result)) {
        return -1;
    }
    value = static_cast<T>(result);
    memcpy(data, &value, sizeof value);
    return 0;
}

} // namespace

int convertTimeDateToString(const void* value, uint8_t type, const char* templateStr, char* target,
                            unsigned int bufferLength) {
    if (value == nullptr || target == nullptr || bufferLength == 0 || !isTimeDateType(type)) {
        return -1;
    }
    char work[TEMPLATE_SIZE] = {};
    const char* source =
        templateStr != nullptr ? templateStr : getDefaultTimeDateFormatString(type);
    // At most TEMPLATE_SIZE - 1 bytes are copied into the zeroed buffer, so work stays terminated,
    // as replaceAll requires.
    memcpy(work, source, utf8FitLength(source, TEMPLATE_SIZE - 1));
    // The dashes replace the markers only, so separators and fixed words of the template remain
    // visible for an invalid value.
    if (isErrorValue(value, static_cast<VariableType>(type)) != 0) {
        for (int m = 0; m < MK_COUNT; ++m) {
            char dashes[8] = {};
            memset(dashes, '-', numDefSigns[m]);
            replaceAll(work, markers[m], dashes);
        }
    } else {
        uint32_t seconds = 0;
        (void)secondsOf(value, type, &seconds);
        ST_CLOCK clock{};
        toClock(seconds, &clock);
        char texts[MK_COUNT][VM_STRING_SIZE];
        // A "#dt" in the template is what selects the 12-hour clock. It has to be looked up before
        // the loop below, which replaces that marker first.
        fillMarkerTexts(clock, type, seconds, strstr(work, markers[MK_DAYTIME]) != nullptr, texts);
        for (int m = 0; m < MK_COUNT; ++m) {
            replaceAll(work, markers[m], texts[m]);
        }
    }
    // The result replaces what target held. A text too long for bufferLength is cut at a character
    // boundary and still reported as success.
    target[0] = '\0';
    appendBounded(target, bufferLength, work);
    return 0;
}

const char* getDefaultTimeDateFormatString(uint8_t type) {
    switch (type) {
    case VMT_DATE:
        return "#D.#M.#y";
    case VMT_TOD:
        return "#H:#I:#S";
    case VMT_WPTIME:
    case VMT_TEMTIME:
        return "#H:#I";
    // Covers VMT_DT, and also answers types that are no date or time.
    default:
        return "#D.#M.#y #H:#I:#S";
    }
}

int convertDataStr(char* text, int len) { return convertASCIItoUTF8(text, len, 0); }

int convertUnit(char* text, int len, uint8_t highUnit) {
    return convertASCIItoUTF8(text, len, highUnit != 0 ? UI_HIGH_UNIT_OFFSET : 0);
}

int convertFractDigits(char* text, int len, uint8_t type) {
    if (text == nullptr || len < 1) {
        return -1;
    }
    // Texts of other types may contain dots that are no decimal mark, such as dates or versions,
    // so they are left unchanged and reported as success.
    if (!(isNumericType(type) && type != VMT_ALARM) && type != VMT_WPTEMP) {
        return 0;
    }
    size_t length = strnlen(text, static_cast<size_t>(len));
    size_t start = strcspn(text, ",.");
    if (start >= length) {
        return 0;
    }
    // Converts from the decimal mark to the end of the text: of "21.5" only ".5" is changed.
    // Whatever is appended earlier than this call would be converted with it.
    return convertASCIItoUTF8(text + start, len - static_cast<int>(start), UI_LOW_FRACTION_OFFSET);
}

int ui_getVMValueAsStringEx(uint16_t unitID, uint16_t fgID, uint16_t fnID, uint16_t varID,
                            char* data, int8_t conversion, uint8_t addUnit, uint8_t digit_count,
                            int8_t digit_comma, uint8_t lowFractDigits, uint8_t highUnit,
                            uint8_t useSeperator, const char* templateStr) {
    constexpr int8_t MAX_FRACTION_DIGITS = 8;
    DataInfo info{};
    // A variable whose info cannot be read, or whose type is VMT_NOTYPE or beyond, gives no text,
    // and data stays untouched.
    if (data == nullptr ||
        getVMInfo(unitID, static_cast<uint8_t>(fgID), static_cast<uint8_t>(fnID), varID,
                  AllProperties, &info) != 0 ||
        info.Type >= VMT_NOTYPE) {
        return -1;
    }
    const VariableType type = static_cast<VariableType>(info.Type);
    // A negative digit_comma takes the number of decimals from the variable itself. A requested
    // number is limited to 8, so 12 becomes 8.
    uint8_t fraction = digit_comma >= 0 ? static_cast<uint8_t>(digit_comma < MAX_FRACTION_DIGITS
                                                                   ? digit_comma
                                                                   : MAX_FRACTION_DIGITS)
                                        : info.decimalDigit;
    // Conversion -1 asks for the stored number and not its usual form. A VMT_WPTIME of 34 then
    // goes through the number format and is not shown as 08:30. List types have their own branch
    // below for this case.
    bool raw = conversion == -1 && (isTimeDateType(type) || type == VMT_WPTEMP ||
                                    type == VMT_IPV4 || type == VMT_VERSION);
    char text[UI_VALUE_TEXT_SIZE] = {};
    bool done = false;
    if (isNumericType(type) || raw) {
        done = formatNumber(unitID, fgID, fnID, varID, text, digit_count, fraction, useSeperator);
        ui_localiseDecimalMark(text, NUMBER_MARK);
    } else if (conversion == -1 && (type == VMT_LIST || type == VMT_LIST255)) {
        done = getVMValueAsString(unitID, static_cast<uint8_t>(fgID), static_cast<uint8_t>(fnID),
                                  varID, text) == 0;
    } else {
        done = formatTyped(unitID, fgID, fnID, varID, type, templateStr, text);
    }
    if (!done || convertDataStr(text, UI_VALUE_TEXT_SIZE) != 0) {
        return -1;
    }
    // Must come before the unit is appended, because the conversion runs to the end of the text
    // and would shrink the unit too.
    if (lowFractDigits != 0) {
        (void)convertFractDigits(text, UI_VALUE_TEXT_SIZE, static_cast<uint8_t>(type));
    }
    if (addUnit != 0) {
        appendUnit(unitID, fgID, fnID, varID, text, highUnit);
    }
    // Copies the full UI_VALUE_TEXT_SIZE bytes however short the text is, so data must be at least
    // that large.
    memcpy(data, text, UI_VALUE_TEXT_SIZE);
    return 0;
}

int ui_getVMValueAsString(uint16_t unitID, uint16_t fgID, uint16_t fnID, uint16_t varID, char* data,
                          int8_t conversion, uint8_t addUnit, uint8_t digit_count,
                          int8_t digit_comma) {
    return ui_getVMValueAsStringEx(unitID, fgID, fnID, varID, data, conversion, addUnit,
                                   digit_count, digit_comma, 0, 0, 0, nullptr);
}

int ui_getLDText(uint8_t language, uint16_t stringId, char* data, int bufferLength) {
    // An index of 0 is taken as an unknown id and refused before the text is looked up.
    if (data == nullptr || bufferLength < 1 || getStringIndexById(stringId) == 0) {
        return -1;
    }
    const char* text = getLDString(language, stringId);
    if (text == nullptr) {
        return -1;
    }
    snprintf(data, static_cast<size_t>(bufferLength), "%s", text);
    return 0;
}

// The conversion works in place, so bufferLength must leave room for the UTF-8 form, which can be
// longer than the text ui_getLDText delivers.
int ui_getLDString(uint8_t language, uint16_t stringId, char* data, int bufferLength) {
    return ui_getLDText(language, stringId, data, bufferLength) == 0
               ? convertASCIItoUTF8(data, bufferLength, 0)
               : -1;
}

int ui_isErrorValue(const void* value, uint8_t type) {
    return isErrorValue(value, static_cast<VariableType>(type));
}

int ui_setVMValue(uint16_t unitID, uint16_t fgID, uint16_t fnID, uint16_t varID, void* data,
                  DataInfo* info) {
    if (data == nullptr || info == nullptr) {
        return -1;
    }
    const VariableType type = static_cast<VariableType>(info->Type);
    size_t size = getSizeOfType(type, 1);
    if (size == 0 || size > VALUE_BUFFER_SIZE) {
        return -1;
    }
    // Mapping and clamping work on this copy, so the caller's data keeps the value it passed in.
    uint8_t value[VALUE_BUFFER_SIZE] = {};
    memcpy(value, data, size);
    if (type == VMT_LIST) {
        uint32_t mask = 0;
        // For a list, Min holds the mask of allowed choices and no lower limit. Without it the
        // mask is 0, no choice is allowed and the call fails below.
        if (info->Min != nullptr) {
            memcpy(&mask, info->Min, sizeof mask);
        }
        uint8_t choices[LIST_CHOICES];
        int count = allowedChoices(mask, choices);
        if (value[0] >= count) {
            return -1; // beyond the allowed choices (or none allowed)
        }
        // Turns the position back into a choice number: with mask 0b10110, position 2 is stored as
        // choice 4.
        value[0] = choices[value[0]];
    } else if (type != VMT_STRING) {
        // compareValues answers -1 for types it cannot compare: no clamp then.
        if (info->Max != nullptr && compareValues(type, value, info->Max, VMCMP_GT, nullptr) == 1) {
            memcpy(value, info->Max, size);
        }
        // Checked after Max, so the lower limit wins should the two contradict each other.
        if (info->Min != nullptr && compareValues(type, value, info->Min, VMCMP_LT, nullptr) == 1) {
            memcpy(value, info->Min, size);
        }
    }
    // The current task is passed as the sender of the change.
    return setVMValue(unitID, static_cast<uint8_t>(fgID), static_cast<uint8_t>(fnID), varID, value,
                      posixOs_task_getCurrentTaskHandle()) == 0
               ? 0
               : -1;
}

// Changes data in place by one step; the variable itself is not written. Apart from VMT_LIST,
// which turns into a position, the value keeps its meaning. Types without a case, among them
// VMT_STRING, give -1.
int modifyVMValue(void* data, VariableType type, const void* bitmask, int direction,
                  const void* step) {
    if (data == nullptr || step == nullptr) {
        return -1;
    }
    switch (type) {
    // A bool toggles whatever the direction, but step must still not be null because of the check
    // above.
    case VMT_BOOL: {
        uint8_t* value = static_cast<uint8_t*>(data);
        *value = *value == 0 ? 1 : 0;
        return 0;
    }
    case VMT_BYTE:
    case VMT_USINT:
    case VMT_ALARM:
    case VMT_WPTIME:
    case VMT_WPTEMP:
    case VMT_LIST255:
        return stepUnsignedAs<uint8_t>(data, step, direction, UINT8_MAX);
    case VMT_WORD:
    case VMT_UINT:
    case VMT_TEMTIME:
        return stepUnsignedAs<uint16_t>(data, step, direction, UINT16_MAX);
    case VMT_DWORD:
    case VMT_UDINT:
    case VMT_DATE:
    case VMT_TOD:
    case VMT_DT:
        return stepUnsignedAs<uint32_t>(data, step, direction, UINT32_MAX);
    case VMT_ULINT:
        return stepUnsignedAs<uint64_t>(data, step, direction, UINT64_MAX);
    case VMT_SINT:
        return stepSignedAs<int8_t>(data, step, direction, INT8_MIN, INT8_MAX);
    case VMT_INT:
        return stepSignedAs<int16_t>(data, step, direction, INT16_MIN, INT16_MAX);
    case VMT_DINT:
    case VMT_IPV4:
        return stepSignedAs<int32_t>(data, step, direction, INT32_MIN, INT32_MAX);
    case VMT_LINT:
        return stepSignedAs<int64_t>(data, step, direction, INT64_MIN, INT64_MAX);
    case VMT_LIST: {
        if (bitmask == nullptr) {
            return -1;
        }
        uint32_t mask = 0;
        memcpy(&mask, bitmask, sizeof mask);
        return stepListChoice(static_cast<uint8_t*>(data), mask, direction);
    }
    default:
        return -1;
    }
}

int modifyVMValueEx(void* data, VariableType type, const void* bitmask, int direction,
                    const void* step, uint8_t prop, const void* limit) {
    // Here the edited item is the limit property of a list, a 32-bit mask, so it is stepped as a
    // plain VMT_DWORD. The limit argument is not applied in this case.
    if (type == VMT_LIST && (prop == Min || prop == Max)) {
        return modifyVMValue(data, VMT_DWORD, bitmask, direction, step);
    }
    if (modifyVMValue(data, type, bitmask, direction, step) != 0) {
        return -1;
    }
    if (limit != nullptr && type != VMT_BOOL) {
        // The single limit is read as the bound on the side of the movement: the lower one when
        // stepping down, otherwise the upper one. With value 95, step 10 and limit 100, the 105
        // reached is set back to 100.
        eVMCompareOp beyond = direction < 0 ? VMCMP_LT : VMCMP_GT;
        if (compareValues(type, data, limit, beyond, nullptr) == 1) {
            memcpy(data, limit, getSizeOfType(type, 1));
        }
    }
    return 0;
}

int updateVMValue(uint16_t UnitID, uint16_t FunctionGroupID, uint16_t FunctionID,
                  uint16_t VariableID, int direction) {
    DataInfo info{};
    uint8_t value[VALUE_BUFFER_SIZE] = {};
    if (getVMInfo(UnitID, static_cast<uint8_t>(FunctionGroupID), static_cast<uint8_t>(FunctionID),
                  VariableID, AllProperties, &info) != 0) {
        return -1;
    }
    const VariableType type = static_cast<VariableType>(info.Type);
    // info.Min serves as the choice mask of a list and is unused for other types; a variable
    // without a step fails here. A byte at 250 with step 10 would leave its type's range, so
    // nothing is written.
    if (!readValue(UnitID, FunctionGroupID, FunctionID, VariableID, type, value) ||
        modifyVMValue(value, type, info.Min, direction, info.Step) != 0) {
        return -1;
    }
    // The variable's own limits are applied here: with Max 100, a value of 95 stepped by 10 is
    // stored as 100. For a list, this call turns the position from modifyVMValue back into a
    // choice.
    return ui_setVMValue(UnitID, FunctionGroupID, FunctionID, VariableID, value, &info);
}
