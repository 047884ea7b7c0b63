// The UI task: start sequence, GUI loop and the update queue that every other
// task reaches the UI through.

#include "qorUIMain.h"

#include "AlarmStatSync.h"
#include "DevelScreen.h"
#include "GUI.h"
#include "ScreenSaver.h"
#include "UIaction.h"
#include "WM.h"
#include "bsp.h"
#include "hotlinkHelper.h"
#include "listTask.h"
#include "posixOsQueue.h"
#include "posixOsTaskRuntime.h"
#include "showScreen.h"
#include "skinHelper.h"
#include "systemscreens.h"
#include "timeconversion.h"
#include "uiLoaders.h"
#include "uiProbe.h"
#include "uiProbePass.h"
#include "uiutils.h"
#include "usermanagement.h"
#include "version.h"
#include "vmCommand.h"
#include "vmDefTypes.h"
#include "vmEvent.h"
#include "vmHelper.h"
#include "vmProperties.h"
#include "vmSettings.h"
#include "vmlang.h"

#include <cstdio>
#include <cstring>

xTaskHandle qorUITask = nullptr;
std::atomic<uint8_t> hasListUpdate{0};
std::atomic<uint8_t> hasSkinUpdate{0};
std::atomic<uint8_t> hasLangUpdate{0};
std::atomic<uint8_t> hasCommandUpdate{0};

namespace {

// The board port's part of the start sequence (qorUI_setPortHooks).
sUiPortHooks portHooks = {nullptr, nullptr};

xQueueHandle createUiQueue(unsigned long length, unsigned long itemSize) {
    return posixOs_queue_create(length, itemSize, 0);
}

const sUiServices kDefaultServices = {loadUIDef,        lang_SetLang,          skin_SetSkin,
                                      vm_getListLength, QORSW_GetBuildDateStr, createUiQueue};

// Variables the UI task reads and writes ('P' settings, 'Y' user).
constexpr uint8_t FG_SETTINGS = 80;
constexpr uint8_t FG_USER = 89;
constexpr uint8_t FN_LISTS = 2;
constexpr uint16_t VAR_LANGUAGE = 0;
constexpr uint16_t VAR_SKIN = 1;
constexpr uint16_t VAR_BUS_CONFIGURATION = 4126;

// List entries the UI's user may access (status bits 1 and 2).
constexpr uint8_t LIST_ACCESSIBLE_ENTRIES = 4;

// Items and kit steps per pass of the GUI loop, and the idle sleep.
constexpr int ITEMS_PER_BATCH = 10;
constexpr int KIT_STEPS_PER_PASS = 10;
// Values resent per loop pass after the queue refused updates.
constexpr int RESYNC_DAPS_PER_PASS = 10;
constexpr portTickType IDLE_SLEEP_MS = 10;
// Longest sleep of the idle loop: it is woken by the queue, and the kit's
// timers say when they are due, so this only bounds a missed wake.
constexpr portTickType IDLE_WAIT_MAX_MS = 500;
// Value changes come with nearly every request of the bus master, about a
// hundred a second. Once a pass has taken some, the idle loop sleeps this
// long and takes what came meanwhile as one batch, instead of waking for
// each change; a gap that brings no value change returns it to its wait
// for work. A value is drawn at most this much later, a touch that comes
// in a gap is taken at its end.
constexpr portTickType VALUE_BATCH_GAP_MS = 25;
// The wait before the start, the drain of early updates and the time a
// full-screen message stays (twice this, with a heartbeat between).
constexpr portTickType START_DELAY_MS = 2000;
constexpr portTickType DRAIN_MS = 100;
constexpr int MESSAGE_HALF_MS = 5000;

// The user is asked to calibrate after a start-up reason below this value.
constexpr uint32_t STARTUP_REASON_NO_CALIBRATION = 2;
constexpr int BOOT_TEXT_SIZE = 256;
constexpr int VALUE_TEXT_SIZE = 64;
constexpr GUI_COLOR BOOT_BACKGROUND = 0x000000;
constexpr GUI_COLOR BOOT_TEXT_COLOR = 0x848484;
constexpr GUI_COLOR BOOT_HINT_COLOR = 0xFFFFFF;
constexpr GUI_COLOR MESSAGE_BACKGROUND = 0xFFFFFF;
constexpr GUI_COLOR MESSAGE_TEXT_COLOR = 0x0000FF;
// Margin of the full-screen message's text.
constexpr int MESSAGE_MARGIN = 10;
// Windows get a memory device when they are redrawn.
constexpr U32 UI_CREATE_FLAGS = WM_CF_MEMDEV_ON_REDRAW;

// The built-in action list of command 13: save the bus configuration into
// its variable.
const tDAP kBusConfigurationDap = {0, 0, 0, VAR_BUS_CONFIGURATION};
const sDataSourceInfo kBusConfigurationSource = {0, 1, 0, &kBusConfigurationDap};
const sClickInfo kSaveBusConfiguration[] = {{0, CA_SAVEBUSCONFIG, &kBusConfigurationSource}};

// The user level variable, re-read when a refresh is requested.
const tDAP kUserLevelDap = {0, FG_USER, 0, 0};

// uiQueueOverflow as the last loop pass saw it.
uint32_t seenQueueOverflow = 0;
// The shown screen's VM events wait for the drained queue after an overflow.
bool screenEventsDue = false;

// Posts without waiting; a refusal of the full queue is counted. Before the
// queue exists the item is dropped.
// Writes the accessible length of every list (clamped to a byte) into its
// list-length variable; these decide which screens may be shown.
void publishListLengths() {
    vmh_updateHotlinks();
    for (uint16_t i = 0; i < numLists; ++i) {
        const uint8_t listID = systemListTemplates[i].listID;
        int length = 0;
        if (uiServices.getListLength(uiContext, listID, LIST_ACCESSIBLE_ENTRIES, &length) !=
            VMR_OKAY) {
            length = 0;
        }
        const uint8_t value = static_cast<uint8_t>(length < 0 ? 0 : (length > 255 ? 255 : length));
        (void)setVMValueSized(0, FG_USER, FN_LISTS, listID, &value, sizeof(value),
                              posixOs_task_getCurrentTaskHandle());
    }
}

void runCommand() {
    uint8_t command = 0;
    if (getVMValueSized(VM_COMMAND_DAP.UnitId, VM_COMMAND_DAP.FunctionGroup,
                        VM_COMMAND_DAP.FunctionNr, VM_COMMAND_DAP.VariableId, &command,
                        sizeof(command)) != 0) {
        return;
    }
    if (command == VM_CMD_DEBUG_WINDOW) {
        (void)openDevelScreen();
    } else if (command == VM_CMD_SAVE_BUS_CONFIGURATION) {
        if (processAllCARecursiveCode(nullptr, 0, kSaveBusConfiguration, 1, CA_CALL_NO_TOUCH) < 0) {
            std::puts("ui: bus configuration not saved");
        }
    }
}

// The skin, language and command flags delete or rebuild the screen, so
// they wait while controls are created or deleted and while a modal loop
// handles updates.
void applyScreenFlags() {
    if (screenStatus != 0 || qorUI_inNestedBatch()) {
        return;
    }
    if (hasSkinUpdate.exchange(0) != 0) {
        vmSkinVarHelper();
    }
    if (screenStatus == 0 && hasLangUpdate.exchange(0) != 0) {
        vmLangVarHelper();
    }
    if (hasCommandUpdate.exchange(0) != 0) {
        runCommand();
    }
}

void applyFlags() {
    if (hasListUpdate.exchange(0) != 0) {
        publishListLengths();
    }
    applyScreenFlags();
}

const sQorScreen* shownScreen() {
    if (activeScreen < 1 || Application == nullptr ||
        activeScreenIndex >= Application->numOfScreens) {
        return nullptr;
    }
    return &Application->screens[activeScreenIndex];
}

void replayScreenEvents(void) {
    const sQorScreen* screen = shownScreen();
    if (screen != nullptr) {
        replayVMEvents(screen->events, screen->numOfVMEvents);
    }
}

void processScreenEvents(const tDAP* dap) {
    const sQorScreen* screen = shownScreen();
    if (screen != nullptr) {
        processVMEvents(screen->events, screen->numOfVMEvents, dap);
    }
}

void sendWindowMessage(const sWMMessage& msg) {
    if (activeScreen < 1) {
        return;
    }
    const WM_HWIN target = WM_GetDialogItem(activeScreen, msg.targetID);
    if (target == 0) {
        return;
    }
    WM_MESSAGE message{};
    message.MsgId = msg.message;
    message.hWin = target;
    message.hWinSrc = WM_GetDialogItem(activeScreen, msg.sourceID);
    message.Data.v = msg.arguments;
    WM_SendMessage(target, &message);
}

// Whether a value or property change was taken since the idle loop last
// slept (the loop's own state: only the UI task runs it).
bool valuesTakenSinceSleep = false;

bool isValueChange(const updateCommand& command) {
    return command.commandType == UPDATE_VALUE || command.commandType == UPDATE_PROPERTY;
}

// Takes up to ITEMS_PER_BATCH items; true when one was handled.
bool runBatch() {
    swWdHeartbeat();
    xQueueHandle queue = vmQueue;
    if (queue == nullptr) {
        return false;
    }
    bool handled = false;
    for (int i = 0; i < ITEMS_PER_BATCH; ++i) {
        updateCommand command{};
        if (posixOs_queue_receive(queue, &command, 0, 0) != 1) {
            break;
        }
        valuesTakenSinceSleep = valuesTakenSinceSleep || isValueChange(command);
        processVMUpdate(&command);
        handled = true;
    }
    return handled;
}

// A refresh asked for by another task: re-read the user level, rebuild.
void consumeRefreshRequest() {
    if (uiQueue_takeRefreshRequest() != 0) {
        vmh_updatePermissions(&kUserLevelDap);
        refreshScreen();
    }
}

int fail(const char* message) {
    uiMessage(message, 1);
    (void)BSP_Ioctl(BSP_RESET, nullptr);
    return -1;
}

void setUpKit() {
    GUI_Init();
    WM_MOTION_Enable(0);
    GUI_EnableAlpha(1);
    WM_SetCreateFlags(UI_CREATE_FLAGS);
    GUI_UC_SetEncodeUTF8();
    swWdHeartbeat();
}

void registerCallbacks() {
    registerListCallback(listInfoCallback);
    uiContext = vm_initClient(nullptr);
    (void)vm_loginGUIClient(uiContext, nullptr);
    (void)vm_setGUIUserLevel(uiContext, 0);
    (void)usermanagement_registerCallback(umListInfoCallback);
    (void)registerUNITInfochangedCB(vmUnitCallback);
    (void)registerVarchangedCB(ui::vmVarCallback);
    (void)registerInfochangedCB(vmInfoCallback);
    (void)registerVarchangedCB(vmSettingsUpdateCb);
    initAlarmStat();
    swWdHeartbeat();
}

int loadDefinition() {
    if (uiServices.loadUIDef(&Application) != 0 || Application == nullptr) {
        return fail("Could not load UI definition: missing file.");
    }
    if (Application->appDVersion != QOR_UI_DATA_VERSION ||
        std::strncmp(Application->appVersion, Appversion, QOR_UI_VERSION_SIZE) != 0) {
        return fail("Could not load UI definition: version mismatch.");
    }
    // Without its default screen the UI has nowhere to go back to.
    if (findScreenByID(Application->appDefaultScreen, nullptr, nullptr) != 0) {
        return fail("Could not load UI definition: default screen missing.");
    }
    swWdHeartbeat();
    return 0;
}

// A choice kept in a settings variable (language, skin) and the texts of its
// failures.
struct ChoiceStep {
    uint16_t variable;
    uint8_t defaultIndex;
    int (*activate)(uint8_t index);
    uint32_t available;
    const char* missing;
    const char* mismatch;
    const char* other;
};

// Activates the stored choice, else the default (written back); publishes
// the available choices as the variable's minimum (its choice mask).
int applyChoice(const ChoiceStep& step) {
    uint8_t index = step.defaultIndex;
    if (getVMValueSized(0, FG_SETTINGS, 0, step.variable, &index, sizeof(index)) != 0) {
        index = step.defaultIndex;
    }
    int result = step.activate(index);
    if (result != 0 && index != step.defaultIndex) {
        result = step.activate(step.defaultIndex);
        if (result == 0) {
            (void)setVMValueSized(0, FG_SETTINGS, 0, step.variable, &step.defaultIndex,
                                  sizeof(step.defaultIndex), qorUITask);
        }
    }
    if (result != 0) {
        return fail(result == 1 ? step.missing : (result == 2 ? step.mismatch : step.other));
    }
    (void)setVMInfo(0, FG_SETTINGS, 0, step.variable, Min, &step.available, qorUITask);
    swWdHeartbeat();
    return 0;
}

int applyLanguageAndSkin() {
    const ChoiceStep language = {VAR_LANGUAGE,
                                 Application->appDefaultLang,
                                 uiServices.setLang,
                                 getAvailableLangs(),
                                 "Could not load language: missing file.",
                                 "Could not load language: version mismatch.",
                                 "Could not load language"};
    if (applyChoice(language) != 0) {
        return -1;
    }
    const ChoiceStep skin = {VAR_SKIN,
                             Application->appDefaultSkin,
                             uiServices.setSkin,
                             getAvailableSkins(),
                             "Could not load skin: missing file.",
                             "Could not load skin: version mismatch.",
                             "Could not load skin"};
    return applyChoice(skin);
}

// Handles the updates that arrived during the start for DRAIN_MS.
void drainEarlyUpdates() {
    const portTickType begin = xTaskGetTickCount();
    while (xTaskGetTickCount() - begin < DRAIN_MS) {
        if (!runBatch()) {
            vTaskDelay(IDLE_SLEEP_MS);
        }
    }
    swWdHeartbeat();
}

// Appends a label and a text to the boot text (cut at its size).
void appendLine(char* text, const char* label, const char* value) {
    const size_t used = std::strlen(text);
    (void)std::snprintf(text + used, BOOT_TEXT_SIZE - used, "%s%s", label, value);
}

void appendValue(char* text, const char* label, uint16_t variable) {
    char value[VALUE_TEXT_SIZE] = {};
    if (getVMValueAsString(0, 0, 0, variable, value) != 0) {
        std::strcpy(value, "---");
    }
    appendLine(text, label, value);
}

void appendProductionDate(char* text, uint16_t variable) {
    uint32_t seconds = 0;
    char value[VALUE_TEXT_SIZE] = "---";
    if (getVMValueSized(0, 0, 0, variable, &seconds, sizeof(seconds)) == 0) {
        ST_CLOCK clock{};
        toClock(seconds, &clock);
        (void)std::snprintf(value, sizeof(value), "%02d.%02d.%02d", clock.day, clock.mon,
                            clock.yea % 100);
    }
    appendLine(text, "\nProduction Date ", value);
}

} // namespace

sUiServices uiServices = kDefaultServices;

void qorUI_setPortHooks(sUiPortHooks hooks) { portHooks = hooks; }

const sUiServices& qorUI_defaultServices(void) { return kDefaultServices; }

// ---------------------------------------------------------------------------
// Producers
// ---------------------------------------------------------------------------
void ui::vmVarCallback(const tDAP* tdap, uint8_t changed, void* /*sender*/) {
    if (tdap == nullptr) {
        return;
    }
    if (changed != 0 && tDAPcmp(tdap, &VM_COMMAND_DAP) == 0) {
        hasCommandUpdate.store(1);
    }
    sendDAPCbToQueue(tdap, UPDATE_VALUE, 0);
}

void vmInfoCallback(const tDAP* tdap, uint8_t /*infoId*/, void* /*sender*/) {
    sendDAPCbToQueue(tdap, UPDATE_PROPERTY, 0);
}

void vmUnitCallback(uint16_t unitid, uint8_t status, void* /*sender*/) {
    updateCommand command{};
    command.commandType = UPDATE_UNIT;
    command.arguments.unit = {unitid, status};
    uiQueue_post(command);
}

void listInfoCallback(void) {
    hasListUpdate.store(1);
    qorUI_wake();
}

void umListInfoCallback(vm_tUserId userId) {
    // Only the accounts' list (user 1's changes) feeds the UI's lists.
    if (userId == 1) {
        hasListUpdate.store(1);
        qorUI_wake();
    }
}

// ---------------------------------------------------------------------------
// Updates
// ---------------------------------------------------------------------------
void processVMUpdate(updateCommand* newCommand) {
    swWdHeartbeat();
    applyFlags();
    switch (newCommand->commandType) {
    case UPDATE_VALUE:
        vmh_updatePermissions(&newCommand->arguments.dap);
        vmh_processVMUpdate(newCommand);
        processScreenEvents(&newCommand->arguments.dap);
        break;
    case UPDATE_PROPERTY:
        vmh_processVMUpdate(newCommand);
        processScreenEvents(&newCommand->arguments.dap);
        break;
    case UPDATE_UNIT:
        vmh_processVMUpdate(newCommand);
        break;
    case UPDATE_WINDOW_MESSAGE:
        sendWindowMessage(newCommand->arguments.msg);
        break;
    case UPDATE_SCREENSAVER:
        setScreenSaverStatus(newCommand->arguments.msg.message);
        break;
    case UPDATE_ALARM:
        processAlarmInfo(&newCommand->arguments.alarm);
        break;
    default:
        break;
    }
}

int execVMUpdate(void) {
    uiQueue_beginNestedBatch();
    const bool handled = runBatch();
    uiQueue_endNestedBatch();
    return handled ? 1 : 0;
}

void execVMUpdateDialog(void) {
    const int handled = execVMUpdate();
    // The pass counts as quiet when it left nothing to paint: updates of
    // variables that neither the dialog nor the screen under it shows (the
    // master's counters change with every request) give a dialog no work.
    uiProbe_publishPass(handled == 0 || WM_IsPaintPending() == 0);
}

// ---------------------------------------------------------------------------
// Screens of the task itself
// ---------------------------------------------------------------------------
void uiMessage(const char* error, int type) {
    GUI_SetBkColor(MESSAGE_BACKGROUND);
    GUI_Clear();
    GUI_SetColor(MESSAGE_TEXT_COLOR);
    GUI_SetFont(&GUI_Font6x8);
    char text[BOOT_TEXT_SIZE] = {};
    (void)std::snprintf(text, sizeof(text), "%s%s", type == 1 ? "CRITICAL ERROR: " : "WARNING: ",
                        error != nullptr ? error : "");
    const GUI_RECT area = {MESSAGE_MARGIN, MESSAGE_MARGIN,
                           static_cast<I16>(LCD_GetXSize() - 1 - MESSAGE_MARGIN),
                           static_cast<I16>(LCD_GetYSize() - 1 - MESSAGE_MARGIN)};
    GUI_DispStringInRectWrap(text, &area, GUI_TA_LEFT | GUI_TA_TOP, GUI_WRAPMODE_WORD);
    // Also on the console, where a panel without a readable display is diagnosed.
    std::printf("ui: %s\n", text);
    std::fflush(stdout);
    GUI_Delay(MESSAGE_HALF_MS);
    swWdHeartbeat();
    GUI_Delay(MESSAGE_HALF_MS);
    swWdHeartbeat();
}

void uiBailout(const char* error) {
    uiMessage(error, 1);
    (void)BSP_Ioctl(BSP_RESET, nullptr);
}

void showLoadingScreen(void) {
    GUI_SetBkColor(BOOT_BACKGROUND);
    GUI_Clear();
    GUI_SetColor(BOOT_TEXT_COLOR);
    GUI_SetFont(&GUI_Font6x8);
    char text[BOOT_TEXT_SIZE] = {};
    appendValue(text, "\nBooting ", 20002);
    appendValue(text, "\nSoftware Version ", 20004);
    appendValue(text, "\nBootloader Version ", 20003);
    const char* date = uiServices.buildDate != nullptr ? uiServices.buildDate() : nullptr;
    appendLine(text, "\nRelease Date ", date != nullptr ? date : "---");
    appendValue(text, "\nHardware Version ", 4093);
    appendProductionDate(text, 20000);
    appendValue(text, "\nSN ", 20001);
    const char* cpu = nullptr;
    appendLine(text, "\nCPU ",
               BSP_Ioctl(BSP_GETCPUNAME, static_cast<void*>(&cpu)) == 0 && cpu != nullptr ? cpu
                                                                                          : "---");
    appendLine(text, "\nPlease wait ...", "");
    const int width = LCD_GetXSize();
    const int height = LCD_GetYSize();
    const GUI_RECT textArea = {20, 20, static_cast<I16>(width / 2), static_cast<I16>(height / 2)};
    GUI_DispStringInRectWrap(text, &textArea, GUI_TA_LEFT | GUI_TA_TOP, GUI_WRAPMODE_WORD);

    uint32_t reason = 0;
    if (BSP_Ioctl(BSP_GET_STARTUP_REASON, &reason) == 0 && reason < STARTUP_REASON_NO_CALIBRATION) {
        GUI_SetColor(BOOT_HINT_COLOR);
        const GUI_RECT hintArea = {0, static_cast<I16>(height / 2), static_cast<I16>(width - 1),
                                   static_cast<I16>(height - 1)};
        GUI_DispStringInRectWrap(
            "Tap and hold screen to calibrate!\nScreen antippen und halten um zu kalibrieren!",
            &hintArea, GUI_TA_HCENTER | GUI_TA_VCENTER, GUI_WRAPMODE_WORD);
    }
}

// ---------------------------------------------------------------------------
// The task
// ---------------------------------------------------------------------------
int qorUI_start(void) {
    uiaction_useShippedActions();
    setDialogIdlePass(execVMUpdateDialog);
    vTaskDelay(START_DELAY_MS);
    swWdHeartbeat();
    setUpKit();
    showLoadingScreen();
    const portTickType startTick = xTaskGetTickCount();
    swWdHeartbeat();
    initPiezoEnable();
    initScreenSaver();
    vmQueue = uiServices.createQueue(UI_QUEUE_LENGTH, sizeof(updateCommand));
    if (vmQueue == nullptr) {
        return fail("Could not create VM helper queue");
    }
    registerCallbacks();
    if (portHooks.verifyFiles != nullptr) {
        portHooks.verifyFiles();
    }
    swWdHeartbeat();
    if (loadDefinition() != 0 || applyLanguageAndSkin() != 0) {
        return -1;
    }
    if (portHooks.firstRun != nullptr) {
        (void)portHooks.firstRun(startTick);
    }
    swWdHeartbeat();
    drainEarlyUpdates();
    showScreen(Application->appDefaultScreen);
    swWdHeartbeat();
    setUIDefaultVars();
    swWdHeartbeat();
    return 0;
}

// Items lost to a full queue may have been alarm changes or values on
// screen: the alarm status reads its slots again, and every pass resends the
// current values of a few of the shown sources, straight to the dispatch
// (the queue may still be full), until all are current again. The shown
// screen's VM events are evaluated over the current values once the queue
// has drained (an alarm raised meanwhile opens its popup): what their
// actions write then finds room in the queue and cannot overflow it again.
// True when it resent any.
bool resyncAfterOverflow() {
    const uint32_t overflow = uiQueueOverflow.load();
    if (overflow != seenQueueOverflow) {
        seenQueueOverflow = overflow;
        alarmStat_resync();
        vmh_startResync();
        screenEventsDue = true;
    }
    if (screenEventsDue && vmQueue != nullptr && posixOs_queue_get_num_messages(vmQueue) == 0) {
        screenEventsDue = false;
        replayScreenEvents();
    }
    tDAP daps[RESYNC_DAPS_PER_PASS];
    const int count = vmh_nextResyncDaps(daps, RESYNC_DAPS_PER_PASS);
    for (int i = 0; i < count; ++i) {
        updateCommand command{};
        command.commandType = UPDATE_VALUE;
        command.arguments.dap = daps[i];
        vmh_processVMUpdate(&command);
    }
    return count > 0;
}

namespace {

// The time until the kit's next timer, at most limit.
portTickType untilNextTimer(portTickType limit) {
    const int timerDue = WM_GetTimeToNextTimer();
    if (timerDue >= 0 && static_cast<portTickType>(timerDue) < limit) {
        return static_cast<portTickType>(timerDue);
    }
    return limit;
}

// Sleeps until an item arrives in the queue (it stays there for the next
// pass) or the kit's next timer is due, at most IDLE_WAIT_MAX_MS; after a
// pass that took value changes, the batch gap (or the kit's next timer) alone.
void waitForWork() {
    xQueueHandle queue = vmQueue;
    if (queue == nullptr) {
        vTaskDelay(IDLE_SLEEP_MS);
        return;
    }
    if (valuesTakenSinceSleep) {
        valuesTakenSinceSleep = false;
        vTaskDelay(untilNextTimer(VALUE_BATCH_GAP_MS));
        return;
    }
    updateCommand next{};
    (void)posixOs_queue_receive(queue, &next, untilNextTimer(IDLE_WAIT_MAX_MS), 1);
}

// One pass of the loop without its sleep; 1 when it found nothing to do.
int loopPassBody(void) {
    const bool resent = resyncAfterOverflow();
    showPendingScreen();
    screenSaver_showHeld();
    consumeRefreshRequest();
    applyFlags();
    bool kitWorked = false;
    int steps = 0;
    while (steps < KIT_STEPS_PER_PASS && GUI_Exec1() != 0) {
        swWdHeartbeat();
        kitWorked = true;
        ++steps;
    }
    if (steps == KIT_STEPS_PER_PASS && vmQueue == nullptr) {
        return 0;
    }
    const bool queueWorked = vmQueue != nullptr && runBatch();
    return !kitWorked && !queueWorked && !resent ? 1 : 0;
}

} // namespace

int qorUI_loopStep(void) {
    const int idle = loopPassBody();
    // Published before any sleep: the probe shows the queue as the pass
    // left it, not with the item that ends the sleep.
    uiProbe_publishPass(idle != 0);
    return idle;
}

int qorUI_loopPass(void) {
    const int idle = qorUI_loopStep();
    if (idle != 0) {
        waitForWork();
    }
    return idle;
}

void qorUIMain(void* /*param*/) {
    if (qorUI_start() != 0) {
        // The reset ends the process; should it return, the task stays idle.
        for (;;) {
            vTaskDelay(START_DELAY_MS);
        }
    }
    for (;;) {
        (void)qorUI_loopPass();
    }
}

#ifdef QOR_TEST_BUILD
void qorUI_testReset(void) {
    uiQueue_testReset();
    seenQueueOverflow = 0;
    screenEventsDue = false;
    valuesTakenSinceSleep = false;
    forgetVMEventOutcomes();
    Application = nullptr;
    if (uiContext != nullptr) {
        (void)vm_deleteClient(uiContext);
        uiContext = nullptr;
    }
    hasListUpdate.store(0);
    hasSkinUpdate.store(0);
    hasLangUpdate.store(0);
    hasCommandUpdate.store(0);
    uiServices = kDefaultServices;
    portHooks = {nullptr, nullptr};
    showScreen_testReset();
    uiProbe_testReset();
}
#endif
