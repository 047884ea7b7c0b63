// The help dialog: scrolling a long text, titles from templates and the
// refusals of the screen, popup and variable help.
#include "DialogScript.h"
#include "SCROLLBAR.h"
#include "TEXT.h"
#include "UIres/qorUIDef.h"
#include "helpDLG.h"
#include "vmInterface.h"
#include "vmlang.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using dlgscript::DialogTest;
using dlgscript::row;

// The hand-made layout and the generated one both carry these control numbers, so view() and the
// scripted taps work on either.
enum : int32_t {
    ID_CLOSE = 4993,
    ID_TITLE = 4994,
    ID_UP = 4995,
    ID_DOWN = 4996,
    ID_TEXT = 4997,
};

// Fixture texts: "Mar" and "March".
constexpr uint16_t kShortMarch = 5;
constexpr uint16_t kLongMarch = 17;
// The labels of a variable's help are fixture texts too: "Jan" .. "Apr".
const sHelpDlgConfig kConfig = {kShortMarch, 0, kShortMarch, 3, 4, 5, 6};

// What a script step saw while the dialog was open. `up` and `down` start true, so a step that
// never ran fails the tests that expect a disabled key.
struct View {
    bool up = true;
    bool down = true;
    bool bar = false;
    WM_SCROLL_STATE state{};
    int textY = 0;
    std::string title;
};

// Runs the help dialog on a layout and a screen table that the fixture owns. m_app takes pointers
// to both, so they have to stay in place until the dialog has returned.
class HelpDialogTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        vmLang_installHooks();
        vmLang_testReset();
        ASSERT_EQ(0, lang_SetLang(1));
        layout(true);
        // Screen 1 has text 17 as its description. Screen 2 has text 0 in that place, which counts
        // as an empty description and makes its help refuse to open.
        m_screens[0] = {0, 1, kShortMarch, kLongMarch, 0, 0, nullptr, nullptr, nullptr};
        m_screens[1] = {0, 2, kShortMarch, 0, 0, 0, nullptr, nullptr, nullptr};
        m_app.screens = m_screens;
        m_app.numOfScreens = 2;
    }
    void TearDown() override {
        vmLang_testReset();
        DialogTest::TearDown();
    }
    // Builds the layout anew and puts it into m_app. With false the text control is left out,
    // which is how a test provokes the refusal to open.
    void layout(bool withText) {
        std::vector<sQorWidget> rows = {
            row(OBJ_BUTTON, 0, 0, 430, 40, ID_TITLE), row(OBJ_BUTTON, 440, 0, 40, 40, ID_CLOSE),
            row(OBJ_BUTTON, 20, 230, 60, 40, ID_UP), row(OBJ_BUTTON, 100, 230, 60, 40, ID_DOWN)};
        if (withText) {
            rows.push_back(row(OBJ_TEXT, 20, 46, 440, 180, ID_TEXT));
        }
        m_layout.variants = {rows};
        m_layout.build({0, 0, 480, 272}, 1, &kConfig);
        m_app.dialogs.helpDlgInfo = &m_layout.dialog;
    }
    // Has to run inside a script step, while the dialog's window still exists. textY is the
    // position of the text window itself: scrolling down moves that window up, so the value gets
    // smaller.
    static View view(WM_HWIN d) {
        View v;
        v.up = enabled(d, ID_UP);
        v.down = enabled(d, ID_DOWN);
        const WM_HWIN bar = WM_GetScrollbarV(d);
        v.bar = bar != 0;
        WM_GetScrollState(bar, &v.state);
        v.textY = WM_GetWindowOrgY(WM_GetDialogItem(d, ID_TEXT));
        v.title = text(d, ID_TITLE);
        return v;
    }

    dlgscript::Layout m_layout;
    sQorScreen m_screens[2]{};
};

// A window deleted from outside ends the call with 0, the same answer as the close key gives; -1
// stands for a help that did not open.
TEST_F(HelpDialogTest, DeletionEndsWithZero) {
    script({dlgscript::deleteWindow()});
    EXPECT_EQ(0, CreateHelpDialog("x", nullptr, nullptr));
}

TEST_F(HelpDialogTest, ScreenHelpTakesDescriptionAndTitleTemplate) {
    View v;
    script({dlgscript::at([&](WM_HWIN d) { v = view(d); }), dlgscript::tap(ID_CLOSE)});
    EXPECT_EQ(0, CreateScreenHelpDialog(1));
    EXPECT_EQ("Mar", v.title);
    // These calls have no script to end a dialog, so each must come back by itself, before any
    // dialog waits for a touch.
    EXPECT_EQ(-1, CreateScreenHelpDialog(2)) << "an empty description";
    EXPECT_EQ(-1, CreateScreenHelpDialog(3)) << "no such screen";
    EXPECT_EQ(-1, CreateScreenHelpDialog(250));
    EXPECT_EQ(-1, CreatePopupHelpDialog(0)) << "no popup open";
    EXPECT_EQ(-1, CreateDapHelpDialog(nullptr));
    // Neither the closed dialog nor a refused one may leave a modal window behind, as that would
    // keep the input from the screens.
    EXPECT_EQ(0, WM_GetModal());
}

// The dialogs fixture's generated help layout and screens: the title comes
// from its "Help: #name" template, the text from the screen's description,
// of 2 lines on screen 1 and of 30 lines on screen 2.
struct DescriptionCase {
    uint8_t screen;
    const char* title;
    int lines;
    bool bar;
};

TEST_F(HelpDialogTest, GeneratedLayoutShowsTheScreensDescription) {
    m_app.dialogs.helpDlgInfo = uidef.dialogs.helpDlgInfo;
    m_app.screens = uidef.screens;
    m_app.numOfScreens = uidef.numOfScreens;
    const DescriptionCase cases[] = {{1, "Help: Home", 2, false}, {2, "Help: Values", 30, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "screen " << int{c.screen});
        View v;
        int lines = 0;
        script({dlgscript::at([&](WM_HWIN d) {
                    v = view(d);
                    lines = TEXT_GetNumLines(WM_GetDialogItem(d, ID_TEXT));
                }),
                dlgscript::tap(ID_CLOSE)});
        EXPECT_EQ(0, CreateScreenHelpDialog(c.screen));
        // Taken after the dialog has closed: the font height it worked with can still be read
        // then.
        const sHelpDlgView shown = helpDlg_testView();
        EXPECT_EQ(c.title, v.title);
        EXPECT_EQ(c.lines, lines);
        EXPECT_EQ(c.bar, v.bar);
        // The dialog opens at the first line, so there is nothing above to scroll to. The down key
        // is usable exactly when the text overflows, which is also when the bar exists.
        EXPECT_FALSE(v.up);
        EXPECT_EQ(c.bar, v.down);
        if (c.bar) {
            EXPECT_EQ(c.lines, v.state.NumItems);
            EXPECT_EQ(0, v.state.v);
            // The page is the number of whole lines in the 180 pixels of the text control. The
            // division drops a partly visible line: a font 16 pixels high would give 11, not
            // 11.25.
            EXPECT_EQ(180 / shown.yFontSize, v.state.PageSize);
        }
    }
}

// The 30 lines of screen 2 scroll by the keys and by the scroll bar.
TEST_F(HelpDialogTest, LongDescriptionScrollsByLinesAndByTheBar) {
    m_app.dialogs.helpDlgInfo = uidef.dialogs.helpDlgInfo;
    m_app.screens = uidef.screens;
    m_app.numOfScreens = uidef.numOfScreens;
    View start, down, barMoved;
    script({dlgscript::at([&](WM_HWIN d) { start = view(d); }), dlgscript::tap(ID_DOWN),
            dlgscript::at([&](WM_HWIN d) {
                down = view(d);
                SCROLLBAR_SetValue(WM_GetScrollbarV(d), 5);
                WM_NotifyParent(WM_GetScrollbarV(d), WM_NOTIFICATION_VALUE_CHANGED);
            }),
            dlgscript::at([&](WM_HWIN d) { barMoved = view(d); }), dlgscript::tap(ID_CLOSE)});
    EXPECT_EQ(0, CreateScreenHelpDialog(2));
    const sHelpDlgView v = helpDlg_testView();
    // With a font height of 0 the position checks below would hold even if the text had not moved
    // at all.
    ASSERT_GT(v.yFontSize, 0);
    EXPECT_EQ(start.textY - v.yFontSize, down.textY);
    EXPECT_TRUE(down.up);
    EXPECT_EQ(1, down.state.v);
    // The bar's value is an absolute line: the text lies 5 lines above its start, not 5 lines
    // beyond the one that the down key had already scrolled.
    EXPECT_EQ(start.textY - 5 * v.yFontSize, barMoved.textY);
    EXPECT_EQ(5, v.currentLine);
}

// What a variable's help shows: range, step and default of a number, the
// allowed choices of a list.
TEST_F(HelpDialogTest, VariableHelpListsLimitsOrChoices) {
    vm_testReset();
    std::string number, list;
    script(
        {dlgscript::at([&](WM_HWIN d) { number = text(d, ID_TEXT); }), dlgscript::tap(ID_CLOSE)});
    // Fixture 41/0/1: 1 decimal, -10.0 .. 100.0, step 0.5, default 21.5.
    const tDAP tenths = {0, 41, 0, 1};
    EXPECT_EQ(0, CreateDapHelpDialog(&tenths));
    script({dlgscript::at([&](WM_HWIN d) { list = text(d, ID_TEXT); }), dlgscript::tap(ID_CLOSE)});
    // Fixture 41/0/5: a list with the choices 0, 1 and 3 of text set 6.
    const tDAP choices = {0, 41, 0, 5};
    EXPECT_EQ(0, CreateDapHelpDialog(&choices));
    // Three lines joined by two line breaks: range, step and default. The labels are kConfig's
    // texts 3, 4 and 5, so "Jan" leads the range, "Feb" the step and "Mar" the default.
    EXPECT_EQ(3, std::count(number.begin(), number.end(), '\n') + 1) << number;
    EXPECT_NE(std::string::npos, number.find("Jan -10")) << number;
    EXPECT_NE(std::string::npos, number.find("100.0\n")) << "no blank without a unit";
    EXPECT_NE(std::string::npos, number.find("Feb 0")) << number;
    EXPECT_NE(std::string::npos, number.find("Mar 21")) << number;
    // The heading, text 6, has to be the very first thing shown. With one line for each of the
    // three allowed choices that makes four lines.
    EXPECT_EQ(0u, list.find("Apr\n")) << list;
    EXPECT_EQ(4, std::count(list.begin(), list.end(), '\n') + 1) << list;
}

// Covers two stages of a broken setup: a layout that lacks the text control, then no layout at
// all. Screen 1 has a description, so the refusal comes from the layout.
TEST_F(HelpDialogTest, LayoutWithoutTextControlIsRefused) {
    layout(false);
    EXPECT_EQ(-1, CreateScreenHelpDialog(1));
    EXPECT_EQ(0, WM_GetModal());
    m_app.dialogs.helpDlgInfo = nullptr;
    EXPECT_EQ(-1, CreateScreenHelpDialog(1));
}

} // namespace
