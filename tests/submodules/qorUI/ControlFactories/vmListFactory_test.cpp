// The list control and the paged variable list on the kit's test port, over
// the list fixture's definition; the VM helper's variable list and the
// data-source list are the stand-ins of support/FakeVarList.

#include "../VMHelper/EnglishVmTest.h"
#include "FakeVarList.h"
#include "GUITestPort.h"
#include "LISTBOX.h"
#include "SCROLLBAR.h"
#include "UIaction.h"
#include "WINDOW.h"
#include "controls.h"
#include "qorUIMain.h"
#include "showScreen.h"
#include "skinHelper.h"
#include "uiLoaders.h"
#include "vmHelper.h"
#include "vmHelperTask.h"
#include "vmListFactory.h"
#include "vmListFactoryHelper.h"
#include "uiutils.h"
#include "vmVarListFactory.h"
#include "widgetProp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kXSize = 480, kYSize = 272;
constexpr int kListScreen = 1, kPagedScreen = 2;
constexpr int kDsList = 8205, kVoidList = 8208, kVarList = 8210, kNext = 8211, kPrevious = 8212;
constexpr uint16_t kFunctionSv = 20;
constexpr uint16_t kValueSv = 22;

// The handler lives outside the fixture because the window callback is a plain function.
// ListTest::SetUp stores a lambda that holds its this pointer, so TearDown has to empty the
// handler before the fixture goes away.
std::function<void(WM_MESSAGE*)>& parentHandler() {
    static std::function<void(WM_MESSAGE*)> s;
    return s;
}

void parentCallback(WM_MESSAGE* pMsg) {
    if (pMsg->MsgId == WM_PAINT) {
        GUI_SetBkColor(GUI_WHITE);
        GUI_Clear();
    }
    if (parentHandler()) {
        parentHandler()(pMsg);
    }
    WM_DefaultProc(pMsg);
}

tDAP dap(uint16_t fg, uint8_t fn, uint16_t var) {
    return tDAP{0, static_cast<uint8_t>(fg), fn, var};
}

std::string str(const tDAP& d) {
    return std::to_string(d.UnitId) + "/" + std::to_string(d.FunctionGroup) + "/" +
           std::to_string(d.FunctionNr) + "/" + std::to_string(d.VariableId);
}

int silentPiezo(uint8_t, uint32_t) { return 0; }

std::string itemText(GUI_HWIN h, unsigned i) {
    char text[60] = {};
    LISTBOX_GetItemText(h, i, text, sizeof text);
    return text;
}

std::string buttonText(GUI_HWIN h) {
    char text[100] = {};
    (void)getWidgetText(h, text, sizeof text);
    return text;
}

// The list fixture's skin on a white parent window that stands for the shown screen.
class ListTest : public EnglishVmTest {
  protected:
    void SetUp() override {
        EnglishVmTest::SetUp();
        uiaction_useShippedActions();
        resetFakes();
        skin_testReset();
        GUITestPort_SetTime(0);
        ASSERT_EQ(0, GUITestPort_Start32(kXSize, kYSize));
        ASSERT_EQ(0, loadSkin(0));
        ASSERT_EQ(0, loadUIDef(&m_app));
        m_hParent = WM_CreateWindow(0, 0, kXSize, kYSize, WM_CF_SHOW, parentCallback, 0);
        activeScreen = m_hParent;
        uiutils_piezoIoctl = silentPiezo;
        // Each notification that reaches the parent is kept as a pair of source id and code, so
        // that count can tell later how often a control announced something.
        parentHandler() = [this](WM_MESSAGE* pMsg) {
            if (pMsg->MsgId == WM_NOTIFY_PARENT) {
                m_notifications.push_back({WM_GetId(pMsg->hWinSrc), pMsg->Data.v});
            }
        };
        GUI_Exec();
    }
    // The handler and activeScreen are cleared first because deleting the window sends further
    // messages, which must not be recorded or find a screen that is going away.
    void TearDown() override {
        parentHandler() = nullptr;
        activeScreen = 0;
        WM_DeleteWindow(m_hParent);
        skin_testReset();
        GUI_Exit();
        EnglishVmTest::TearDown();
    }
    // A missing row is reported as a failure, and the first widget of the first screen is returned
    // so that the reference is valid. The test then goes on with the wrong row, so the first
    // failure is the one to read.
    const sQorWidget& row(int screenId, int id) const {
        for (int s = 0; s < m_app->numOfScreens; ++s) {
            const sQorScreen& screen = m_app->screens[s];
            for (int i = 0; screen.screenID == screenId && i < screen.numOfWidgets; ++i) {
                if (screen.widgets[i].ID == id) {
                    return screen.widgets[i];
                }
            }
        }
        ADD_FAILURE() << "no row " << id;
        return m_app->screens[0].widgets[0];
    }
    // The buttons the row's next and previous ids name, as the screen has them.
    void addStepButtons(int next, int previous) {
        for (int id : {next, previous}) {
            BUTTON_CreateEx(0, 250, 20, 20, m_hParent, WM_CF_SHOW, 0, id);
        }
    }
    int count(int id, int code) const {
        int n = 0;
        for (const auto& [source, notification] : m_notifications) {
            n += (source == id && notification == code) ? 1 : 0;
        }
        return n;
    }
    const sQorApp* m_app = nullptr;
    GUI_HWIN m_hParent = 0;
    std::vector<std::pair<int, int>> m_notifications;
};

struct ScrollerCase {
    int numEntries, shown, pos, single;
    bool previous, next;
};

TEST_F(ListTest, ScrollButtonsFollowThePosition) {
    // Next is enabled while pos + shown stays below numEntries: with 6 entries and 3 rows,
    // position 3 gives 6 and disables it, position 2 gives 5 and keeps it. When all 3 entries fit,
    // both buttons are off, and position -1 behaves like the start.
    const ScrollerCase cases[] = {
        {5, 1, 4, 1, true, false}, {5, 1, 0, 1, false, true}, {3, 3, 2, 0, false, false},
        {6, 3, 3, 0, true, false}, {6, 3, 2, 0, true, true},  {6, 3, -1, 0, false, true},
    };
    addStepButtons(kNext, kPrevious);
    for (const ScrollerCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.numEntries << "/" << c.shown << "/" << c.pos);
        setScrollerVisibilityEx(kNext, kPrevious, c.shown, c.numEntries, c.pos, c.single);
        EXPECT_EQ(c.previous, WM_IsEnabled(WM_GetDialogItem(m_hParent, kPrevious)) != 0);
        EXPECT_EQ(c.next, WM_IsEnabled(WM_GetDialogItem(m_hParent, kNext)) != 0);
    }
}

TEST_F(ListTest, CreationConnectsTheSourceAndAnnouncesTheSelectionOnce) {
    fakeSource().texts = {"A", "B", "C"};
    const sQorWidget& r = row(kListScreen, kDsList);
    const GUI_HWIN h = createVMList(&r, m_hParent);
    ASSERT_GT(h, 0);
    const std::vector<int> order = {0, 1, 2, 3, 4, 10, -1};
    ASSERT_GE(fakeSource().configs.size(), order.size());
    EXPECT_EQ(order,
              std::vector<int>(fakeSource().configs.begin(), fakeSource().configs.begin() + 7));
    EXPECT_EQ(3u, LISTBOX_GetNumItems(h));
    EXPECT_EQ(1, count(kDsList, WM_NOTIFICATION_SEL_CHANGED));
    EXPECT_EQ(0, deleteVMList(&r, m_hParent));
    EXPECT_EQ(1, fakeSource().removes);
}

TEST_F(ListTest, AddedEntriesAppendOrReplaceAndKeepTheSelection) {
    addStepButtons(kNext + 100, kPrevious + 100); // not the list's buttons
    fakeSource().texts = {"A", "B", "C"};
    const GUI_HWIN h = createVMList(&row(kListScreen, kDsList), m_hParent);
    const sCallbacks cb = fakeSource().callbacks;
    // Element 7 lies past the three entries, so the text is appended at index 3; element 1 below
    // exists and is replaced in place.
    cb.addedCb(cb.extArg, 7, const_cast<char*>("D"));
    ASSERT_EQ(4u, LISTBOX_GetNumItems(h));
    EXPECT_EQ("D", itemText(h, 3));
    LISTBOX_SetSel(h, 2);
    fakeSource().published.clear();
    cb.addedCb(cb.extArg, 1, const_cast<char*>("X"));
    EXPECT_EQ("X", itemText(h, 1));
    EXPECT_EQ(2, LISTBOX_GetSel(h));
    EXPECT_EQ(std::vector<int>{2}, fakeSource().published);
    // Removing entry 0 moves the selected entry from index 2 to 1, so the same entry stays
    // selected.
    cb.removedCb(cb.extArg, 0);
    EXPECT_EQ(3u, LISTBOX_GetNumItems(h));
    EXPECT_EQ(1, LISTBOX_GetSel(h));
    cb.setSelCb(cb.extArg, 0);
    EXPECT_EQ(0, LISTBOX_GetSel(h));
}

TEST_F(ListTest, ARebuildKeepsEveryPositionAndTakesTheSourcesSelection) {
    // The text of entry "!" cannot be read. It must still take its place as "---", otherwise "D"
    // would slide to index 2 and the source's selection 3 would point at "E".
    fakeSource().texts = {"A", "B", "!", "D", "E"};
    fakeSource().selection = 3;
    const GUI_HWIN h = createVMList(&row(kListScreen, kDsList), m_hParent);
    ASSERT_EQ(5u, LISTBOX_GetNumItems(h));
    EXPECT_EQ("---", itemText(h, 2));
    EXPECT_EQ("D", itemText(h, 3));
    EXPECT_EQ(3, LISTBOX_GetSel(h));
}

TEST_F(ListTest, ReleasesAndSelectionChangesPublishTheSelection) {
    addStepButtons(kDsList + 1, kDsList + 2);
    fakeSource().texts = {"A", "B", "C", "D", "E"};
    const sQorWidget& r = row(kListScreen, kDsList);
    const GUI_HWIN h = createVMList(&r, m_hParent);
    LISTBOX_SetSel(h, 2);
    fakeSource().published.clear();
    WM_MESSAGE msg{};
    msg.MsgId = WM_NOTIFY_PARENT;
    msg.hWinSrc = h;
    msg.Data.v = WM_NOTIFICATION_RELEASED;
    cbVMList(&r, &msg);
    EXPECT_EQ(std::vector<int>{2}, fakeSource().published);
    // The list's own buttons: 4 rows of 5 entries from entry 2.
    EXPECT_TRUE(WM_IsEnabled(WM_GetDialogItem(m_hParent, kDsList + 2)));
    // CA_INCPOS moves the list box's selection.
    const sClickInfo inc = {0, CA_INCPOS, reinterpret_cast<const void*>(uintptr_t{kDsList})};
    (void)processAllCARecursiveCode(&r, h, &inc, 1, CA_CALL_RELEASED);
    EXPECT_EQ(3, LISTBOX_GetSel(h));
}

TEST_F(ListTest, AReleaseOnAValueEntryWritesItsPositionToTheScreenVariable) {
    vmList_setTestSource(nullptr); // the real data-source list over the fixture's values
    addStepButtons(kDsList + 1, kDsList + 2);
    const sQorWidget& r = row(kListScreen, kDsList);
    const GUI_HWIN h = createVMList(&r, m_hParent);
    ASSERT_GT(h, 0);
    ASSERT_EQ(4u, LISTBOX_GetNumItems(h)); // local values arrive at registration
    LISTBOX_SetSel(h, 2);
    WM_MESSAGE msg{};
    msg.MsgId = WM_NOTIFY_PARENT;
    msg.hWinSrc = h;
    msg.Data.v = WM_NOTIFICATION_RELEASED;
    cbVMList(&r, &msg);
    int16_t selected = -1;
    ASSERT_EQ(0, getVMValueSized(0, 80, 5, kValueSv, &selected, sizeof selected));
    EXPECT_EQ(2, selected);
    EXPECT_EQ(0, deleteVMList(&r, m_hParent));
}

TEST_F(ListTest, RefusedRowsCreateNothing) {
    sListOptions badType = *static_cast<const sListOptions*>(row(kListScreen, kDsList).data);
    // noRows is copied before badType gets its list type, so each set of options has one unusable
    // field and the two refusals are checked apart.
    sListOptions noRows = badType;
    badType.listType = static_cast<eListType>(9);
    noRows.shownEntries = 0;
    for (const sListOptions* o : {&badType, &noRows}) {
        sQorWidget r = row(kListScreen, kDsList);
        r.data = o;
        EXPECT_EQ(-1, createVMList(&r, m_hParent));
        EXPECT_EQ(0, WM_GetFirstChild(m_hParent));
    }
    EXPECT_TRUE(fakeSource().configs.empty());
}

TEST_F(ListTest, AVoidListIsAnEmptyBoxWithoutSource) {
    const sQorWidget& r = row(kListScreen, kVoidList);
    const GUI_HWIN h = createVMList(&r, m_hParent);
    ASSERT_GT(h, 0);
    EXPECT_EQ(0u, LISTBOX_GetNumItems(h));
    WM_MESSAGE msg{};
    msg.MsgId = WM_NOTIFY_PARENT;
    msg.hWinSrc = h;
    msg.Data.v = WM_NOTIFICATION_RELEASED;
    cbVMList(&r, &msg);
    EXPECT_EQ(0, deleteVMList(&r, m_hParent));
    EXPECT_TRUE(fakeSource().configs.empty());
}

// ---------------------------------------------------------------------------
// Paged variable list
// ---------------------------------------------------------------------------

class VarListTest : public ListTest {
  protected:
    void SetUp() override {
        ListTest::SetUp();
        // The buttons and the selected function are in place before a test creates its list,
        // because a new list requests the function it finds in the variable.
        addStepButtons(kNext, kPrevious);
        ASSERT_EQ(
            0, setVMValueSized(0, 80, 5, kFunctionSv, &kTestValues, sizeof kTestValues, nullptr));
    }
    void TearDown() override {
        // A test that deletes the list itself sets m_list to 0, so that the list is not deleted
        // twice. The list goes before ListTest::TearDown removes its parent window.
        if (m_list != 0) {
            EXPECT_EQ(0, deleteVMVarList(m_row, m_hParent));
        }
        ListTest::TearDown();
    }
    GUI_HWIN create(int screen, const std::vector<uint16_t>& ids) {
        for (uint16_t id : ids) {
            fakeVarList().vars.push_back(dap(30, 0, id));
        }
        m_row = &row(screen, kVarList);
        m_list = createVMVarList(m_row, m_hParent);
        EXPECT_GT(m_list, 0);
        return m_list;
    }
    // Plays the helper's announcement that the list is built. A test that changes the variables
    // calls it again so that the control takes notice of the new list.
    void ready() {
        fakeVarList().exists = true;
        WM_MESSAGE msg{};
        msg.MsgId = VMH_MSG_VARLIST_READY;
        WM_SendMessage(m_list, &msg);
    }
    // The message goes to the list window itself. Step notifications need no source, while a drag
    // passes the scrollbar as the sender.
    void notify(int code, GUI_HWIN source = 0) {
        WM_MESSAGE msg{};
        msg.MsgId = WM_NOTIFY_PARENT;
        msg.hWinSrc = source;
        msg.Data.v = code;
        WM_SendMessage(m_list, &msg);
    }
    // The window's user data holds a pointer, so this is the live record and not a copy: a pointer
    // to it shows later changes, but it must not be used after the list was deleted.
    sVMVarListPrivate* priv() const {
        sVMVarListPrivate* p = nullptr;
        WINDOW_GetUserData(m_list, &p, sizeof p);
        return p;
    }
    // A value update as the UI task dispatches it.
    static void update(const tDAP& d) {
        updateCommand cmd{};
        cmd.commandType = 0; // a value update
        cmd.arguments.dap = d;
        vmh_processVMUpdate(&cmd);
    }
    static constexpr uint32_t kTestValues = 30u << 8; // unit 0, group 30, function 0
    const sQorWidget* m_row = nullptr;
    GUI_HWIN m_list = 0;
};

TEST_F(VarListTest, PagesStepByWholePagesAndStopAtTheEnd) {
    create(kPagedScreen, {1, 2, 3, 4, 5, 6, 7, 9, 11});
    ready();
    std::vector<int> seen;
    // Nine variables on pages of four start at 0, 4 and 8. The third step stays at 8, as no page
    // begins after it.
    for (int i = 0; i < 3; ++i) {
        notify(VARLIST_NOTIFICATION_NEXT);
        seen.push_back(priv()->selectedVar);
    }
    EXPECT_EQ((std::vector<int>{4, 8, 8}), seen);
    WM_SCROLL_STATE state{};
    WM_GetScrollState(WM_GetScrollbarV(m_list), &state);
    // The scrollbar counts pages: nine variables need three pages of four rows, and the last one
    // has the index 2.
    EXPECT_EQ(3, state.NumItems);
    EXPECT_EQ(1, state.PageSize);
    EXPECT_EQ(2, state.v);
    // The last page holds one variable, so row 0 has its controls and rows 1 to 3 are empty,
    // marked by VariableId 0xFFFF and containers without children.
    EXPECT_NE(0, priv()->handles[0].labelName);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(0xFFFF, priv()->shownDAPs[i].VariableId);
        EXPECT_EQ(0, WM_GetFirstChild(priv()->container[i]));
    }
    EXPECT_FALSE(WM_IsEnabled(WM_GetDialogItem(m_hParent, kNext)));
    seen.clear();
    for (int i = 0; i < 3; ++i) {
        notify(VARLIST_NOTIFICATION_PREVIOUS);
        seen.push_back(priv()->selectedVar);
    }
    EXPECT_EQ((std::vector<int>{4, 0, 0}), seen);
}

// A new list control asks for its list at once. The helper may announce
// the same list twice (at once, and when its refresh timer runs out): the
// second announcement keeps the page the operator went to.
TEST_F(VarListTest, TheSameListAnnouncedAgainKeepsThePage) {
    create(kPagedScreen, {1, 2, 3, 4, 5, 6, 7, 9, 11});
    EXPECT_EQ(1, fakeVarList().atOnceCalls);
    ready();
    notify(VARLIST_NOTIFICATION_NEXT);
    // This is a copy, so the comparison after the second announcement shows that no frame was
    // linked or released in between.
    const std::vector<std::string> frames = fakeVarList().frames;
    ready();
    EXPECT_EQ(4, priv()->selectedVar);
    EXPECT_EQ(5, priv()->shownDAPs[0].VariableId);
    EXPECT_EQ(frames, fakeVarList().frames);
    // A list that changed under the page starts again at its first page.
    fakeVarList().vars.erase(fakeVarList().vars.begin());
    ready();
    EXPECT_EQ(0, priv()->selectedVar);
    EXPECT_EQ(2, priv()->shownDAPs[0].VariableId);
}

TEST_F(VarListTest, SingleStepsStopWhenTheLastRowIsShown) {
    create(kListScreen, {1, 2, 3, 4, 5, 6, 7, 9, 11});
    ready();
    notify(VARLIST_NOTIFICATION_PREVIOUS);
    EXPECT_EQ(0, priv()->selectedVar);
    EXPECT_FALSE(WM_IsEnabled(WM_GetDialogItem(m_hParent, kPrevious)));
    std::vector<int> seen;
    for (int i = 0; i < 6; ++i) {
        notify(VARLIST_NOTIFICATION_NEXT);
        seen.push_back(priv()->selectedVar);
    }
    // This list moves by one row. With nine variables and four rows the last position is 5, where
    // entries 5 to 8 are shown, so the sixth step changes nothing.
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 5}), seen);
    // CA_INCPOS on the paged list is notification 21.
    const sClickInfo dec = {0, CA_DECPOS, reinterpret_cast<const void*>(uintptr_t{kVarList})};
    (void)processAllCARecursiveCode(m_row, m_list, &dec, 1, CA_CALL_RELEASED);
    EXPECT_EQ(4, priv()->selectedVar);
}

TEST_F(VarListTest, NothingHappensBeforeTheListExists) {
    create(kPagedScreen, {1, 2});
    WM_MESSAGE msg{};
    msg.MsgId = VMH_MSG_VARLIST_READY;
    WM_SendMessage(m_list, &msg);
    EXPECT_EQ(0, priv()->numElements);
    EXPECT_EQ(0, priv()->container[0]);
    EXPECT_TRUE(fakeVarList().frames.empty());
}

TEST_F(VarListTest, OnlyTheFramesAroundThePageStayHotLinked) {
    std::vector<uint16_t> ids = {1, 2, 3, 4, 5, 6, 7, 9, 11, 12, 13, 12345, 1, 2};
    create(kPagedScreen, ids);
    // The 14 variables fill four pages, numbered like their frames. The page shown and its
    // neighbours stay linked: 0,1 then 0,1,2 then 1,2,3, and back through 0,1,2 to 0,1. Where a
    // step does both, the new frame is added before the one left behind is released.
    const std::vector<std::vector<std::string>> expected = {
        {"+0", "+1"}, {"+2"}, {"+3", "-0"}, {"+0", "-3"}, {"-2"}};
    const std::vector<std::string>& frames = fakeVarList().frames;
    ready();
    std::vector<std::vector<std::string>> seen = {frames};
    for (int code : {VARLIST_NOTIFICATION_NEXT, VARLIST_NOTIFICATION_NEXT,
                     VARLIST_NOTIFICATION_PREVIOUS, VARLIST_NOTIFICATION_PREVIOUS}) {
        const size_t before = frames.size();
        notify(code);
        seen.emplace_back(frames.begin() + static_cast<long>(before), frames.end());
    }
    EXPECT_EQ(expected, seen);
    // A message for a changed list re-links the first two frames without
    // leaking the held ones; the same list again keeps them.
    notify(VARLIST_NOTIFICATION_NEXT);
    fakeVarList().vars.erase(fakeVarList().vars.begin());
    ready();
    ready();
    // The step to page 1 had frames 0 to 2 linked. After the changed list a balance of 1 is left
    // for frames 0 and 1, so the old links were released and not just added to.
    for (int frame = 0; frame < 5; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(frame < 2 ? 1 : 0, fakeVarList().held(frame));
    }
    EXPECT_EQ(0, deleteVMVarList(m_row, m_hParent));
    m_list = 0;
    for (int frame = 0; frame < 5; ++frame) {
        EXPECT_EQ(0, fakeVarList().held(frame));
    }
    EXPECT_EQ(1, fakeVarList().removeCalls);
}

TEST_F(VarListTest, ADragShowsRowsWithoutValuesUntilTheRelease) {
    std::vector<uint16_t> ids = {1, 2, 3, 4, 5, 6, 7, 9, 11, 12, 13, 12345, 1, 2};
    create(kPagedScreen, ids);
    ready();
    const GUI_HWIN bar = WM_GetScrollbarV(m_list);
    // The bar counts in pages, so value 2 means position 8, where the table holds variable 11.
    SCROLLBAR_SetValue(bar, 2);
    fakeVarList().frames.clear();
    notify(WM_NOTIFICATION_VALUE_CHANGED, bar);
    EXPECT_EQ(8, priv()->selectedVar);
    EXPECT_TRUE(fakeVarList().frames.empty());
    EXPECT_EQ(str(dap(30, 0, 11)), str(priv()->shownDAPs[0]));
    const GUI_HWIN value = priv()->handles[0].varEdit;
    EXPECT_EQ("---", buttonText(value));
    // During the drag even an update for the variable on show must not put a value in its row.
    update(dap(30, 0, 11));
    EXPECT_EQ("---", buttonText(priv()->handles[0].varEdit));
    notify(WM_NOTIFICATION_RELEASED, bar);
    // The drag left the frames of page 0 linked. The release gives up 0 and 1 and links 2, 3 and
    // 1, which ends with the page and both neighbours.
    EXPECT_EQ((std::vector<std::string>{"-0", "-1", "+2", "+3", "+1"}), fakeVarList().frames);
    EXPECT_NE("---", buttonText(priv()->handles[0].varEdit));
    EXPECT_EQ(2, count(kVarList, WM_NOTIFICATION_RELEASED) + count(kVarList, 5));
}

struct RowCase {
    uint16_t var;
    std::string id, name, value;
};

TEST_F(VarListTest, RowsShowIdNameAndValueByType) {
    // The id is the variable number as five digits with a dash after the second: 1 gives 00-001
    // and 12345 gives 12-345. The degree sign ends its own string literal, since the C after it
    // would be read as part of the hex escape.
    const RowCase cases[] = {
        {1, "00-001", "Temperature",
         "21.5\xC2\xB0"
         "C"},
        {3, "00-003", "Hall", "Hall 3"},
        {4, "00-004", "Mode", "Entry 2"},
        {7, "00-007", "Count", "0"},
        {10, "00-010", "(no name)", "0"},
        {12345, "12-345", "Value", "0"},
    };
    std::vector<uint16_t> ids;
    for (const RowCase& c : cases) {
        ids.push_back(c.var);
    }
    create(kPagedScreen, ids);
    ready();
    // The index i runs on over both pages: cases 0 to 3 are on the first one, 4 and 5 on rows 0
    // and 1 of the second.
    for (int page = 0, i = 0; page < 2; ++page) {
        for (int r = 0; r < 4 && i < 6; ++r, ++i) {
            SCOPED_TRACE(cases[i].var);
            const sVMVarListHandles& h = priv()->handles[r];
            EXPECT_EQ(cases[i].id, buttonText(h.labelId));
            EXPECT_EQ(cases[i].name, buttonText(h.labelName));
            EXPECT_EQ(cases[i].value, buttonText(h.varEdit));
        }
        notify(VARLIST_NOTIFICATION_NEXT);
    }
}

TEST_F(VarListTest, ErrorRowsAndControlStatesFollowTheVariable) {
    create(kPagedScreen, {8, 999, 2, 9});
    ready();
    const sVMVarListHandles* h = priv()->handles;
    EXPECT_EQ("Type not shown", buttonText(h[0].varEdit));
    EXPECT_EQ("Variable not available", buttonText(h[1].varEdit));
    EXPECT_EQ(0, h[1].isCreated);
    // BOOL 0: the control for false shows.
    EXPECT_FALSE(WM_IsVisible(h[2].varInc));
    EXPECT_TRUE(WM_IsVisible(h[2].varDec));
    // Write level 7 with flag bit 1: no step buttons, value shown but disabled.
    EXPECT_FALSE(WM_IsVisible(h[3].varDec));
    EXPECT_FALSE(WM_IsVisible(h[3].varInc));
    EXPECT_FALSE(WM_IsEnabled(h[3].varEdit));
    EXPECT_EQ("0", buttonText(h[3].varEdit));
    const uint8_t on = 1;
    ASSERT_EQ(0, setVMValueSized(0, 30, 0, 2, &on, 1, nullptr));
    update(dap(30, 0, 2));
    EXPECT_TRUE(WM_IsVisible(h[2].varInc));
    EXPECT_FALSE(WM_IsVisible(h[2].varDec));
}

TEST_F(VarListTest, TouchesStepTheValueOrReachTheScreen) {
    create(kListScreen, {1, 2});
    ready();
    const sVMVarListHandles h = priv()->handles[0];
    WM_MESSAGE msg{};
    msg.MsgId = WM_NOTIFY_PARENT;
    // The release is sent to the row's container, where the row's buttons report. The step button
    // changes the value and is kept from the screen; the label's release is passed on under the
    // list's id, so the count at the end is 1.
    msg.hWinSrc = h.varDec;
    msg.Data.v = WM_NOTIFICATION_RELEASED;
    WM_SendMessage(priv()->container[0], &msg);
    int16_t value = 0;
    ASSERT_EQ(0, getVMValueSized(0, 30, 0, 1, &value, sizeof value));
    EXPECT_EQ(210, value);
    msg.hWinSrc = h.labelName;
    WM_SendMessage(priv()->container[0], &msg);
    EXPECT_EQ(1, count(kVarList, WM_NOTIFICATION_RELEASED));
}

TEST_F(VarListTest, AVariableWithoutNameAndWithoutUnnamedTextShowsDashes) {
    // The fixture's definition is left alone: all three levels are copied and joined again by
    // address. The copies live on this stack, which is why the list is deleted inside the test and
    // not in TearDown.
    sVarListOptions options = *static_cast<const sVarListOptions*>(
        static_cast<const sListOptions*>(row(kPagedScreen, kVarList).data)->data);
    options.unnamedDapStringId = 65535; // no such text
    sListOptions list = *static_cast<const sListOptions*>(row(kPagedScreen, kVarList).data);
    list.data = &options;
    sQorWidget widget = row(kPagedScreen, kVarList);
    widget.data = &list;
    fakeVarList().vars.push_back(dap(30, 0, 10));
    m_row = &widget;
    m_list = createVMVarList(m_row, m_hParent);
    ASSERT_GT(m_list, 0);
    ready();
    EXPECT_EQ("---", buttonText(priv()->handles[0].labelName));
    EXPECT_EQ(0, deleteVMVarList(m_row, m_hParent));
    m_list = 0;
}

TEST_F(VarListTest, AnEventEntryRowIsEnabledWhileItHoldsAnEntry) {
    create(kPagedScreen, {6});
    ready();
    const GUI_HWIN entry = priv()->handles[0].varEdit;
    ASSERT_NE(0, entry);
    EXPECT_TRUE(WM_IsEnabled(entry));
    tREPORT_ENTRY empty{};
    // An entry filled with 0xFF counts as empty; the update below has to disable the row.
    std::memset(&empty, 0xFF, sizeof empty);
    ASSERT_EQ(0, setVMValueSized(0, 30, 0, 6, &empty, sizeof empty, nullptr));
    update(dap(30, 0, 6));
    EXPECT_FALSE(WM_IsEnabled(priv()->handles[0].varEdit));
}

TEST_F(VarListTest, AShorterListEmptiesTheRowsBeyondIt) {
    create(kPagedScreen, {1, 2, 3, 4, 5, 6, 7, 9, 11, 12, 13, 12345, 1, 2});
    ready();
    // Two of the 14 variables remain. Rows 2 and 3 must lose their controls, while frames 0 and 1
    // end up linked once each.
    fakeVarList().vars.resize(2);
    ready();
    EXPECT_EQ(2, priv()->numElements);
    for (int i = 2; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(0xFFFF, priv()->shownDAPs[i].VariableId);
        EXPECT_EQ(0, WM_GetFirstChild(priv()->container[i]));
    }
    EXPECT_EQ(1, fakeVarList().held(0));
    EXPECT_EQ(1, fakeVarList().held(1));
}

// A function chosen before the first list was shown (the touch that opened
// the screen chose it) is listed at once; once a list was shown, a change
// waits for the helper's settling delay.
TEST_F(VarListTest, UntilAListWasShownAChangeIsListedAtOnce) {
    create(kListScreen, {1, 2, 3, 4, 5});
    // The variable starts with function 0 of group 30, so both entries, function 1 and then
    // function 0 again, are real changes. Writing the same function again would request nothing.
    const uint32_t functions[] = {(30u << 8) | 1u, 30u << 8};
    for (uint32_t function : functions) {
        // The state is read before the write because the request raises the counts. The first pass
        // finds no list shown and expects an at-once request; its ready call makes the second pass
        // take the delayed way.
        const bool shown = priv()->hasShownList;
        const int atOnce = fakeVarList().atOnceCalls;
        const int requests = fakeVarList().initCalls;
        ASSERT_EQ(0, setVMValueSized(0, 80, 5, kFunctionSv, &function, sizeof function, nullptr));
        update(dap(80, 5, kFunctionSv));
        EXPECT_EQ(requests + 1, fakeVarList().initCalls);
        EXPECT_EQ(atOnce + (shown ? 0 : 1), fakeVarList().atOnceCalls);
        ready();
    }
}

TEST_F(VarListTest, AnotherFunctionClearsTheRowsAndRequestsItsList) {
    create(kListScreen, {1, 2, 3, 4, 5});
    ready();
    EXPECT_EQ(str(dap(30, 0, 0xFFFF)), str(fakeVarList().lastFunction));
    EXPECT_EQ(0xFFFF, fakeVarList().lastDgID); // no display-group selector: the whole function
    const uint32_t other = (30u << 8) | 1u;
    // The same function is written twice. The first write releases both linked frames, removes the
    // old list, empties the rows and requests the new list; the second finds the function
    // unchanged and must do none of this.
    for (int write = 0; write < 2; ++write) {
        SCOPED_TRACE(write);
        fakeVarList().frames.clear();
        const int requests = fakeVarList().initCalls;
        ASSERT_EQ(0, setVMValueSized(0, 80, 5, kFunctionSv, &other, sizeof other, nullptr));
        update(dap(80, 5, kFunctionSv));
        if (write == 0) {
            EXPECT_EQ(requests + 1, fakeVarList().initCalls);
            EXPECT_EQ(str(dap(30, 1, 0xFFFF)), str(fakeVarList().lastFunction));
            EXPECT_EQ((std::vector<std::string>{"-0", "-1"}), fakeVarList().frames);
            EXPECT_EQ(1, fakeVarList().removeCalls);
            EXPECT_EQ(0, WM_GetFirstChild(priv()->container[0]));
            EXPECT_FALSE(WM_IsVisible(WM_GetScrollbarV(m_list)));
        } else {
            EXPECT_EQ(requests, fakeVarList().initCalls);
            EXPECT_TRUE(fakeVarList().frames.empty());
        }
    }
}

} // namespace
