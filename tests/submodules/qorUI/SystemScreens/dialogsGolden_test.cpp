// The shipped keypad and keyboard as the operator sees them: skin 0, the
// shipped layouts and English texts, each dialog over a screen, compared
// pixel for pixel with golden/keypad.png and golden/keyboard.png. The keys
// must be readable and the entry legible.
//
// GUIKIT_UPDATE_GOLDEN=1 rewrites the files instead of comparing (only on
// purpose, with the reason in the commit).

#include "DialogGolden.h"
#include "numDLG.h"
#include "txtDLG.h"

#include <gtest/gtest.h>

namespace {

TEST_F(DialogGolden, KeypadWithAnEntryOfTwoDecimals) {
    const int16_t min = -10000, max = 10000, step = 1;
    char entry[NUMDLG_TEXT_SIZE] = "12.3";
    shootThenCancel("keypad.png");
    EXPECT_EQ(-1, CreateNumDialog("Setpoint", VMT_INT, &min, &max, &step, entry, nullptr, 2,
                                  NUMDLG_NORMAL));
    EXPECT_EQ(kPassesBeforeShot, m_passes);
}

TEST_F(DialogGolden, EnglishKeyboard) {
    char text[TXTDLG_TEXT_SIZE] = "Service hotline";
    shootThenCancel("keyboard.png");
    EXPECT_EQ(-1, CreateTxtDialog("Contact info", 0, 0, text));
    EXPECT_EQ(kPassesBeforeShot, m_passes);
}

} // namespace
