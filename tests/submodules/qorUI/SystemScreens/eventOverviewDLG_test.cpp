// The event overview over the dialogs fixture's history variable and the alarm
// status lists, driven by scripted touches.
#include "AlarmStatSync.h"
#include "../Actions/RunValueAction.h"
#include "DialogScript.h"
#include "UIres/qorUIDef.h"
#include "SCROLLBAR.h"
#include "eventDisplayFactory.h"
#include "GUITestPort.h"
#include "LISTBOX.h"
#include "eventOverviewDLG.h"
#include "selectionDLG.h"
#include "hotlinkHelper.h"
#include "vmHelper.h"
#include "vmInterface.h"
#include "vmProperties.h"
#include "vmevents.h"
#include "vmlang.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using dlgscript::DialogTest;
using dlgscript::row;

// The four displays use consecutive IDs, 4624 to 4627, because both the layout rows and page() add
// k to ID_DISPLAY_0; keep that range free when adding an ID.
enum : int32_t {
    ID_BACK = 4609,
    ID_FILTER = 4612,
    ID_PREVIOUS = 4618,
    ID_NEXT = 4619,
    ID_DISPLAY_0 = 4624,
    ID_DETAILS_0 = 4640,
    // The filter choice's selection dialog.
    ID_SEL_BACK = 4481,
    ID_SEL_OK = 4483,
    ID_SEL_NEXT = 4497,
    ID_SEL_LIST = 4498,
};

// The fixture's event history (10/0/9).
const tDAP kHistory = {0, 10, 0, 9};

// One call of eventOverviewPageIndex: the first entry on the current page, the number of entries,
// the step (+1 next, -1 previous, 0 only correct the index) and the first entry expected
// afterwards.
struct PageCase {
    int16_t index;
    int count;
    int direction;
    int16_t expected;
};

TEST(EventOverviewPages, StepByFourAndStayOnTheLastPage) {
    // From index 8 of 9 a further step would give 12, past the end, so 8 stays. From 2, going back
    // would give -2, so the result is 0. With index 8 but only 5 entries left, direction 0 falls
    // back to 4, where the last page now starts.
    const PageCase cases[] = {
        {0, 9, +1, 4}, {4, 9, +1, 8}, {8, 9, +1, 8}, {4, 9, -1, 0}, {2, 9, -1, 0},
        {0, 0, +1, 0}, {0, 3, +1, 0}, {0, 3, -1, 0}, {8, 5, 0, 4}, // fewer entries than before
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " of " << c.count << " by " << c.direction);
        EXPECT_EQ(c.expected, eventOverviewPageIndex(c.index, c.count, c.direction));
    }
}

// The display rows keep a pointer to this object, so it has static storage and outlives each
// layout built from them.
const sEventDisplayInfo kDisplay = {};

// What a script step sees of the open overview, copied out because the dialog is already closed
// when the test makes its checks. "shown" counts visible displays (0 to 4), while "details" is 0
// or 1 since only the first details key is looked up.
struct Page {
    int shown = 0;
    int details = 0;
    bool bar = false;
    WM_SCROLL_STATE state{};
    sEventOverviewView view{};
};

class EventOverviewTest : public DialogTest {
  protected:
    // Starts each test with an empty overview, alarm list, variable store and helper, then
    // installs the hand-made layout. The base fixture is set up first, and the layout is a member
    // so that the pointer stored in m_app stays valid for the whole test.
    void SetUp() override {
        DialogTest::SetUp();
        eventOverview_testReset();
        alarmStat_testReset();
        vm_testReset();
        vmh_testReset();
        vmHelper_testReset();
        vmLang_installHooks();
        vmLang_testReset();
        ASSERT_EQ(0, lang_SetLang(1));
        std::vector<sQorWidget> rows = {row(OBJ_BUTTON, 440, 0, 40, 35, ID_BACK),
                                        row(OBJ_BUTTON, 10, 240, 120, 30, ID_FILTER),
                                        row(OBJ_BUTTON, 350, 40, 60, 60, ID_PREVIOUS),
                                        row(OBJ_BUTTON, 350, 170, 60, 60, ID_NEXT),
                                        row(OBJ_BUTTON, 280, 36, 50, 50, ID_DETAILS_0)};
        // Stacks four displays 50 pixels apart, at y = 36, 86, 136 and 186. They are created
        // visible, so a display missing from page()'s count was hidden by the dialog.
        for (int k = 0; k < 4; ++k) {
            sQorWidget display = row(OBJ_EVENTDISPLAY, 10, 36 + 50 * k, 320, 50, ID_DISPLAY_0 + k);
            display.wFlags = WM_CF_SHOW;
            display.data = &kDisplay;
            rows.push_back(display);
        }
        // A single variant is enough here: unlike the event dialog, the overview has no layout per
        // category and gets no configuration rows, hence 0 and nullptr.
        m_layout.variants = {rows};
        m_layout.build({0, 0, 480, 272}, 0, nullptr);
        m_app.dialogs.errorCollDlgInfo = &m_layout.dialog;
    }
    void TearDown() override {
        eventOverview_testReset();
        alarmStat_testReset();
        vmh_testReset();
        vmLang_testReset();
        DialogTest::TearDown();
    }
    // Replaces the whole history, not just the first entries: everything after "count" is filled
    // with 0xFF, which the overview does not count as an entry. A smaller count therefore also
    // removes older entries. The count must not exceed VM_REPORT_ENTRIES, the size of the local
    // array.
    static void writeHistory(int count) {
        tREPORT_ENTRY entries[VM_REPORT_ENTRIES];
        std::memset(entries, 0xFF, sizeof(entries));
        for (int i = 0; i < count; ++i) {
            entries[i] = {1, 0, 1, 0, 10, 0, {600, 44261}, {0xFFFF, 0xFFFF}};
        }
        ASSERT_EQ(0, setVMValueSized(0, 10, 0, 9, entries, sizeof(entries), nullptr));
    }
    // Combines what the windows show with the dialog's own view data. The view comes from the
    // overview's test hook and not from d, so it is also what the tests use to see the entry
    // count, index, filter and timer.
    static Page page(WM_HWIN d) {
        Page p;
        for (int k = 0; k < 4; ++k) {
            p.shown += WM_IsVisible(WM_GetDialogItem(d, ID_DISPLAY_0 + k)) != 0 ? 1 : 0;
        }
        p.details = WM_IsVisible(WM_GetDialogItem(d, ID_DETAILS_0)) != 0 ? 1 : 0;
        const WM_HWIN bar = WM_GetScrollbarV(d);
        // A missing scroll bar and a hidden one both count as "no bar".
        p.bar = bar != 0 && WM_IsVisible(bar) != 0;
        WM_GetScrollState(bar, &p.state);
        p.view = eventOverview_testView();
        return p;
    }
    // The history changed, as the helper reports it.
    static void historyChanged() {
        // The callback takes a pointer to a modifiable DAP, so the constant is copied. This only
        // reports a change; the new contents must have been written with writeHistory beforehand.
        tDAP dap = kHistory;
        DataInfo info{};
        ASSERT_EQ(0, getVMInfo(0, 10, 0, 9, AllProperties, &info));
        vmh_managedCallback(0, &dap, &info);
    }
    // The DAPs the registered sources resolve to.
    static int registeredDaps() {
        // Restarts the walk over the registered sources so that each call counts from the
        // beginning. The DAPs then arrive in batches of at most 16, and a batch of 0 ends the
        // loop.
        vmh_startResync();
        tDAP daps[16];
        int total = 0;
        for (int n = vmh_nextResyncDaps(daps, 16); n > 0; n = vmh_nextResyncDaps(daps, 16)) {
            total += n;
        }
        return total;
    }
    // Feeds one alarm of function 10/0 into the status list, as a received message would. Unit and
    // slot select the place; ALARM_TYPE_EMPTY as the type clears it again.
    static void alarm(uint16_t unit, uint8_t slot, uint8_t typ, uint32_t time) {
        const AlarmData a = {unit, slot, 10, 0, typ, time};
        processAlarmInfo(&a);
    }

    dlgscript::Layout m_layout;
};

TEST_F(EventOverviewTest, HistoryPagesByFourWithAScrollBar) {
    writeHistory(9);
    std::vector<Page> pages;
    // One step used four times: it holds "pages" by reference, so each run appends the page
    // visible at that point of the script.
    auto snap = dlgscript::at([&](WM_HWIN d) { pages.push_back(page(d)); });
    script({snap, dlgscript::tap(ID_NEXT), snap, dlgscript::tap(ID_NEXT), snap,
            dlgscript::tap(ID_PREVIOUS), snap, dlgscript::tap(ID_BACK)});
    EXPECT_EQ(0, CreateEventOverviewDialog(&kHistory));
    ASSERT_EQ(4u, pages.size());
    EXPECT_EQ(9, pages[0].view.numEntries);
    EXPECT_EQ(0, pages[0].view.currentIndex);
    EXPECT_EQ(4, pages[1].view.currentIndex);
    EXPECT_EQ(8, pages[2].view.currentIndex);
    EXPECT_EQ(1, pages[2].shown);
    EXPECT_EQ(4, pages[3].view.currentIndex);
    EXPECT_TRUE(pages[0].bar);
    // The bar counts pages, not entries: 9 entries make 3 pages, and index 8 is page 2 counted
    // from 0.
    EXPECT_EQ(3, pages[0].state.NumItems);
    EXPECT_EQ(2, pages[2].state.v);
}

// On the hand-made layout and on the dialogs fixture's generated one.
TEST_F(EventOverviewTest, FewEntriesHideTheScrollBar) {
    writeHistory(3);
    const sDialog* const layouts[] = {&m_layout.dialog, uidef.dialogs.errorCollDlgInfo};
    for (const sDialog* layout : layouts) {
        SCOPED_TRACE(layout == &m_layout.dialog ? "hand-made layout" : "generated layout");
        m_app.dialogs.errorCollDlgInfo = layout;
        Page p;
        script({dlgscript::at([&](WM_HWIN d) { p = page(d); }), dlgscript::tap(ID_BACK)});
        EXPECT_EQ(0, CreateEventOverviewDialog(&kHistory));
        EXPECT_EQ(3, p.view.numEntries);
        EXPECT_EQ(0, p.view.currentIndex);
        EXPECT_EQ(3, p.shown);
        EXPECT_FALSE(p.bar);
    }
}

// Two changes 200 ms apart: the reload comes once, 250 ms after the second
// (the first one's timer is restarted), and keeps the page.
TEST_F(EventOverviewTest, HistoryChangesReloadOnceAQuarterSecondAfterTheLast) {
    writeHistory(5);
    Page armed, afterFirst, reloaded;
    // The count is captured by value because the step runs later, inside
    // CreateEventOverviewDialog, when this lambda's parameter no longer exists.
    auto change = [](int count) {
        return dlgscript::at([count](WM_HWIN) {
            writeHistory(count);
            historyChanged();
        });
    };
    auto advance = [](int ms) { return dlgscript::at([ms](WM_HWIN) { GUITestPort_Advance(ms); }); };
    // Counted from the first change, the second comes at 200 ms and moves the reload to 450 ms.
    // The check at 300 ms must still see 5 entries; a timer left running from the first change
    // would have fired at 250 ms and loaded 7. At 500 ms the reload is done, and index 4 of 7
    // shows 3 displays.
    script({dlgscript::tap(ID_NEXT), change(6), dlgscript::at([&](WM_HWIN d) { armed = page(d); }),
            advance(200), change(7), advance(100),
            dlgscript::at([&](WM_HWIN d) { afterFirst = page(d); }), advance(200),
            dlgscript::at([&](WM_HWIN d) { reloaded = page(d); }), dlgscript::tap(ID_BACK)});
    EXPECT_EQ(0, CreateEventOverviewDialog(&kHistory));
    EXPECT_TRUE(armed.view.timerRunning);
    EXPECT_EQ(5, armed.view.numEntries);
    EXPECT_EQ(5, afterFirst.view.numEntries) << "300 ms after the first change, 100 after the last";
    EXPECT_TRUE(afterFirst.view.timerRunning);
    EXPECT_EQ(7, reloaded.view.numEntries);
    EXPECT_EQ(4, reloaded.view.currentIndex) << "the page is kept";
    EXPECT_EQ(3, reloaded.shown);
}

TEST_F(EventOverviewTest, OneAlarmShowsOneDisplay) {
    alarm(0, 0, 2, 1615125909);
    Page p;
    script({dlgscript::at([&](WM_HWIN d) { p = page(d); }), dlgscript::tap(ID_BACK)});
    // Without a history DAP the overview takes its entries from the alarm status lists.
    EXPECT_EQ(0, CreateEventOverviewDialog(nullptr));
    EXPECT_EQ(1, p.view.numEntries);
    EXPECT_EQ(1, p.shown);
    EXPECT_EQ(1, p.details);
}

TEST_F(EventOverviewTest, AlarmsRemovedUnderAnOpenPageAreRecounted) {
    for (uint8_t slot = 0; slot < 5; ++slot) {
        alarm(0, slot, 2, 1615125900 + slot);
    }
    // A sixth alarm from another unit, which survives the removal below. The second page therefore
    // starts at index 4 and shows 2 entries.
    alarm(257, 0, 2, 1615125800);
    Page onSecond, afterRemoval;
    script({dlgscript::tap(ID_NEXT), dlgscript::at([&](WM_HWIN d) { onSecond = page(d); }),
            dlgscript::at([&](WM_HWIN) {
                // As the idle hook would: the alarms of the first page go.
                for (uint8_t slot = 0; slot < 5; ++slot) {
                    alarm(0, slot, ALARM_TYPE_EMPTY, 0);
                }
            }),
            dlgscript::tap(ID_PREVIOUS), dlgscript::at([&](WM_HWIN d) { afterRemoval = page(d); }),
            dlgscript::tap(ID_BACK)});
    EXPECT_EQ(0, CreateEventOverviewDialog(nullptr));
    EXPECT_EQ(6, onSecond.view.numEntries);
    EXPECT_EQ(4, onSecond.view.currentIndex);
    EXPECT_EQ(2, onSecond.shown);
    // The count is taken anew when the page changes: five of six alarms are gone, so going back
    // lands on index 0 with the one alarm of unit 257.
    EXPECT_EQ(1, afterRemoval.view.numEntries);
    EXPECT_EQ(0, afterRemoval.view.currentIndex);
    EXPECT_EQ(1, afterRemoval.shown);
}

TEST_F(EventOverviewTest, RefusesOtherTypesAndEndsOnDeletion) {
    // A variable of the same function that is not a history. The refusal comes before any window
    // opens, so no script is needed for it.
    const tDAP notAHistory = {0, 10, 0, 1};
    EXPECT_EQ(-1, CreateEventOverviewDialog(&notAHistory));
    script({dlgscript::deleteWindow()});
    EXPECT_EQ(0, CreateEventOverviewDialog(&kHistory));
    m_app.dialogs.errorCollDlgInfo = nullptr;
    EXPECT_EQ(-1, CreateEventOverviewDialog(nullptr));
}

TEST_F(EventOverviewTest, ValueInputOpensTheHistoryOfAReport) {
    const sQorWidget widget{};
    tDAP history = kHistory;
    const sDataSourceInfo source = {0, 1, 65535, &history};
    bool open = false;
    // The filter key serves as proof that it was the overview that opened, as the action's result
    // of 1 does not tell which dialog ran.
    script({dlgscript::at([&](WM_HWIN d) { open = WM_GetDialogItem(d, ID_FILTER) != 0; }),
            dlgscript::tap(ID_BACK)});
    EXPECT_EQ(1, runValueAction(CA_INPUTVMVAL, &source, &widget));
    EXPECT_TRUE(open);
}

// Every entry of the history is of level 2 (category 1): the filter offers
// all entries and level 2; level 2 shows the same entries; cancel keeps it.
TEST_F(EventOverviewTest, FilterOffersTheLevelsPresent) {
    // The filter choice opens a second dialog, which needs its own layout; the hand-made one
    // covers only the overview.
    m_app.dialogs.selectionDlgInfo = uidef.dialogs.selectionDlgInfo;
    selectionDlg_testReset();
    writeHistory(5);
    int offered = 0;
    Page chosen, cancelled;
    // Each step gets the dialog open at that moment, so d is the selection dialog after the tap on
    // the filter key and the overview again after OK or back. One tap on next moves the choice
    // from "all entries" to level 2.
    script({dlgscript::tap(ID_FILTER), dlgscript::at([&](WM_HWIN d) {
                offered = LISTBOX_GetNumItems(WM_GetDialogItem(d, ID_SEL_LIST));
            }),
            dlgscript::tap(ID_SEL_NEXT), dlgscript::tap(ID_SEL_OK),
            dlgscript::at([&](WM_HWIN d) { chosen = page(d); }), dlgscript::tap(ID_FILTER),
            dlgscript::tap(ID_SEL_BACK), dlgscript::at([&](WM_HWIN d) { cancelled = page(d); }),
            dlgscript::tap(ID_BACK)});
    EXPECT_EQ(0, CreateEventOverviewDialog(&kHistory));
    EXPECT_EQ(2, offered);
    // The filter holds the level, not the row in the list, which would be 1.
    EXPECT_EQ(2, chosen.view.currentFilter);
    EXPECT_EQ(5, chosen.view.numEntries);
    EXPECT_EQ(4, chosen.shown);
    EXPECT_EQ(2, cancelled.view.currentFilter);
    EXPECT_EQ(5, cancelled.view.numEntries);
}

// Back and deletion, with the reload timer armed, leave no registration and
// no timer behind (the history copy's release is checked by ASan).
TEST_F(EventOverviewTest, BackAndDeletionRemoveEveryRegistration) {
    writeHistory(5);
    // The baseline is measured before opening, so the comparison holds whatever the fixture itself
    // has registered.
    const int before = registeredDaps();
    for (bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "deleted" : "back");
        int open = 0;
        bool armed = false;
        script({dlgscript::at([&](WM_HWIN) {
                    open = registeredDaps();
                    // Arms the reload timer and lets no time pass, so the dialog is closed while
                    // the timer is still pending.
                    historyChanged();
                    armed = eventOverview_testView().timerRunning;
                }),
                deleted ? dlgscript::deleteWindow() : dlgscript::tap(ID_BACK)});
        EXPECT_EQ(0, CreateEventOverviewDialog(&kHistory));
        EXPECT_GT(open, before);
        EXPECT_TRUE(armed);
        EXPECT_EQ(before, registeredDaps());
        EXPECT_FALSE(eventOverview_testView().timerRunning);
    }
}

// From the details key to the event dialog of an alarm of function 20/0
// (class 2) at user level 1: "Acknowledge" writes 2 to the function's
// summary, which clears its alarm, and the overview shows its page again
// from the alarm list, which the helper emptied meanwhile.
TEST_F(EventOverviewTest, AcknowledgedAlarmLeavesThePageShownAgain) {
    constexpr uint8_t kAlarmGroup = 20, kClass2 = 2;
    constexpr int32_t kAcknowledge = 4739;
    // The hooks must be in place before the alarm variable is written, or that write would raise
    // no event.
    vmEvents_installHooks(); // alarm variables raise events
    m_app.dialogs.eventDlgInfo = uidef.dialogs.eventDlgInfo;
    const uint8_t on = 1, level = 1;
    ASSERT_EQ(0, setVMValueSized(0, kAlarmGroup, 0, kClass2, &on, sizeof(on), nullptr));
    ASSERT_EQ(0, setVMValueSized(0, 89, 0, 0, &level, sizeof(level), nullptr));
    const tDAP userLevel = {0, 89, 0, 0};
    // The call names only the variable, so level 1 has to be stored before the permissions are
    // updated from it.
    vmh_updatePermissions(&userLevel);
    // Built by hand because alarm() is fixed to function 10/0 and this alarm belongs to 20/0.
    const AlarmData raised = {0, 0, kAlarmGroup, 0, kClass2, 1615125909};
    processAlarmInfo(&raised);
    Page before, after;
    bool acknowledge = false;
    script({dlgscript::at([&](WM_HWIN d) { before = page(d); }), dlgscript::tap(ID_DETAILS_0),
            dlgscript::at([&](WM_HWIN d) {
                // Runs inside the event dialog. Delivering the summary variable lets the dialog
                // decide whether the key is enabled, and this has to happen before the script taps
                // it.
                tDAP summary = {getMyUnitId(), kAlarmGroup, 0, 0};
                DataInfo info{};
                ASSERT_EQ(0, getVMInfo(0, kAlarmGroup, 0, 0, AllProperties, &info));
                vmh_managedCallback(0, &summary, &info);
                acknowledge = WM_IsEnabled(WM_GetDialogItem(d, kAcknowledge)) != 0;
                // Empties the alarm list while the overview waits behind the event dialog, so on
                // return it must count again and show 0 displays instead of the earlier 1.
                const AlarmData gone = {0, 0, kAlarmGroup, 0, ALARM_TYPE_EMPTY, 0};
                processAlarmInfo(&gone);
            }),
            dlgscript::tap(kAcknowledge), dlgscript::at([&](WM_HWIN d) { after = page(d); }),
            dlgscript::tap(ID_BACK)});
    EXPECT_EQ(0, CreateEventOverviewDialog(nullptr));
    EXPECT_EQ(1, before.shown);
    EXPECT_TRUE(acknowledge);
    EXPECT_EQ(0, after.view.numEntries);
    EXPECT_EQ(0, after.shown);
    // Starts at 0xFF so that a read which left the variable untouched could not pass for a cleared
    // alarm.
    uint8_t alarm = 0xFF;
    ASSERT_EQ(0, getVMValueSized(0, kAlarmGroup, 0, kClass2, &alarm, sizeof(alarm)));
    EXPECT_EQ(0, alarm);
}

} // namespace
