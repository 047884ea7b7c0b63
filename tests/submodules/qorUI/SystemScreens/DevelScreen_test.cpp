// The developer screens: the Debug window and its command dialog (played
// on the keypad script), the CAN Info and Log windows, log lines from other
// tasks, and the touch measurement.

#include "BUTTON.h"
#include "CHECKBOX.h"
#include "DevelScreen.h"
#include "FRAMEWIN.h"
#include "GUI_TOUCH.h"
#include "KeypadScript.h"
#include "LISTBOX.h"
#include "MESSAGEBOX.h"
#include "TEXT.h"
#include "TouchDebug.h"
#include "bsp.h"
#include "logWindow.h"
#include "posixOs.h"
#include "showScreen.h"
#include "qorUIMain.h"
#include "uiProbe.h"
#include "uiProbePass.h"
#include "vmHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace keypad;

// The fixture opens the Debug window, and the tests drive it by sending its client the
// notifications a control would send. A command is a list of touches queued first and played from
// the idle hook while the modal dialog runs, so the call returns once the dialog has closed. Time
// moves by GUITestPort_Advance, and GUI_Exec then lets due timers and repaints happen. Results are
// read from the window tree, the pixels, the traced texts and uiProbe. The user level,
// activeScreen, the hooks and the counters are global, so tests set them before use and put back
// what they changed.
int g_resets = 0;
// Counts the request in place of a restart, which would end the test run.
void recordReset(const char*) { g_resets++; }

class DevelScreenTest : public KeypadTest {
  protected:
    // The base fixture has to run first, because the Debug window needs the kit. The final
    // GUI_Exec does the first paint, so tests start from a settled screen.
    void SetUp() override {
        KeypadTest::SetUp();
        BSP_SetResetHook(recordReset);
        g_resets = 0;
        m_debug = openDevelScreen();
        ASSERT_NE(0, m_debug);
        GUI_Exec();
    }
    // The user level goes back to 0 here as well, because a test that raised it may have been left
    // early by a failed assertion.
    void TearDown() override {
        logWindow_testReset();
        BSP_SetResetHook(nullptr);
        KeypadTest::TearDown();
        vmh_currentPermission.store(0);
        vmHelper_testReset();
    }
    // Controls are children of the frame's client window. The title bar's buttons belong to the
    // frame itself and are not found this way.
    static GUI_HWIN item(GUI_HWIN frame, int id) {
        return WM_GetDialogItem(WM_GetClientWindow(frame), id);
    }
    // Releases a control of the frame's client: its parent hears of it.
    static void release(GUI_HWIN frame, int id, int code = WM_NOTIFICATION_RELEASED) {
        WM_MESSAGE msg{};
        msg.MsgId = WM_NOTIFY_PARENT;
        // The source window is how the parent's callback tells which control sent the
        // notification.
        msg.hWinSrc = item(frame, id);
        msg.Data.v = code;
        WM_SendMessage(WM_GetClientWindow(frame), &msg);
    }
    // Runs the command dialog with the touches.
    void command(std::vector<Touch> touches) {
        // The touches have to be queued before the release, since the release runs the modal
        // dialog and does not return until a touch has closed it.
        play(std::move(touches));
        release(m_debug, DEVEL_ID_CODE_BUTTON);
    }
    static GUI_HWIN window(int id) { return WM_GetDialogItem(WM_GetDesktopWindow(), id); }
    // A lookup by id finds just one window, so a duplicate would stay unnoticed. This walks the
    // desktop's direct children and counts each match.
    static int count(int id) {
        int n = 0;
        for (GUI_HWIN h = WM_GetFirstChild(WM_GetDesktopWindow()); h != 0;
             h = WM_GetNextSibling(h)) {
            n += WM_GetId(h) == id ? 1 : 0;
        }
        return n;
    }
    static std::string text(GUI_HWIN h) {
        // The buffer starts empty, so a control without text gives "". It holds 199 characters;
        // the longest text compared here, the help table, has 119.
        char t[200] = "";
        TEXT_GetText(h, t, sizeof(t));
        return t;
    }
    static std::vector<std::string> lines() {
        std::vector<std::string> all;
        // The list is looked up anew on each call, so a log window that was closed and reopened is
        // read through its current handles.
        GUI_HWIN box = window(LOG_ID_WINDOW) != 0 ? item(window(LOG_ID_WINDOW), LOG_ID_LIST) : 0;
        for (unsigned i = 0; i < LISTBOX_GetNumItems(box); i++) {
            char t[200] = "";
            LISTBOX_GetItemText(box, i, t, sizeof(t));
            all.push_back(t);
        }
        return all;
    }
    static void expectRect(GUI_HWIN h, int x, int y, int w, int height) {
        GUI_RECT r{};
        WM_GetWindowRectEx(h, &r);
        EXPECT_EQ(x, r.x0);
        EXPECT_EQ(y, r.y0);
        // Both corners belong to the rectangle, hence the + 1: the Debug window runs from x 100 to
        // 290, which makes 191 columns.
        EXPECT_EQ(w, r.x1 - r.x0 + 1);
        EXPECT_EQ(height, r.y1 - r.y0 + 1);
    }
    // The UI task's own call: on a task named "ui_main".
    static void addLogOnUiTask(const char* line) {
        // The call lives on this function's stack and is shared with the task by pointer, so the
        // function must not return before the task is done with it.
        struct Call {
            const char* line;
            std::promise<void> done;
        } call{line, {}};
        std::future<void> finished = call.done.get_future();
        xTaskHandle task = nullptr;
        // A failed creation has to leave here, because nobody would fulfil the promise and the
        // wait below would never end.
        ASSERT_EQ(1, posixOs_task_create(
                         [](void* p) {
                             auto* c = static_cast<Call*>(p);
                             ui_addLog(c->line);
                             // Signalled after the line was added, so the caller can check the log
                             // as soon as the wait returns.
                             c->done.set_value();
                         },
                         "ui_main", 0, &call, 0, &task));
        finished.wait();
        vTaskDelete(task);
    }

    // A test that closes the window and opens another has to store the new handle here, since
    // command() sends to it.
    GUI_HWIN m_debug = 0;
};

TEST_F(DevelScreenTest, DebugWindowOpensOnceOnTop) {
    EXPECT_EQ(DEVEL_ID_WINDOW, WM_GetId(m_debug));
    expectRect(m_debug, 100, 50, 191, 218);
    EXPECT_EQ(1, WM_GetStayOnTop(m_debug));
    for (int id : {DEVEL_ID_CODE_BUTTON, DEVEL_ID_MESSAGE, DEVEL_ID_RESET_BUTTON}) {
        EXPECT_NE(0, item(m_debug, id)) << id;
    }
    EXPECT_EQ("Debug", text(item(m_debug, DEVEL_ID_MESSAGE)));
    // Opening while the window exists returns the same handle and restores it from its minimised
    // state, so no second one appears.
    FRAMEWIN_Minimize(m_debug);
    EXPECT_EQ(m_debug, openDevelScreen());
    EXPECT_EQ(0, FRAMEWIN_IsMinimized(m_debug));
    EXPECT_EQ(1, count(DEVEL_ID_WINDOW));
}

// A value update as the UI task dispatches it, at the UI's new user level.
void dispatchAtLevel(uint8_t level) {
    // The level is stored before the callbacks run, so that a callback comparing it with an
    // earlier level sees the new one.
    vmh_currentPermission.store(level);
    updateCommand update{};
    update.commandType = UPDATE_VALUE;
    update.arguments.dap = {0, 89, 0, 0};
    vmh_processAllInCallbacks(&update.arguments.dap, 1, &update);
    GUI_Exec();
}

// The Debug window closes by its close button, and by itself once the user
// level falls below the one it was opened at (a logout); a level that holds
// or rises keeps it. Opened again, it works as before.
TEST_F(DevelScreenTest, DebugWindowClosesByItsButtonAndOnLeavingItsLevel) {
    enum Way { kCloseButton, kLevel };
    const struct {
        const char* what;
        Way way;
        uint8_t level; // kLevel: the level after the change
        bool closed;
    } cases[] = {
        {"close button", kCloseButton, 0, true},  {"logout", kLevel, 0, true},
        {"lower service level", kLevel, 2, true}, {"level kept", kLevel, 3, false},
        {"level raised", kLevel, 7, false},
    };
    // The fixture's window was opened before the level was raised to 3. It has to go, or
    // openDevelScreen() would return it instead of a window opened at level 3.
    WM_DeleteWindow(m_debug);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case opens at level 3, so 0 and 2 lie below it and close the window, while 3 and 7
        // keep it.
        vmh_currentPermission.store(3);
        const GUI_HWIN debug = openDevelScreen();
        ASSERT_NE(0, debug);
        GUI_Exec();
        if (c.way == kCloseButton) {
            const GUI_HWIN close = WM_GetDialogItem(debug, GUI_ID_CLOSE);
            ASSERT_NE(0, close);
            // Touches use display coordinates, so the centre is taken from the window's origin on
            // the display.
            const int x = WM_GetWindowOrgX(close) + WM_GetWindowSizeX(close) / 2;
            const int y = WM_GetWindowOrgY(close) + WM_GetWindowSizeY(close) / 2;
            // Press and release are each followed by a GUI_Exec, so that the button sees both as
            // separate states and takes them as a click.
            GUI_TOUCH_StoreState(x, y);
            GUI_Exec();
            GUI_TOUCH_StoreState(-1, -1);
            GUI_Exec();
        } else {
            dispatchAtLevel(c.level);
        }
        EXPECT_EQ(c.closed ? 0 : 1, count(DEVEL_ID_WINDOW));
        dispatchAtLevel(0); // a later logout closes what is left
        EXPECT_EQ(0, count(DEVEL_ID_WINDOW));
    }
    vmh_currentPermission.store(0);
    // The earlier handles are dead by now. Command 2 emptying the message shows that the new
    // window reacts like the first.
    m_debug = openDevelScreen();
    command({digit(2), tap(ID_OK)});
    EXPECT_EQ("", text(item(m_debug, DEVEL_ID_MESSAGE)));
    EXPECT_EQ(0, FRAMEWIN_IsMinimized(m_debug));
}

TEST_F(DevelScreenTest, CommandsSwitchMultibufferingAndClearTheMessage) {
    command({digit(1), tap(ID_OK)});
    // WM_MULTIBUF_Enable returns the previous setting, so passing the expected value reads it
    // without changing it.
    EXPECT_EQ(1, WM_MULTIBUF_Enable(1));
    command({digit(0), tap(ID_OK)});
    EXPECT_EQ(0, WM_MULTIBUF_Enable(0));
    EXPECT_EQ(0, FRAMEWIN_IsMinimized(m_debug));
    command({digit(2), tap(ID_OK)});
    EXPECT_EQ("", text(item(m_debug, DEVEL_ID_MESSAGE)));
}

TEST_F(DevelScreenTest, CancelOrAnEntryBeyondTheTableRunsNothing) {
    // The 7 leaves OK without effect, so the dialog stays open and needs the cancel to end.
    // Without a command the Debug window remains minimised.
    command({digit(7), tap(ID_OK), tap(ID_CANCEL)});
    EXPECT_EQ(1, FRAMEWIN_IsMinimized(m_debug));
    EXPECT_EQ(0, window(DEVEL_ID_CAN_WINDOW));
    EXPECT_EQ(0, window(LOG_ID_WINDOW));
    EXPECT_EQ(0, g_resets);
}

std::vector<std::string> g_drawnTexts;
// Filled together with g_drawnTexts, so the same index gives a text and its colour. A test that
// compares colours has to clear both lists.
std::vector<GUI_COLOR> g_textColours; // of each drawn text
void recordText(const GUI_TRACE_RECORD* r) {
    // Trace records without a text are skipped in both lists, which keeps their indices in step.
    if (r->pText != nullptr) {
        g_drawnTexts.emplace_back(r->pText);
        g_textColours.push_back(r->Color);
    }
}

// While the command dialog runs the Debug window is minimised, and the
// dialog's range (0..5) keeps OK disabled for a 7.
TEST_F(DevelScreenTest, TheDialogRunsOverAMinimisedDebugAndRefusesSeven) {
    struct Pass {
        std::string entry;
        bool ok;
        bool debugMinimised;
    };
    std::vector<Pass> passes;
    // This hook replaces the one that plays the touches, so it has to call onIdle() itself or the
    // dialog would wait forever. The snapshot is taken first and thus shows the state before the
    // next touch.
    GUITestPort_SetIdleHook([this, &passes] {
        const GUI_HWIN dialog = WM_GetModal();
        if (dialog != 0) {
            passes.push_back({text(WM_GetDialogItem(dialog, ID_ENTRY)),
                              WM_IsEnabled(WM_GetDialogItem(dialog, ID_OK)) != 0,
                              FRAMEWIN_IsMinimized(m_debug) != 0});
        }
        onIdle();
    });
    // The OK key's state once the entry shows the text; absent if it never did.
    const auto okFor = [&passes](const std::string& entry) -> std::optional<bool> {
        const auto pass = std::find_if(passes.begin(), passes.end(),
                                       [&entry](const Pass& p) { return p.entry == entry; });
        return pass != passes.end() ? std::optional<bool>(pass->ok) : std::nullopt;
    };
    const auto debugAlwaysMinimised = [&passes] {
        // The check for an empty list is needed because all_of is true for an empty range, and a
        // dialog that never ran would pass.
        return !passes.empty() && std::all_of(passes.begin(), passes.end(),
                                              [](const Pass& p) { return p.debugMinimised; });
    };
    command({digit(7), tap(ID_OK), tap(ID_CANCEL)});
    EXPECT_EQ(std::optional<bool>(false), okFor("7"));
    EXPECT_TRUE(debugAlwaysMinimised());
    // Drops the passes of the cancelled dialog, so the checks below judge the second run alone.
    passes.clear();
    command({digit(3), tap(ID_OK)});
    EXPECT_EQ(std::optional<bool>(true), okFor("3"));
    EXPECT_TRUE(debugAlwaysMinimised());
    EXPECT_EQ(0, FRAMEWIN_IsMinimized(m_debug)); // restored after the command
    EXPECT_NE(0, window(DEVEL_ID_CAN_WINDOW));
}

TEST_F(DevelScreenTest, CommandThreeOpensAndClosesTheCanWindow) {
    command({digit(3), tap(ID_OK)});
    const GUI_HWIN can = window(DEVEL_ID_CAN_WINDOW);
    ASSERT_NE(0, can);
    expectRect(can, 105, 0, 300, 272);
    EXPECT_EQ(0, FRAMEWIN_IsMinimized(m_debug));
    // "hext: 0" and "hinc: 0" at x 200, y 200 and 220 of its client, black
    // on white whatever colours the last painted window left set.
    GUI_SetColor(GUI_WHITE);
    // Deliberately wrong colours: a window that relied on the current ones would paint its text
    // white on blue.
    GUI_SetBkColor(GUI_BLUE);
    // The values are painted at the first timer repaint, 500 ms after the window opened.
    GUITestPort_Advance(500);
    GUI_Exec();
    GUI_RECT client{};
    WM_GetWindowRectEx(WM_GetClientWindow(can), &client);
    for (int y : {200, 220}) {
        std::set<GUI_COLOR> colours;
        // The area is the size of the text: 7 characters of 6 pixels give 42 columns, with 8 rows.
        // Exactly two colours must be found; white alone would mean that no text was drawn.
        for (int dy = 0; dy < 8; dy++) {
            for (int dx = 0; dx < 42; dx++) {
                colours.insert(GUI_GetPixelColor(client.x0 + 200 + dx, client.y0 + y + dy));
            }
        }
        EXPECT_EQ((std::set<GUI_COLOR>{GUI_BLACK, GUI_WHITE}), colours) << y;
    }
    // The same command closes the window when it is already open.
    command({digit(3), tap(ID_OK)});
    EXPECT_EQ(0, window(DEVEL_ID_CAN_WINDOW));
    EXPECT_FALSE(WM_IsWindow(can));
}

// The CAN window repaints 500 ms after it opens, then every 1000 ms.
TEST_F(DevelScreenTest, CanWindowRepaintsEverySecond) {
    command({digit(3), tap(ID_OK)});
    ASSERT_NE(0, window(DEVEL_ID_CAN_WINDOW));
    GUI_Exec();
    // Installed after the first paint, so that this one is not counted as a timer repaint.
    GUI_TRACE_HOOK* previous = GUI_TRACE_SetHook(recordText);
    // One "hext: 0" is drawn per repaint, so its count is the number of repaints. Clearing the
    // list makes each step count its own.
    const auto repaints = [] {
        const int n = static_cast<int>(
            std::count(g_drawnTexts.begin(), g_drawnTexts.end(), std::string("hext: 0")));
        g_drawnTexts.clear();
        return n;
    };
    g_drawnTexts.clear();
    // Each pair is a time step in ms and the repaints expected after it. The steps end at 499,
    // 500, 1499, 1500, 2499 and 2500 ms, so a timer that is 1 ms early or late fails.
    const int steps[][2] = {{499, 0}, {1, 1}, {999, 0}, {1, 1}, {999, 0}, {1, 1}};
    for (const auto& step : steps) {
        GUITestPort_Advance(step[0]);
        GUI_Exec();
        EXPECT_EQ(step[1], repaints()) << "after +" << step[0];
    }
    GUI_TRACE_SetHook(previous);
}

TEST_F(DevelScreenTest, HelpListsTheCommandsOnce) {
    char* first = helpTextParser();
    EXPECT_STREQ("0: disable multibuf\n1: enable multibuf\n2: open alphanum kb\n3: show can debug\n"
                 "4: debug touchscreen\n5: show internal log\n",
                 first);
    // Pointers are compared here: the second call has to hand out the same text again, not a new
    // copy.
    EXPECT_EQ(first, helpTextParser());
}

// The help key of the command dialog shows the command table in a message
// box captioned "Help"; a second press shows the same text.
TEST_F(DevelScreenTest, HelpKeyShowsTheCommandsInAMessageBox) {
    std::vector<std::string> boxTexts; // one entry per box shown
    bool boxOpen = false;
    GUITestPort_SetIdleHook([this, &boxTexts, &boxOpen] {
        // The modal window has this item just while it is the message box; with the command dialog
        // in front the lookup gives 0.
        const GUI_HWIN box = WM_GetDialogItem(WM_GetModal(), MESSAGEBOX_ID_TEXT);
        // The hook runs many times while one box is open. Remembering the last state records the
        // text once per box, at the moment it appears.
        if (box != 0 && !boxOpen) {
            boxTexts.push_back(text(box));
            EXPECT_EQ(UIPROBE_MESSAGE_BOX, uiProbe.system.load());
        }
        boxOpen = box != 0;
        onIdle();
    });
    g_drawnTexts.clear();
    GUI_TRACE_HOOK* previous = GUI_TRACE_SetHook(recordText);
    // Accept closes the box and returns to the command dialog, so help can be pressed again. The
    // final cancel ends the dialog.
    command({tap(ID_HELP), tap(MESSAGEBOX_ID_ACCEPT), tap(ID_HELP), tap(MESSAGEBOX_ID_ACCEPT),
             tap(ID_CANCEL)});
    GUI_TRACE_SetHook(previous);
    const std::string table = "0: disable multibuf\n1: enable multibuf\n2: open alphanum kb\n"
                              "3: show can debug\n4: debug touchscreen\n5: show internal log\n";
    // Two equal entries show that the second press did not append the table to the first text.
    EXPECT_EQ((std::vector<std::string>{table, table}), boxTexts);
    EXPECT_NE(g_drawnTexts.end(), std::find(g_drawnTexts.begin(), g_drawnTexts.end(), "Help"));
    EXPECT_EQ(1, FRAMEWIN_IsMinimized(m_debug)); // cancelled after the help
}

TEST_F(DevelScreenTest, ResetRestartsTheBoard) {
    release(m_debug, DEVEL_ID_RESET_BUTTON);
    EXPECT_EQ(1, g_resets);
    // A press alone must not restart the board, so the count stays at 1.
    release(m_debug, DEVEL_ID_RESET_BUTTON, WM_NOTIFICATION_CLICKED);
    EXPECT_EQ(1, g_resets);
}

TEST_F(DevelScreenTest, LogWindowShowsLinesAndTheirDetails) {
    command({digit(5), tap(ID_OK)});
    const GUI_HWIN log = window(LOG_ID_WINDOW);
    ASSERT_NE(0, log);
    expectRect(log, 0, 0, 480, 260);
    EXPECT_EQ(1, CHECKBOX_GetState(item(log, LOG_ID_ENABLE)));
    EXPECT_NE(0, item(log, LOG_ID_CLEAR));
    // This hint stands in the details field until a line is selected.
    EXPECT_EQ("Log-Eintrag anklicken um hier Details zu sehen.", text(item(log, LOG_ID_DETAILS)));
    addLogOnUiTask("a");
    addLogOnUiTask("b");
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), lines());
    // Indices start at 0, so 1 selects "b", and its full text moves into the details field.
    LISTBOX_SetSel(item(log, LOG_ID_LIST), 1);
    EXPECT_EQ("b", text(item(log, LOG_ID_DETAILS)));
    // A second opening restores the same window.
    openLogWindow();
    EXPECT_EQ(1, count(LOG_ID_WINDOW));
}

TEST_F(DevelScreenTest, ClearAndDisableStopTheLog) {
    openLogWindow();
    const GUI_HWIN log = window(LOG_ID_WINDOW);
    addLogOnUiTask("a");
    release(log, LOG_ID_CLEAR);
    // Clearing empties the list but keeps the control, so an empty result below is not caused by a
    // missing list.
    EXPECT_NE(0, item(log, LOG_ID_LIST));
    EXPECT_TRUE(lines().empty());
    CHECKBOX_SetState(item(log, LOG_ID_ENABLE), 0);
    // Sent after the state was set to 0, so the handler finds the box already unchecked.
    release(log, LOG_ID_ENABLE, WM_NOTIFICATION_VALUE_CHANGED);
    addLogOnUiTask("b");
    ui_addLog("c");
    // Waits one full period, so a line held as pending would have been shown by now.
    GUITestPort_Advance(LOG_PENDING_PERIOD_MS);
    GUI_Exec();
    EXPECT_TRUE(lines().empty());
}

TEST_F(DevelScreenTest, OtherTasksNeverWaitForTheKit) {
    openLogWindow();
    // The UI task sits in the kit (as in a modal dialog) while another task logs.
    GUI_Lock();
    // The join happens while this thread still holds the kit's lock. If ui_addLog waited for that
    // lock, the test would hang here.
    std::thread other([] {
        ui_addLog("from elsewhere");
        ui_addLog("and again");
    });
    other.join();
    GUI_Unlock();
    // The lines are merely queued so far. They reach the list, in their order, once the period has
    // passed and GUI_Exec runs.
    EXPECT_TRUE(lines().empty());
    GUITestPort_Advance(LOG_PENDING_PERIOD_MS);
    GUI_Exec();
    EXPECT_EQ((std::vector<std::string>{"from elsewhere", "and again"}), lines());
    // The pending list has a bound.
    std::thread flood([] {
        // Twice the bound is logged with no GUI_Exec in between, so half of the lines have to be
        // dropped. The list then holds the two earlier lines plus LOG_MAX_PENDING.
        for (int i = 0; i < 2 * LOG_MAX_PENDING; i++) {
            ui_addLog("x");
        }
    });
    flood.join();
    GUITestPort_Advance(LOG_PENDING_PERIOD_MS);
    GUI_Exec();
    EXPECT_EQ(2u + LOG_MAX_PENDING, lines().size());
}

TEST_F(DevelScreenTest, LinesForAClosedLogAreDropped) {
    openLogWindow();
    // Queued while the window is open, but the window is deleted before the period ends. The line
    // must not survive into the next window.
    std::thread([] { ui_addLog("pending"); }).join();
    WM_DeleteWindow(window(LOG_ID_WINDOW));
    GUI_Exec();
    std::thread([] { ui_addLog("late"); }).join();
    // The UI task's direct way has to cope with a closed window too, not just the queue used by
    // other tasks.
    addLogOnUiTask("late too");
    openLogWindow();
    GUITestPort_Advance(LOG_PENDING_PERIOD_MS);
    GUI_Exec();
    EXPECT_TRUE(lines().empty());
}

// The probe names the topmost developer window that is not minimised; a
// modal dialog or box covers them while it is open.
TEST_F(DevelScreenTest, ProbeShowsTheTopmostDeveloperWindow) {
    uiProbe_testReset();
    uiProbe_publishPass(true);
    EXPECT_EQ(UIPROBE_DEBUG, uiProbe.system.load());
    command({digit(5), tap(ID_OK)});
    uiProbe_publishPass(true);
    EXPECT_EQ(UIPROBE_LOG, uiProbe.system.load());
    command({digit(3), tap(ID_OK)});
    uiProbe_publishPass(true);
    EXPECT_EQ(UIPROBE_CAN, uiProbe.system.load());
    // The returned value is the state before the dialog and has to be handed back to
    // uiProbe_leaveSystem. A pass published in between must not replace the dialog by the CAN
    // window.
    const sUiProbeSystem outer = uiProbe_enterSystem(UIPROBE_DIALOG, DLG_BASE_NUM, 0);
    uiProbe_publishPass(true);
    EXPECT_EQ(UIPROBE_DIALOG, uiProbe.system.load());
    EXPECT_EQ(DLG_BASE_NUM, uiProbe.dialogBase.load());
    uiProbe_leaveSystem(outer);
    WM_DeleteWindow(window(DEVEL_ID_CAN_WINDOW));
    WM_DeleteWindow(window(LOG_ID_WINDOW));
    // The Debug window still exists at this point, but minimised it does not count, which leaves
    // NONE.
    FRAMEWIN_Minimize(m_debug);
    uiProbe_publishPass(true);
    EXPECT_EQ(UIPROBE_NONE, uiProbe.system.load());
}

int g_rounds = 0;
uint8_t g_probed = UIPROBE_NONE;
// Called once per round of the measurement loop; a result of 1 ends it. The probe is read here
// because its value is restored when the loop ends. Tests have to set g_rounds to 0 first:
// starting from 3, the loop would end after one round.
int threeRounds() {
    g_probed = uiProbe.system.load();
    return ++g_rounds >= 3 ? 1 : 0;
}

TEST_F(DevelScreenTest, TouchMeasurementReplacesTheScreen) {
    const GUI_HWIN screen = WM_CreateWindow(0, 0, 480, 272, WM_CF_SHOW, nullptr, 0);
    // The measurement takes over from the active screen: it has to delete this window and set
    // activeScreen to 0.
    activeScreen = screen;
    g_rounds = 0;
    touchDebug_setLoopHookForTest(threeRounds);
    const int start = GUITestPort_Time();
    uiProbe_testReset();
    TouchDebug();
    touchDebug_setLoopHookForTest(nullptr);
    EXPECT_EQ(UIPROBE_TOUCH_DEBUG, g_probed);
    EXPECT_EQ(UIPROBE_NONE, uiProbe.system.load()); // restored when the loop ends
    EXPECT_EQ(3, g_rounds);
    EXPECT_EQ(0, activeScreen);
    EXPECT_FALSE(WM_IsWindow(screen));
    // Three rounds take at least 300 ms, so the loop pauses about 100 ms per round instead of
    // running flat out.
    EXPECT_GE(GUITestPort_Time() - start, 300);
}

// Raw values measured through the port's analog path are shown beside the
// calibrated position they give.
TEST_F(DevelScreenTest, TouchMeasurementShowsRawValuesAndPosition) {
    activeScreen = WM_CreateWindow(0, 0, 480, 272, WM_CF_SHOW, nullptr, 0);
    GUITestPort_SetRawTouch(1234, 2345);
    // Maps raw 1234 to position 100 and raw 2234 to 200; the y axis maps 2345 to 50. The raw touch
    // set above therefore gives exactly 100 and 50, shown as "0100" and "0050".
    ASSERT_EQ(0, GUI_TOUCH_Calibrate(GUI_COORD_X, 100, 200, 1234, 2234));
    ASSERT_EQ(0, GUI_TOUCH_Calibrate(GUI_COORD_Y, 50, 150, 2345, 3345));
    GUI_TOUCH_Exec();
    g_rounds = 0;
    touchDebug_setLoopHookForTest(threeRounds);
    g_drawnTexts.clear();
    g_textColours.clear();
    GUI_TRACE_HOOK* previous = GUI_TRACE_SetHook(recordText);
    const int start = GUITestPort_Time();
    TouchDebug();
    GUI_TRACE_SetHook(previous);
    touchDebug_setLoopHookForTest(nullptr);
    // Calibration is global in the kit, so both axes get a one-to-one mapping again, and the raw
    // touch is released below.
    GUI_TOUCH_Calibrate(GUI_COORD_X, 0, 1000, 0, 1000);
    GUI_TOUCH_Calibrate(GUI_COORD_Y, 0, 1000, 0, 1000);
    GUITestPort_SetRawTouch(-1, -1);
    EXPECT_EQ(0, activeScreen);
    EXPECT_GE(GUITestPort_Time() - start, 300);
    const auto title = std::find(g_drawnTexts.begin(), g_drawnTexts.end(),
                                 std::string("Measurement of A/D converter values"));
    ASSERT_NE(g_drawnTexts.end(), title);
    const std::vector<std::string> round = {"Analog input:\n", "x:", "1234", ", y:", "2345",
                                            "\nPosition:\n",   "x:", "0100", ", y:", "0050"};
    // Texts before the title are ignored. After it exactly 30 have to follow: three rounds of ten.
    const size_t first = static_cast<size_t>(title - g_drawnTexts.begin()) + 1;
    ASSERT_EQ(first + 3 * round.size(), g_drawnTexts.size());
    for (size_t i = 0; i < 3 * round.size(); i++) {
        // Folds the running index into one round: i = 12 gives k = 2, the raw "1234" of the second
        // round. The first five texts of a round are the raw values, the other five the position.
        const size_t k = i % round.size();
        EXPECT_EQ(round[k], g_drawnTexts[first + i]) << i;
        EXPECT_EQ(k < 5 ? GUI_COLOR{0xFF0000} : GUI_COLOR{0x0000FF}, g_textColours[first + i]) << i;
    }
}

} // namespace

// Opened from the command dialog, the Debug window lies minimised on the
// desktop: the measurement still fills the whole display, its title at the
// top, no developer window painted over it.
TEST_F(DevelScreenTest, TouchMeasurementFillsTheDisplayBesideTheDebugWindow) {
    activeScreen = WM_CreateWindow(0, 0, 480, 272, WM_CF_SHOW, nullptr, 0);
    FRAMEWIN_Minimize(m_debug);
    GUI_Exec();
    GUI_RECT bar{};
    // Taken while the window is minimised, so it covers the title bar that the measurement has to
    // paint over.
    WM_GetWindowRectEx(m_debug, &bar);
    g_rounds = 0;
    touchDebug_setLoopHookForTest(threeRounds);
    TouchDebug();
    touchDebug_setLoopHookForTest(nullptr);
    // Counts the pixels of one colour, both corners included. The mask drops the upper byte, so
    // just the colour itself is compared.
    const auto pixels = [](int x0, int y0, int x1, int y1, GUI_COLOR colour) {
        int n = 0;
        for (int y = y0; y <= y1; y++) {
            for (int x = x0; x <= x1; x++) {
                n += (GUI_GetPixelColor(x, y) & 0xFFFFFF) == colour ? 1 : 0;
            }
        }
        return n;
    };
    constexpr int kLine = 8; // the 6x8 font
    EXPECT_GT(pixels(0, 0, 479, kLine - 1, GUI_BLACK), 0) << "the title";
    // Two text lines of 8 pixels and a gap of 2: rows 20 to 38 for the raw values, 46 to 64 for
    // the position.
    EXPECT_GT(pixels(0, 20, 479, 20 + 2 * kLine + 2, 0xFF0000), 0) << "the raw values";
    EXPECT_GT(pixels(0, 46, 479, 46 + 2 * kLine + 2, 0x0000FF), 0) << "the position";
    // Where the Debug window's title bar lay, the measurement's white.
    const int middle = (bar.x0 + bar.x1) / 2;
    // From middle - 20 to middle + 20 are 41 columns. Each pixel has to be white, so a single one
    // left from the title bar fails.
    EXPECT_EQ(pixels(middle - 20, bar.y0, middle + 20, bar.y1, GUI_WHITE),
              41 * (bar.y1 - bar.y0 + 1));
}
