// Language switching, text lookups and the texts of variables, over a
// hand-built descriptor table and the core fixture's tables.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "LangTestBase.h"
#include "VMLock.h"
#include "vmHooks.h"
#include "vmInterface.h"
#include "vmlang.h"

namespace {

// German: text ids 0..5 over five strings; English has one string more, so a
// lookup that paired English counts with German tables would read past them.
const char* const kDeStrings[] = {"", "Information", "Mo", "Mi", "So", "Deutsch"};
const uint16_t kDeIndices[] = {0, 1, 2, 3, 4, 5};
const char* const kEnStrings[] = {"", "Information", "Mo", "We", "Su", "English", "spare"};
const uint16_t kEnIndices[] = {0, 1, 2, 3, 4, 5, 6};
// Set 0: entry 0 text id 0, entries 1..3 the weekday texts.
const uint16_t kWeekdays[] = {0, 2, 3, 4};
const uint16_t* const kSets[] = {kWeekdays, nullptr};
const uint16_t kSetLengths[] = {4};

const sLangDesc kGerman = {4, 6, 6, 1, kDeStrings, kDeIndices, kSets, kSetLengths, "TRV003000"};
const sLangDesc kEnglish = {4, 7, 7, 1, kEnStrings, kEnIndices, kSets, kSetLengths, "TRV003000"};
const sLangDesc kOldData = {3, 7, 7, 1, kEnStrings, kEnIndices, kSets, kSetLengths, "TRV003000"};
const sLangDesc kOtherApp = {4, 7, 7, 1, kEnStrings, kEnIndices, kSets, kSetLengths, "TRV004000"};
const sLangDesc* const kTable[] = {&kGerman, &kEnglish, &kOldData, &kOtherApp, nullptr};
constexpr uint8_t kTableSize = 5;
constexpr uint8_t kEn = 1;
constexpr uint8_t kDe = 0;

using LangTest = LangTestBase;

TEST_F(LangTest, NoLanguageReadsPlaceholder) {
    EXPECT_STREQ("---", getLDString(0, 1));
    EXPECT_STREQ("---", getLDLISTString(0, 0, 1));
    EXPECT_STREQ("---", g_vmHooks.text.getLDString(0, 1));
}

TEST_F(LangTest, SwitchChecksIndexAndVersions) {
    EXPECT_EQ(0, lang_SetLangFrom(kTable, kTableSize, kEn));
    EXPECT_EQ(0, lang_SetLangFrom(kTable, kTableSize, kEn));
    struct Case {
        uint8_t lang;
        int result;
    };
    const Case cases[] = {{6, 1}, {2, 2}, {3, 2}, {4, 1}, {2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        EXPECT_EQ(c.result, lang_SetLangFrom(kTable, kTableSize, c.lang));
        EXPECT_EQ(kEn, currentLangIndex);
        EXPECT_STREQ("English", getLDString(0, 5));
    }
    EXPECT_EQ(&kOldData, currentLang); // the last descriptor chosen, although refused
}

TEST_F(LangTest, LooksUpTextsAndListEntriesWithinBounds) {
    ASSERT_EQ(0, lang_SetLangFrom(kTable, kTableSize, kEn));
    EXPECT_STREQ("Information", getLDString(0, 1));
    EXPECT_STREQ("", getLDString(0, kEnglish.ID_STRING_MAX));
    EXPECT_STREQ("Mo", getLDLISTString(0, 0, 1));
    EXPECT_STREQ("Su", getLDLISTString(0, 0, 3));
    EXPECT_STREQ("", getLDLISTString(0, kEnglish.SET_MAX, 1)); // unknown set
    EXPECT_STREQ("", getLDLISTString(0, 0, 4));                // one past the set
    EXPECT_STREQ("", getLDLISTString(0, 0, 200));
    EXPECT_EQ(3, getStringIdForList(0, 2));
    EXPECT_EQ(0, getStringIdForList(0, 9));
    EXPECT_STREQ("---", getStringByIndex(kEnglish.STRING_MAX));
    ASSERT_EQ(0, lang_SetLangFrom(kTable, kTableSize, kDe));
    EXPECT_STREQ("Mi", getLDLISTString(0, 0, 2));
    setVMLang(nullptr);
    EXPECT_STREQ("---", getLDString(0, 1));
}

// One thread switches between German and English while readers look up every
// id and every set entry: each text is that id's text in one of the two.
TEST_F(LangTest, SwitchNeverMixesTwoLanguages) {
    constexpr int kSwitches = 10000;
    constexpr int kReaders = 4;
    ASSERT_EQ(0, lang_SetLangFrom(kTable, kTableSize, kDe));
    std::atomic<bool> done{false};
    std::atomic<int> mixed{0};
    auto oneOf = [](const char* got, uint16_t id) {
        const char* de = id < 6 ? kDeStrings[kDeIndices[id]] : "";
        return strcmp(got, de) == 0 || strcmp(got, kEnStrings[kEnIndices[id]]) == 0;
    };
    std::vector<std::thread> readers;
    for (int r = 0; r < kReaders; ++r) {
        readers.emplace_back([&] {
            while (!done.load()) {
                for (uint16_t id = 0; id < 7; ++id) {
                    if (!oneOf(getLDString(0, id), id)) {
                        mixed++;
                    }
                }
                for (uint8_t v = 0; v < 4; ++v) {
                    if (!oneOf(getLDLISTString(0, 0, v), kWeekdays[v])) {
                        mixed++;
                    }
                }
            }
        });
    }
    for (int i = 1; i <= kSwitches; ++i) {
        ASSERT_EQ(0, lang_SetLangFrom(kTable, kTableSize, static_cast<uint8_t>(i % 2)));
    }
    done = true;
    for (auto& t : readers) {
        t.join();
    }
    EXPECT_EQ(0, mixed.load());
}

// Core fixture: languages de and en; group 10 function 0.
constexpr uint8_t G = 10;
constexpr uint16_t V_TEMP = 1;     // unit text " °C"
constexpr uint16_t V_LEVEL = 2;    // VMT_BYTE, name "Level"
constexpr uint16_t V_MODE = 4;     // VMT_LIST of set 1, default 1
constexpr uint16_t V_RENAMED = 10; // mask 0x50: name and unit text adjustable
constexpr uint8_t kFixtureEn = 1;

class VariableTextTest : public LangTest {
  protected:
    void SetUp() override {
        LangTest::SetUp();
        ASSERT_EQ(0, lang_SetLang(kFixtureEn));
    }
    char text[VM_STRING_SIZE] = {};
};

TEST_F(VariableTextTest, NamesAreCutAndOverridable) {
    EXPECT_EQ(0, getVMNameByIdEx(0, G, 0, V_LEVEL, text, 4));
    EXPECT_STREQ("Lev", text);
    EXPECT_EQ(1, getVMNameByIdEx(0, G, 0, 99, text, sizeof text));

    const std::string longName(60, 'n');
    VMLockGuard lock(vmSem);
    EXPECT_EQ(-1, setNameById(0, G, 0, V_LEVEL, "x"));
    EXPECT_EQ(-1, setNameById(0, G, 0, V_RENAMED, nullptr));
    EXPECT_EQ(1, setNameById(0, G, 0, V_RENAMED, longName.c_str()));
    EXPECT_EQ(0, setNameById(0, G, 0, V_RENAMED, longName.c_str()));
    ASSERT_EQ(0, getNameById(0, G, 0, V_RENAMED, text));
    EXPECT_EQ(std::string(49, 'n'), text);
    // The language name still finds the renamed variable; the override does not.
    uint16_t id = 0;
    EXPECT_EQ(0, getIdByName(0, G, 0, &id, "Label"));
    EXPECT_EQ(3, id); // variable 3 shares the name and comes first
    EXPECT_EQ(1, getIdByName(0, G, 0, &id, longName.c_str()));
    EXPECT_EQ(1, getIdByName(0, G, 77, &id, "Label"));
}

TEST_F(VariableTextTest, UnitTexts) {
    EXPECT_EQ(0, getVMUnitString(0, G, 0, V_TEMP, text));
    EXPECT_STREQ(" \xb0"
                 "C",
                 text);
    const std::string longUnit(60, 'u');
    VMLockGuard lock(vmSem);
    EXPECT_EQ(-1, setUnitString(0, G, 0, V_TEMP, "K"));
    EXPECT_EQ(1, setUnitString(0, G, 0, V_RENAMED, longUnit.c_str()));
    EXPECT_EQ(0, setUnitString(0, G, 0, V_RENAMED, longUnit.c_str()));
    ASSERT_EQ(0, getUnitString(0, G, 0, V_RENAMED, text));
    EXPECT_EQ(std::string(49, 'u'), text);
}

TEST_F(VariableTextTest, ListTextsOfValues) {
    EXPECT_EQ(1, getVMSetString(0, G, 0, V_LEVEL, text));
    EXPECT_EQ(0, getVMSetString(0, G, 0, V_MODE, text));
    EXPECT_STREQ("On", text);
    const uint8_t two = 2;
    ASSERT_EQ(0, setVMValue(0, G, 0, V_MODE, &two, nullptr));
    EXPECT_EQ(0, getVMSetString(0, G, 0, V_MODE, text));
    EXPECT_STREQ("Auto", text);
    EXPECT_EQ(0, getVMSetStringByValue(0, G, 0, V_MODE, 0, text));
    EXPECT_STREQ("Off", text);
    EXPECT_EQ(0, getVMSetStringByValue(0, G, 0, V_MODE, 200, text));
    EXPECT_STREQ("", text);
    EXPECT_EQ(1, getVMSetStringByValue(0, G, 0, V_LEVEL, 0, text));
}

} // namespace
