// The shipped time, selection, location, help, event-overview and event
// dialogs as the operator sees them: skin 0, English, each over a screen,
// compared pixel for pixel with golden/dlg_*.png. Every key must be readable
// and nothing cut off.
//
// GUIKIT_UPDATE_GOLDEN=1 rewrites the files instead of comparing (only on
// purpose, with the reason in the commit).

#include "DialogGolden.h"
#include "GUITestPort.h"
#include "TEXT.h"
#include "eventDLG.h"
#include "eventOverviewDLG.h"
#include "helpDLG.h"
#include "selectionDLG.h"
#include "systemDialogs.h"
#include "timeDLG.h"
#include "vmInterface.h"
#include "vmlang.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// 2021-03-07 14:05:09 UTC.
constexpr uint32_t kFrozen = 1615125909;

// Puts the selection dialog back to its start state before each picture, on top of what the base
// fixture prepares, so that no test depends on what an earlier one left in it.
class SystemDialogGolden : public DialogGolden {
  protected:
    void SetUp() override {
        DialogGolden::SetUp();
        selectionDlg_testReset();
    }
    // Call this before the Create function: that call returns only after the dialog has gone, so a
    // picture requested afterwards would have no window to show.
    void shootThenClose(const char* name) { shootThenDelete(name); }
};

TEST_F(SystemDialogGolden, TimeOfDay) {
    const uint16_t min = 0, max = 1440;
    // Minutes since midnight, so 450 is 7 * 60 + 30 and the picture shows 07:30.
    char text[TIMEDLG_RESULT_SIZE] = "450";
    shootThenClose("dlg_time.png");
    // The window is deleted without OK, which the pickers answer with 1.
    EXPECT_EQ(1, CreateTimeDialog("Switching time", VMT_TEMTIME, &min, &max, text, nullptr));
}

TEST_F(SystemDialogGolden, Date) {
    // A day number: 44261 - 25568 = 18693 days after 1970-01-01, which is 2021-03-07, the date of
    // kFrozen.
    char text[TIMEDLG_RESULT_SIZE] = "44261";
    shootThenClose("dlg_date.png");
    EXPECT_EQ(1, CreateTimeDialog("Holiday start", VMT_WORD, nullptr, nullptr, text, nullptr));
}

TEST_F(SystemDialogGolden, DateAndTime) {
    char text[TIMEDLG_RESULT_SIZE] = {};
    std::snprintf(text, sizeof(text), "%u", kFrozen);
    shootThenClose("dlg_datetime.png");
    EXPECT_EQ(1, CreateTimeDialog("Set time", VMT_DT, nullptr, nullptr, text, nullptr));
}

// The selection tests pass 7 as the number of names, so a change to this array needs the same
// change in those calls.
const char* const kMonths[] = {"January", "February", "March", "April", "May", "June", "July"};

TEST_F(SystemDialogGolden, SelectionList) {
    int chosen = -1;
    shootThenClose("dlg_selection.png");
    EXPECT_EQ(1, openTextSelectionDialog(7, kMonths, &chosen, 2, "Month"));
}

TEST_F(SystemDialogGolden, SelectionWithText) {
    int chosen = -1;
    shootThenClose("dlg_selection_text.png");
    EXPECT_EQ(1, openTextSelectionDialogEx(7, kMonths, &chosen, 2, "Home value", 1, nullptr,
                                           "Shown on the home page"));
}

TEST_F(SystemDialogGolden, SelectionWithToggle) {
    int chosen = -1;
    // The variant with a toggle needs a byte for its state; the text-only variant above passes
    // null in its place.
    uint8_t toggle = 1;
    shootThenClose("dlg_selection_toggle.png");
    EXPECT_EQ(1, openTextSelectionDialogEx(7, kMonths, &chosen, 2, "Home value", 2, &toggle,
                                           "Automatic choice"));
}

// Texts "Berlin", "Hamburg" and "Germany" of the shipped texts.
const sGeoLocation kGermany[] = {{7422, 5252, 1340, 100}, {7423, 5355, 999, 100}};
// The 2 is the number of entries in kGermany and has to follow that array.
const sGeoArea kAreas[] = {{7417, 2, kGermany}};

TEST_F(SystemDialogGolden, LocationFromAPreset) {
    shootThenClose("dlg_geo.png");
    EXPECT_EQ(1, CreateGeoDialog("Location", nullptr, nullptr, nullptr, 1, kAreas, nullptr));
}

TEST_F(SystemDialogGolden, HelpWithScrollBar) {
    std::string text;
    for (int i = 1; i <= 16; ++i) {
        // One line break per pass gives 16 lines, above the 14 at which the shipped help layout
        // scrolls, so the scroll bar is in the picture.
        text += "Line " + std::to_string(i) + " of the Modbus screen's description.\n";
    }
    shootThenClose("dlg_help.png");
    EXPECT_EQ(0, CreateHelpDialog(text.c_str(), "Help: #name", "Modbus"));
}

tREPORT_ENTRY event(uint8_t category, uint16_t minute) {
    tREPORT_ENTRY e{};
    e.ErrorTyp = category;
    e.ErrorCode = category;
    e.Source = 0;
    e.FctGroup = 90;
    e.FctNumber = 0;
    // Minute of the day first, then the day number: {845, 44261} is 2021-03-07 14:05.
    e.Appearance = {minute, 44261};
    e.Disappear = {0xFFFF, 0xFFFF};
    return e;
}

TEST_F(SystemDialogGolden, OverviewOfFourEvents) {
    tREPORT_ENTRY history[VM_REPORT_ENTRIES];
    // The array is not initialised by its declaration. Filling it with ones first gives the
    // entries behind the written ones a fixed content.
    std::memset(history, 0xFF, sizeof(history));
    for (int i = 0; i < 5; ++i) {
        // Gives minutes 840, 833, 826, 819 and 812 (14:00 back to 13:32), newest first, with
        // categories 1, 2, 3, 1, 2.
        history[i] = event(static_cast<uint8_t>(1 + i % 3), static_cast<uint16_t>(840 - 7 * i));
    }
    // The dialog reads its events through the dap below, which carries the same four numbers as
    // this write.
    ASSERT_EQ(0, setVMValueSized(0, 0, 0, 29040, history, sizeof(history), nullptr));
    const tDAP dap = {0, 0, 0, 29040};
    shootThenClose("dlg_overview.png");
    EXPECT_EQ(0, CreateEventOverviewDialog(&dap));
}

TEST_F(SystemDialogGolden, EventOfCategoryTwo) {
    shootThenClose("dlg_event.png");
    EXPECT_EQ(0, CreateEventDialog(event(2, 845)));
}

// The Modbus screen's description is long enough in every language that its
// help scrolls: at least 14 lines in the shipped help layout.
TEST_F(SystemDialogGolden, ModbusHelpScrollsInEveryLanguage) {
    constexpr uint8_t kModbusScreen = 39;
    constexpr int kHelpText = 4997;
    for (uint8_t language = 0; language < 6; ++language) {
        SCOPED_TRACE(testing::Message() << "language " << int{language});
        ASSERT_EQ(0, lang_SetLang(language));
        int lines = 0;
        // The lines must be counted before the window is deleted, and the deletion lets the Create
        // call return. If no dialog opens, lines stays 0 and the check for 14 fails.
        GUITestPort_SetIdleHook([&lines] {
            const WM_HWIN dialog = WM_GetModal();
            if (dialog != 0) {
                lines = TEXT_GetNumLines(WM_GetDialogItem(dialog, kHelpText));
                WM_DeleteWindow(dialog);
            }
        });
        EXPECT_EQ(0, CreateScreenHelpDialog(kModbusScreen));
        EXPECT_GE(lines, 14);
    }
}

} // namespace
