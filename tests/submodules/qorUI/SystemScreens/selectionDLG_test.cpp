// The selection dialog over fixed texts and a list variable, driven by
// scripted touches.
#include "../Actions/RunValueAction.h"
#include "DialogScript.h"
#include "UIres/qorUIDef.h"
#include "LISTBOX.h"
#include "selectionDLG.h"
#include "systemDialogs.h"
#include "systemscreens.h"
#include "uiProbePass.h"
#include "uiProbeTexts.h"
#include "vmInterface.h"
#include "vmListFactory.h"
#include "vmlang.h"
#include "widgetProp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using dlgscript::DialogTest;
using dlgscript::row;

// Used by the hand-made variants and by the generated layout alike. The on and off keys belong to
// the variant with a toggle.
enum : int32_t {
    ID_BACK = 4481,
    ID_MIDDLE = 4482,
    ID_OK = 4483,
    ID_TITLE = 4484,
    ID_PREVIOUS = 4496,
    ID_NEXT = 4497,
    ID_LIST = 4498,
    ID_TEXT = 4499,
    ID_ON = 4500,
    ID_OFF = 4501,
};

const char* const kTexts[] = {"a", "b", "c", "d", "e"};
// The list options point to this text number. It is 0 here, while the generated layout has to name
// a real text in its place.
const uint16_t kUnnamed = 0;
// An empty list in the layout: the dialog fills in the entries when it opens. A test below
// compares the address of this object, so it must stay a single one.
const sListOptions kListOptions = {5, LIST_VOID, 1, 0, 0, &kUnnamed};

// Gives each test a layout with three variants, a running idle pass, and fresh variables and
// texts. pick() covers the plain case of choosing among fixed texts.
class SelectionDialogTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        // The UI task's pass, which serves the walk's requests for texts,
        // runs in the dialog's idle loop once the task registered it.
        setDialogIdlePass([] { uiProbe_publishPass(true); });
        selectionDlg_testReset();
        vm_testReset();
        vmLang_installHooks();
        vmLang_testReset();
        ASSERT_EQ(0, lang_SetLang(1));
        const std::vector<sQorWidget> frame = {row(OBJ_BUTTON, 0, 0, 300, 40, ID_TITLE),
                                               row(OBJ_BUTTON, 330, 0, 45, 40, ID_BACK),
                                               row(OBJ_BUTTON, 150, 200, 60, 50, ID_MIDDLE),
                                               row(OBJ_BUTTON, 300, 200, 70, 50, ID_OK),
                                               row(OBJ_BUTTON, 10, 200, 60, 50, ID_PREVIOUS),
                                               row(OBJ_BUTTON, 80, 200, 60, 50, ID_NEXT)};
        // The list has to know its options before it is copied into the three variants below; a
        // later change would not reach the copies.
        sQorWidget list = row(OBJ_LIST, 10, 45, 355, 150, ID_LIST);
        list.data = &kListOptions;
        // The variants differ in what lies under the list: nothing, a text, or a toggle with its
        // text. The on and off keys share one place because only one of them is visible at a time.
        std::vector<sQorWidget> plain = frame, text = frame, toggle = frame;
        plain.push_back(list);
        text.push_back(list);
        text.push_back(row(OBJ_TEXT, 10, 170, 300, 25, ID_TEXT));
        toggle.push_back(list);
        toggle.push_back(row(OBJ_BUTTON, 10, 170, 40, 25, ID_ON));
        toggle.push_back(row(OBJ_BUTTON, 10, 170, 40, 25, ID_OFF));
        toggle.push_back(row(OBJ_TEXT, 60, 170, 250, 25, ID_TEXT));
        // The dialog picks a variant by its index, so the order matters: 0 plain, 1 with text, 2
        // with toggle.
        m_layout.variants = {plain, text, toggle};
        m_layout.build({75, 10, 375, 256}, 0, nullptr);
        m_app.dialogs.selectionDlgInfo = &m_layout.dialog;
    }
    void TearDown() override {
        selectionDlg_testReset();
        vmLang_testReset();
        DialogTest::TearDown();
    }
    // Queues the steps and then opens the dialog, which returns only after it has ended. m_chosen
    // is set to -7 first, which is no position in a list, so an untouched result can be told from
    // a choice of entry 0.
    int pick(int current, std::vector<dlgscript::Step> steps, int count = 5) {
        script(std::move(steps));
        m_chosen = -7;
        return openTextSelectionDialog(count, kTexts, &m_chosen, current, "t");
    }

    dlgscript::Layout m_layout;
    int m_chosen = -7;
};

// With five entries the positions run from 0 to 4: one step back from 0 gives 4, one step on from
// 4 gives 0.
TEST_F(SelectionDialogTest, ArrowsWrapAroundTheEntries) {
    EXPECT_EQ(0, pick(0, {dlgscript::tap(ID_PREVIOUS), dlgscript::tap(ID_OK)}));
    EXPECT_EQ(4, m_chosen);
    EXPECT_EQ(0, pick(4, {dlgscript::tap(ID_NEXT), dlgscript::tap(ID_OK)}));
    EXPECT_EQ(0, m_chosen);
}

// The dialogs fixture's generated layout: every variant's list is an empty
// list naming its unnamed-entry text, and the dialog runs on it.
TEST_F(SelectionDialogTest, GeneratedLayoutListsAreEmptyListsAndRun) {
    const sDialog* d = uidef.dialogs.selectionDlgInfo;
    ASSERT_NE(nullptr, d);
    // One variant each for the plain list, the text and the toggle, as in the hand-made layout.
    ASSERT_EQ(3, d->numDialogs);
    for (int variant = 0; variant < d->numDialogs; ++variant) {
        const sQorWidget* rows = d->dialogControls[variant];
        const sQorWidget* list = std::find_if(rows, rows + d->numControls[variant],
                                              [](const sQorWidget& w) { return w.ID == ID_LIST; });
        // A missing list ends the test here; the lines below would otherwise read past the last
        // control of the variant.
        ASSERT_NE(rows + d->numControls[variant], list) << variant;
        ASSERT_EQ(OBJ_LIST, list->type) << variant;
        const auto* options = static_cast<const sListOptions*>(list->data);
        EXPECT_EQ(LIST_VOID, options->listType) << variant;
        EXPECT_NE(0, *static_cast<const uint16_t*>(options->data)) << variant;
    }
    // After the look at its tables, the generated layout has to work in a real run, with the same
    // wrap from 0 to 4 as above.
    m_app.dialogs.selectionDlgInfo = d;
    EXPECT_EQ(0, pick(0, {dlgscript::tap(ID_PREVIOUS), dlgscript::tap(ID_OK)}));
    EXPECT_EQ(4, m_chosen);
}

TEST_F(SelectionDialogTest, EmptyListOnlyClicksAndOkChoosesNothing) {
    // A variable of a remote unit that is not connected: no entry arrives.
    const tDAP remote = {257, 10, 0, 0};
    // Only the difference counts, so clicks made before the dialog opened do not matter.
    const int before = clicks();
    script({dlgscript::tap(ID_PREVIOUS), dlgscript::tap(ID_OK)});
    int chosen = -7;
    // OK on an empty list ends with 1, the same answer as the back key, and leaves `chosen` alone.
    // The arrow has no entry to move to, and still clicks.
    EXPECT_EQ(1, openDSSelectionDialogEx(1, &remote, &chosen, 0, "t", 0, nullptr, nullptr));
    EXPECT_EQ(-7, chosen);
    EXPECT_EQ(before + 2, clicks());
}

// One guard allows a single selection dialog at a time. Each way out has to release it: OK, back,
// a deleted window and an opening that fails halfway. If one of them kept it, the next opening
// would be refused with -1.
TEST_F(SelectionDialogTest, OnlyOneOpensAndTheGuardIsAlwaysReleased) {
    int nested = 0;
    int inner = -7;
    EXPECT_EQ(0, pick(1, {dlgscript::at([&](WM_HWIN) {
                              // Runs from inside the open dialog. The inner call has to return at
                              // once with -1 and must not disturb the outer one, which still ends
                              // with its own choice.
                              nested = openTextSelectionDialog(5, kTexts, &inner, 0, "x");
                          }),
                          dlgscript::tap(ID_OK)}));
    EXPECT_EQ(-1, nested);
    EXPECT_EQ(1, selectionDlg_testFinished());
    EXPECT_EQ(1, pick(1, {dlgscript::tap(ID_BACK)}));
    EXPECT_EQ(1, selectionDlg_testFinished());
    EXPECT_EQ(1, pick(1, {dlgscript::deleteWindow()}));
    EXPECT_EQ(1, selectionDlg_testFinished());
    // Works because the list was added last to the plain variant. The layout must then be built
    // again, so that its tables match the shorter row list.
    m_layout.variants[0].pop_back(); // no list control
    m_layout.build({75, 10, 375, 256}, 0, nullptr);
    EXPECT_EQ(-1, pick(1, {}));
    EXPECT_EQ(1, selectionDlg_testFinished());
    EXPECT_EQ(0, WM_GetModal());
    // Missing texts or a missing place for the result are refused as well. The guard is free at
    // this point, so the -1 is not the answer to a second dialog.
    EXPECT_EQ(-1, openTextSelectionDialog(5, nullptr, &inner, 0, "x"));
    EXPECT_EQ(-1, openTextSelectionDialog(5, kTexts, nullptr, 0, "x"));
}

// A mode and the toggle's value at opening, with what the dialog must show for them.
struct ToggleCase {
    uint8_t mode;
    uint8_t toggle;
    bool onShown;
    bool listEnabled;
};

// In mode 2 the toggle has no influence on the list. Mode 3 locks the list while the toggle is on,
// mode 4 while it is off. The arrows follow the list, as they would otherwise move a locked
// choice.
TEST_F(SelectionDialogTest, ToggleShowsItsStateAndLocksTheList) {
    const ToggleCase cases[] = {
        {2, 0, false, true}, {2, 1, true, true},   {3, 0, false, true},
        {3, 1, true, false}, {4, 0, false, false}, {4, 1, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int{c.mode} << " toggle " << int{c.toggle});
        bool on = false, off = false, list = false, arrow = false;
        script({dlgscript::at([&](WM_HWIN d) {
                    on = WM_IsVisible(WM_GetDialogItem(d, ID_ON)) != 0;
                    off = WM_IsVisible(WM_GetDialogItem(d, ID_OFF)) != 0;
                    list = enabled(d, ID_LIST);
                    arrow = enabled(d, ID_NEXT);
                }),
                dlgscript::tap(c.toggle != 0 ? ID_ON : ID_OFF), dlgscript::tap(ID_OK)});
        // A copy, because the dialog writes the new state through the pointer.
        uint8_t toggle = c.toggle;
        int chosen = -7;
        EXPECT_EQ(0, openTextSelectionDialogEx(5, kTexts, &chosen, 2, "t", c.mode, &toggle, "x"));
        EXPECT_EQ(c.onShown, on);
        EXPECT_EQ(!c.onShown, off);
        EXPECT_EQ(c.listEnabled, list);
        EXPECT_EQ(c.listEnabled, arrow);
        EXPECT_EQ(c.toggle == 0 ? 1 : 0, toggle) << "the tap flipped it";
        // The tap turns the lock around, so in mode 3 with toggle 0 the list is locked when OK
        // comes. The choice is still handed back, so callers get a valid position in both states.
        EXPECT_EQ(2, chosen);
    }
}

// A harness cannot take the kit while a system dialog runs: it asks, and
// the dialog's next idle pass reads the texts it draws (its title and its
// check box, converted to UTF-8 once) and hands them over.
TEST_F(SelectionDialogTest, ItsTextsReachAHarnessThroughItsIdlePass) {
    // Drops what an earlier test left in the probe, so that the texts found below come from this
    // dialog.
    uiProbe_testResetTexts();
    uint32_t request = 0;
    bool servedAtOnce = true;
    bool served = false;
    std::vector<std::string> texts;
    script({dlgscript::at([&](WM_HWIN) {
                // Asking returns a number for this request and reads nothing yet, so taking the
                // texts in the same step must fail. The two waiting steps let the idle pass run
                // before the second try.
                request = uiProbe_askTexts();
                servedAtOnce = uiProbe_takeTexts(request, &texts);
            }),
            dlgscript::wait(2),
            dlgscript::at([&](WM_HWIN) { served = uiProbe_takeTexts(request, &texts); }),
            dlgscript::tap(ID_BACK)});
    uint8_t toggle = 0;
    int chosen = -7;
    // Title and check box text are given in Latin-1, where 0xFC is one byte. In UTF-8 it becomes
    // C3 BC; a second conversion would make C3 83 C2 BC of it and the search below would fail.
    EXPECT_EQ(1, openTextSelectionDialogEx(5, kTexts, &chosen, 2, "Zeitzone f\xFCr", 2, &toggle,
                                           "Automatisch w\xE4hlen"));
    EXPECT_FALSE(servedAtOnce) << "read at the next pass, not by the asker";
    ASSERT_TRUE(served);
    const auto has = [&](const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    EXPECT_TRUE(has("Zeitzone f\xC3\xBCr"));
    EXPECT_TRUE(has("Automatisch w\xC3\xA4hlen"));
    EXPECT_TRUE(has("c")) << "the list's items";
}

// With the texts, the dialog's idle pass measures the open dialog's texts
// against their boxes (the harness cannot while the loop keeps the kit):
// fitting texts give no finding; a title word wider than its key is named
// with its control.
TEST_F(SelectionDialogTest, ItsIdlePassHandsOverTheTextsThatDoNotFit) {
    // Declared outside the table, because the second case keeps a pointer to its characters.
    const std::string wide(120, 'W');
    struct Case {
        const char* title;
        const char* const* items;
        std::vector<std::string> misfits;
    } cases[] = {
        {"Zeitzone", kTexts, {}},
        {wide.c_str(), kTexts, {"id " + std::to_string(ID_TITLE) + ": \"WWWW"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Reset in each round, so that the second case cannot be answered with the texts of the
        // first.
        uiProbe_testResetTexts();
        uint32_t request = 0;
        bool served = false;
        std::vector<std::string> texts, misfits;
        script(
            {dlgscript::at([&](WM_HWIN) { request = uiProbe_askTexts(); }), dlgscript::wait(2),
             dlgscript::at([&](WM_HWIN) { served = uiProbe_takeTexts(request, &texts, &misfits); }),
             dlgscript::tap(ID_BACK)});
        int chosen = -7;
        EXPECT_EQ(1, openTextSelectionDialog(2, c.items, &chosen, 0, c.title));
        ASSERT_TRUE(served);
        // Ends the test on a wrong number of findings, before the loop uses an index that one of
        // the two lists does not have. For the fitting title both are empty and the loop does not
        // run.
        ASSERT_EQ(c.misfits.size(), misfits.size());
        for (size_t i = 0; i < misfits.size(); ++i) {
            // rfind with position 0 matches only at the start, so the expected text is a prefix:
            // control number, then the first letters of the word. How much of the word the finding
            // quotes is left open.
            EXPECT_EQ(0u, misfits[i].rfind(c.misfits[i], 0)) << misfits[i];
            EXPECT_NE(std::string::npos, misfits[i].find("breaks inside a word")) << misfits[i];
        }
    }
}

TEST_F(SelectionDialogTest, ListVariableOffersItsAllowedChoices) {
    // Fixture variable 40/0/20: choices 0, 3 and 5 (mask 0b101001).
    const tDAP dap = {0, 40, 0, 20};
    // Filled inside the script, while the list window still exists; after the dialog has closed
    // its handle is no longer valid.
    unsigned count = 0;
    vmListPrivate priv{};
    int size = 0;
    script({dlgscript::at([&](WM_HWIN d) {
                const WM_HWIN list = WM_GetDialogItem(d, ID_LIST);
                count = LISTBOX_GetNumItems(list);
                size = getUserData(list, &priv, sizeof(priv));
            }),
            dlgscript::tap(ID_NEXT), dlgscript::tap(ID_NEXT), dlgscript::tap(ID_OK)});
    int chosen = -7;
    EXPECT_EQ(0, openListDapSelectionDialog(&dap, &chosen, 0, "t"));
    EXPECT_EQ(3u, count);
    // The answer is the position among the allowed choices, not the choice itself: two steps from
    // position 0 lead to 2, which stands for entry 5. The caller has to translate it.
    EXPECT_EQ(2, chosen);
    // The list carries its data source with it as user data. The whole structure must be there,
    // since the source, its data, the widget and the options are read from the copy below.
    EXPECT_EQ(static_cast<int>(sizeof(vmListPrivate)), size);
    EXPECT_EQ(&vmListListDap, priv.source);
    EXPECT_NE(nullptr, priv.sourceData);
    EXPECT_EQ(ID_LIST, priv.widget->ID);
    // The options are the layout's own object and not a copy of it.
    EXPECT_EQ(&kListOptions, priv.data);
    EXPECT_EQ(-1, openListDapSelectionDialog(nullptr, &chosen, 0, "t"));
}

// The value-input action on list variables: the position among the allowed
// entries is picked and written back as the entry it stands for.
TEST_F(SelectionDialogTest, ValueInputWritesThePickedListEntry) {
    const sQorWidget widget{};
    tDAP masked = {0, 40, 0, 20}; // entries 0, 3 and 5
    const sDataSourceInfo maskedSource = {0, 1, 65535, &masked};
    script({dlgscript::tap(ID_NEXT), dlgscript::tap(ID_NEXT), dlgscript::tap(ID_OK)});
    // Answers 1 once a value has been written. Position 2 among 0, 3 and 5 has to be stored as 5;
    // storing the position itself would give 2, which the mask does not allow.
    EXPECT_EQ(1, runValueAction(CA_INPUTVMVAL, &maskedSource, &widget));
    uint8_t value = 0;
    ASSERT_EQ(0, getVMValueSized(0, 40, 0, 20, &value, sizeof(value)));
    EXPECT_EQ(5, value);

    // It opens at the current entry (5 is the third); back writes nothing.
    int shown = -1;
    // The stored 5 has to be turned back into position 2 for the opening. The arrow then moves the
    // choice to position 1, so the back key has a change to throw away.
    script({dlgscript::at([&](WM_HWIN d) { shown = LISTBOX_GetSel(WM_GetDialogItem(d, ID_LIST)); }),
            dlgscript::tap(ID_PREVIOUS), dlgscript::tap(ID_BACK)});
    EXPECT_EQ(-1, runValueAction(CA_INPUTVMVAL, &maskedSource, &widget));
    EXPECT_EQ(2, shown);
    ASSERT_EQ(0, getVMValueSized(0, 40, 0, 20, &value, sizeof(value)));
    EXPECT_EQ(5, value);

    // Here no mask leaves gaps, so position and entry are the same number. One step back from
    // entry 0 wraps to the last of the five, 4.
    tDAP counted = {0, 40, 0, 21}; // VMT_LIST255 of 0..4
    const sDataSourceInfo countedSource = {0, 1, 65535, &counted};
    script({dlgscript::tap(ID_PREVIOUS), dlgscript::tap(ID_OK)});
    EXPECT_EQ(1, runValueAction(CA_INPUTVMVAL, &countedSource, &widget));
    ASSERT_EQ(0, getVMValueSized(0, 40, 0, 21, &value, sizeof(value)));
    EXPECT_EQ(4, value);
    // The value action opens the same dialog as the other tests, so it has to leave the guard free
    // too.
    EXPECT_EQ(1, selectionDlg_testFinished());
}

} // namespace
