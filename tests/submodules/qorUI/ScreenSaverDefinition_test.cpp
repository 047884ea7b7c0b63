// The screen saver's start on a definition that lacks a settings variable:
// a definition error that stops the program naming the missing setting.

#include "ScreenSaver.h"
#include "vmInterface.h"

#include <gtest/gtest.h>

namespace {

TEST(ScreenSaverDefinitionDeathTest, AMissingSettingStopsTheProgramNamingIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    vm_testReset();
    EXPECT_DEATH(initScreenSaver(), "assertion failed: sleepAtNight");
}

} // namespace
