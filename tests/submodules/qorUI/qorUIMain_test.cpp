// The UI task: start sequence, update queue, flags and loop passes.

#include "hotlinkHelper.h"
#include "qorUIMain.h"
#include "uiProbe.h"

#include "LCDConf_TouchSS.h"
#include "MESSAGEBOX.h"
#include "ScreenSaver.h"
#include "UiHarness.h"
#include "UiServiceFakes.h"
#include "showScreen.h"
#include "systemscreens.h"
#include "uiLoaders.h"
#include "vmProperties.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

namespace {

constexpr uint8_t kSettings = 80;
constexpr uint8_t kUser = 89;
// The variable that carries the UI's commands, in the order unit, function group, function,
// variable; CarriesOutTheUisCommands writes the same one.
const tDAP kCommandDap = {0, 0, 0, 4045};
const tDAP kSomeDap = {0, 10, 0, 1};

// Answers of the language and skin services, one per call.
struct Answers {
    std::vector<int> values;
    size_t next = 0;
    std::vector<uint8_t> asked;
    // Notes the index before answering, so asked shows the attempts in order. Once values is used
    // up the answer is 0, which the start takes as loaded; a test therefore lists only the answers
    // it cares about.
    int take(uint8_t index) {
        asked.push_back(index);
        return next < values.size() ? values[next++] : 0;
    }
};
Answers langAnswers;
Answers skinAnswers;
// The definition handed to the UI by fakeLoadUIDef(). The UI gets a pointer to it, not a copy, so
// it has static storage and outlives the harness of a test.
sQorApp changedApp;
bool loadFails = false;

// On failure *app stays as the caller left it, so the caller must go by the return value: 1 is
// reported as a missing file.
int fakeLoadUIDef(const sQorApp** app) {
    if (loadFails) {
        return 1;
    }
    *app = &changedApp;
    return 0;
}
int fakeSetLang(uint8_t index) { return langAnswers.take(index); }
int fakeSetSkin(uint8_t index) { return skinAnswers.take(index); }
xQueueHandle noQueue(unsigned long, unsigned long) { return nullptr; }

// These fakes are globals and outlive a test. Taking a new copy of the shipped definition and
// clearing the flag and the answers keeps what one case spoiled from reaching the next, also
// inside tests that loop over cases.
void resetFakes() {
    uiFakesReset();
    const sQorApp* shipped = nullptr;
    ASSERT_EQ(0, loadUIDef(&shipped));
    changedApp = *shipped;
    loadFails = false;
    langAnswers = {};
    skinAnswers = {};
}

// The start services answer from the fakes above.
void useFakeServices() {
    uiServices.loadUIDef = fakeLoadUIDef;
    uiServices.setLang = fakeSetLang;
    uiServices.setSkin = fakeSetSkin;
}

// Lets a choice variable hold any index, so that unloadable ones can be stored.
void storeChoice(uint16_t variable, uint8_t index) {
    // Min of a choice variable holds a bit mask of the indices that can be loaded, as the start
    // test reads it back, not a lower bound. With all 32 bits set an index such as 7 can be stored
    // although no such language or skin exists.
    const uint32_t everything = 0xFFFFFFFFu;
    ASSERT_EQ(0, setVMInfo(0, kSettings, 0, variable, Min, &everything, nullptr));
    ASSERT_EQ(0, setVMInfo(0, kSettings, 0, variable, Max, &everything, nullptr));
    ASSERT_EQ(0, setVMValueSized(0, kSettings, 0, variable, &index, 1, nullptr));
}

class UiTask : public ::testing::Test {
  protected:
    void SetUp() override { resetFakes(); }
    // activeScreen is a window handle and activeScreenIndex a position in the definition's
    // screens; neither is the screenID that tests name. The handle is checked first, so the index
    // is not used while no screen is shown.
    std::string shownScreenId() {
        return activeScreen >= 1 ? std::to_string(Application->screens[activeScreenIndex].screenID)
                                 : "none";
    }
    // Sends straight to vmQueue, past the callbacks that count refused items, so uiQueueOverflow
    // is not touched. The queue must exist, so startUi() comes first. The wait of 0 turns a full
    // queue into a failed ASSERT instead of a blocked test; that ASSERT ends this helper, not the
    // calling test.
    void post(uint8_t type, const tDAP& dap = kSomeDap) {
        updateCommand command{};
        command.commandType = type;
        command.arguments.dap = dap;
        ASSERT_EQ(1, posixOs_queue_send(vmQueue, &command, 0, queueSEND_TO_BACK));
    }
};

TEST_F(UiTask, StartsThroughEveryStepAndShowsTheDefaultScreen) {
    UiHarness ui;
    const portTickType begin = ui.ticks().now();
    ASSERT_EQ(0, ui.startUi());
    EXPECT_TRUE(ui.resets().empty());
    EXPECT_NE(nullptr, vmQueue);
    EXPECT_EQ("32", shownScreenId());
    // The 2 s start wait and the 100 ms drain.
    EXPECT_GE(ui.ticks().now() - begin, 2100u);
    // Compared as a whole with the recorded calls, so a swapped, repeated or additional call fails
    // the test as well as a lacking one.
    const std::vector<std::string> expected = {"initPiezoEnable",     "initScreenSaver",
                                               "initAlarmStat",       "configVMEvents -2",
                                               "processVMEvents all", "setUIDefaultVars"};
    EXPECT_EQ(expected, uiFakes().calls);
    // The start publishes which languages and skins can be loaded as the Min of the choice
    // variables 0 and 1.
    uint32_t mask = 0;
    ASSERT_EQ(0, getVMInfo(0, kSettings, 0, 0, Min, &mask));
    EXPECT_EQ(getAvailableLangs(), mask);
    ASSERT_EQ(0, getVMInfo(0, kSettings, 0, 1, Min, &mask));
    EXPECT_EQ(getAvailableSkins(), mask);
}

TEST_F(UiTask, RefusesAnUnusableDefinitionAndResets) {
    struct Case {
        const char* name;
        void (*change)(sQorApp*);
        const char* message;
    };
    // Each case spoils one thing in the copied definition. A wrong tag and a wrong data version
    // end in the same message, while default screen 40 is one that the fixture's definition does
    // not have.
    const Case cases[] = {
        {"tag", [](sQorApp* a) { std::strcpy(a->appVersion, "TRV003001"); },
         "CRITICAL ERROR: Could not load UI definition: version mismatch."},
        {"data version", [](sQorApp* a) { a->appDVersion = 3; },
         "CRITICAL ERROR: Could not load UI definition: version mismatch."},
        {"no default screen", [](sQorApp* a) { a->appDefaultScreen = 40; },
         "CRITICAL ERROR: Could not load UI definition: default screen missing."},
        {"load fails", [](sQorApp*) { loadFails = true; },
         "CRITICAL ERROR: Could not load UI definition: missing file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new harness for each case starts with an empty list of resets, which is why exactly
        // one reset can be expected below.
        UiHarness again;
        resetFakes();
        // Must come before startUi(), which asks these services, and after resetFakes(), which
        // takes the copy that change() then spoils.
        useFakeServices();
        c.change(&changedApp);
        const portTickType before = again.ticks().now();
        testing::internal::CaptureStdout();
        EXPECT_EQ(-1, again.startUi());
        EXPECT_EQ("ui: " + std::string(c.message) + "\n", testing::internal::GetCapturedStdout());
        EXPECT_EQ(1u, again.resets().size());
        EXPECT_EQ(0, activeScreen);
        // Two 5 s waits of the message besides the 2 s start wait.
        EXPECT_GE(again.ticks().now() - before, 12000u);
    }
}

TEST_F(UiTask, FallsBackToTheDefaultLanguageAndWritesItBack) {
    UiHarness ui;
    useFakeServices();
    storeChoice(0, 7);
    changedApp.appDefaultLang = 1;
    // The stored index 7 is asked first and answered 1, a missing file; then the default 1 is
    // asked and answered 0, loaded. The start goes on and variable 0 ends up holding 1.
    langAnswers.values = {1, 0};
    // The write-back's sender, as the variable manager reports it.
    static std::vector<void*> senders;
    senders.clear();
    // Registered after storeChoice(), whose own write would otherwise be listed too. The callback
    // is a plain function pointer and cannot capture, hence the static vector. The one null entry
    // expected below means a single write-back that names no sender.
    ASSERT_GE(registerVarchangedCB([](const tDAP* dap, uint8_t, void* sender) {
                  if (dap->FunctionGroup == kSettings && dap->VariableId == 0) {
                      senders.push_back(sender);
                  }
              }),
              0);
    ASSERT_EQ(0, ui.startUi());
    EXPECT_EQ((std::vector<uint8_t>{7, 1}), langAnswers.asked);
    uint8_t language = 0;
    ASSERT_EQ(0, getVMValueSized(0, kSettings, 0, 0, &language, 1));
    EXPECT_EQ(1, language);
    EXPECT_EQ(std::vector<void*>{nullptr}, senders);
}

TEST_F(UiTask, ResetsWhenNeitherChoiceNorDefaultLoads) {
    struct Case {
        bool skin;
        int answer;
        const char* message;
    };
    // Answer 1 is worded as a missing file and 2 as a version mismatch; another code such as 5
    // gets the bare text without a reason.
    const Case cases[] = {
        {false, 1, "Could not load language: missing file."},
        {false, 2, "Could not load language: version mismatch."},
        {false, 5, "Could not load language"},
        {true, 1, "Could not load skin: missing file."},
        {true, 2, "Could not load skin: version mismatch."},
        {true, 5, "Could not load skin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.skin ? "skin " : "language ") + std::to_string(c.answer));
        UiHarness again;
        resetFakes();
        useFakeServices();
        storeChoice(c.skin ? 1 : 0, 7);
        // The default 9 differs from the stored 7, so the asked list {7, 9} proves that the stored
        // choice was tried first and the default once after it. Both attempts get the same failing
        // answer, while the service not under test runs out of answers and so succeeds.
        changedApp.appDefaultLang = 9;
        changedApp.appDefaultSkin = 9;
        (c.skin ? skinAnswers : langAnswers).values = {c.answer, c.answer};
        testing::internal::CaptureStdout();
        EXPECT_EQ(-1, again.startUi());
        EXPECT_EQ("ui: CRITICAL ERROR: " + std::string(c.message) + "\n",
                  testing::internal::GetCapturedStdout());
        EXPECT_EQ(1u, again.resets().size());
        EXPECT_EQ((std::vector<uint8_t>{7, 9}), (c.skin ? skinAnswers : langAnswers).asked);
    }
}

TEST_F(UiTask, ResetsWhenTheQueueCannotBeCreated) {
    UiHarness ui;
    uiServices.createQueue = noQueue;
    testing::internal::CaptureStdout();
    EXPECT_EQ(-1, ui.startUi());
    EXPECT_EQ("ui: CRITICAL ERROR: Could not create VM helper queue\n",
              testing::internal::GetCapturedStdout());
    EXPECT_EQ(1u, ui.resets().size());
    EXPECT_EQ(nullptr, vmQueue);
}

TEST_F(UiTask, CountsWhatAFullQueueRefuses) {
    UiHarness ui;
    const tDAP dap = kSomeDap;
    // Before the queue exists: dropped.
    ui::vmVarCallback(&dap, 1, nullptr);
    vmUnitCallback(1, 1, nullptr);
    screensaverCBToQueue(nullptr);
    sendWMMessageFromExtern(1, 2, 3, 4);
    EXPECT_EQ(0u, uiQueueOverflow.load());
    ASSERT_EQ(0, ui.startUi());
    // The queue holds 250 items: the first 250 calls fill it and the 251st is refused and counted,
    // so the overflow count is exactly 1.
    for (int i = 0; i < 251; ++i) {
        ui::vmVarCallback(&dap, 1, nullptr);
    }
    EXPECT_EQ(250u, posixOs_queue_get_num_messages(vmQueue));
    EXPECT_EQ(1u, uiQueueOverflow.load());
    sendWMMessageFromExtern(1, 2, 3, 4); // window messages are not counted
    EXPECT_EQ(1u, uiQueueOverflow.load());
}

TEST_F(UiTask, HandlesTenItemsPerBatch) {
    UiHarness ui;
    ASSERT_EQ(0, ui.startUi());
    // 25 items take three batches: 10 leave 15, 10 more leave 5, and the third takes the rest.
    // execVMUpdate() returns 1 when it handled something and 0 on an empty queue.
    for (int i = 0; i < 25; ++i) {
        post(3);
    }
    EXPECT_EQ(1, execVMUpdate());
    EXPECT_EQ(15u, posixOs_queue_get_num_messages(vmQueue));
    EXPECT_EQ(1, execVMUpdate());
    EXPECT_EQ(1, execVMUpdate());
    EXPECT_EQ(0u, posixOs_queue_get_num_messages(vmQueue));
    EXPECT_EQ(0, execVMUpdate());
}

// The second argument tells what changed, and 0 means nothing did. The item is queued like another
// update, but the flag stays down, so a report without a change does not start a command.
TEST_F(UiTask, RaisesTheCommandFlagOnlyForAChangedCommand) {
    UiHarness ui;
    ASSERT_EQ(0, ui.startUi());
    ui::vmVarCallback(&kCommandDap, 0, nullptr);
    EXPECT_EQ(1u, posixOs_queue_get_num_messages(vmQueue));
    EXPECT_EQ(0, hasCommandUpdate.load());
}

TEST_F(UiTask, CarriesOutTheUisCommands) {
    UiHarness ui;
    struct Case {
        uint8_t value;
        int busSaves;
        int develScreens;
    };
    // 13 saves the bus configuration and 10 opens the development screen. 9, 30 and 31 must cause
    // neither, so both counts stay 0 for them.
    const Case cases[] = {{13, 1, 0}, {10, 0, 1}, {9, 0, 0}, {30, 0, 0}, {31, 0, 0}};
    ASSERT_EQ(0, ui.startUi());
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.value));
        uiFakes().coded.clear();
        uiFakes().develScreens = 0;
        // The command is written on another thread and with a sender that is not null, as a change
        // from outside the UI task. The join() before pump() makes sure that the write is finished
        // before the UI looks for it.
        std::thread writer([&c] {
            (void)setVMValueSized(0, 0, 0, 4045, &c.value, 1, reinterpret_cast<void*>(1));
        });
        writer.join();
        ui.pump();
        int busSaves = 0;
        for (const auto& run : uiFakes().coded) {
            if (run.call == -3) {
                ++busSaves;
                EXPECT_EQ(-1, run.widgetId);
                EXPECT_EQ(static_cast<uintptr_t>(CA_SAVEBUSCONFIG), run.action);
                // The arguments are read after pump() has returned, so the data source and the DAP
                // it points to must outlive the action's run.
                const auto* source = static_cast<const sDataSourceInfo*>(run.args);
                ASSERT_NE(nullptr, source);
                EXPECT_EQ(1, source->numElements);
                EXPECT_EQ(0, source->svID);
                EXPECT_EQ(4126, static_cast<const tDAP*>(source->arg)->VariableId);
            }
        }
        EXPECT_EQ(c.busSaves, busSaves);
        EXPECT_EQ(c.develScreens, uiFakes().develScreens);
    }
}

TEST_F(UiTask, PublishesClampedListLengths) {
    UiHarness ui;
    struct Case {
        vm_eRet result;
        int length;
        uint8_t published;
    };
    // The published variable is one byte: 300 is clamped to 255, where plain truncation would give
    // 44. A failed query publishes 0 even though it delivered the length 7.
    const Case cases[] = {{VMR_OKAY, 300, 255}, {VMR_FAILED, 7, 0}, {VMR_OKAY, 3, 3}};
    ASSERT_EQ(0, ui.startUi());
    static const Case* current = nullptr;
    uiServices.getListLength = [](vm_tContext, uint8_t, uint8_t, int* length) {
        *length = current->length;
        return current->result;
    };
    for (const auto& c : cases) {
        current = &c;
        listInfoCallback();
        post(3);
        ui.pump();
        // 99 is none of the expected lengths, so a read that left the value alone could not pass
        // for a published one.
        uint8_t value = 99;
        ASSERT_EQ(0, getVMValueSized(0, kUser, 2, 1, &value, 1));
        EXPECT_EQ(c.published, value);
    }
}

TEST_F(UiTask, AppliesASkinChangeOnlyOutsideAScreenBuild) {
    UiHarness ui;
    ASSERT_EQ(0, ui.startUi());
    // Raised while the screen is built: waits for the build to end.
    uiFakes().onVmEvents = [](const tDAP*) { hasSkinUpdate.store(1); };
    showScreen(13);
    // Removed before the pump; otherwise a later run of the events could raise the flag again, and
    // the check that it is back to 0 would fail.
    uiFakes().onVmEvents = nullptr;
    EXPECT_EQ(0, uiFakesCount("vmSkinVarHelper"));
    // No further traffic: the next loop pass applies it.
    ui.pump();
    EXPECT_EQ(1, uiFakesCount("vmSkinVarHelper"));
    EXPECT_EQ(0, hasSkinUpdate.load());
}

TEST_F(UiTask, DeliversWindowMessagesAndScreenSaverStatus) {
    UiHarness ui;
    ASSERT_EQ(0, ui.startUi());
    showScreen(1);
    ui.pump();
    // The text control 8201 is the source; 8200 (the sub-window) the target.
    static WM_MESSAGE received{};
    static int receivedCount = 0;
    receivedCount = 0;
    const WM_HWIN target = WM_GetDialogItem(activeScreen, 8200);
    ASSERT_NE(0, target);
    // Takes the place of the window's own callback. It keeps message 1066 for the checks and hands
    // the others to the default procedure, so the window goes on working. Being a plain function
    // pointer it cannot capture, hence the static variables.
    WM_SetCallback(target, [](WM_MESSAGE* msg) {
        if (msg->MsgId == 1066) {
            received = *msg;
            ++receivedCount;
        } else {
            WM_DefaultProc(msg);
        }
    });
    sendWMMessageFromExtern(8201, 8200, 1066, 7);
    // No window of the screen has the id 9999, so this message must be dropped: the count below
    // stays at 1.
    sendWMMessageFromExtern(8201, 9999, 1066, 7);
    updateCommand saver{};
    saver.commandType = UPDATE_SCREENSAVER;
    saver.arguments.msg.message = 1;
    ASSERT_EQ(1, posixOs_queue_send(vmQueue, &saver, 0, queueSEND_TO_BACK));
    // Items of these types carry nothing for the window or the screen saver. They must be passed
    // over without adding to either record.
    post(3);
    post(5);
    post(200);
    ui.pump();
    EXPECT_EQ(1, receivedCount);
    // The ids sent above arrive as window handles: 8201 has been looked up on the active screen
    // before delivery.
    EXPECT_EQ(WM_GetDialogItem(activeScreen, 8201), received.hWinSrc);
    EXPECT_EQ(7, received.Data.v);
    EXPECT_EQ(std::vector<int>{1}, uiFakes().screenSaver);
}

TEST_F(UiTask, DefersScreenChangesWhileAModalLoopHandlesUpdates) {
    UiHarness ui;
    ASSERT_EQ(0, ui.startUi());
    showScreen(13);
    hasSkinUpdate.store(1);
    hasSkinUpdate.store(1);
    uiFakes().onVmEvents = [](const tDAP* dap) {
        if (dap != nullptr) {
            showScreen(2);
        }
    };
    uiFakes().permission = 2;
    const uint8_t listLength = 1;
    ASSERT_EQ(0, setVMValueSized(0, kUser, 2, 1, &listLength, 1, nullptr));
    post(0);
    const WM_HWIN before = activeScreen;
    EXPECT_EQ(1, execVMUpdate()); // as a modal loop's idle hook does
    EXPECT_EQ(before, activeScreen);
    EXPECT_EQ(0, uiFakesCount("vmSkinVarHelper"));
    // Without the hook, screen 2 can only come from the request kept during execVMUpdate(), and
    // clearing the calls leaves just those of the next pass for the order check.
    uiFakes().onVmEvents = nullptr;
    uiFakes().calls.clear();
    (void)qorUI_loopPass();
    EXPECT_EQ("2", shownScreenId());
    // The screen is shown first, then the skin applied.
    ASSERT_EQ(1, uiFakesCount("vmSkinVarHelper"));
    EXPECT_EQ("vmSkinVarHelper", uiFakes().calls.back());
}

TEST_F(UiTask, RebuildsOnARefreshRequestAndLeavesAScreenNoLongerAllowed) {
    UiHarness ui;
    ASSERT_EQ(0, ui.startUi());
    uiFakes().permission = 2;
    // Screen 13 is shown first so that there is a screen to go back to. When the permission drops
    // from 2 to 0 the refresh finds screen 3 no longer allowed, and 13 appears instead of a
    // rebuilt 3.
    showScreen(13);
    showScreen(3);
    ASSERT_EQ("3", shownScreenId());
    uiFakes().permission = 0;
    std::thread other([] { qorUI_requestRefresh(); });
    other.join();
    uiFakes().calls.clear();
    (void)qorUI_loopPass();
    EXPECT_EQ(1, uiFakesCount("updatePermissions 89/0"));
    EXPECT_EQ("13", shownScreenId());
}

struct IdleCase {
    const char* what;
    int timerMs; // a window timer armed this far ahead, -1 none
    portTickType sleep;
};

// An idle pass sleeps until an item arrives or the kit's next timer is due,
// never longer than half a second; a pass with work does not sleep.
TEST_F(UiTask, AnIdlePassSleepsUntilTheNextKitTimerOrAnItem) {
    UiHarness ui;
    ASSERT_EQ(0, ui.startUi());
    ui.pump();
    // The expected sleep is the smaller of 500 and the time to the next timer: 125 gives 125,
    // while 900 and no timer both give 500.
    const IdleCase cases[] = {{"no timer", -1, 500},
                              {"a timer due in 125 ms", 125, 125},
                              {"a timer due later", 900, 500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const WM_HTIMER timer =
            c.timerMs < 0 ? 0 : WM_CreateTimer(WM_GetDesktopWindow(), 1, c.timerMs, 0);
        // Restarting at the present tick leaves the time unchanged and empties the list of
        // recorded sleeps.
        ui.ticks().restart(ui.ticks().now());
        const portTickType before = ui.ticks().now();
        // The result is 1 for an idle pass and 0 for one with work, the reverse of execVMUpdate().
        EXPECT_EQ(1, qorUI_loopPass());
        EXPECT_EQ(c.sleep, ui.ticks().now() - before);
        if (timer != 0) {
            // A timer left over would still be armed in the next case and could shorten its sleep.
            WM_DeleteTimer(timer);
        }
    }
    ui.ticks().restart(ui.ticks().now());
    // Ten items are exactly one batch, so each pass ends with an empty queue and still must not
    // sleep, because it had work.
    for (int pass = 0; pass < 5; ++pass) {
        for (int i = 0; i < 10; ++i) {
            post(3);
        }
        EXPECT_EQ(0, qorUI_loopPass());
    }
    EXPECT_TRUE(ui.ticks().sleeps().empty());
}

struct WakeCase {
    const char* what;
    void (*wake)();
};

// Work that reaches the UI outside the queue wakes the sleeping loop: the
// next pass finds an item and handles it instead of sleeping.
TEST_F(UiTask, WorkOutsideTheQueueWakesTheIdleLoop) {
    UiHarness ui;
    ASSERT_EQ(0, ui.startUi());
    const WakeCase cases[] = {
        {"a refresh request", [] { qorUI_requestRefresh(); }},
        {"a list change", [] { listInfoCallback(); }},
        {"a change of the accounts' list", [] { umListInfoCallback(1); }},
        {"a touch", [] { tsLibTouchCb(100, 100, 1); }},
        {"a touch of the calibrating port", [] { ExecTouch_Ex(100, 100, 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Drains what the case before left behind, so that the single item found after the thread
        // has ended must come from this wake.
        ui.pump();
        ASSERT_EQ(0u, posixOs_queue_get_num_messages(vmQueue));
        std::thread other(c.wake);
        other.join();
        EXPECT_EQ(1u, posixOs_queue_get_num_messages(vmQueue));
        ui.ticks().restart(ui.ticks().now());
        EXPECT_EQ(0, qorUI_loopPass());
        EXPECT_TRUE(ui.ticks().sleeps().empty());
        // The touch cases leave the screen pressed; the release ends that before the next case.
        ui.release();
    }
}

// After each pass the probe shows what is on screen, the queue and whether
// the pass found nothing to do; a system dialog covers it while open.
TEST_F(UiTask, PublishesEachPassInTheProbe) {
    UiHarness ui;
    ASSERT_EQ(0, ui.startUi());
    ui.pump();
    // The passes of the start and of pump() are already counted, so the test compares with this
    // value and not with a fixed number.
    const uint32_t passes = uiProbe.passes.load();
    EXPECT_EQ(1, qorUI_loopPass());
    EXPECT_EQ(passes + 1, uiProbe.passes.load());
    EXPECT_EQ(32, uiProbe.screen.load());
    EXPECT_EQ(UIPROBE_NO_ID, uiProbe.popup.load());
    EXPECT_TRUE(uiProbe.idle.load());
    // One pass takes a batch of ten, so 20 of the 30 items are still queued when the probe is
    // published.
    for (int i = 0; i < 30; ++i) {
        post(3);
    }
    EXPECT_EQ(0, qorUI_loopPass());
    EXPECT_FALSE(uiProbe.idle.load());
    EXPECT_EQ(20u, uiProbe.queueLength.load());

    // Entering returns what the probe showed before, and leaving puts that back. Calls must
    // therefore be undone in reverse order: inner holds the dialog with base 2 and variant 1,
    // outer holds UIPROBE_NONE.
    const sUiProbeSystem outer = uiProbe_enterSystem(UIPROBE_DIALOG, 2, 1);
    const sUiProbeSystem inner = uiProbe_enterSystem(UIPROBE_MESSAGE_BOX);
    EXPECT_EQ(UIPROBE_MESSAGE_BOX, uiProbe.system.load());
    uiProbe_leaveSystem(inner);
    EXPECT_EQ(UIPROBE_DIALOG, uiProbe.system.load());
    EXPECT_EQ(2, uiProbe.dialogBase.load());
    EXPECT_EQ(1, uiProbe.dialogVariant.load());
    uiProbe_leaveSystem(outer);
    EXPECT_EQ(UIPROBE_NONE, uiProbe.system.load());
}

struct DialogPassCase {
    const char* what;
    int updates;     // value updates waiting for the pass
    bool invalidate; // a window of the screen waits to be painted
    bool quiet;
};

// A modal dialog's pass counts as quiet when it left nothing to paint:
// updates that change nothing shown (the master's counters, with every
// request) do not keep a dialog from settling, a pending paint does.
TEST_F(UiTask, ADialogPassIsQuietWhenItsUpdatesLeftNothingToPaint) {
    UiHarness ui;
    ASSERT_EQ(0, ui.startUi());
    const DialogPassCase cases[] = {
        {"nothing waiting", 0, false, true},
        {"updates of variables nobody shows", 3, false, true},
        {"an update that left a window to paint", 1, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui.pump();
        for (int i = 0; i < c.updates; ++i) {
            post(UPDATE_VALUE);
        }
        if (c.invalidate) {
            // The dialog pass handles updates but does not paint, so the window is still waiting
            // when the pass is published, and idle is false.
            WM_InvalidateWindow(activeScreen);
        }
        const uint32_t passes = uiProbe.passes.load();
        execVMUpdateDialog();
        EXPECT_EQ(passes + 1, uiProbe.passes.load());
        EXPECT_EQ(0u, uiProbe.queueLength.load());
        EXPECT_EQ(c.quiet, uiProbe.idle.load());
    }
}

// Updates the full queue refused are made good: after the overflow every
// value a source shows is dispatched again, ten per pass, beside the queue.
TEST_F(UiTask, ResendsTheShownValuesAfterTheQueueOverflowed) {
    UiHarness ui;
    ASSERT_EQ(0, ui.startUi());
    std::vector<tDAP> shown;
    std::vector<sDataSourceInfo> sources;
    std::set<uint16_t> expected;
    // 16 variables at ten per pass need two passes, 10 and then 6, so a resend that stopped after
    // its first pass would leave variables out of the set.
    for (uint16_t var = 0; var < 16; ++var) { // more than one pass resends
        shown.push_back(tDAP{0, 10, 1, var});
        expected.insert(var);
    }
    // The sources point into shown, so shown must be complete first: a later push_back could move
    // its elements and leave the pointers dangling. The same holds for sources, whose addresses
    // are registered only after its loop.
    for (const tDAP& dap : shown) {
        sources.push_back(sDataSourceInfo{0, 1, 65535, &dap});
    }
    for (const sDataSourceInfo& ds : sources) {
        vmh_registerManagedDS(&ds);
    }
    ui.pump();
    uiFakes().valueUpdates.clear();
    EXPECT_EQ(1, qorUI_loopPass());
    EXPECT_TRUE(uiFakes().valueUpdates.empty());

    // The screen's VM events, whose changes may be among the lost items, are
    // replayed over the current values once the queue has drained (what
    // their actions write must not overflow it again), once per overflow.
    for (int i = 0; i < 15; ++i) {
        post(3);
    }
    // Raising the counter stands for an overflow, without the need to fill the queue with 250
    // items.
    uiQueueOverflow.fetch_add(1);
    uiFakes().calls.clear();
    const auto eventRuns = [] {
        return std::count(uiFakes().calls.begin(), uiFakes().calls.end(),
                          std::string("replayVMEvents"));
    };
    // The pass takes ten of the 15 items and leaves five, so the replay has to wait. It runs once
    // pump() has drained them.
    EXPECT_EQ(0, qorUI_loopPass());
    EXPECT_EQ(0, eventRuns());
    ui.pump();
    EXPECT_EQ(1, eventRuns());
    uiFakes().valueUpdates.clear();
    uiQueueOverflow.fetch_add(1);
    ui.pump();
    // A set, because the test asks whether each variable came back, not how often or in what
    // order.
    std::set<uint16_t> resent;
    for (const tDAP& dap : uiFakes().valueUpdates) {
        resent.insert(dap.VariableId);
    }
    EXPECT_EQ(expected, resent);
    // Once through, nothing more is resent.
    uiFakes().valueUpdates.clear();
    ui.pump();
    EXPECT_TRUE(uiFakes().valueUpdates.empty());
    // The manager was given the addresses of these elements, so they are taken out before the
    // vectors are destroyed.
    for (const sDataSourceInfo& ds : sources) {
        vmh_unregisterManagedDS(&ds);
    }
}

// The centre of an item of the open modal box, in screen coordinates.
void boxItemCentre(int id, int* x, int* y) {
    const WM_HWIN item = WM_GetDialogItem(WM_GetModal(), id);
    ASSERT_NE(0, item);
    *x = WM_GetWindowOrgX(item) + WM_GetWindowSizeX(item) / 2;
    *y = WM_GetWindowOrgY(item) + WM_GetWindowSizeY(item) / 2;
}

// Steps timed by the fake tick answer a box that blocks the test thread.
TEST_F(UiTask, TimedStepsAnswerAModalBox) {
    UiHarness ui;
    ASSERT_EQ(0, ui.startUi());
    ui.pump();
    const std::string shot = ::testing::TempDir() + "timed_box.png";
    // A picture from an earlier run would satisfy the last check, so it is removed first.
    std::filesystem::remove(shot);
    struct Case {
        const char* what;
        bool touch; // else a key
        int item;   // touched item, or the key
        int answer;
    };
    const Case cases[] = {{"decline touched", true, MESSAGEBOX_ID_DECLINE, 1},
                          {"accept touched", true, MESSAGEBOX_ID_ACCEPT, 0},
                          {"Escape", false, GUI_KEY_ESCAPE, 1},
                          {"Enter", false, GUI_KEY_ENTER, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const portTickType t = ui.ticks().now();
        bool boxOpen = false;
        if (c.touch) {
            // The step runs while GUI_MessageBoxEx() below still blocks in this iteration, so
            // capturing c and ui by reference is valid. The item is looked up inside the step
            // because the box does not exist before.
            ui.at(t + 300, [&ui, &c] {
                int x = 0;
                int y = 0;
                boxItemCentre(c.item, &x, &y);
                ui.press(x, y);
            });
            ui.at(t + 400, [&ui] { ui.release(); });
        } else {
            // Keys go to the focussed window; the box takes no focus itself.
            ui.at(t + 300, [&ui, &c] {
                WM_SetFocus(WM_GetClientWindow(WM_GetModal()));
                ui.key(c.item);
            });
        }
        // Added last, due first: steps run by their time.
        ui.at(t + 200, [&ui, &shot, &boxOpen] {
            boxOpen = WM_GetModal() != 0;
            EXPECT_TRUE(ui.snapshot(shot));
        });
        // Returns only after a step has answered: 0 for accept or Enter, 1 for decline or Escape.
        // The steps are therefore queued before this call.
        EXPECT_EQ(c.answer, GUI_MessageBoxEx("T", "Hello", "Yes", "No", GUI_MESSAGEBOX_CF_MODAL));
        EXPECT_TRUE(boxOpen);
        EXPECT_EQ(0u, ui.pendingSteps());
        EXPECT_GE(ui.ticks().now(), t + 300);
    }
    EXPECT_TRUE(std::filesystem::exists(shot));
}

} // namespace
