#pragma once
// Starts of the panel's persistence on a simulated board, and the user area
// of its EEPROM as bytes. A start keeps module globals (storage, variable
// manager, queue), so each one runs in a child process of its own
// (testRunInChild); a restart is a new child on the same root.

#include "BoardRoot.h"
#include "ChildProcess.h"
#include "StorageImage.h"

#include "bsp.h"
#include "bspPath.h"
#include "persistenceOnBoard.h"
#include "storage.h"
#include "vmInterface.h"
#include "vmpersistence.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Where the user area lies in the EEPROM file and how large it is.
constexpr size_t kUserAreaAt = 0x800;
constexpr size_t kUserAreaSize = 0x1800;
// Image offsets.
constexpr size_t kVersionAt = 0;
constexpr size_t kValidBytesAt = 10;
constexpr size_t kSlotsAt = 64;

// One persistent variable of unit 0 and its slot in the image.
struct PersistRow {
    uint8_t group;
    uint8_t function;
    uint16_t variable;
    size_t addr; // behind the 64-byte header
    size_t size;
};

using Bytes = std::vector<uint8_t>;

inline Bytes le(uint32_t value, size_t size) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    }
    return bytes;
}

inline Bytes text(const std::string& value, size_t size) {
    Bytes bytes(size, 0);
    std::memcpy(bytes.data(), value.data(), std::min(value.size(), size));
    return bytes;
}

// The user area of a board root's EEPROM, and writes into it.
class UserArea {
  public:
    explicit UserArea(const TestBoardRoot& root) : m_root(root) {}

    Bytes read() const {
        Bytes all = readEeprom(m_root);
        if (all.size() < kUserAreaAt + kUserAreaSize) {
            return {};
        }
        return Bytes(all.begin() + kUserAreaAt, all.begin() + kUserAreaAt + kUserAreaSize);
    }
    void write(const Bytes& area) const {
        Bytes all = readEeprom(m_root);
        std::copy(area.begin(), area.end(), all.begin() + kUserAreaAt);
        writeEeprom(m_root, all);
    }

  private:
    const TestBoardRoot& m_root;
};

// Image builders over a user area's bytes.
inline void putBytes(Bytes* area, size_t at, const Bytes& bytes) {
    std::copy(bytes.begin(), bytes.end(), area->begin() + static_cast<std::ptrdiff_t>(at));
}
inline void putHeader(Bytes* area, const std::string& version, uint32_t validBytes) {
    putBytes(area, kVersionAt, text(version, version.size()));
    putBytes(area, kValidBytesAt, le(validBytes, 4));
}
inline void putSlot(Bytes* area, const PersistRow& row, const Bytes& value) {
    putBytes(area, kSlotsAt + row.addr, value);
}
inline Bytes slotOf(const Bytes& area, const PersistRow& row) {
    auto from = area.begin() + static_cast<std::ptrdiff_t>(kSlotsAt + row.addr);
    return Bytes(from, from + static_cast<std::ptrdiff_t>(row.size));
}
inline std::string versionOf(const Bytes& area) {
    return std::string(area.begin(), area.begin() + 9);
}
inline uint32_t validBytesOf(const Bytes& area) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) {
        value |= static_cast<uint32_t>(area[kValidBytesAt + i]) << (8 * i);
    }
    return value;
}

// The value a variable holds in memory, as raw bytes.
inline Bytes valueOf(const PersistRow& row) {
    Bytes value(row.size);
    EXPECT_EQ(0, getVMValue(0, row.group, row.function, row.variable, value.data()));
    return value;
}

// Resets seen by the reset hook of a start.
inline int& resetsSeen() {
    static int resets = 0;
    return resets;
}
inline void recordReset(const char*) { ++resetsSeen(); }

// Brings up what a start of the panel brings up before its tasks: the
// storage of the board root, the variable manager and persistence (its task
// is not started: tests serve the queue themselves). With powerCut >= 0 the
// power fails once persistenceInit has written that many bytes. The result
// of persistenceInit.
inline int startPersistence(const std::string& root, long powerCut = -1) {
    setenv("QOR_BOARD_ROOT", root.c_str(), 1);
    bspPathReload();
    EXPECT_EQ(0, STORAGE_Init(&storageDefinition));
    BSP_SetResetHook(recordReset);
    vm_testReset();
    StartTask_installPersistence();
    STORAGE_TestSetPowerCut(powerCut);
    int result = persistenceInit();
    STORAGE_TestSetPowerCut(-1);
    persistence_testRegisterCallback();
    return result;
}

// Runs body after a start on the root, in a child; expects it to pass.
template <typename Body> void inStart(const TestBoardRoot& root, Body body) {
    ChildResult child = testRunInChild([&] {
        (void)startPersistence(root.path());
        body();
    });
    EXPECT_EQ(0, child.status) << child.output;
}
