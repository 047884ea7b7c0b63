#pragma once
// Texts of one event-history entry as the event displays and the event
// dialogs show them: the event's text and a details line from a template.

#include "vmTypes.h"

#include <cstdint>

// Bytes of the main and details texts (terminator included).
inline constexpr int EVENT_TEXT_SIZE = 150;
// Bytes of a unit name (terminator included).
inline constexpr int EVENT_UNIT_NAME_SIZE = 50;
// Details template of a category without one of its own.
inline constexpr const char* EVENT_DEFAULT_TEMPLATE = "#date #time";

// Which language text is the details template of an event category.
typedef struct {
    uint8_t categoryId; // the entry's ErrorTyp
    uint16_t stringId;
} sEventDisplayTemplateMap;

// The event's text in UTF-8 (at most 149 bytes), "---" when there is none.
void _getMainText(char* target, const tREPORT_ENTRY* entry);
// The details text of the entry expanded from template with today's text
// (null: always the date), in UTF-8 and at most 149 bytes. Markers:
// #date #time #unitNameEx #unitName #unitAddrEx #unitAddr #funcName #fgName
// #code; the values are inserted as they are, never read as formats.
// Nothing without a target, an entry, an empty entry or a template.
void _getDetailsText(char* target, const tREPORT_ENTRY* entry, const char* templ,
                     const char* today);
// The details text by the entry's category template (EVENT_DEFAULT_TEMPLATE
// without one) and the language text todayStringId.
void _getDetailsTextEx(char* target, const tREPORT_ENTRY* entry, uint8_t numStrings,
                       const sEventDisplayTemplateMap* templateStringMap, uint16_t todayStringId);
// The name of a unit (8-bit, at most 49 characters), "---" when unknown.
void _getUnitName(uint16_t unitId, char* target);
