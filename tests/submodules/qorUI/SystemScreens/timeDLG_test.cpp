// The date and time picker: field logic on plain values, the window driven
// by scripted touches.
#include "../Actions/RunValueAction.h"
#include "DialogScript.h"
#include "UIres/qorUIDef.h"
#include "LISTBOX.h"
#include "selectionDLG.h"
#include "timeDLG.h"
#include "vmListFactory.h"
#include "timeconversion.h"
#include "vmlang.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// 2021-03-07 00:00:00 and the day number of that day.
constexpr uint32_t k20210307 = 1615075200;
// Seconds in one day. Added to TIMEDLG_FIRST it gives 24:00, the end of the first day.
constexpr uint32_t kDay = 86400;

// Seconds of a date and time (years 2000..2049).
uint32_t at(int year, int month, int day, int hour = 0, int minute = 0) {
    // Zeroing the struct leaves the seconds at 0, so every result falls on a full minute.
    ST_CLOCK c{};
    // The year is kept as its distance from 2000 in one byte, so 2021 becomes 21 and a year before
    // 2000 would wrap.
    c.yea = static_cast<uint8_t>(year - 2000);
    c.mon = static_cast<uint8_t>(month);
    c.day = static_cast<uint8_t>(day);
    c.hou = static_cast<uint8_t>(hour);
    c.min = static_cast<uint8_t>(minute);
    return toUnixTimeStamp(&c);
}

// Writes the edited time back as the text of its type. The buffer starts zeroed, so even a failed
// call leaves a terminated string to compare.
std::string format(const sTimeEdit& e) {
    char text[TIMEDLG_RESULT_SIZE] = {};
    EXPECT_EQ(0, timeDlgFormat(&e, text, sizeof(text)));
    return text;
}

// One round trip: text is read by timeDlgStart, expected is the time it holds then, and back is
// what timeDlgFormat makes of it. For input outside the limits back differs from text, because the
// clamped time is written.
struct StartCase {
    VariableType type;
    const char* text;
    uint32_t expected; // Unix seconds after the start
    const char* back;  // the text written back unchanged
};

// Each type counts in its own unit: minutes for VMT_TEMTIME, quarter hours for VMT_WPTIME, seconds
// for VMT_TOD, days for VMT_WORD and Unix seconds for VMT_DATE and VMT_DT. Times of day are laid
// on the day of TIMEDLG_FIRST, so "30" as quarter hours becomes TIMEDLG_FIRST + 27000, or 07:30.
// Text that is no number ends at the lower limit.
TEST(TimeFields, TextsOfEveryTypeReadAndWriteBack) {
    const StartCase cases[] = {
        {VMT_TEMTIME, "1440", TIMEDLG_FIRST + kDay, "1440"},
        {VMT_WPTIME, "30", TIMEDLG_FIRST + 30 * 900, "30"},
        {VMT_TOD, "27000", TIMEDLG_FIRST + 27000, "27000"},
        {VMT_WORD, "44261", k20210307, "44261"},
        {VMT_DATE, "1615075200", k20210307, "1615075200"},
        {VMT_DT, "abc", TIMEDLG_FIRST, "946684800"},
        // Inputs that wrapped in 32 bits before the clamp.
        {VMT_DT, "99999999999", TIMEDLG_LAST, "2524607999"},
        {VMT_TOD, "4294967295", TIMEDLG_FIRST + kDay, "86400"},
        {VMT_WORD, "99999999999999999999999", TIMEDLG_LAST, "54787"},
    };
    const uint32_t todMax = 86400;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Only VMT_TOD gets an explicit maximum here, so 4294967295 is cut to 86400. The other
        // types run with null limits and fall back to the range of their own type.
        const void* max = c.type == VMT_TOD ? &todMax : nullptr;
        const sTimeEdit e = timeDlgStart(c.type, c.text, nullptr, max);
        EXPECT_EQ(c.expected, e.resultTime);
        EXPECT_EQ(c.back, format(e));
    }
}

TEST(TimeFields, VariantsFollowTheType) {
    EXPECT_EQ(TIMEDLG_VARIANT_TIME, timeDlgVariant(VMT_TEMTIME));
    EXPECT_EQ(TIMEDLG_VARIANT_DATE, timeDlgVariant(VMT_WORD));
    EXPECT_EQ(TIMEDLG_VARIANT_DATETIME, timeDlgVariant(VMT_DT));
    // A type without a time has no variant. CreateTimeDialog answers -1 for the same type in the
    // window tests.
    EXPECT_EQ(-1, timeDlgVariant(VMT_STRING));
}

TEST(TimeFields, EndOfDayShowsHour24AndBlocksTheUpKeys) {
    // The limits are passed as untyped pointers, so their width has to fit the variable type: 16
    // bits for VMT_TEMTIME, 8 bits for VMT_WPTIME and 32 bits for the Unix times.
    const uint16_t min = 0, max = 1440;
    sTimeEdit e = timeDlgStart(VMT_TEMTIME, "1440", &min, &max);
    // 1440 minutes is midnight of the next day, whose plain hour would be 0. The field shows 24 to
    // keep the end of the day apart from its start.
    EXPECT_EQ(24, timeDlgFieldValue(&e, TF_HOU));
    EXPECT_EQ(0, timeDlgFieldValue(&e, TF_MIN));
    EXPECT_FALSE(timeDlgKeyEnabled(&e, TF_MIN, +1));
    EXPECT_FALSE(timeDlgKeyEnabled(&e, TF_HOU, +1));
    EXPECT_TRUE(timeDlgKeyEnabled(&e, TF_MIN, -1));
    // Stepping past the limit is harmless even when the disabled key is bypassed: the value stays
    // at 1440.
    timeDlgStep(&e, TF_MIN, +1);
    EXPECT_EQ("1440", format(e));
    e = timeDlgStart(VMT_TEMTIME, "450", &min, &max);
    timeDlgStep(&e, TF_MIN, +1);
    EXPECT_EQ("451", format(e));
}

TEST(TimeFields, QuarterHoursStepAndRoundByFifteenMinutes) {
    // 96 quarter hours are 24 hours. The start value 30 is 07:30, and one step of the minute field
    // makes it 31, which is 07:45.
    const uint8_t min = 0, max = 96;
    sTimeEdit e = timeDlgStart(VMT_WPTIME, "30", &min, &max);
    timeDlgStep(&e, TF_MIN, +1);
    EXPECT_EQ("31", format(e));
    // A typed minute is rounded down to its quarter: 44 becomes 30, not 45.
    timeDlgSet(&e, TF_MIN, 44);
    EXPECT_EQ(30, timeDlgFieldValue(&e, TF_MIN));
}

struct StepCase {
    uint32_t start;
    eTimeField field;
    int diff;
    uint32_t expected;
};

// A month or year step keeps the day if the target month has it and otherwise takes that month's
// last day: 31 March goes back to 28 February in 2021 and to the 29th in 2024. Going up from
// December carries into the next year. The last row would reach 2050-01-01 00:00 and is held at
// TIMEDLG_LAST, one second earlier.
TEST(TimeFields, MonthsAndYearsWrapAndClampTheDay) {
    const StepCase cases[] = {
        {at(2021, 3, 31, 10, 5), TF_MON, -1, at(2021, 2, 28, 10, 5)},
        {at(2024, 3, 31), TF_MON, -1, at(2024, 2, 29)},
        {at(2030, 12, 15), TF_MON, +1, at(2031, 1, 15)},
        {at(2000, 1, 1), TF_MON, -1, at(2000, 1, 1)}, // at the limit: nothing
        {at(2001, 6, 1), TF_YEA, -1, at(2000, 6, 1)},
        {at(2024, 2, 29), TF_YEA, +1, at(2025, 2, 28)},
        {at(2049, 12, 31, 23), TF_HOU, +1, TIMEDLG_LAST},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        // The state is filled directly as value, minimum, maximum and type, so the steps are
        // tested without the parsing and clamping of timeDlgStart.
        sTimeEdit e{c.start, TIMEDLG_FIRST, TIMEDLG_LAST, VMT_DT};
        timeDlgStep(&e, c.field, c.diff);
        EXPECT_EQ(c.expected, e.resultTime);
    }
}

TEST(TimeFields, DownKeysStopAtTheLowerLimit) {
    const uint32_t min = TIMEDLG_FIRST, max = TIMEDLG_LAST;
    sTimeEdit e = timeDlgStart(VMT_DATE, "978307200", &min, &max); // 2001-01-01
    EXPECT_TRUE(timeDlgKeyEnabled(&e, TF_YEA, -1));
    timeDlgStep(&e, TF_YEA, -1);
    // The year field counts from 2000, so 0 is the year 2000 and the value now stands exactly on
    // the lower limit.
    EXPECT_EQ(0, timeDlgFieldValue(&e, TF_YEA));
    // With the value on the limit, a step down in whichever field would leave the range, so this
    // holds for the hour and minute too, although the type is a date.
    for (int f = 0; f < TF_NUM; ++f) {
        EXPECT_FALSE(timeDlgKeyEnabled(&e, static_cast<eTimeField>(f), -1)) << f;
    }
    EXPECT_TRUE(timeDlgKeyEnabled(&e, TF_YEA, +1));
}

TEST(TimeFields, MinAboveMaxIsTakenAsMin) {
    const uint32_t min = at(2030, 1, 1), max = at(2020, 1, 1);
    // "0" is 1970 and lies below both limits. It is raised to the minimum, and since the maximum
    // is raised to it as well, 2030-01-01 is the only time left.
    sTimeEdit e = timeDlgStart(VMT_DT, "0", &min, &max);
    EXPECT_EQ(min, e.min);
    EXPECT_EQ(min, e.max);
    EXPECT_EQ(min, e.resultTime);
    for (int f = 0; f < TF_NUM; ++f) {
        const auto field = static_cast<eTimeField>(f);
        EXPECT_FALSE(timeDlgKeyEnabled(&e, field, +1));
        EXPECT_FALSE(timeDlgKeyEnabled(&e, field, -1));
        // The step is made although its key is disabled, to show that the range itself holds the
        // value.
        timeDlgStep(&e, field, +1);
        EXPECT_EQ(min, e.resultTime);
    }
}

// ---------------------------------------------------------------------------
// The window
// ---------------------------------------------------------------------------

using dlgscript::DialogTest;
using dlgscript::row;
using dlgscript::Step;

// Each field takes three ids in a row: the display, its up key at +1 and its down key at +2. For
// the hour these are 4371, 4372 and 4373. addField and the key count in the last test rely on this
// spacing.
enum : int32_t {
    ID_BACK = 4353,
    ID_HELP = 4354,
    ID_OK = 4355,
    ID_TITLE = 4356,
    ID_MIN = 4368,
    ID_MIN_UP = 4369,
    ID_HOU = 4371,
    ID_HOU_UP = 4372,
    ID_DAY = 4374,
    ID_MON = 4377,
    ID_YEA = 4380,
    ID_YEA_DOWN = 4382,
};

const sTimeDlgConfig kConfig = {0, 0, 0, 0, 0};
constexpr int32_t kHiddenDisabled = 0x10; // the kit's create flags: not shown, disabled
// The selection dialog's controls the month choice uses.
enum : int32_t { ID_SEL_OK = 4483, ID_SEL_NEXT = 4497, ID_SEL_LIST = 4498 };
const uint16_t kNoUnnamedText = 0;
// The list widget keeps only a pointer to these options, so they live at file scope and outlast
// every dialog.
const sListOptions kMonthList = {5, LIST_VOID, 1, ID_SEL_NEXT, 0, &kNoUnnamedText};

// A field's display with its up key above and its down key below.
void addField(std::vector<sQorWidget>& rows, int x, int32_t display) {
    // The rows are 50 high and 55 apart, which leaves a gap of 5, so a tap on one key cannot land
    // on its neighbour.
    rows.push_back(row(OBJ_BUTTON, x, 40, 60, 50, display + 1));
    rows.push_back(row(OBJ_BUTTON, x, 95, 60, 50, display));
    rows.push_back(row(OBJ_BUTTON, x, 150, 60, 50, display + 2));
}

// Builds a small time layout and a selection layout by hand and hooks them into the application.
// The tests queue touches with script and then call CreateTimeDialog, which works through them
// while it is open. The script therefore has to be set first, and the variables its steps capture
// must live until the call returns.
class TimeDialogTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        timeDlg_testReset();
        vmLang_installHooks();
        vmLang_testReset();
        // The language is chosen after the reset, which would otherwise undo the choice.
        ASSERT_EQ(0, lang_SetLang(1)); // English
        // The month names of the fixture's texts.
        const uint16_t longNames[12] = {15, 16, 17, 18, 7, 19, 20, 21, 22, 23, 24, 25};
        // The short names use the texts 3 to 14 in order, the long ones the table above. May has
        // text 7 in both, as its short and long names are the same.
        for (uint16_t m = 0; m < 12; ++m) {
            m_app.config.shortMonthNameStrIds[m] = static_cast<uint16_t>(3 + m);
            m_app.config.longMonthNameStrIds[m] = longNames[m];
        }
        // The help key is created hidden and disabled, as the shipped layout has it.
        sQorWidget help = row(OBJ_BUTTON, 400, 0, 40, 35, ID_HELP);
        // With the key hidden at creation, the help test can only see it if the dialog itself
        // shows and enables it.
        help.wFlags = kHiddenDisabled;
        const std::vector<sQorWidget> frame = {row(OBJ_BUTTON, 0, 0, 400, 35, ID_TITLE), help,
                                               row(OBJ_BUTTON, 440, 0, 40, 35, ID_BACK),
                                               row(OBJ_BUTTON, 400, 210, 70, 55, ID_OK)};
        std::vector<sQorWidget> time = frame, date = frame, both = frame;
        addField(time, 100, ID_HOU);
        addField(time, 200, ID_MIN);
        addField(date, 50, ID_DAY);
        addField(date, 150, ID_MON);
        addField(date, 250, ID_YEA);
        int x = 10;
        for (int32_t id : {ID_DAY, ID_MON, ID_YEA, ID_HOU, ID_MIN}) {
            addField(both, x, id);
            // Five fields have to fit side by side here, so they stand 70 apart, just wider than
            // the 60 of a key.
            x += 70;
        }
        // The order is part of the contract, as the type selects a variant by position: time,
        // date, then both. The refusal test drops the last one to make VMT_DT fail.
        m_layout.variants = {time, date, both};
        m_layout.build({0, 0, 480, 272}, 1, &kConfig);
        // The application holds pointers into the two layout members, so these must exist as long
        // as a dialog can open.
        m_app.dialogs.timeDlgInfo = &m_layout.dialog;
        // The month choice: a selection list with its arrows and OK.
        sQorWidget list = row(OBJ_LIST, 10, 45, 300, 150, ID_SEL_LIST);
        list.data = &kMonthList;
        m_selection.variants = {{row(OBJ_BUTTON, 300, 200, 70, 50, ID_SEL_OK),
                                 row(OBJ_BUTTON, 310, 45, 60, 60, ID_SEL_NEXT), list}};
        m_selection.build({75, 10, 375, 256}, 0, nullptr);
        m_app.dialogs.selectionDlgInfo = &m_selection.dialog;
        selectionDlg_testReset();
    }
    void TearDown() override {
        vmLang_testReset();
        DialogTest::TearDown();
    }

    // Each layout owns the widget rows and the dialog record built from them; after a change to
    // the variants, build has to run again.
    dlgscript::Layout m_layout;
    dlgscript::Layout m_selection;
};

TEST_F(TimeDialogTest, MonthIsChosenFromTheAllowedLongNames) {
    // Limits 2021-02-10 .. 2021-11-20: February to November are offered.
    const uint32_t min = at(2021, 2, 10), max = at(2021, 11, 20);
    char result[TIMEDLG_RESULT_SIZE] = {};
    std::snprintf(result, sizeof(result), "%u", at(2021, 3, 31));
    unsigned offered = 0;
    int shown = -1;
    std::string first;
    // After the tap on the month the selection list is the open dialog, so the next steps get its
    // window, not the picker's. The first OK closes the list and the second one the picker.
    script({dlgscript::tap(ID_MON), dlgscript::at([&](WM_HWIN d) {
                const WM_HWIN list = WM_GetDialogItem(d, ID_SEL_LIST);
                offered = LISTBOX_GetNumItems(list);
                shown = LISTBOX_GetSel(list);
                char text[32] = {};
                LISTBOX_GetItemText(list, 0, text, sizeof(text));
                first = text;
            }),
            dlgscript::tap(ID_SEL_NEXT), dlgscript::tap(ID_SEL_OK), dlgscript::tap(ID_OK)});
    EXPECT_EQ(0, CreateTimeDialog("t", VMT_DATE, &min, &max, result, nullptr));
    // Position 0 is February because January is not offered, so a list position is not a month
    // number. March is at 1, the next key moves to April at 2, and 31 March becomes 30 April.
    EXPECT_EQ(10u, offered);
    EXPECT_EQ(1, shown) << "March, the second name offered";
    EXPECT_EQ("February", first);
    EXPECT_EQ(std::to_string(at(2021, 4, 30)), result) << "April keeps the day in the month";
}

// The dialogs fixture's generated time and selection layouts: the date and
// time variant steps its hour and picks its month.
TEST_F(TimeDialogTest, GeneratedLayoutStepsHoursAndPicksTheMonth) {
    // Replaces the handmade layouts for this test; the control ids are the same in both, so the
    // script helpers work unchanged.
    m_app.dialogs.timeDlgInfo = uidef.dialogs.timeDlgInfo;
    m_app.dialogs.selectionDlgInfo = uidef.dialogs.selectionDlgInfo;
    const uint32_t min = at(2000, 1, 1), max = at(2049, 12, 31);
    char result[TIMEDLG_RESULT_SIZE] = {};
    std::snprintf(result, sizeof(result), "%u", at(2021, 3, 7));
    std::string day, month;
    script({dlgscript::at([&](WM_HWIN d) {
                day = text(d, ID_DAY);
                month = text(d, ID_MON);
            }),
            dlgscript::tap(ID_HOU_UP), dlgscript::tap(ID_HOU_UP), dlgscript::tap(ID_MON),
            dlgscript::tap(ID_SEL_NEXT), dlgscript::tap(ID_SEL_OK), dlgscript::tap(ID_OK)});
    EXPECT_EQ(0, CreateTimeDialog("t", VMT_DT, &min, &max, result, nullptr));
    EXPECT_EQ("07", day);
    EXPECT_EQ("Mar", month);
    // Two steps of the hour from midnight add 2 * 3600 = 7200 seconds, and the month choice has to
    // keep that time of day and the 7th.
    EXPECT_EQ(std::to_string(at(2021, 4, 7) + 7200), result);
}

TEST_F(TimeDialogTest, OpensAtTheValueAndStepsWithinTheLimits) {
    const uint16_t min = 0, max = 1440;
    char result[TIMEDLG_RESULT_SIZE] = "1440";
    std::string hour, minute;
    // Both start as true, the opposite of what is expected, so the test fails if the script step
    // never runs.
    bool minuteUp = true, hourUp = true;
    script({dlgscript::at([&](WM_HWIN d) {
                hour = text(d, ID_HOU);
                minute = text(d, ID_MIN);
                minuteUp = enabled(d, ID_MIN_UP);
                hourUp = enabled(d, ID_HOU_UP);
            }),
            dlgscript::tap(ID_OK)});
    EXPECT_EQ(0, CreateTimeDialog("t", VMT_TEMTIME, &min, &max, result, nullptr));
    EXPECT_EQ("24", hour);
    EXPECT_EQ("00", minute);
    EXPECT_FALSE(minuteUp);
    EXPECT_FALSE(hourUp);
    EXPECT_STREQ("1440", result);

    // The text buffer is both input and output, so it gets a fresh start value before the dialog
    // opens again.
    std::strcpy(result, "450");
    script({dlgscript::tap(ID_MIN_UP), dlgscript::tap(ID_OK)});
    EXPECT_EQ(0, CreateTimeDialog("t", VMT_TEMTIME, &min, &max, result, nullptr));
    EXPECT_STREQ("451", result);
}

// An unused switching point has no time: the picker opens unset, and OK
// without a chosen time gives no time back; a stepped field is a choice.
TEST_F(TimeDialogTest, UnsetPointOpensEmptyAndStaysEmptyUnlessATimeIsChosen) {
    // The lower limit is where an unset time starts counting: one step of the minute goes from
    // nothing to 00:01, written as "1". Without a step the empty text comes back, which differs
    // from "0" for midnight.
    const uint16_t min = 0, max = 1440;
    const struct {
        const char* name;
        bool step;
        const char* result;
    } cases[] = {
        {"OK at once", false, ""},
        {"a minute chosen", true, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        char result[TIMEDLG_RESULT_SIZE] = "";
        std::string hour, minute;
        std::vector<Step> steps = {dlgscript::at([&](WM_HWIN d) {
            hour = text(d, ID_HOU);
            minute = text(d, ID_MIN);
        })};
        // The step comes after the fields are read, so both cases check the unset display before
        // anything is chosen.
        if (c.step) {
            steps.push_back(dlgscript::tap(ID_MIN_UP));
        }
        steps.push_back(dlgscript::tap(ID_OK));
        script(steps);
        EXPECT_EQ(0, CreateTimeDialog("t", VMT_TEMTIME, &min, &max, result, nullptr));
        EXPECT_EQ("--", hour);
        EXPECT_EQ("--", minute);
        EXPECT_STREQ(c.result, result);
    }
}

TEST_F(TimeDialogTest, DateShowsDayMonthNameAndYear) {
    char result[TIMEDLG_RESULT_SIZE] = "44261";
    std::string day, month, year;
    script({dlgscript::at([&](WM_HWIN d) {
                day = text(d, ID_DAY);
                month = text(d, ID_MON);
                year = text(d, ID_YEA);
            }),
            dlgscript::tap(ID_OK)});
    // No limits are given, so the type's own range applies. The display shows the short month
    // name, while the choice list offers the long ones.
    EXPECT_EQ(0, CreateTimeDialog("t", VMT_WORD, nullptr, nullptr, result, nullptr));
    EXPECT_EQ("07", day);
    EXPECT_EQ("Mar", month);
    EXPECT_EQ("2021", year);
    EXPECT_STREQ("44261", result);
}

TEST_F(TimeDialogTest, YearTypedOnTheKeypadWithinTheLimits) {
    char result[TIMEDLG_RESULT_SIZE] = "1615075200";
    std::string entry;
    // The keypad opens with the full year, 2021. Two backspaces leave 20, and the digits 3 and 0
    // make it 2030. The first OK closes the keypad and the second the picker; day and month stay
    // at 7 March.
    script({dlgscript::tap(ID_YEA),
            dlgscript::at([&](WM_HWIN d) { entry = text(d, keypad::ID_ENTRY); }),
            dlgscript::tap(keypad::ID_BACKSPACE), dlgscript::tap(keypad::ID_BACKSPACE),
            dlgscript::tap(keypad::ID_DIGIT_0 + 3), dlgscript::tap(keypad::ID_DIGIT_0),
            dlgscript::tap(keypad::ID_OK), dlgscript::tap(ID_OK)});
    EXPECT_EQ(0, CreateTimeDialog("t", VMT_DATE, nullptr, nullptr, result, nullptr));
    EXPECT_EQ("2021", entry);
    EXPECT_EQ(std::to_string(at(2030, 3, 7)), result);
}

const char* someHelp() { return "help"; }

// The "?" key shows, enabled, only when the caller has help to show.
TEST_F(TimeDialogTest, HelpKeyShowsOnlyWithHelp) {
    for (dialogHelpCb help : {static_cast<dialogHelpCb>(nullptr), &someHelp}) {
        SCOPED_TRACE(help != nullptr ? "with help" : "without help");
        char result[TIMEDLG_RESULT_SIZE] = "450";
        // Both flags start as the opposite of the expected answer, so a script that never looks at
        // the key cannot pass.
        bool shown = help == nullptr, enabled = help == nullptr;
        script({dlgscript::at([&](WM_HWIN d) {
                    const WM_HWIN key = WM_GetDialogItem(d, ID_HELP);
                    shown = key != 0 && WM_IsVisible(key) != 0;
                    enabled = key != 0 && WM_IsEnabled(key) != 0;
                }),
                dlgscript::tap(ID_BACK)});
        EXPECT_EQ(1, CreateTimeDialog("t", VMT_TEMTIME, nullptr, nullptr, result, help));
        EXPECT_EQ(help != nullptr, shown);
        EXPECT_EQ(help != nullptr, enabled);
    }
}

TEST_F(TimeDialogTest, BackAndDeletionAnswerOneAndKeepTheText) {
    char result[TIMEDLG_RESULT_SIZE] = "450";
    // The minute is changed before going back, to prove that the edit stays inside the dialog and
    // does not reach the caller's text.
    script({dlgscript::tap(ID_MIN_UP), dlgscript::tap(ID_BACK)});
    EXPECT_EQ(1, CreateTimeDialog("t", VMT_TEMTIME, nullptr, nullptr, result, nullptr));
    script({dlgscript::deleteWindow()});
    EXPECT_EQ(1, CreateTimeDialog("t", VMT_TEMTIME, nullptr, nullptr, result, nullptr));
    // Checked once for both calls: neither the back key nor the deleted window may have changed
    // the buffer.
    EXPECT_STREQ("450", result);
}

TEST_F(TimeDialogTest, RefusesOtherTypesMissingVariantsAndNoBuffer) {
    char result[TIMEDLG_RESULT_SIZE] = "1";
    EXPECT_EQ(-1, CreateTimeDialog("t", VMT_STRING, nullptr, nullptr, result, nullptr));
    EXPECT_EQ(-1, CreateTimeDialog("t", VMT_DT, nullptr, nullptr, nullptr, nullptr));
    // Removing the last variant leaves VMT_DT without a layout. The dialog record has to be built
    // again before the change counts.
    m_layout.variants.pop_back();
    m_layout.build({0, 0, 480, 272}, 1, &kConfig);
    EXPECT_EQ(-1, CreateTimeDialog("t", VMT_DT, nullptr, nullptr, result, nullptr));
    // A refused call must not leave a modal window behind, which would block the screens under it.
    EXPECT_EQ(0, WM_GetModal());
}

// The value-input action on time variables opens the picker on the value's
// own text and writes the result back; back writes nothing.
TEST_F(TimeDialogTest, ValueInputPicksTimesOfVariables) {
    const sQorWidget widget{};
    tDAP minutes = {0, 10, 1, 6}; // VMT_TEMTIME
    // The source points at the dap, whose four numbers are the ones the test uses to write and
    // read the variable directly.
    const sDataSourceInfo source = {0, 1, 65535, &minutes};
    ASSERT_EQ(0, setVMValueAsString(0, 10, 1, 6, "450", nullptr));
    std::string shown;
    script({dlgscript::at([&](WM_HWIN d) { shown = text(d, ID_HOU) + ":" + text(d, ID_MIN); }),
            dlgscript::tap(ID_MIN_UP), dlgscript::tap(ID_OK)});
    EXPECT_EQ(1, runValueAction(CA_INPUTVMVAL, &source, &widget));
    EXPECT_EQ("07:30", shown);
    // Two bytes, the size of a VMT_TEMTIME value.
    uint16_t value = 0;
    ASSERT_EQ(0, getVMValueSized(0, 10, 1, 6, &value, sizeof(value)));
    EXPECT_EQ(451, value);

    script({dlgscript::tap(ID_MIN_UP), dlgscript::tap(ID_BACK)});
    EXPECT_EQ(-1, runValueAction(CA_INPUTVMVAL, &source, &widget));
    ASSERT_EQ(0, getVMValueSized(0, 10, 1, 6, &value, sizeof(value)));
    // Still 451 from the first half and not 452: the step was made in the dialog, but back stopped
    // the write and the action answered -1.
    EXPECT_EQ(451, value);
}

// The dialogs fixture's VMT_DT whose Min (2030-01-01) lies above its Max
// (2020-01-01): the picker takes the Min as the Max, so it opens at the Min
// with every key disabled, and OK writes the Min.
TEST_F(TimeDialogTest, VariableWithMinAboveMaxLocksEveryKey) {
    m_app.dialogs.timeDlgInfo = uidef.dialogs.timeDlgInfo;
    const sQorWidget widget{};
    tDAP dap = {0, 40, 0, 16};
    const sDataSourceInfo source = {0, 1, 65535, &dap};
    // Starts at -1 so that a result of 0 proves the keys were counted. The step sets it to 0 and
    // adds one for each enabled key among the ten.
    int enabledKeys = -1;
    std::string year;
    script({dlgscript::at([&](WM_HWIN d) {
                enabledKeys = 0;
                for (int32_t display : {ID_MIN, ID_HOU, ID_DAY, ID_MON, ID_YEA}) {
                    enabledKeys +=
                        (enabled(d, display + 1) ? 1 : 0) + (enabled(d, display + 2) ? 1 : 0);
                }
                year = text(d, ID_YEA);
            }),
            dlgscript::tap(ID_OK)});
    const int answer = runValueAction(CA_INPUTVMVAL, &source, &widget);
    EXPECT_EQ(0, enabledKeys);
    EXPECT_EQ("2030", year);
    uint32_t value = 0;
    // The year alone would also fit a later day of 2030; reading the variable back confirms that
    // OK stored the minimum to the second.
    ASSERT_EQ(0, getVMValueSized(0, 40, 0, 16, &value, sizeof(value)));
    EXPECT_EQ(1, answer);
    EXPECT_EQ(at(2030, 1, 1), value);
}

} // namespace
