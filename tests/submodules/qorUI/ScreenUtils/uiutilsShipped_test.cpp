// Alarm levels of the shipped event categories: the alarm classes 1-3 of
// the alarm variables (0, 90, 0, 1..3) read as levels 2, 3 and 4, so a fault
// lights the red LED and sounds.

#include "uiutils.h"
#include "vmInterface.h"
#include "vmevents.h"

#include <gtest/gtest.h>

namespace {

TEST(ShippedAlarmLevels, FaultIsLevelFour) {
    vm_testReset();
    constexpr uint8_t kPanelDevice = 4;
    constexpr uint8_t kFaultCategory = 3;
    constexpr uint16_t kFaultVariable = 3; // (0, 90, 0, 3): its id is the event code
    const int definition = getResourceEventsDefinitionIndex(kPanelDevice);
    const int category = getResourceEventCategoryIndexById(definition, kFaultCategory);
    ASSERT_GE(getResourceEventIndexById(definition, category, kFaultVariable), 0);
    EXPECT_EQ(4, getErrorLevel(0, kFaultCategory));
    EXPECT_EQ(3, getErrorLevel(0, 2));
    EXPECT_EQ(2, getErrorLevel(0, 1));
    EXPECT_EQ(2, getErrorLevel(0, 0)); // information, like a warning
}

} // namespace
