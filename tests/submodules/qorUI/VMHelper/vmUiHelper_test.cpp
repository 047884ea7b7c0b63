// Value texts, stepping and the UI's clamped write over the UI fixture's
// variables of group 10, function 1 (one of each formatted type).

#include "EnglishVmTest.h"
#include "posixOs.h"
#include "uiLoaders.h"
#include "vmInterface.h"
#include "vmProperties.h"
#include "vmUiHelper.h"
#include "vmlang.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Checks how stored values become display text, how they are stepped and how the UI writes them
// back. The text tests store a raw value through the fixture's helpers, have it formatted and
// compare the string, with a derived fixture swapping in a UI definition that names a decimal
// mark. The stepping tests work on plain local variables and need no stored data. The last tests
// join both halves, with limits and choice masks applied on the way into the variable.
constexpr uint8_t G_VALUES = 10;
constexpr uint8_t F_FORMATS = 1;
// The numbers are the variables' addresses within the group, so they are tied to the UI fixture's
// definition and cannot be renumbered freely.
enum : uint16_t {
    V_INT = 0,
    V_TOD = 2,
    V_DATE = 3,
    V_DT = 4,
    V_WPTIME = 5,
    V_TEMTIME = 6,
    V_WPTEMP = 7,
    V_IPV4 = 8,
    V_VERSION = 9,
    V_STRING = 10,
    V_LIST = 11,
    V_LIST255 = 12,
    V_USINT = 13,
    V_SINT = 14,
    V_BOOL = 15,
};
constexpr uint32_t INVALID32 =
    0x80000000; // the marker of the 32-bit date, address and version types

// UTF-8 of one code point.
std::string utf8(uint32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // Two bytes: the degree sign 0xB0 becomes C2 B0.
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        // Three bytes, enough up to 0xFFFF: 0xF02E becomes EF 80 AE. Larger code points are not
        // handled.
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

class ValueTextTest : public EnglishVmTest {
  protected:
    // The size comes from T, so the caller must name the variable's stored width, for example
    // set<uint8_t> for V_WPTIME. A failed ASSERT leaves only this helper, not the calling test.
    template <typename T> void set(uint16_t var, T value) {
        ASSERT_EQ(0, setVMValueSized(0, G_VALUES, F_FORMATS, var, &value, sizeof value, nullptr));
    }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value; a failed read
    // is reported and normally shows up as zero.
    template <typename T> T get(uint16_t var) {
        T value{};
        EXPECT_EQ(0, getVMValueSized(0, G_VALUES, F_FORMATS, var, &value, sizeof value));
        return value;
    }
    // The buffer is filled with x first, so the text ends properly only if the formatter writes
    // its own terminator. Conversion -1 asks for the raw number, and a failure comes back as a
    // text no case expects.
    std::string text(uint16_t var, const char* templ = nullptr, int8_t conversion = 0) {
        char data[UI_VALUE_TEXT_SIZE];
        memset(data, 'x', sizeof data);
        if (ui_getVMValueAsStringEx(0, G_VALUES, F_FORMATS, var, data, conversion, 0, 0, -1, 0, 0,
                                    0, templ) != 0) {
            return "(failed)";
        }
        return data;
    }
    // Returns a copy that a test can give its own Min and Max without touching the variable's
    // definition.
    DataInfo info(uint16_t var) {
        DataInfo i{};
        EXPECT_EQ(0, getVMInfo(0, G_VALUES, F_FORMATS, var, AllProperties, &i));
        return i;
    }
};

// Fetches the text for English explicitly, whatever language is active.
std::string english(uint16_t id) { return getLDString(EnglishVmTest::kEnglish, id); }

// ---------------------------------------------------------------------------
// Dates and times by template
// ---------------------------------------------------------------------------

struct TimeCase {
    // More than a label: the name "raw number" also selects the raw conversion in the loop.
    const char* name;
    uint16_t var;
    // Seconds for the 32-bit types, quarter hours for V_WPTIME and minutes for V_TEMTIME.
    uint32_t value;
    const char* templ;
    std::string expected;
};

TEST_F(ValueTextTest, DatesAndTimesByTemplate) {
    const uint32_t march5 = 1614902400;         // 2021-03-05 00:00 UTC, a Friday
    const uint32_t march7 = march5 + 2 * 86400; // a Sunday
    // 86400 seconds is a full day: #H shows it as 24, while #h wraps to 0 with AM. 34 quarter
    // hours are 510 minutes, thus 08:30, and 1439 minutes are 23:59. The three values around
    // 946684800 guard the turn of the year 2000 from both sides.
    const TimeCase cases[] = {
        {"end of day as 24", V_TOD, 86400, "#H:#I", "24:00"},
        {"12-hour clock at midnight", V_TOD, 86400, "#h:#I #dt", "0:00 AM"},
        {"afternoon", V_TOD, 14 * 3600 + 5 * 60 + 9, "#h #dt", "2 PM"},
        {"default time of day", V_TOD, 14 * 3600 + 5 * 60 + 9, nullptr, "14:05:09"},
        {"invalid date and time", V_DT, INVALID32, nullptr, "--.--.-- --:--:--"},
        {"last second of 1999", V_DATE, 946684799, "#Y", "1999"},
        {"first second of 2000", V_DATE, 946684800, "#Y", "2000"},
        {"last hour of 1999", V_DATE, 946681200, "#Y", "1999"},
        {"day without zero", V_DATE, march5, "#d.#M", "5.03"},
        {"default date", V_DATE, march7, nullptr, "07.03.21"},
        {"names", V_DATE, march7, "#a #A #b #B",
         english(48) + " " + english(39) + " " + english(5) + " " + english(17)},
        {"quarter hours", V_WPTIME, 34, nullptr, "08:30"},
        {"minutes", V_TEMTIME, 1439, nullptr, "23:59"},
        {"raw number", V_WPTIME, 34, nullptr, "34"},
    };
    for (const TimeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each variable has to be written in its own width, since the size is passed along with
        // the value.
        if (c.var == V_WPTIME) {
            set<uint8_t>(c.var, static_cast<uint8_t>(c.value));
        } else if (c.var == V_TEMTIME) {
            set<uint16_t>(c.var, static_cast<uint16_t>(c.value));
        } else {
            set<uint32_t>(c.var, c.value);
        }
        int8_t conversion = std::string(c.name) == "raw number" ? -1 : 0;
        EXPECT_EQ(c.expected, text(c.var, c.templ, conversion));
    }
}

TEST_F(ValueTextTest, LongTemplatesAreCutInsideTheBuffers) {
    std::string templ;
    for (int i = 0; i < 100; ++i) {
        templ += "#B";
    }
    const uint32_t value = 1614902400;
    // Eight bytes longer than the size announced to the function, so that a write past the end
    // hits a known x and not foreign memory.
    char target[UI_VALUE_TEXT_SIZE + 8];
    memset(target, 'x', sizeof target);
    ASSERT_EQ(0,
              convertTimeDateToString(&value, VMT_DATE, templ.c_str(), target, UI_VALUE_TEXT_SIZE));
    // The text fills all but the last announced byte, which holds the terminator.
    EXPECT_EQ(UI_VALUE_TEXT_SIZE - 1, static_cast<int>(strlen(target)));
    EXPECT_EQ('x', target[UI_VALUE_TEXT_SIZE]);
    EXPECT_EQ(0, strncmp(target, english(17).c_str(), english(17).size()));

    // A type that is neither date nor time is refused, and so is a null target.
    EXPECT_EQ(-1, convertTimeDateToString(&value, VMT_INT, nullptr, target, sizeof target));
    EXPECT_EQ(-1, convertTimeDateToString(&value, VMT_DATE, nullptr, nullptr, sizeof target));
}

// ---------------------------------------------------------------------------
// Other forms
// ---------------------------------------------------------------------------

TEST_F(ValueTextTest, TypedForms) {
    // Stored in half degrees: 45 is 22,5, and -1 shows the stored 45. 0xFF is the marker for no
    // value.
    set<uint8_t>(V_WPTEMP, 45);
    EXPECT_EQ("22,5", text(V_WPTEMP));
    EXPECT_EQ("45", text(V_WPTEMP, nullptr, -1));
    set<uint8_t>(V_WPTEMP, 0xFF);
    EXPECT_EQ("---", text(V_WPTEMP));

    // One byte per part from the top: C0 is 192, A8 is 168, then 0 and 1.
    set<uint32_t>(V_IPV4, 0xC0A80001);
    EXPECT_EQ("192.168.0.1", text(V_IPV4));
    set<uint32_t>(V_IPV4, INVALID32);
    EXPECT_EQ("---.---.---.---", text(V_IPV4));

    // The top byte gives 1, the next 02, and the low 16 bits are padded to three digits, 003.
    set<uint32_t>(V_VERSION, 0x01020003);
    EXPECT_EQ("1.02.003", text(V_VERSION));
    set<uint32_t>(V_VERSION, INVALID32);
    EXPECT_EQ("--.--.---", text(V_VERSION));

    set<uint8_t>(V_LIST, 2);
    EXPECT_EQ("High", text(V_LIST));
    EXPECT_EQ("2", text(V_LIST, nullptr, -1));
    // 0x80 is the invalid marker here, not a choice number; both list variables show it as dashes.
    set<uint8_t>(V_LIST, 0x80);
    EXPECT_EQ("---", text(V_LIST));
    set<uint8_t>(V_LIST255, 0x80);
    EXPECT_EQ("---", text(V_LIST255));
}

// The decimal mark follows the language when the UI definition names its
// text; the address and version forms keep their dots.
class DecimalMarkTest : public ValueTextTest {
  protected:
    static constexpr uint16_t kMarkText = 149; // "," in German, "." in English
    static constexpr uint8_t kGerman = 0;
    void SetUp() override {
        ValueTextTest::SetUp();
        const sQorApp* app = nullptr;
        ASSERT_EQ(0, loadUIDef(&app));
        // Works on a copy so that the loaded definition keeps naming no mark, which the last two
        // cases of the table rely on.
        named = *app;
        named.config.decimalMarkStrId = kMarkText;
    }
    void TearDown() override {
        // Takes the test definition out before the base fixture is torn down, since named ends
        // with this object.
        uiLoaders_setTestTables(nullptr, nullptr, 0);
        ValueTextTest::TearDown();
    }
    sQorApp named{};
};

struct MarkCase {
    const char* name;
    // Selects the definition: true uses the copy that names the mark, false the loaded one.
    bool markNamed;
    uint8_t language;
    uint16_t var;
    const char* expected;
};

TEST_F(DecimalMarkTest, NumbersWriteTheLanguagesMark) {
    // Without a named mark the forms differ: a number keeps its dot even in German, and half
    // degrees keep their comma even in English.
    const MarkCase cases[] = {
        {"number, German", true, kGerman, V_INT, "-21,5"},
        {"number, English", true, kEnglish, V_INT, "-21.5"},
        {"half degrees, German", true, kGerman, V_WPTEMP, "22,5"},
        {"half degrees, English", true, kEnglish, V_WPTEMP, "22.5"},
        {"address, German", true, kGerman, V_IPV4, "192.168.0.1"},
        {"version, German", true, kGerman, V_VERSION, "1.02.003"},
        // A definition that names no mark keeps each form's own.
        {"number, no mark named", false, kGerman, V_INT, "-21.5"},
        {"half degrees, no mark named", false, kEnglish, V_WPTEMP, "22,5"},
    };
    set<int16_t>(V_INT, -215);
    set<uint8_t>(V_WPTEMP, 45);
    set<uint32_t>(V_IPV4, 0xC0A80001);
    set<uint32_t>(V_VERSION, 0x01020003);
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Definition and language are both set in each round, so no case depends on the one before
        // it.
        uiLoaders_setTestTables(c.markNamed ? &named : nullptr, nullptr, 0);
        ASSERT_EQ(0, lang_SetLang(c.language));
        EXPECT_EQ(c.expected, text(c.var));
    }
}

TEST_F(DecimalMarkTest, GroupedDigitsKeepTheirBlanks) {
    // One digit is the fraction, so 12345 is 1234,5. The 1 just before the template argument turns
    // grouping on, which puts a blank after the thousands.
    set<int16_t>(V_INT, 12345);
    uiLoaders_setTestTables(&named, nullptr, 0);
    ASSERT_EQ(0, lang_SetLang(kGerman));
    char data[UI_VALUE_TEXT_SIZE];
    ASSERT_EQ(0, ui_getVMValueAsStringEx(0, G_VALUES, F_FORMATS, V_INT, data, 0, 0, 0, -1, 0, 0, 1,
                                         nullptr));
    EXPECT_STREQ("1 234,5", data);
}

TEST_F(ValueTextTest, NumberWithRaisedUnitAndLoweredFraction) {
    set<int16_t>(V_INT, 215);
    char data[UI_VALUE_TEXT_SIZE];
    ASSERT_EQ(0, ui_getVMValueAsStringEx(0, G_VALUES, F_FORMATS, V_INT, data, 0, 1, 0, -1, 1, 1, 0,
                                         nullptr));
    // The whole digits stay plain ASCII, while the mark and the fraction move to 0xF000 plus their
    // character code, the lowered forms.
    std::string expected = "21" + utf8(0xF000 + '.') + utf8(0xF000 + '5');
    // The raised unit, with its leading blanks, sits at 0xE000 plus the code. The loop variable is
    // unsigned so that 0xB0 does not turn negative, and the literal is split because C would
    // otherwise be read as part of the hex escape.
    for (unsigned char c : std::string("   \xB0"
                                       "C")) {
        expected += utf8(0xE000 + c);
    }
    EXPECT_EQ(expected, data);

    // The shorter call has no raised or lowered forms, so the same value comes out in ordinary
    // characters.
    ASSERT_EQ(0, ui_getVMValueAsString(0, G_VALUES, F_FORMATS, V_INT, data, 0, 1, 0, -1));
    EXPECT_EQ("21.5   " + utf8(0xB0) + "C", data);
}

TEST_F(ValueTextTest, UnitIsCutOnACharacterBoundary) {
    char value[VM_STRING_SIZE] = {};
    // 45 is chosen for the boundary: with 44 letters the whole degree sign would still fit.
    memset(value, 'a', 45);
    ASSERT_EQ(0, setVMValue(0, G_VALUES, F_FORMATS, V_STRING, value, nullptr));
    char data[UI_VALUE_TEXT_SIZE + 8];
    memset(data, 'x', sizeof data);
    ASSERT_EQ(0, ui_getVMValueAsString(0, G_VALUES, F_FORMATS, V_STRING, data, 0, 1, 0, -1));
    // 45 letters and three blanks fill 48 bytes; the two bytes of the degree
    // sign no longer fit into 49.
    EXPECT_EQ(std::string(45, 'a') + "   ", data);
    EXPECT_EQ('x', data[UI_VALUE_TEXT_SIZE]);
}

TEST_F(ValueTextTest, FailuresLeaveTheBufferUntouched) {
    char data[UI_VALUE_TEXT_SIZE];
    memset(data, 'x', sizeof data);
    // 999 is no variable of this function. This and the null buffer must fail before anything is
    // written.
    EXPECT_EQ(-1, ui_getVMValueAsString(0, G_VALUES, F_FORMATS, 999, data, 0, 0, 0, -1));
    EXPECT_EQ(-1, ui_getVMValueAsString(0, G_VALUES, F_FORMATS, V_INT, nullptr, 0, 0, 0, -1));
    EXPECT_EQ('x', data[0]);
    EXPECT_EQ('x', data[UI_VALUE_TEXT_SIZE - 1]);
}

TEST_F(ValueTextTest, LanguageTexts) {
    char data[8];
    ASSERT_EQ(0, ui_getLDString(kEnglish, 1, data, sizeof data));
    EXPECT_STREQ("AM", data);
    // An unknown text id, a null buffer and a negative size are each refused.
    EXPECT_EQ(-1, ui_getLDString(kEnglish, 60000, data, sizeof data));
    EXPECT_EQ(-1, ui_getLDString(kEnglish, 1, nullptr, sizeof data));
    EXPECT_EQ(-1, ui_getLDString(kEnglish, 1, data, -1));
}

// ---------------------------------------------------------------------------
// Stepping
// ---------------------------------------------------------------------------

TEST(ValueStep, RangesOfTheTypes) {
    uint8_t usint = 255;
    const uint8_t one = 1;
    // A step that would leave the type's range is refused, not clamped: 255 + 1 and -127 - 2 both
    // keep the old value.
    EXPECT_EQ(-1, modifyVMValue(&usint, VMT_USINT, nullptr, 1, &one));
    EXPECT_EQ(255, usint);
    int8_t sint = -127;
    const int8_t two = 2;
    EXPECT_EQ(-1, modifyVMValue(&sint, VMT_SINT, nullptr, -1, &two));
    EXPECT_EQ(-127, sint);
    EXPECT_EQ(0, modifyVMValue(&sint, VMT_SINT, nullptr, 1, &two));
    EXPECT_EQ(-125, sint);
    uint8_t flag = 0;
    // A flag toggles whatever the direction, and any nonzero value counts as set, so 7 becomes 0.
    EXPECT_EQ(0, modifyVMValue(&flag, VMT_BOOL, nullptr, -1, &one));
    EXPECT_EQ(1, flag);
    flag = 7;
    EXPECT_EQ(0, modifyVMValue(&flag, VMT_BOOL, nullptr, 1, &one));
    EXPECT_EQ(0, flag);
    // A string cannot be stepped, and neither can a value without a step size.
    EXPECT_EQ(-1, modifyVMValue(&flag, VMT_STRING, nullptr, 1, &one));
    EXPECT_EQ(-1, modifyVMValue(&flag, VMT_BYTE, nullptr, 1, nullptr));
}

// The value goes in as a choice number but comes back as a position among the mask's set bits:
// choice 5 of 0b101101 is position 3.
struct ListStepCase {
    uint8_t value;
    int direction;
    int result;
    uint8_t position;
};

TEST(ValueStep, ListChoicesOfTheMask) {
    const uint32_t mask = 0b101101; // choices 0, 2, 3, 5
    const uint8_t step = 1;
    // The ends differ: stepping up from the last choice succeeds and stays there, whereas stepping
    // down from 0 finds nothing below and fails.
    const ListStepCase cases[] = {
        {3, 1, 0, 3},                 // to 5
        {3, -1, 0, 1},                // to 2
        {5, 1, 0, 3},                 // stays 5
        {0, -1, -1, 0}, {1, 1, 0, 1}, // not allowed: to the nearest above, 2
        {4, -1, 0, 2},                // not allowed: to the nearest below, 3
    };
    for (const ListStepCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << int(c.value) << " by " << c.direction);
        uint8_t value = c.value;
        EXPECT_EQ(c.result, modifyVMValue(&value, VMT_LIST, &mask, c.direction, &step));
        // After a failure only the result is checked, so the position in that row is a filler.
        if (c.result == 0) {
            EXPECT_EQ(c.position, value);
        }
    }
    uint8_t value = 2;
    // Without a mask there are no choices to step through, so a list is refused.
    EXPECT_EQ(-1, modifyVMValue(&value, VMT_LIST, nullptr, 1, &step));
}

TEST(ValueStep, LimitsAndChoiceMasks) {
    uint32_t mask = 0b1011;
    const uint32_t maskStep = 4;
    const uint32_t tight = 0b1100;
    // With Max the value is itself a choice mask and the step a bit in it: 0b1011 gains bit 2 and
    // becomes 0b1111, although the limit 0b1100 lacks bits 0 and 1.
    EXPECT_EQ(0, modifyVMValueEx(&mask, VMT_LIST, nullptr, 1, &maskStep, Max, &tight));
    EXPECT_EQ(0b1111u, mask);
    int16_t value = 95;
    const int16_t ten = 10;
    const int16_t limit = 100;
    // Unlike the type's range, a given limit stops the step and still succeeds: 95 + 10 ends at
    // 100. When stepping down the same argument is the lower limit, so 105 - 10 ends at 100 as
    // well.
    EXPECT_EQ(0, modifyVMValueEx(&value, VMT_INT, nullptr, 1, &ten, 0, &limit));
    EXPECT_EQ(100, value);
    value = 105;
    const int16_t low = 100;
    EXPECT_EQ(0, modifyVMValueEx(&value, VMT_INT, nullptr, -1, &ten, 0, &low));
    EXPECT_EQ(100, value);
}

// ---------------------------------------------------------------------------
// The UI's write
// ---------------------------------------------------------------------------

void* g_lastSender = nullptr;
void recordSender(const tDAP*, uint8_t, void* sender) { g_lastSender = sender; }

TEST_F(ValueTextTest, WritesAreClampedToTheLimits) {
    ASSERT_GE(registerVarchangedCB(recordSender), 0);
    DataInfo i = info(V_SINT);
    const int8_t max = 100;
    const int8_t min = 0;
    // The info holds only pointers, so max and min must live until the last write.
    i.Max = &max;
    i.Min = &min;
    int8_t value = 120;
    // An out-of-range write succeeds with the nearest limit: 120 is stored as 100, and -5 as 0.
    EXPECT_EQ(0, ui_setVMValue(0, G_VALUES, F_FORMATS, V_SINT, &value, &i));
    EXPECT_EQ(100, get<int8_t>(V_SINT));
    value = -5;
    EXPECT_EQ(0, ui_setVMValue(0, G_VALUES, F_FORMATS, V_SINT, &value, &i));
    EXPECT_EQ(0, get<int8_t>(V_SINT));
    // The write names the current task as its sender, which the callback recorded from the latest
    // change.
    EXPECT_EQ(static_cast<void*>(posixOs_task_getCurrentTaskHandle()), g_lastSender);
    EXPECT_EQ(-1, ui_setVMValue(0, G_VALUES, F_FORMATS, V_SINT, nullptr, &i));
    EXPECT_EQ(-1, ui_setVMValue(0, G_VALUES, F_FORMATS, V_SINT, &value, nullptr));
}

TEST_F(ValueTextTest, ListWritesTakeThePositionAmongTheChoices) {
    DataInfo i = info(V_LIST);
    const uint32_t mask = 0b1011;
    // For a list, Min points to the mask of allowed choices. 0b1011 allows 0, 1 and 3, so position
    // 1 stores 1 and position 2 stores 3.
    i.Min = &mask;
    uint8_t position = 1;
    EXPECT_EQ(0, ui_setVMValue(0, G_VALUES, F_FORMATS, V_LIST, &position, &i));
    EXPECT_EQ(1, get<uint8_t>(V_LIST));
    position = 2;
    EXPECT_EQ(0, ui_setVMValue(0, G_VALUES, F_FORMATS, V_LIST, &position, &i));
    EXPECT_EQ(3, get<uint8_t>(V_LIST));
    position = 3;
    // Three choices have positions 0 to 2; position 3 is refused and the stored choice stays.
    EXPECT_EQ(-1, ui_setVMValue(0, G_VALUES, F_FORMATS, V_LIST, &position, &i));
    EXPECT_EQ(3, get<uint8_t>(V_LIST));
    const uint32_t none = 0;
    i.Min = &none;
    position = 0;
    // An empty mask has no position at all, so even 0 is refused.
    EXPECT_EQ(-1, ui_setVMValue(0, G_VALUES, F_FORMATS, V_LIST, &position, &i));
}

TEST_F(ValueTextTest, UpdateStepsWithinTheVariablesChoices) {
    set<uint8_t>(V_LIST, 1);
    // Stepping a list yields a position and the UI's write takes one, so together they move the
    // stored choice from 1 to 2.
    EXPECT_EQ(0, updateVMValue(0, G_VALUES, F_FORMATS, V_LIST, 1));
    EXPECT_EQ(2, get<uint8_t>(V_LIST));
    EXPECT_EQ(0, updateVMValue(0, G_VALUES, F_FORMATS, V_LIST, 1)); // the last choice stays
    EXPECT_EQ(2, get<uint8_t>(V_LIST));
    set<uint8_t>(V_USINT, 255);
    // The refused step at the end of the range is passed on as a failure, unlike the last list
    // choice above.
    EXPECT_EQ(-1, updateVMValue(0, G_VALUES, F_FORMATS, V_USINT, 1));
    EXPECT_EQ(-1, updateVMValue(0, G_VALUES, F_FORMATS, 999, 1));
}

} // namespace
