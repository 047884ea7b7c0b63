#pragma once
// The numeric keypad dialog: numbers, IPv4 addresses and hidden numeric
// passwords, checked at every keystroke against the variable's type,
// decimals, limits and step.

#include "vmTypes.h"

#include <cstdint>

// Key-enable mask of the keypad: bit n enables the key of digit n.
inline constexpr uint16_t NUMDLG_KEYS_DIGITS = 0x3FF;
inline constexpr uint16_t NUMDLG_KEY_POINT = 0x400;
inline constexpr uint16_t NUMDLG_KEY_SIGN = 0x800;
// Bytes of the entry buffers (and the least a caller's result buffer holds).
inline constexpr int NUMDLG_TEXT_SIZE = 25;

// The keys and the OK button an entry allows.
struct sNumKeyState {
    uint16_t keyMask;
    bool okEnabled;
};

// Checks entry (a "," or, for VMT_IPV4, "." decimal mark) against the value
// description and updates state. 0 checked; when the entry lies beyond the
// type's range OK goes off and the key mask stays. -1 for a null limit or
// step of a non-IPv4 type (state untouched) or an entry that is no number
// (OK off, key mask untouched). A step of 0 or less restricts nothing.
int verifyInput(const char* entry, VariableType type, uint8_t decimals, const void* min,
                const void* max, const void* step, sNumKeyState* state);

// Returns the help text of the keypad's help key.
typedef char* (*tNumHelpCb)(void);

// Entry modes of the keypad.
inline constexpr uint8_t NUMDLG_NORMAL = 0;
inline constexpr uint8_t NUMDLG_HIDDEN = 1; // every digit shows as "*" (passwords)

// Opens the keypad modally over the active screen. result (at least 25
// bytes) holds the current value as text on entry ("." shown as ",") and the
// entry on OK: the hidden digits; the shown entry; for VMT_WPTEMP the value
// in half degrees ("043" for 21,5). The entry buffers are wiped on every way
// out. 0 OK; -1 cancel, the window deleted, no keypad layout, a null result,
// no window, or a first check that fails (a missing limit or step).
int CreateNumDialog(const char* title, VariableType varType, const void* minVal, const void* maxVal,
                    const void* stepVal, char* result, tNumHelpCb helpCb, uint8_t _decimal,
                    uint8_t dlgtype);

#ifdef QOR_TEST_BUILD
// 1 when both entry buffers hold only zeros.
int numDlg_testEntriesWiped(void);
#endif
