#pragma once
// The persist fixture's rows, their default and stored values, and images of
// its user area.

#include "PersistenceTestSupport.h"

#include <array>

// Rows A to E of the fixture; their slots are deliberately not contiguous.
inline const PersistRow A{0, 0, 4005, 8, 50};  // VMT_STRING, default ""
inline const PersistRow B{80, 0, 0, 60, 1};    // VMT_LIST, default 1
inline const PersistRow C{83, 0, 1, 62, 2};    // VMT_INT, default -15
inline const PersistRow D{251, 0, 100, 64, 4}; // VMT_DWORD, default 9600
inline const PersistRow E{251, 0, 5, 300, 4};  // VMT_DWORD, default 1000
inline const std::array<PersistRow, 5> kRows = {A, B, C, D, E};
using RowValues = std::array<Bytes, 5>;

constexpr uint32_t kValidBytes = 304;
constexpr uint32_t kOldValidBytes = 68; // rows A-D only
inline const tDAP kCommand = {0, 0, 0, 4045};

inline const RowValues kDefaults = {text("", 50), Bytes{1}, le(0xFFF1, 2), le(9600, 4),
                                    le(1000, 4)};
inline const RowValues kStored = {text("hall 3", 50), Bytes{0}, le(42, 2), le(19200, 4),
                                  le(5000, 4)};

inline Bytes blankArea() { return Bytes(kUserAreaSize, 0xFF); }

// A user area written by this build with the values of the first rows.
inline Bytes imageWith(const std::string& version, uint32_t validBytes, const RowValues& values,
                       size_t rows = kRows.size()) {
    Bytes area = blankArea();
    putHeader(&area, version, validBytes);
    for (size_t i = 0; i < rows; ++i) {
        putSlot(&area, kRows[i], values[i]);
    }
    return area;
}

inline void writeCommand(uint8_t command) {
    EXPECT_EQ(0, setVMValue(0, kCommand.FunctionGroup, kCommand.FunctionNr, kCommand.VariableId,
                            &command, nullptr));
}
