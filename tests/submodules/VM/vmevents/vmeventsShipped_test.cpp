// The shipped application's alarm variables (group 90, function 0) raise
// events of their own category, named like the variable.
#include <gtest/gtest.h>

#include "VMLock.h"
#include "rtc.h"
#include "vmInterface.h"
#include "vmevents.h"
#include "vmlang.h"

namespace {

constexpr uint32_t kFrozen = 1615125909; // 2021-03-07 14:05:09 UTC
constexpr uint8_t G_ALARMS = 90;
constexpr uint16_t V_SUMMARY = 0;
constexpr uint16_t V_FAULT = 3; // class 3, "Fault" (level 3)
constexpr uint8_t kEnglish = 1;

// Stands in for the host clock, so that the events raised here carry a fixed time.
bool frozenHost(uint32_t* now) {
    *now = kFrozen;
    return true;
}

class ShippedAlarmTest : public ::testing::Test {
  protected:
    // The clock is replaced before the resets, and the hooks go in after them. A language must be
    // current before event texts can be compared with variable names.
    void SetUp() override {
        RTC_testSetHostTime(frozenHost);
        vm_testReset();
        vmLang_testReset();
        vmEvents_testReset();
        vmLang_installHooks();
        vmEvents_installHooks();
        ASSERT_EQ(0, lang_SetLang(kEnglish));
    }
    // The host time function is global to the process, so it is taken out again for the tests that
    // follow.
    void TearDown() override {
        vmLang_testReset();
        RTC_testSetHostTime(nullptr);
    }
};

// One write to an alarm variable must show in three places: an active slot, the function's summary
// and the event text.
TEST_F(ShippedAlarmTest, FaultAlarmFillsASlotWithItsClassAndName) {
    const uint8_t on = 1;
    ASSERT_EQ(0, setVMValueSized(0, G_ALARMS, 0, V_FAULT, &on, sizeof on, nullptr));
    tREPORT_ENTRY slot{};
    ASSERT_EQ(0, getVMValueSized(0, 0, 0, VM_ACTIVE_ALARM_FIRST, &slot, sizeof slot));
    EXPECT_EQ(3, slot.ErrorTyp);
    EXPECT_EQ(V_FAULT, slot.ErrorCode);
    EXPECT_EQ(0, slot.Source);
    EXPECT_EQ(G_ALARMS, slot.FctGroup);
    uint8_t summary = 0;
    ASSERT_EQ(0, getVMValueSized(0, G_ALARMS, 0, V_SUMMARY, &summary, sizeof summary));
    // The class sits above the three low bits, so class 3 alone gives 3 * 8 = 24.
    EXPECT_EQ(3 << 3, summary);

    char name[VM_STRING_SIZE] = {};
    ASSERT_EQ(0, getVMNameByIdEx(0, G_ALARMS, 0, V_FAULT, name, sizeof name));
    // The event's code is the variable's id, which is why the text for category 3 and this code
    // equals the variable's own name.
    EXPECT_STREQ(name, getEventText(0, 3, V_FAULT));
    EXPECT_EQ(3, getEventCategoryLevel(0, 3));
}

} // namespace
