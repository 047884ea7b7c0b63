// The shipped keypad and keyboard layouts against the tables they were
// drawn from: every control's kind, id and place, the look of the keys and
// the keyboard rows of the six languages.

#include "UIres/qorUIDef.h"
#include "UIres/skins/skinIds.h"
#include "buttonFactory.h"
#include "qorUIMain.h"
#include "systemscreens.h"
#include "vmlang.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

constexpr uint8_t kEnglish = 1;

// One expected control. Rows that give six values get the default flags, so just the hidden ones
// have to name theirs.
struct Row {
    int id;
    eWidgetType type;
    int x, y, w, h;
    int wFlags = 0x2; // shown; 0x10 hidden and disabled
};

// The controls of one variant by id; a duplicate id fails the test.
std::map<int, const sQorWidget*> byId(const sDialog* dialog, int variant) {
    std::map<int, const sQorWidget*> rows;
    for (int i = 0; i < dialog->numControls[variant]; i++) {
        const sQorWidget* widget = &dialog->dialogControls[variant][i];
        // emplace leaves the first widget in place and reports false for a repeated id, so the
        // failure names the id and the map stays usable.
        EXPECT_TRUE(rows.emplace(widget->ID, widget).second) << "id " << widget->ID;
    }
    return rows;
}

// Compares the first variant with the expected rows, whatever their order. Equal counts, unique
// ids and a match for each expected row together mean that the layout holds no extra control. A
// failed ASSERT leaves this helper but not the test that called it.
void expectRows(const sDialog* dialog, const std::vector<Row>& expected) {
    ASSERT_EQ(1, dialog->numDialogs);
    ASSERT_EQ(expected.size(), dialog->numControls[0]);
    const auto rows = byId(dialog, 0);
    for (const Row& row : expected) {
        // Adds the control's id to a failure message, which would otherwise show just two numbers.
        SCOPED_TRACE(row.id);
        auto found = rows.find(row.id);
        ASSERT_NE(rows.end(), found);
        const sQorWidget& w = *found->second;
        EXPECT_EQ(row.type, w.type);
        EXPECT_EQ(row.x, w.xPos);
        EXPECT_EQ(row.y, w.yPos);
        EXPECT_EQ(row.w, w.xSize);
        EXPECT_EQ(row.h, w.ySize);
        EXPECT_EQ(row.wFlags, w.wFlags);
    }
}

std::string englishText(uint16_t id) {
    const char* text = getLDString(0, id);
    // A std::string must not be built from a null pointer. The placeholder makes a missing text
    // show up as a plain mismatch.
    return text != nullptr ? text : "(null)";
}

// The data of a widget is read as button options here, so pass rows of type OBJ_BUTTON. A button
// without options gives a placeholder instead of a crash.
std::string buttonText(const sQorWidget& widget) {
    const auto* info = static_cast<const sButtonInfo*>(widget.data);
    return info != nullptr ? englishText(info->stringID) : "(no options)";
}

class ShippedDialogs : public ::testing::Test {
  protected:
    void SetUp() override {
        vmLang_testReset();
        // The expected texts below are English, so the language has to be set before a test looks
        // one up.
        ASSERT_EQ(0, lang_SetLang(kEnglish));
        m_saved = Application;
        Application = &uidef;
    }
    void TearDown() override {
        Application = m_saved;
        vmLang_testReset();
    }
    const sQorApp* m_saved = nullptr;
};

TEST_F(ShippedDialogs, LookupFindsEveryDialogByItsBase) {
    const sQorDialogs& d = uidef.dialogs;
    const struct {
        int base;
        const sDialog* dialog;
    } bases[] = {{DLG_BASE_NUM, d.numDlgInfo},
                 {DLG_BASE_TEXT, d.textDlgInfo},
                 {DLG_BASE_TIME, d.timeDlgInfo},
                 {DLG_BASE_SELECTION, d.selectionDlgInfo},
                 {DLG_BASE_EVENT_OVERVIEW, d.errorCollDlgInfo},
                 {DLG_BASE_EVENT, d.eventDlgInfo},
                 {DLG_BASE_GEO, d.geoDlgInfo},
                 {DLG_BASE_HELP, d.helpDlgInfo}};
    for (const auto& b : bases) {
        SCOPED_TRACE(b.base);
        // Checked on its own, because a missing dialog and a failed lookup would both be null and
        // compare equal.
        EXPECT_NE(nullptr, b.dialog);
        EXPECT_EQ(b.dialog, getDialogData(b.base));
    }
    // An id just past a base finds nothing: the lookup wants the exact base, not an id from the
    // dialog's range.
    EXPECT_EQ(nullptr, getDialogData(DLG_BASE_NUM + 1));
}

TEST_F(ShippedDialogs, KeypadHoldsItsTwentyControlsInPlace) {
    const sDialog* keypad = uidef.dialogs.numDlgInfo;
    ASSERT_NE(nullptr, keypad);
    EXPECT_EQ(75, keypad->rect.x0);
    EXPECT_EQ(10, keypad->rect.y0);
    EXPECT_EQ(375, keypad->rect.x1);
    EXPECT_EQ(256, keypad->rect.y1);
    EXPECT_EQ(0, keypad->numData);
    // Eleven controls are listed and the loop below adds the digits 1 to 9, which makes twenty.
    // The control with 0x10 is the one expected hidden and disabled.
    std::vector<Row> rows = {
        {4160, OBJ_BMP, 1, 0, 375, 256},           {4114, OBJ_BUTTON, 328, 1, 44, 41},
        {4117, OBJ_BUTTON, 0, 10, 105, 60},        {4161, OBJ_BMP, 12, 80, 90, 40},
        {4116, OBJ_BUTTON, 310, 178, 60, 60},      {4109, OBJ_BUTTON, 70, 180, 55, 55},
        {4110, OBJ_TEXT, 25, 88, 64, 25},          {4107, OBJ_BUTTON, 130, 180, 55, 55},
        {4097, OBJ_BUTTON, 190, 180, 55, 55},      {4108, OBJ_BUTTON, 250, 180, 55, 55},
        {4115, OBJ_BUTTON, 320, 60, 44, 41, 0x10},
    };
    for (int n = 1; n <= 9; n++) {
        // Ids follow the digits from 4097 for 0. Digit 9 has column 2 and row 2, so it is 4106 at
        // x 250, y 125.
        rows.push_back(
            {4097 + n, OBJ_BUTTON, 130 + 60 * ((n - 1) % 3), 15 + 55 * ((n - 1) / 3), 55, 55});
    }
    expectRows(keypad, rows);

    // The looks are checked by id after the places. at() throws for an id that is not in the
    // layout, which ends the test there.
    const auto controls = byId(keypad, 0);
    EXPECT_EQ(BM_KEYPAD, controls.at(4160)->bitmap);
    EXPECT_EQ(BM_ENTRY_FRAME, controls.at(4161)->bitmap);
    EXPECT_EQ(BM_OK, controls.at(4116)->bitmap);
    EXPECT_EQ(BM_CLOSE, controls.at(4114)->bitmap);
    EXPECT_EQ(BM_HELP, controls.at(4115)->bitmap);
    EXPECT_EQ(BM_BACK, controls.at(4109)->bitmap);
    EXPECT_EQ(FNT_LATO_18, controls.at(4117)->FontID);
    EXPECT_EQ(FNT_LATO_18, controls.at(4110)->FontID);
    // Digits and the decimal mark: large text on the key type, texts "0".."9", ".".
    for (int n = 0; n <= 10; n++) {
        SCOPED_TRACE(n);
        // Ids 4097 to 4106 are the digits 0 to 9, and 4107, reached with n at 10, is the decimal
        // mark.
        const sQorWidget& key = *controls.at(4097 + n);
        EXPECT_EQ(FNT_LATO_24, key.FontID);
        EXPECT_EQ(FNTC_TEXT, key.FontColorID);
        EXPECT_EQ(BTN_MENU, static_cast<const sButtonInfo*>(key.data)->buttonType);
        EXPECT_EQ(n < 10 ? std::to_string(n) : ".", buttonText(key));
    }
    EXPECT_EQ(20, static_cast<const sButtonInfo*>(controls.at(4117)->data)->textOffsetX);
    EXPECT_EQ(BTN_KEY, static_cast<const sButtonInfo*>(controls.at(4114)->data)->buttonType);
}

TEST_F(ShippedDialogs, KeyboardHoldsItsThirtyThreeControlsInPlace) {
    const sDialog* keyboard = uidef.dialogs.textDlgInfo;
    ASSERT_NE(nullptr, keyboard);
    EXPECT_EQ(0, keyboard->rect.x0);
    EXPECT_EQ(0, keyboard->rect.y0);
    EXPECT_EQ(480, keyboard->rect.x1);
    EXPECT_EQ(272, keyboard->rect.y1);
    // Seven controls with places of their own. The key rows below add 26, which makes the
    // thirty-three.
    std::vector<Row> rows = {
        {4232, OBJ_BUTTON, 0, 0, 480, 35},    {4229, OBJ_BUTTON, 443, 1, 37, 38},
        {4231, OBJ_BUTTON, 394, 211, 68, 60}, {4225, OBJ_TEXT, 65, 35, 350, 35},
        {4226, OBJ_BUTTON, 29, 219, 60, 48},  {4228, OBJ_BUTTON, 401, 160, 61, 45},
        {4239, OBJ_BUTTON, 99, 218, 289, 52},
    };
    // Each row has its own left edge and a pitch of 46, one pixel more than a key is wide. The
    // tenth key of the first row starts at 11 + 46 * 9 = 425 and ends at 470, within the 480 of
    // the dialog.
    const struct { int y, x0, count; } keyRows[] = {{70, 11, 10}, {115, 33, 9}, {160, 79, 7}};
    int id = 4240;
    for (const auto& r : keyRows) {
        for (int k = 0; k < r.count; k++) {
            rows.push_back({id++, OBJ_BUTTON, r.x0 + 46 * k, r.y, 45, 45});
        }
    }
    // One past the last key: 4240 plus 26 keys. It guards the table above, since a wrong count in
    // a row would shift the ids of the rows after it.
    EXPECT_EQ(4266, id);
    expectRows(keyboard, rows);

    const auto controls = byId(keyboard, 0);
    EXPECT_EQ(0u, controls.count(4227)); // no layout-switch key
    EXPECT_EQ("DEL", buttonText(*controls.at(4226)));
    EXPECT_EQ("1 2 3", buttonText(*controls.at(4228)));
    EXPECT_EQ("Space", buttonText(*controls.at(4239)));
    EXPECT_EQ(BM_OK, controls.at(4231)->bitmap);
    EXPECT_EQ(BM_CLOSE, controls.at(4229)->bitmap);
    EXPECT_EQ(FNT_LATO_24, controls.at(4232)->FontID);
    EXPECT_EQ(FNT_LATO_18, controls.at(4225)->FontID);
}

// All six languages have the same two groups with one layout each. Those at index 0 and 1 fill
// them with 26 characters, one for each of the 26 character keys, and the others have zero keys.
TEST_F(ShippedDialogs, KeyboardRowsGiveKeysToGermanAndEnglishOnly) {
    const sDialog* keyboard = uidef.dialogs.textDlgInfo;
    ASSERT_NE(nullptr, keyboard);
    ASSERT_EQ(6, keyboard->numData);
    const auto* configs = static_cast<const sTxtDlgConfig*>(keyboard->data);
    const std::string letters = "qwertzuiopasdfghjklyxcvbnm";
    const std::string symbols = "1234567890#%&*-+/()!\"':;.?";
    const char* faces[] = {"ABC", "123"};
    for (uint8_t language = 0; language < 6; language++) {
        // Cast to int, because a uint8_t would be printed as a character.
        SCOPED_TRACE(static_cast<int>(language));
        const sTxtDlgConfig& config = configs[language];
        // The position in the table has to equal the language id.
        EXPECT_EQ(language, config.languageId);
        ASSERT_EQ(2, config.numLayoutGroups);
        const bool keyed = language < 2;
        for (int g = 0; g < 2; g++) {
            SCOPED_TRACE(g);
            const sTxtLayoutGroup& group = config.layoutGroups[g];
            EXPECT_EQ(faces[g], englishText(group.stringID));
            ASSERT_EQ(1, group.numLayouts);
            const sTxtLayout& layout = group.layouts[0];
            EXPECT_EQ(0, layout.flags);
            EXPECT_EQ("!?012", englishText(layout.stringID));
            // Group 0 holds the letters and group 1 the digits and signs. Without keys the
            // expected string is empty, so the length check asks for numKeys 0.
            const std::string keys = keyed ? (g == 0 ? letters : symbols) : "";
            EXPECT_EQ(keys.size(), layout.numKeys);
            // Built from pointer and length, so the comparison covers exactly numKeys characters
            // and does not depend on a terminator.
            EXPECT_EQ(keys, std::string(layout.keys, layout.numKeys));
        }
    }
}

// The skin's own button text is transparent: a key that shows a text (its
// own, or one the dialog puts there, as on titles and value displays) must
// name its text colour, or the operator sees an empty key. Icon keys carry a
// bitmap instead.
TEST_F(ShippedDialogs, EveryTextKeyOfTheSystemDialogsNamesItsColour) {
    const sQorDialogs& d = uidef.dialogs;
    const sDialog* const dialogs[] = {d.numDlgInfo,       d.textDlgInfo,      d.timeDlgInfo,
                                      d.selectionDlgInfo, d.errorCollDlgInfo, d.eventDlgInfo,
                                      d.geoDlgInfo,       d.helpDlgInfo};
    for (const sDialog* dialog : dialogs) {
        // A missing dialog ends the test here, before its variants are read.
        ASSERT_NE(nullptr, dialog);
        // Goes through all variants, while the place checks above look at the first one alone.
        for (int variant = 0; variant < dialog->numDialogs; variant++) {
            for (int i = 0; i < dialog->numControls[variant]; i++) {
                const sQorWidget& w = dialog->dialogControls[variant][i];
                // Bitmap 0 means that the key has no icon and relies on text. Hidden keys are
                // checked too, and so are keys whose own text is empty, because the dialog may
                // fill them later.
                if (w.type == OBJ_BUTTON && w.bitmap == 0) {
                    // Colour 0 counts as none named. The message gives id, text and variant, since
                    // the same id can occur in several variants.
                    EXPECT_NE(0, w.FontColorID)
                        << "key " << w.ID << " (" << buttonText(w) << ") of variant " << variant;
                }
            }
        }
    }
}

} // namespace
