#pragma once
// Languages and variable texts: the current language, text lookups by id and
// by list value, and the names, list texts and unit texts of the panel's own
// variables.
//
// The current language is one descriptor pointer that a switch replaces in a
// single step, so a lookup in another thread uses either the old or the new
// language's counts and tables, never a mix of the two.

#include <cstdint>

#include "vmDefTypes.h"
#include "vmInterface.h"

// currentLangIndex before the first accepted switch.
constexpr uint8_t LANG_NONE = 0xFF;

// Makes language lang of the compiled-in table current. 0 switched or already
// current; 1 no such language (index or null descriptor); 2 the data version
// is not 4 or the application version differs.
int lang_SetLang(uint8_t lang);
// The same over a table of count descriptor pointers (entries may be null).
int lang_SetLangFrom(const sLangDesc* const* table, uint8_t count, uint8_t lang);
// Publishes a descriptor as the current language under vmSem; null: none.
void setVMLang(const sLangDesc* lang);
// Remembers descriptor lang as currentLang without making it current: 1 when
// out of range, else 0.
int loadLang(uint8_t lang);
// Always 0: lookups use the current language whatever language they name.
uint8_t getActLang();

// The last descriptor chosen (also when its checks failed) and the index of
// the current language (LANG_NONE before the first switch).
extern const sLangDesc* currentLang;
extern uint8_t currentLangIndex;

// Text lookups of the current language; no lock. "---" without a current
// language; an unknown id or list value gives the empty text.
const char* getLDString(uint8_t lang, uint16_t textId);
const char* getLDLISTString(uint8_t lang, uint16_t setId, uint8_t value);
const char* getStringByIndex(uint16_t stringIndex);
// The string index of a text id, or 0.
uint16_t getStringIndexById(uint16_t textId);
// The text id of a list value, or 0.
uint16_t getStringIdForList(uint16_t setId, uint8_t value);

// Variable texts of local rows; the caller holds vmSem. Results as the
// variable manager's text entries (vmHooks.h).
int8_t getNameByIdEx(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                     uint16_t variableId, char* name, uint16_t bufferLength);
int8_t getNameById(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                   char* name);
int8_t setNameById(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                   const char* name);
int8_t getIdByName(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr, uint16_t* variableId,
                   const char* name);
int8_t getSetString(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                    char* setString);
int8_t getSetStringByValue(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                           uint16_t variableId, uint8_t value8, char* setString);
int8_t getUnitString(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                     uint16_t variableId, char* unitString);
int8_t setUnitString(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                     uint16_t variableId, const char* unitString);

// The initial-text entry of a variable of the unit's device type, or null.
const LdInitEntry* getLdInitEntry(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                                  uint16_t variableId);
// 0 with the initial text of the variable; 1 none.
int8_t getLDinitText(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                     uint16_t variableId, char* text);

// Points the variable manager's text entries at this module. Runs before initVM.
void vmLang_installHooks();

#ifdef QOR_TEST_BUILD
// Forgets the current language (no language, index LANG_NONE).
void vmLang_testReset();
#endif
