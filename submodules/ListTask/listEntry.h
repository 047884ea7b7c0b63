#pragma once
// The order and validity of a list's entries, shared by the list task and
// the operations on a list instance. List task internal.

#include "listTask.h"

#include <cstdint>

namespace listentry {

inline constexpr int kBitsPerByte = 8;

inline uint32_t keyOf(uint16_t unitID, uint8_t func) {
    return (static_cast<uint32_t>(unitID) << kBitsPerByte) | func;
}

inline uint32_t keyOf(const ListInstance& e) { return keyOf(e.unitID, e.Func); }

inline bool isValid(const ListInstance& e) { return (e.flags & LIST_ENTRY_VALID) != 0; }

} // namespace listentry
