#pragma once
// Value texts, language texts and the UI's value writes: every control turns
// a variable into text here and every action that changes a value writes
// through ui_setVMValue.

#include "vmInterface.h"
#include "vmTypes.h"

#include <cstdint>

// Size of the text buffers the value texts are written into.
inline constexpr int UI_VALUE_TEXT_SIZE = 50;
// Offsets of the fonts' private ranges: raised unit and lowered fraction characters.
inline constexpr int UI_HIGH_UNIT_OFFSET = 0xE000;
inline constexpr int UI_LOW_FRACTION_OFFSET = 0xF000;

// The value's text in data (at least 50 bytes, UTF-8). conversion -1 shows
// dates, times, addresses, versions and list values as raw numbers;
// digit_comma below 0 takes the variable's own decimals. 0 done; -1 unknown
// variable, a type without text form, or a failed read (data untouched).
int ui_getVMValueAsStringEx(uint16_t unitID, uint16_t fgID, uint16_t fnID, uint16_t varID,
                            char* data, int8_t conversion, uint8_t addUnit, uint8_t digit_count,
                            int8_t digit_comma, uint8_t lowFractDigits, uint8_t highUnit,
                            uint8_t useSeperator, const char* templateStr);
// The same without lowered fractions, raised unit, separator and template.
int ui_getVMValueAsString(uint16_t unitID, uint16_t fgID, uint16_t fnID, uint16_t varID, char* data,
                          int8_t conversion, uint8_t addUnit, uint8_t digit_count,
                          int8_t digit_comma);

// A date or time value by template (null: the type's default) into target
// (at most bufferLength bytes, terminated; 8-bit text). 0 done; -1 null
// value or target, bufferLength 0 or a type that is not a date or time type.
int convertTimeDateToString(const void* value, uint8_t type, const char* templateStr, char* target,
                            unsigned int bufferLength);
// The default template of a date or time type.
const char* getDefaultTimeDateFormatString(uint8_t type);

// In-place conversions of 8-bit text in a buffer of len bytes to UTF-8:
// plain; unit text (raised characters when highUnit is set); from the first
// ',' or '.' on lowered fraction characters for the numeric types. 0 / -1.
int convertDataStr(char* text, int len);
int convertUnit(char* text, int len, uint8_t highUnit);
int convertFractDigits(char* text, int len, uint8_t type);

// Which texts are UTF-8 and which 8-bit, decided here once: the language
// texts and the variables' texts are stored as 8-bit (ISO 8859-1) text; the
// GUI kit draws UTF-8. A text is converted exactly once, where it is handed
// to the kit:
// - ui_getLDString and the value texts above give UTF-8, ready for the kit;
// - setTextEncoded takes 8-bit text and converts it, so everything that
//   reaches it - the titles and the check-box text of the system dialogs -
//   is 8-bit: their openers read language texts with ui_getLDText;
// - a date template for ui_getVMValueAsStringEx is 8-bit too, as the value's
//   text is converted as a whole after the template is filled.

// The language text stringId of language copied into data (at most
// bufferLength - 1 characters and a terminator) as 8-bit text, for a text
// that is converted later. 0 success; -1 for a null buffer, a negative
// length or a missing text.
int ui_getLDText(uint8_t language, uint16_t stringId, char* data, int bufferLength);
// The same as UTF-8, for the kit.
int ui_getLDString(uint8_t language, uint16_t stringId, char* data, int bufferLength);

// 1 when the value is its type's invalid marker, else 0.
int ui_isErrorValue(const void* value, uint8_t type);

// The UI's write, clamped to info's Min and Max (VMT_LIST: data holds a
// position among the choices of the mask in Min), sent by the current task.
// 0 done; -1 null arguments, a position beyond the choices or a refused write.
int ui_setVMValue(uint16_t unitID, uint16_t fgID, uint16_t fnID, uint16_t varID, void* data,
                  DataInfo* info);
// Steps the value in place by direction x step (VMT_BOOL toggles; VMT_LIST
// moves to a neighbouring allowed choice of bitmask and leaves the position
// among the choices, for ui_setVMValue). 0 done; -1 refused (null data or
// step, the type's limit, an unsupported type, a VMT_LIST without mask).
int modifyVMValue(void* data, VariableType type, const void* bitmask, int direction,
                  const void* step);
// modifyVMValue, then limited: a result beyond limit in the step's direction
// becomes limit (not for VMT_BOOL). The choice masks of a VMT_LIST (prop Min
// or Max) step as VMT_DWORD without limit. 0 / -1.
int modifyVMValueEx(void* data, VariableType type, const void* bitmask, int direction,
                    const void* step, uint8_t prop, const void* limit);
// Reads the variable, steps it by its Step within its choices and writes it
// through ui_setVMValue. 0 / -1.
int updateVMValue(uint16_t UnitID, uint16_t FunctionGroupID, uint16_t FunctionID,
                  uint16_t VariableID, int direction);
