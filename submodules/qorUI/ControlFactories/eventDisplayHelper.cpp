// Texts of event-history entries.

#include "eventDisplayHelper.h"

#include "stringconversion.h"
#include "timeconversion.h"
#include "uiutils.h"
#include "vmDefLookup.h"
#include "vmevents.h"
#include "vmlang.h"
#include "vmtime.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Turns one history entry into the two texts of an event. _getMainText looks up the event's own
// text, while _getDetailsTextEx chooses a template by event category and has _getDetailsText
// replace its markers through the kMarkers table. Both ways end in toUtf8, so a text is put
// together in 8-bit form and converted once, at the end. Targets of these functions must hold
// EVENT_TEXT_SIZE bytes.
constexpr uint8_t kNoEvent = 255;
constexpr const char* kNoText = "---";
// Keeps the low six bits of a unit id: 421 gives 37, as 421 - 6 * 64 = 37.
constexpr uint16_t kUnitAddressMask = 63;
constexpr int kMinutesPerHour = 60;
constexpr int kYearsPerCentury = 100;
constexpr int kNumberSize = 16;

// UTF-8 of 8-bit text into a target of EVENT_TEXT_SIZE bytes; "---" when
// the conversion fails.
void toUtf8(char* target, const std::string& text) {
    std::strncpy(target, text.c_str(), EVENT_TEXT_SIZE - 1);
    // strncpy writes no terminator when the text fills the space, and the conversion below works
    // on the string in place.
    target[EVENT_TEXT_SIZE - 1] = '\0';
    if (convertASCIItoUTF8(target, EVENT_TEXT_SIZE, 0) != 0) {
        std::strcpy(target, kNoText);
    }
}

std::string decimal(unsigned value) { return std::to_string(value); }

std::string code3(unsigned value) {
    char text[kNumberSize];
    // Three digits are the minimum, not a limit: 7 becomes "007" and 1234 stays "1234".
    std::snprintf(text, sizeof(text), "%03u", value);
    return text;
}

uint16_t today() {
    ST_CLOCK clock{};
    toClock(getCurrentTime(), &clock);
    // Given as a day number, to be compared directly with an entry's Appearance.Date.
    return toDays(&clock);
}

std::string dateText(const tREPORT_ENTRY& e, const char* todayText) {
    // Without a word for today the date is written out even for today's events.
    if (todayText != nullptr && e.Appearance.Date == today()) {
        return todayText;
    }
    ST_CLOCK clock{};
    toDate(e.Appearance.Date, &clock, 0);
    char text[kNumberSize];
    // Day, month and two-digit year: 5 March 2007 becomes "05.03.07".
    std::snprintf(text, sizeof(text), "%02u.%02u.%02u", clock.day, clock.mon,
                  static_cast<unsigned>(clock.yea % kYearsPerCentury));
    return text;
}

std::string timeText(const tREPORT_ENTRY& e) {
    char text[kNumberSize];
    // The time counts minutes from midnight: 815 gives 815 / 60 = 13 and 815 % 60 = 35, so
    // "13:35".
    std::snprintf(text, sizeof(text), "%02u:%02u",
                  static_cast<unsigned>(e.Appearance.Time / kMinutesPerHour),
                  static_cast<unsigned>(e.Appearance.Time % kMinutesPerHour));
    return text;
}

std::string unitName(uint16_t unitId) {
    char name[EVENT_UNIT_NAME_SIZE];
    _getUnitName(unitId, name);
    return name;
}

// A language name (at most 49 characters), "---" for a negative id.
std::string languageName(int textId) {
    const char* text =
        textId >= 0 ? getLDString(getActLang(), static_cast<uint16_t>(textId)) : nullptr;
    // Only a missing text becomes "---"; an empty one is passed on as it is, unlike in
    // languageText.
    return text != nullptr ? std::string(text).substr(0, EVENT_UNIT_NAME_SIZE - 1) : kNoText;
}

// The second unit an event names travels in its group and function bytes.
uint16_t secondUnit(const tREPORT_ENTRY& e) {
    // The group is the high byte: group 0x12 and function 0x34 give unit 0x1234. The #unitAddrEx
    // marker can therefore take its six bits from FctNumber alone.
    return static_cast<uint16_t>(e.FctGroup << 8 | e.FctNumber);
}

// A language text; null for an id without text (the lookup answers those
// with the empty text).
const char* languageText(uint16_t textId) {
    const char* text = textId != 0 ? getLDString(getActLang(), textId) : nullptr;
    return text != nullptr && text[0] != '\0' ? text : nullptr;
}

struct Marker {
    const char* name;
    // today may be null; dateText is the one function here that uses it.
    std::string (*value)(const tREPORT_ENTRY& e, const char* today);
};

// Longer markers before their prefixes.
const Marker kMarkers[] = {
    {"#date", dateText},
    {"#time", [](const tREPORT_ENTRY& e, const char*) { return timeText(e); }},
    {"#unitNameEx", [](const tREPORT_ENTRY& e, const char*) { return unitName(secondUnit(e)); }},
    {"#unitName", [](const tREPORT_ENTRY& e, const char*) { return unitName(e.Source); }},
    {"#unitAddrEx",
     [](const tREPORT_ENTRY& e, const char*) { return decimal(e.FctNumber & kUnitAddressMask); }},
    {"#unitAddr",
     [](const tREPORT_ENTRY& e, const char*) { return decimal(e.Source & kUnitAddressMask); }},
    {"#funcName",
     [](const tREPORT_ENTRY& e, const char*) {
         return languageName(getFunctionStringId(e.Source, e.FctGroup, e.FctNumber));
     }},
    {"#fgName",
     [](const tREPORT_ENTRY& e, const char*) {
         return languageName(getFunctionGroupStringId(e.Source, e.FctGroup));
     }},
    {"#code", [](const tREPORT_ENTRY& e, const char*) { return code3(e.ErrorCode); }},
};

// The marker at text, null when none starts there.
const Marker* markerAt(const char* text) {
    // The first match wins, which is why the table's order matters: with "#unitName" ahead of
    // "#unitNameEx", the longer marker would print the first unit's name followed by "Ex".
    for (const Marker& m : kMarkers) {
        if (std::strncmp(text, m.name, std::strlen(m.name)) == 0) {
            return &m;
        }
    }
    return nullptr;
}

} // namespace

void _getMainText(char* target, const tREPORT_ENTRY* entry) {
    if (target == nullptr) {
        return;
    }
    // A null entry and an event without a text both end as "---".
    const char* text =
        entry != nullptr ? getEventText(entry->Source, entry->ErrorTyp, entry->ErrorCode) : nullptr;
    toUtf8(target, text != nullptr ? text : kNoText);
}

void _getDetailsText(char* target, const tREPORT_ENTRY* entry, const char* templ,
                     const char* today) {
    // These returns leave target untouched, so the caller has to give it a defined content first,
    // as _setEventDisplayEntry does with empty strings.
    if (target == nullptr || entry == nullptr || templ == nullptr || entry->ErrorTyp == kNoEvent) {
        return;
    }
    // One pass over the template: inserted values are never searched again.
    const std::string source(templ, strnlen(templ, EVENT_TEXT_SIZE - 1));
    std::string result;
    // The body moves i itself, by one for a plain character or by the marker's length. In "#time
    // h" at minute 815 the marker adds "13:35", i jumps to 5 and " h" is copied.
    for (size_t i = 0; i < source.size();) {
        const Marker* m = markerAt(source.c_str() + i);
        if (m == nullptr) {
            result += source[i++];
            continue;
        }
        result += m->value(*entry, today);
        i += std::strlen(m->name);
    }
    // The result may have outgrown the target through inserted names; toUtf8 cuts it to size.
    toUtf8(target, result);
}

void _getDetailsTextEx(char* target, const tREPORT_ENTRY* entry, uint8_t numStrings,
                       const sEventDisplayTemplateMap* templateStringMap, uint16_t todayStringId) {
    if (target == nullptr || entry == nullptr || entry->ErrorTyp == kNoEvent) {
        return;
    }
    const char* templ = nullptr;
    for (int i = 0; i < numStrings && templateStringMap != nullptr; i++) {
        // The first row of the category decides: if its text is empty, the default template is
        // used and later rows are not tried.
        if (templateStringMap[i].categoryId == entry->ErrorTyp) {
            templ = languageText(templateStringMap[i].stringId);
            break;
        }
    }
    _getDetailsText(target, entry, templ != nullptr ? templ : EVENT_DEFAULT_TEMPLATE,
                    languageText(todayStringId));
}

void _getUnitName(uint16_t unitId, char* target) {
    if (target == nullptr) {
        return;
    }
    const UnitCfg* unit = getUnitCfg(unitId);
    const char* name = unit != nullptr && unit->unitName != nullptr ? unit->unitName : kNoText;
    // Copies at most one byte less than the buffer, which leaves room for the terminator written
    // next.
    std::strncpy(target, name, EVENT_UNIT_NAME_SIZE - 1);
    target[EVENT_UNIT_NAME_SIZE - 1] = '\0';
}
