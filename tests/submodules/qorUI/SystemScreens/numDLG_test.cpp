// The keypad dialog, driven by scripted touches.
#include "KeypadScript.h"
#include "numDLG.h"
#include "showScreen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace keypad;

// Adds one call that plays touches and opens the keypad. shown() holds the display's texts: entry
// 0 is the text at opening, entry n the text after touch n.
class NumDialogTest : public KeypadTest {
  protected:
    // The touches are queued first, because CreateNumDialog returns only once the dialog has
    // ended. A script therefore needs a last touch that closes it, unless the opening is expected
    // to fail.
    int run(VariableType type, const void* min, const void* max, const void* step, char* result,
            uint8_t decimals, uint8_t mode, std::vector<Touch> touches) {
        play(std::move(touches));
        return CreateNumDialog("t", type, min, max, step, result, nullptr, decimals, mode);
    }
};

// The dialog takes "21.5" with a point and shows it with a comma, but answers with the raw half
// degrees: 21.5 * 2 = 43, padded to three digits.
TEST_F(NumDialogTest, HalfDegreesComeBackAsRawBytes) {
    const uint8_t min = 20, max = 60, step = 1;
    char result[25] = "21.5";
    EXPECT_EQ(0, run(VMT_WPTEMP, &min, &max, &step, result, 1, NUMDLG_NORMAL, {tap(ID_OK)}));
    EXPECT_STREQ("043", result);
    EXPECT_EQ("21,5", shown().front());
}

TEST_F(NumDialogTest, HiddenEntryShowsStarsAndIsWipedAfterwards) {
    const uint32_t min = 0, max = 99999999, step = 1;
    char result[50] = {};
    EXPECT_EQ(0, run(VMT_UDINT, &min, &max, &step, result, 0, NUMDLG_HIDDEN,
                     {digit(1), digit(2), digit(3), tap(ID_OK)}));
    EXPECT_STREQ("123", result);
    ASSERT_GE(shown().size(), 4u);
    EXPECT_EQ("***", shown()[3]);
    // The digits behind the stars are a secret of the caller, so the dialog's own copy must be
    // erased, once, when it ends.
    EXPECT_EQ(1, numDlg_testEntriesWiped());
}

// The second press leaves a blank in place of the minus instead of removing it. That blank is part
// of the returned text, so a caller must accept " 5".
TEST_F(NumDialogTest, SignKeyTogglesBetweenMinusAndBlank) {
    const int16_t min = -100, max = 100, step = 1;
    char result[25] = "5";
    EXPECT_EQ(0, run(VMT_INT, &min, &max, &step, result, 0, NUMDLG_NORMAL,
                     {tap(ID_SIGN), tap(ID_SIGN), tap(ID_OK)}));
    ASSERT_GE(shown().size(), 3u);
    EXPECT_EQ("-5", shown()[1]);
    EXPECT_EQ(" 5", shown()[2]);
    EXPECT_STREQ(" 5", result);
}

// Twenty digits are as many as the largest 64-bit value has. The 21st touch is still recorded in
// shown(), but its text has not grown.
TEST_F(NumDialogTest, LongEntriesStopAtTwentyDigits) {
    const uint64_t min = 0, max = UINT64_MAX, step = 1;
    char result[25] = {};
    std::vector<Touch> touches(21, digit(1));
    touches.push_back(tap(ID_CANCEL));
    EXPECT_EQ(-1, run(VMT_ULINT, &min, &max, &step, result, 0, NUMDLG_NORMAL, touches));
    EXPECT_EQ(20u, shown()[21].size());
    EXPECT_STREQ("", result) << "a cancel leaves the caller's text";
}

// A long hold empties the entry in one touch. The short press that follows finds nothing to delete
// and makes no click, which leaves two clicks for three touches.
TEST_F(NumDialogTest, HeldBackspaceClearsAndShortOneOnEmptyEntryIsSilent) {
    const int16_t min = 0, max = 1000, step = 1;
    char result[25] = "123";
    EXPECT_EQ(-1, run(VMT_INT, &min, &max, &step, result, 0, NUMDLG_NORMAL,
                      {{ID_BACKSPACE, kLongHold}, tap(ID_BACKSPACE), tap(ID_CANCEL)}));
    ASSERT_GE(shown().size(), 3u);
    EXPECT_EQ("", shown()[1]);
    EXPECT_EQ(2, clicks()) << "one for the clearing, one for the cancel";

    // Hidden, the held key clears the hidden digits too.
    const uint32_t none = 0, most = 99999999, one = 1;
    char code[50] = {};
    // If only the stars were cleared, the result would be "123".
    EXPECT_EQ(0, run(VMT_UDINT, &none, &most, &one, code, 0, NUMDLG_HIDDEN,
                     {digit(1), digit(2), {ID_BACKSPACE, kLongHold}, digit(3), tap(ID_OK)}));
    EXPECT_STREQ("3", code);
}

// A deleted window counts as a cancel. Both leave the caller's buffer alone, so it can be passed
// on to the second call.
TEST_F(NumDialogTest, CancelAndDeletionAnswerMinusOne) {
    const int16_t min = 0, max = 1000, step = 1;
    char result[25] = "7";
    EXPECT_EQ(-1, run(VMT_INT, &min, &max, &step, result, 0, NUMDLG_NORMAL, {tap(ID_CANCEL)}));
    EXPECT_EQ(-1,
              run(VMT_INT, &min, &max, &step, result, 0, NUMDLG_NORMAL, {tap(ID_DELETE_WINDOW)}));
    EXPECT_STREQ("7", result);
}

// The buffer holds 30 digits, more than the dialog's own entry can take. The first text shown has
// 24 of them; the rest is dropped at opening, not written past the end.
TEST_F(NumDialogTest, CallerTextIsCutToTheEntryBuffer) {
    const uint64_t min = 0, max = UINT64_MAX, step = 0;
    char result[40] = "123456789012345678901234567890";
    EXPECT_EQ(-1, run(VMT_ULINT, &min, &max, &step, result, 0, NUMDLG_NORMAL, {tap(ID_CANCEL)}));
    EXPECT_EQ(24u, shown().front().size());
}

// Takes away one requirement at a time: the step, the result buffer, the parent window, the
// layout. None of these calls has a touch to end a dialog, so each has to fail before it waits.
TEST_F(NumDialogTest, OpeningFailsWithoutLimitsLayoutOrResult) {
    const int16_t limit = 100;
    char result[25] = "5";
    EXPECT_EQ(-1, run(VMT_INT, &limit, &limit, nullptr, result, 0, NUMDLG_NORMAL, {}));
    EXPECT_EQ(0, WM_GetModal());
    EXPECT_EQ(-1, CreateNumDialog("t", VMT_INT, &limit, &limit, &limit, nullptr, nullptr, 0, 0));
    activeScreen = -1; // no parent window: the kit refuses the dialog
    EXPECT_EQ(-1, CreateNumDialog("t", VMT_INT, &limit, &limit, &limit, result, nullptr, 0, 0));
    EXPECT_EQ(0, WM_GetModal());
    // Restored before the last call, so that its failure comes from the missing layout and not
    // from the parent window.
    activeScreen = 0;
    m_app.dialogs.numDlgInfo = nullptr;
    EXPECT_EQ(-1, CreateNumDialog("t", VMT_INT, &limit, &limit, &limit, result, nullptr, 0, 0));
}

} // namespace
