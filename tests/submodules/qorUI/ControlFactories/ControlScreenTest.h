#pragma once
// Fixture of the ribbon and event-display tests: a fresh variable manager and
// hotlink manager over the ribbon fixture's definition, English texts, its
// skin on the kit's test port, and a white window standing in for the shown
// screen. The helper's display-group hotlink requests are counted.

#include "HotlinkFakes.h"
#include "GUITestPort.h"
#include "showScreen.h"
#include "uiDefTypes.h"

#include <cstdint>
#include <map>
#include <string>

// Display-group hotlinks requested minus removed, by "U/G/F/index", and the totals.
struct GroupHotlinks {
    std::map<std::string, int> held;
    int added = 0;
    int removed = 0;
};
GroupHotlinks& groupHotlinks();

class ControlScreenTest : public UiVmTest {
  protected:
    static constexpr int kXSize = 480, kYSize = 272;
    static constexpr uint8_t kGerman = 0;
    static constexpr uint8_t kEnglish = 1;

    void SetUp() override;
    void TearDown() override;
    // The row with that id on the fixture's screen 70.
    static const sQorWidget* row(int32_t id);
    // Lets the test port's clock run ms and handles what falls due.
    static void advance(int ms);

    GUI_HWIN m_screen = 0;
};
