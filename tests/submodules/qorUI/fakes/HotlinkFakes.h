#pragma once
// Counting fakes of the VM helper's hotlink requests, and a test fixture
// that starts every case on a fresh variable manager, hotlink manager and UI
// client context over the UI fixture's definition.

#include "vmInterface.h"
#include "vmcontext.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

struct HotlinkCounter {
    std::map<std::string, int> held; // "U/G/F/V" -> hotlinks held
    int added = 0;
    int removed = 0;

    // Hotlinks held over every DAP.
    int total() const;
    // Hotlinks held on one DAP.
    int on(uint16_t unit, uint8_t fg, uint8_t func, uint16_t var) const;
    void clear();
};

// What vmh_addHotlink and vmh_remHotlink were asked.
HotlinkCounter& hotlinks();

class UiVmTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Local writes of the fixture's variables; ASSERTs success.
    static void writeInt(uint8_t fg, uint8_t func, uint16_t var, int16_t value);
    static void writeByte(uint8_t fg, uint8_t func, uint16_t var, uint8_t value);
    static void writeDword(uint8_t fg, uint8_t func, uint16_t var, uint32_t value);

  public:
    // A screen variable's write (without dispatch).
    static void writeIntValue(uint16_t svID, int16_t value) { writeInt('P', 5, svID, value); }
};

// Screen variables as the UI task sees them: the write, then its update
// dispatched to the hotlink manager (which caches screen variables).
void setSvAndDispatch(uint16_t svID, int16_t value);
void setFullSvAndDispatch(uint16_t svID, uint32_t value);
// The lists of the fixture's templates filled by a first scan of the panel.
void startLists();
