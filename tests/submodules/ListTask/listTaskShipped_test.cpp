// The list task on the shipped panel's lists.
#include <gtest/gtest.h>

#include "FakeTicks.h"
#include "listTask.h"
#include "rtc.h"
#include "vmInterface.h"
#include "vmevents.h"

#include <sstream>
#include <string>

namespace {

constexpr uint32_t kFrozen = 1615125909; // 2021-03-07 14:05:09 UTC

// Host clock that stands still, so no result depends on the time of the run.
bool frozenHost(uint32_t* now) {
    *now = kFrozen;
    return true;
}

// "unit/function" of every valid entry.
std::string contentOf(uint8_t listID) {
    // Room for 16 entries; a negative count skips the loop and gives an empty text, so an unknown
    // list looks like an empty one.
    ListInstance copy[16];
    int count = listCopyEntries(listID, copy, 16);
    std::ostringstream out;
    for (int i = 0; i < count; ++i) {
        out << (i ? " " : "") << copy[i].unitID << "/" << int(copy[i].Func);
    }
    return out.str();
}

class ShippedListsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The clock and the resets come before listTaskSetup; the first scan then fills the lists
        // on this thread, so each test starts with complete lists.
        RTC_testSetHostTime(frozenHost);
        vm_testReset();
        vmEvents_testReset();
        vmEvents_installHooks();
        listTestReset();
        ASSERT_EQ(0, listTaskSetup());
        listTaskFirstScan(0);
    }
    void TearDown() override {
        listTestReset();
        vm_testReset();
        RTC_testSetHostTime(nullptr);
    }
    FakeTicks ticks;
};

TEST_F(ShippedListsTest, StartListsThePanelsFunctions) {
    // The preferences' eight functions fill the template's eight entries.
    EXPECT_EQ("0/0 0/1 0/2 0/5 0/6 0/7 0/8 0/9", contentOf(1));
    EXPECT_EQ(8, getListLength(1, LIST_TYPE_SHOWN));
    EXPECT_EQ("0/0 0/1 0/2 0/3", contentOf(254));
    EXPECT_EQ(4, getListLength(252, LIST_TYPE_VALID));
    EXPECT_EQ(0, getListLength(0, LIST_TYPE_VALID)); // no unit has device type 255
    // 99 is no list: -1, as opposed to 0 for a known but empty list.
    EXPECT_EQ(-1, getListLength(99, LIST_TYPE_VALID));
}

TEST_F(ShippedListsTest, RaisedAlarmActivatesTheAlarmList) {
    // The entry is valid from the start but not active until the alarm is raised.
    EXPECT_EQ("0/0", contentOf(2));
    EXPECT_EQ(0, getListLength(2, LIST_TYPE_ACTIVE));
    const uint8_t on = 1;
    ASSERT_EQ(0, setVMValueSized(0, 90, 0, 1, &on, sizeof on, nullptr));
    // listTaskServe returns 1 for a served item and does not wait here, so the loop ends once the
    // queue is empty.
    while (listTaskServe(0) == 1) {
    }
    EXPECT_EQ(0, findListElement(2, 0, 90, 0, LIST_TYPE_ACTIVE)); // summary 8 differs from 0
}

TEST_F(ShippedListsTest, PrintsTheAccountLists) {
    testing::internal::CaptureStdout();
    listPrintContent();
    std::string out = testing::internal::GetCapturedStdout();
    // The text runs across the heading of list 254, which shows that list 252 ends after four
    // entries and that 254 follows it.
    EXPECT_NE(std::string::npos,
              out.find("Content of list 252:\n>> Element 0: 0/0\n>> Element 1: 0/1\n"
                       ">> Element 2: 0/2\n>> Element 3: 0/3\nContent of list 254:\n"
                       ">> Element 0: 0/0\n"));
    EXPECT_NE(std::string::npos, out.find("Content of list 1:\n>> Element 0: 0/0\n"));
}

} // namespace
