#pragma once

#include <cjson/cJSON.h>

// Value of getIntFromJSON for a missing or non-number member.
constexpr int JSON_INT_INVALID = static_cast<int>(0x80000000u);

// Adds a number or a string member key to object; add_obj is not used.
// 0 success, -1 when the member cannot be created or added (nothing leaks).
int addNumberToJSON(cJSON* object, cJSON* add_obj, const char* key, double value);
int addStringToJSON(cJSON* object, cJSON* add_obj, const char* key, const char* value);

// The string value of member key (case-sensitive); null when it is missing or
// not a string. The text belongs to object.
const char* getStringFromJSON(const cJSON* object, const char* key);

// The integer value of member key (case-sensitive); JSON_INT_INVALID when it
// is missing or not a number.
int getIntFromJSON(const cJSON* object, const char* key);
