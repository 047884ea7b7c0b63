// Language texts that a mirror of a remote unit takes over, on the
// clockevents fixture (languages de and en; unit 257 shares unit 0's rows).
#include <gtest/gtest.h>

#include "LangTestBase.h"
#include "VMLock.h"
#include "VMUnit.h"
#include "vmInterface.h"
#include "vmlang.h"

namespace {

constexpr uint16_t kRemote = 257;
constexpr uint8_t G_TEXTS = 21;   // function 0
constexpr uint16_t V_RENAMED = 2; // name and unit text adjustable (mask 0x50)
constexpr uint8_t kEnglish = 1;

using FixtureLangTest = LangTestBase;

// A mirror keeps its own copy of an adjustable name, taken from the language
// current when the mirror is made.
TEST_F(FixtureLangTest, MirrorMadeAfterASwitchTakesTheNewLanguagesName) {
    ASSERT_EQ(0, lang_SetLang(0));
    ASSERT_EQ(0, lang_SetLang(kEnglish));
    VMLockGuard lock(vmSem);
    ASSERT_EQ(0, g_vm->addHotlink(kRemote, G_TEXTS, 0, V_RENAMED));
    char name[VM_STRING_SIZE] = {};
    ASSERT_EQ(0, g_vm->getNameById(kRemote, G_TEXTS, 0, V_RENAMED, name));
    EXPECT_STREQ("Renamed", name);
}

} // namespace
