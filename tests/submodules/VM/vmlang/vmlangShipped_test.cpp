// The shipped application's language texts: the texts other tables quote
// read back as ISO-8859-1 bytes (octal escapes) in each of the six languages, and its one
// initial-text entry.
#include <gtest/gtest.h>

#include "LangTestBase.h"
#include "VMLock.h"
#include "vmInterface.h"
#include "vmlang.h"

namespace {

// Text ids of the language names and of the events of category 0.
constexpr uint16_t kFirstLanguageName = 136;
// The five event texts have consecutive ids, so event i is read as 238 + i, up to 242.
constexpr uint16_t kFirstEventText = 238;
// Entry 0 of the set is empty and the days take 1 to 7, beginning with Monday.
constexpr uint16_t kWeekdaySet = 24;
constexpr uint8_t kAlarmClasses = 3; // event categories 1..3
// The function name of a remote panel starts from this set's entry 0.
constexpr uint16_t kInitialTextSet = 12;

// The index equals the language number. Octal escapes end after three digits, so the letters that
// follow stay separate; a hexadecimal escape would take in the "a" after the c with cedilla.
const char* const kLanguageNames[] = {"Deutsch",     "English",  "Svenska",
                                      "Fran\347ais", "Italiano", "Nederlands"};

// The expected texts of one language. Array places start at 0, while weekdays and alarm classes
// are numbered from 1, so the test subtracts one for both.
struct LanguageTexts {
    uint8_t lang;
    const char* weekdays[7];
    const char* events[5]; // ids 238..242
    const char* classes[kAlarmClasses];
    const char* initialText;
};

// The strings are ISO-8859-1, one byte for each accented letter, and are compared byte for byte
// whatever encoding the source file has.
const LanguageTexts kLanguages[] = {
    {0, // de
     {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"},
     {"Information", "Sensorfehler Temperatur", "Versorgungsspannung unter Grenzwert",
      "Hardwarefehler Temperatur extern", "Hardwarefehler Temperatur intern"},
     {"Warnung", "Alarm", "St\366rung"},
     "Bedienger\344t %HK_ID%"},
    {1, // en
     {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"},
     {"Information", "Sensor fault temperature", "Supply voltage under limit value",
      "Hardware fault temperature remote", "Hardware fault temperature internal"},
     {"Warning", "Alarm", "Fault"},
     "Panel %HK_ID%"},
    {2, // sv
     {"M\345", "Ti", "On", "To", "Fr", "L\366", "S\366"},
     {"Information", "Sensorfel temperatur", "Matningssp\344nning under gr\344nsv\344rde",
      "H\345rdvarufel temperatur extern", "H\345rdvarufel temperatur intern"},
     {"Varning", "Larm", "Fel"},
     "Panel %HK_ID%"},
    {3, // fr
     {"Lu", "Ma", "Me", "Je", "Ve", "Sa", "Di"},
     {"Information", "D\351faut capteur temp\351rature", "Tension d'alimentation sous la limite",
      "D\351faut mat\351riel temp\351rature externe",
      "D\351faut mat\351riel temp\351rature interne"},
     {"Avertissement", "Alarme", "D\351faut"},
     "Terminal %HK_ID%"},
    {4, // it
     {"Lu", "Ma", "Me", "Gi", "Ve", "Sa", "Do"},
     {"Informazione", "Guasto sensore temperatura", "Tensione di alimentazione sotto il limite",
      "Guasto hardware temperatura remota", "Guasto hardware temperatura interna"},
     {"Avviso", "Allarme", "Guasto"},
     "Pannello %HK_ID%"},
    {5, // nl
     {"Ma", "Di", "Wo", "Do", "Vr", "Za", "Zo"},
     {"Informatie", "Sensorfout temperatuur", "Voedingsspanning onder grenswaarde",
      "Hardwarefout temperatuur extern", "Hardwarefout temperatuur intern"},
     {"Waarschuwing", "Alarm", "Storing"},
     "Paneel %HK_ID%"},
};

using ShippedLangTest = LangTestBase;

// A category stores only the id of its name, so the text depends on the language current at the
// time of the call.
const char* categoryName(uint8_t category) {
    const ResourceEventsDefinition& panel = ResourceEventsDefinitionArray[0];
    EXPECT_LT(category, panel.nrOfEventCategories);
    return getLDString(0, panel.pResourceEventCategories[category].ResourceEventCategoryNameId);
}

TEST_F(ShippedLangTest, EveryLanguageReadsItsQuotedTexts) {
    for (const LanguageTexts& l : kLanguages) {
        SCOPED_TRACE(static_cast<int>(l.lang));
        // Every lookup below uses the current language, so it has to be switched before the first
        // comparison of each round.
        ASSERT_EQ(0, lang_SetLang(l.lang));
        for (uint8_t day = 1; day <= 7; ++day) {
            EXPECT_STREQ(l.weekdays[day - 1], getLDLISTString(0, kWeekdaySet, day));
        }
        EXPECT_STREQ("", getLDLISTString(0, kWeekdaySet, 0));
        for (uint16_t i = 0; i < 6; ++i) {
            // Each language is named in its own tongue, which is why one table serves all six
            // rounds.
            EXPECT_STREQ(kLanguageNames[i], getLDString(0, kFirstLanguageName + i));
        }
        for (uint16_t i = 0; i < 5; ++i) {
            EXPECT_STREQ(l.events[i], getLDString(0, kFirstEventText + i));
        }
        // Category 0 bears the same text as its first event, "Information" in English.
        EXPECT_STREQ(l.events[0], categoryName(0));
        // Class c is event category c: category 1 is compared with place 0, "Warning" in English,
        // and category 3 with place 2, "Fault".
        for (uint8_t c = 1; c <= kAlarmClasses; ++c) {
            EXPECT_STREQ(l.classes[c - 1], categoryName(c));
        }
        EXPECT_STREQ(l.initialText, getLDLISTString(0, kInitialTextSet, 0));
    }
}

TEST_F(ShippedLangTest, OnlyTheFunctionNameHasAnInitialText) {
    // The entry ties variable 4005 of group 0, function 0 to list index 0, the same place the
    // previous test reads its initial text from.
    const LdInitEntry* entry = getLdInitEntry(0, 0, 0, 4005);
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(0, entry->fg);
    EXPECT_EQ(0, entry->func);
    EXPECT_EQ(4005, entry->dapId);
    EXPECT_EQ(1, entry->ldInitDapId);
    EXPECT_EQ(0, entry->listIndex);
    // Another variable of the same function, and a variable of another group, have no entry and
    // give a null pointer.
    EXPECT_EQ(nullptr, getLdInitEntry(0, 0, 0, 4090));
    EXPECT_EQ(nullptr, getLdInitEntry(0, 85, 3, 1));

    ASSERT_EQ(0, lang_SetLang(1));
    char text[VM_STRING_SIZE] = {};
    // The lock is held from here to the end of the test, around both calls that fetch an initial
    // text.
    VMLockGuard lock(vmSem);
    ASSERT_EQ(0, getLDinitText(0, 0, 0, 4005, text));
    // The placeholder comes back as it stands in the text; this call does not replace it.
    EXPECT_STREQ("Panel %HK_ID%", text);
    // The answer 1 means that the variable has no initial text, as opposed to 0 for a text that
    // was copied.
    EXPECT_EQ(1, getLDinitText(0, 0, 0, 4090, text));
}

} // namespace
