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
