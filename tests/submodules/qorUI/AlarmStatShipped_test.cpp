// The alarm status over the shipped panel's categories: a warning, an alarm
// and a fault in a slot light the LEDs and sound as their levels ask.

#include "AlarmStatSync.h"
#include "bsp.h"
#include "uiutils.h"
#include "vmHelper.h"
#include "vmInterface.h"
#include "vmlang.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<uint8_t> g_piezo;
int recordPiezo(uint8_t cmd, uint32_t) {
    g_piezo.push_back(cmd);
    return 1;
}

// A fresh VM with the shipped texts and the piezo recorded, as at start-up.
void resetShippedPanel() {
    vm_testReset();
    vmLang_installHooks();
    vmLang_testReset();
    vmHelper_testReset();
    alarmStat_testReset();
    uiutils_testReset();
    uiutils_piezoIoctl = recordPiezo;
    g_piezo.clear();
}

void restoreShippedPanel() {
    alarmStat_testReset();
    vmLang_testReset();
    uiutils_piezoIoctl = PIEZO_Ioctl;
}

// An entry of the given category, active since the given day.
tREPORT_ENTRY activeEntry(uint8_t category, uint16_t day) {
    tREPORT_ENTRY entry{};
    entry.ErrorTyp = category;
    entry.ErrorCode = category;
    entry.FctGroup = 90;
    entry.Appearance = {day, 45000};
    entry.Disappear = {0xFFFF, 0xFFFF};
    return entry;
}

struct ShippedCase {
    uint8_t category; // 1 warning, 2 alarm, 3 fault
    uint8_t green;
    uint8_t red;
    bool sound;
};

TEST(AlarmStatShipped, AlarmClassesLightTheirLeds) {
    const ShippedCase cases[] = {{1, 1, 0, false}, {2, 1, 1, false}, {3, 0, 1, true}};
    for (const ShippedCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.category));
        resetShippedPanel();
        initPiezoEnable();
        initAlarmStat();

        tREPORT_ENTRY entry = activeEntry(c.category, 600);
        ASSERT_EQ(0, setVMValueSized(0, 0, 0, ALARM_SLOT_FIRST_VAR, &entry, sizeof entry, nullptr));
        alarmStat_resync();

        uint8_t green = 0xEE;
        uint8_t red = 0xEE;
        ASSERT_EQ(0, getVMValueSized(0, 80, 8, 0, &green, sizeof green));
        ASSERT_EQ(0, getVMValueSized(0, 80, 8, 1, &red, sizeof red));
        EXPECT_EQ(c.green, green);
        EXPECT_EQ(c.red, red);
        EXPECT_EQ(c.sound, !g_piezo.empty() && g_piezo.back() == PIEZO_EXEC);
        int16_t slot = -1;
        ASSERT_EQ(0, getVMValueSized(0, 'P', 5, ALARM_SLOT_SCREEN_VAR, &slot, sizeof slot));
        uint32_t unit = 0;
        ASSERT_EQ(0, getVMValueSized(0, 'P', 5, ALARM_UNIT_SCREEN_VAR, &unit, sizeof unit));
        EXPECT_EQ(0u, unit); // published: the panel's own slots
        restoreShippedPanel();
    }
}

// The summary ORs the classes together (a warning and an alarm read as a
// fault alone), so the highest class among the active slots is published
// for Home's alarm popups; information events (category 0) count as none.
TEST(AlarmStatShipped, PublishesTheHighestActiveClass) {
    const struct {
        const char* what;
        std::vector<uint8_t> categories; // slots 0.. in order
        int16_t expected;
    } cases[] = {
        {"none", {}, 0},
        {"information", {0}, 0},
        {"warning", {1}, 1},
        {"warning and alarm", {1, 2}, 2},
        {"alarm and warning", {2, 1}, 2},
        {"fault and warning", {3, 1}, 3},
        {"warning, alarm and fault", {1, 2, 3}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetShippedPanel();
        initPiezoEnable();
        const int16_t stale = 99;
        ASSERT_EQ(
            0, setVMValueSized(0, 'P', 5, ALARM_CLASS_SCREEN_VAR, &stale, sizeof stale, nullptr));
        initAlarmStat();
        for (size_t slot = 0; slot < c.categories.size(); ++slot) {
            tREPORT_ENTRY entry =
                activeEntry(c.categories[slot], static_cast<uint16_t>(600 + slot));
            ASSERT_EQ(0,
                      setVMValueSized(0, 0, 0, static_cast<uint16_t>(ALARM_SLOT_FIRST_VAR + slot),
                                      &entry, sizeof entry, nullptr));
        }
        alarmStat_resync();
        int16_t highest = -1;
        ASSERT_EQ(0, getVMValueSized(0, 'P', 5, ALARM_CLASS_SCREEN_VAR, &highest, sizeof highest));
        EXPECT_EQ(c.expected, highest);
        restoreShippedPanel();
    }
}

} // namespace
