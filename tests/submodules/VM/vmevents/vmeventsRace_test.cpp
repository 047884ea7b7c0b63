// Two alarms of different classes raised at the same moment on the shipped
// panel: the summary of their function must keep both class bits. Built with
// the test tree's sanitizers, and on its own with ThreadSanitizer.
#include <gtest/gtest.h>

#include <barrier>
#include <thread>

#include "vmInterface.h"
#include "vmevents.h"

namespace {

constexpr uint8_t G_ALARMS = 90;
constexpr uint16_t V_SUMMARY = 0;
constexpr uint16_t V_CLASS_1 = 1;
constexpr uint16_t V_CLASS_2 = 2;
// The summary holds the class above its three low bits.
constexpr uint8_t kBothClasses = (1 << 3) | (2 << 3);
constexpr int kRounds = 2000;

void write(uint16_t variableId, uint8_t value) {
    ASSERT_EQ(0, setVMValueSized(0, G_ALARMS, 0, variableId, &value, sizeof value, nullptr));
}

TEST(AlarmSummaryRace, TwoAlarmsRaisedAtOnceKeepBothClassBits) {
    vm_testReset();
    vmEvents_testReset();
    vmEvents_installHooks();
    // Each round: the main thread clears, both raisers start together, then
    // the main thread looks at the summary.
    std::barrier sync(3);
    auto raiser = [&sync](uint16_t variableId) {
        for (int round = 0; round < kRounds; ++round) {
            sync.arrive_and_wait();
            write(variableId, 1);
            sync.arrive_and_wait();
        }
    };
    std::thread first(raiser, V_CLASS_1);
    std::thread second(raiser, V_CLASS_2);
    int lost = 0;
    for (int round = 0; round < kRounds; ++round) {
        write(V_CLASS_1, 0);
        write(V_CLASS_2, 0);
        write(V_SUMMARY, 0);
        sync.arrive_and_wait();
        sync.arrive_and_wait();
        uint8_t summary = 0;
        ASSERT_EQ(0, getVMValueSized(0, G_ALARMS, 0, V_SUMMARY, &summary, sizeof summary));
        lost += summary == kBothClasses ? 0 : 1;
    }
    first.join();
    second.join();
    EXPECT_EQ(0, lost) << "rounds that lost a class bit";
}

} // namespace
