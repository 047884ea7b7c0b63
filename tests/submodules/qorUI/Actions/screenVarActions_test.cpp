// Screen-variable actions and the application's actions (clock, location,
// alarms, bus configuration) on the UI fixture's variables, with recorders in
// place of the dialogs they open.

#include "BUTTON.h"
#include "ScreenVarValues.h"
#include "UiHarness.h"
#include "VMUnitList.h"
#include "VmHookRecorder.h"
#include "actionDialogs.h"
#include "brennickActions.h"
#include "hotlinkHelper.h"
#include "listTask.h"
#include "rtc.h"
#include "screenVarActions.h"
#include "screenVariable.h"
#include "showScreen.h"
#include "vmHelper.h"
#include "vmProperties.h"
#include "vmtime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// What the dialogs were given and answer.
struct Dialogs {
    // Returned by all four recorders, and read differently by the actions: 0 is OK for the time
    // and selection dialogs and 1 a cancel, while the location action succeeds on 1 and the alarm
    // overview fails on -1.
    int answer = 0;
    std::string timeText; // the time dialog's start text
    // Copied into the action's buffer without a length check, so a longer text must still fit
    // there.
    const char* enteredTime = "1700000000";
    std::vector<bool> geoGiven; // latitude, longitude, time zone given
    // Stays 0 until the selection dialog opens, which lets a test prove that bad arguments were
    // refused before it.
    int selectionCount = 0;
    int chosen = 0;
    // 0xFF is neither a cleared (0) nor a set (1) box, so it marks a dialog that was handed no
    // check box.
    uint8_t toggleIn = 0xFF;
    uint8_t toggleOut = 0;
    int overviewCalls = 0;
    std::string title;   // the selection or geo dialog's title
    std::string addText; // the selection dialog's check-box text
};
// The dialog hooks are plain functions without a context argument, so recorders and tests meet in
// this one global. SetUp puts it back to its defaults.
Dialogs g_dialogs;

int recordTime(const char*, VariableType, const void*, const void*, char* result, dialogHelpCb) {
    // The buffer carries the start text in and the entered text out, so it has to be read before
    // the next line overwrites it.
    g_dialogs.timeText = result;
    // Written whatever the answer is: on a cancel the action finds a complete new time in the
    // buffer and must ignore it because of the answer alone.
    std::strcpy(result, g_dialogs.enteredTime);
    return g_dialogs.answer;
}
int recordGeo(const char* title, const tDAP* latitudeDap, const tDAP* longitudeDap,
              const tDAP* timezoneDap, uint8_t, const sGeoArea*, dialogHelpCb) {
    // Keeps whether each address was given, not the pointer itself, which may belong to the
    // caller's stack.
    g_dialogs.geoGiven = {latitudeDap != nullptr, longitudeDap != nullptr, timezoneDap != nullptr};
    // A std::string can't be built from a null pointer; the marker also keeps a missing title
    // apart from an empty one.
    g_dialogs.title = title != nullptr ? title : "(null)";
    return g_dialogs.answer;
}
int recordSelection(int numItems, const tDAP*, int* selectedItem, int, const char* title, uint8_t,
                    uint8_t* toggleVal, const char* addText) {
    g_dialogs.selectionCount = numItems;
    g_dialogs.title = title != nullptr ? title : "(null)";
    g_dialogs.addText = addText != nullptr ? addText : "(null)";
    *selectedItem = g_dialogs.chosen;
    // The pointer may be null when the dialog has no check box. The incoming state is noted before
    // the answer replaces it.
    if (toggleVal != nullptr) {
        g_dialogs.toggleIn = *toggleVal;
        *toggleVal = g_dialogs.toggleOut;
    }
    return g_dialogs.answer;
}
int recordOverview(const tDAP*) {
    g_dialogs.overviewCalls++;
    return g_dialogs.answer;
}

// The -1 in its range is what lets a source indexed by it select nothing.
constexpr uint16_t kSvAll = 50;   // VMT_INT, Min -1
// Holds a whole function address in 32 bits: unit in the upper 16, then group and function with 8
// each.
constexpr uint16_t kSvFull = 51;  // VMT_DWORD
constexpr uint16_t kSvSmall = 52; // VMT_INT 0..3
constexpr uint16_t kSvIndex = 53; // VMT_INT 0..255

// Unit 257 is 0x0101, so both bytes of the unit show up in the packed value.
const tDAP kRemoteDap{257, 10, 2, 0};
const sDataSourceInfo kRemoteSource{0, 1, SV_NONE, &kRemoteDap};
const tDAP kFourDaps[] = {{0, 10, 0, 5}, {0, 10, 0, 6}, {0, 10, 0, 7}, {0, 10, 0, 0}};
// The screen variable is the index into the four addresses: 0 picks variable 5, 2 picks variable 7
// and 3 picks variable 0.
const sDataSourceInfo kFourSource{0, 4, kSvSmall, kFourDaps};
// Selects nothing while its screen variable is -1.
const sDataSourceInfo kUnselectedSource{0, 4, kSvAll, kFourDaps};
const tDAP kCheckboxDap{0, 10, 0, 1};
const sDataSourceInfo kCheckboxSource{0, 1, SV_NONE, &kCheckboxDap};
const tDAP kBusDap{0, 42, 0, 13};
const sDataSourceInfo kBusSource{0, 1, SV_NONE, &kBusDap};

// Base of the other fixtures here. It swaps the dialogs for recorders, starts the UI and runs
// single actions through the same entry point that controls use.
class ScreenVarActions : public ::testing::Test {
  protected:
    // Derived fixtures call this from their own SetUp. The recorders are in place before the UI
    // starts, so an action run by a test meets no real dialog.
    void SetUp() override {
        g_dialogs = Dialogs{};
        actionDialogs.time = recordTime;
        actionDialogs.geo = recordGeo;
        actionDialogs.dsSelection = recordSelection;
        actionDialogs.eventOverview = recordOverview;
        ASSERT_EQ(0, ui.startUi());
    }
    void TearDown() override { actionDialogs = actionDialogs_systemDialogs(); }
    // Runs one action as a list without a control. User levels don't hold such a run back, so
    // tests of write levels call execCAs themselves with a widget. The result is the action's own:
    // -1 for a failure, 0 or 1 for success depending on the action.
    static int run(int code, const void* args) {
        const sClickInfo entry{0, static_cast<uintptr_t>(code), args};
        return execCAs(1, &entry, CA_CALL_NO_TOUCH, nullptr, 0, nullptr, 0);
    }
    // Reads 16 bits signed and widens afterwards, so a stored -1 stays -1 instead of becoming
    // 65535.
    static int32_t readInt(uint16_t sv) { return readScreenVar<int16_t>(sv); }
    static uint32_t readFull(uint16_t sv) { return readScreenVar<uint32_t>(sv); }
    // The pump lets the UI task take in the change before the test acts on it.
    void writeInt(uint16_t sv, int16_t value) {
        writeScreenVar(sv, value);
        ui.pump();
    }
    // A failed read is reported as a test failure and yields 0, so look for that message first
    // when a comparison with 0 passes.
    static uint8_t readByte(const tDAP& dap) {
        uint8_t value = 0;
        EXPECT_EQ(0, getVMValueSized(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId,
                                     &value, sizeof(value)));
        return value;
    }
    UiHarness ui;
};

// ---------------------------------------------------------------------------
// Stepping
// ---------------------------------------------------------------------------

TEST_F(ScreenVarActions, StepsTheScreenVariableByOne) {
    const sInputScreenVarInfo step{&kFourSource, kSvSmall, 0, 0, 0, 0, nullptr};
    writeInt(kSvSmall, 1);
    EXPECT_EQ(0, run(CA_INCSCREENVAR, &step));
    EXPECT_EQ(2, readInt(kSvSmall));
    // Gives the UI task a pass between the two steps: the variable goes 1, 2 and back to 1.
    ui.pump();
    EXPECT_EQ(0, run(CA_DECSCREENVAR, &step));
    EXPECT_EQ(1, readInt(kSvSmall));
}

TEST_F(ScreenVarActions, StepOfAFullScreenVariableFails) {
    // A packed address has no next or previous value, so stepping is refused although the source
    // itself is valid. Missing arguments fail the same way.
    const sInputScreenVarInfo step{&kFourSource, kSvFull, 0, 0, 0, 0, nullptr};
    EXPECT_EQ(-1, run(CA_INCSCREENVAR, &step));
    EXPECT_EQ(-1, run(CA_INCSCREENVAR, nullptr));
}

// ---------------------------------------------------------------------------
// Selection dialog
// ---------------------------------------------------------------------------

TEST_F(ScreenVarActions, SelectionWithCheckBoxAppliesOrKeepsTheChoice) {
    struct Case {
        const char* name;
        int answer;
        uint8_t toggleOut;
        int result;
        int16_t sv;       // the screen variable afterwards (it starts at 0)
        uint8_t checkbox; // the check box's variable afterwards (it starts at 1)
    };
    // The dialog picks entry 2 in each case. Only the first may store it: a box left set locks the
    // list, and a cancel drops both the entry and the cleared box.
    const Case cases[] = {
        {"OK, box cleared: entry taken", 0, 0, 1, 2, 0},
        {"OK, box set: list locked, entry kept", 0, 1, 1, 0, 1},
        {"cancelled: nothing written", 1, 0, -1, 0, 1},
    };
    // The 3 is the dialog's mode, one of those with a check box, whose state lives in the variable
    // of the last member.
    const sInputScreenVarInfo input{&kFourSource, kSvSmall, 0, 3, 0, 0, &kCheckboxSource};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case leaves 2 and a cleared box behind, so both variables go back to their
        // start values in each round.
        writeInt(kSvSmall, 0);
        const uint8_t checked = 1;
        ASSERT_EQ(0, setVMValueSized(0, 10, 0, 1, &checked, 1, nullptr));
        g_dialogs.answer = c.answer;
        g_dialogs.chosen = 2;
        g_dialogs.toggleOut = c.toggleOut;
        EXPECT_EQ(c.result, run(CA_INPUTSCREENVAR, &input));
        EXPECT_EQ(4, g_dialogs.selectionCount);
        // The box opens with the stored 1, not with a default of the dialog.
        EXPECT_EQ(1, g_dialogs.toggleIn);
        EXPECT_EQ(c.sv, readInt(kSvSmall));
        EXPECT_EQ(c.checkbox, readByte(kCheckboxDap));
    }
}

TEST_F(ScreenVarActions, CheckBoxModesNeedTheirVariableAndModesEndAtFour) {
    // Each input has one defect: mode 3 without a check-box variable, mode 5 past the last mode,
    // and no source to list.
    const sInputScreenVarInfo noBox{&kFourSource, kSvSmall, 0, 3, 0, 0, nullptr};
    const sInputScreenVarInfo mode5{&kFourSource, kSvSmall, 0, 5, 0, 0, &kCheckboxSource};
    const sInputScreenVarInfo noSource{nullptr, kSvSmall, 0, 0, 0, 0, nullptr};
    EXPECT_EQ(-1, run(CA_INPUTSCREENVAR, &noBox));
    EXPECT_EQ(-1, run(CA_INPUTSCREENVAR, &mode5));
    EXPECT_EQ(-1, run(CA_INPUTSCREENVAR, &noSource));
    // The recorder would have answered OK, so the count shows that the failures came before the
    // dialog opened.
    EXPECT_EQ(0, g_dialogs.selectionCount);
}

// ---------------------------------------------------------------------------
// Pointing a screen variable
// ---------------------------------------------------------------------------

TEST_F(ScreenVarActions, PointsAFullScreenVariableAtASource) {
    const sSetSvInfo fromSource{kSvFull, SETSV_FROM_SOURCE, 0, &kRemoteSource};
    // A 16-bit variable can't hold a packed address, and in the last case a packed variable can't
    // take a list position. The kind of action has to suit the type of the target.
    const sSetSvInfo onIntVariable{kSvAll, SETSV_FROM_SOURCE, 0, &kRemoteSource};
    const sSetSvInfo unknownKind{kSvFull, 0, 0, &kRemoteSource};
    const sSetSvInfo positionOnFull{kSvFull, SETSV_LIST_POSITION, 1, nullptr};
    EXPECT_EQ(1, run(CA_SETSV, &fromSource));
    // Unit 257 gives 0x0101, group 10 gives 0x0A and function 2 gives 0x02.
    EXPECT_EQ(0x01010A02u, readFull(kSvFull));
    EXPECT_EQ(-1, run(CA_SETSV, &onIntVariable));
    EXPECT_EQ(-1, run(CA_SETSV, &unknownKind));
    EXPECT_EQ(-1, run(CA_SETSV, &positionOnFull));
}

TEST_F(ScreenVarActions, RefusesListEntriesBeyondTheList) {
    // For this kind the pointer member carries the entry number itself, here 40, and must not be
    // dereferenced.
    const sSetSvInfo beyond{kSvFull, SETSV_FROM_LIST_ELEMENT, 1,
                            reinterpret_cast<const void*>(static_cast<intptr_t>(40))};
    EXPECT_EQ(-1, run(CA_SETSV, &beyond));
    // A refused entry leaves the variable at its "no function" value instead of a half-built
    // address.
    EXPECT_EQ(SV_FULL_NONE, readFull(kSvFull));
}

// List 1 holds the fixture's preference functions (0, 80, 0), (0, 80, 1),
// (0, 80, 2), (0, 80, 5), (0, 80, 7) once the list task scanned the panel.
class ListedFunctions : public ScreenVarActions {
  protected:
    // The base comes first because the scan needs the started UI's variables. The reset then drops
    // entries of an earlier test, and the scan is called directly so that the list is filled when
    // the test body begins.
    void SetUp() override {
        ScreenVarActions::SetUp();
        listTestReset();
        ASSERT_EQ(0, listTaskSetup());
        listTaskFirstScan(0);
    }
    void TearDown() override { listTestReset(); }
    // Packs a number into the pointer member of sSetSvInfo, as an entry number or as the id of a
    // screen variable.
    static const void* intArg(intptr_t value) { return reinterpret_cast<const void*>(value); }
};

TEST_F(ListedFunctions, PointsAFullScreenVariableAtAListEntry) {
    const sSetSvInfo entry1{kSvFull, SETSV_FROM_LIST_ELEMENT, 1, intArg(1)};
    EXPECT_EQ(1, run(CA_SETSV, &entry1));
    EXPECT_EQ(0x00005001u, readFull(kSvFull)); // (0, 80, 1)
}

TEST_F(ListedFunctions, StoresTheListPositionOfTheSelectedFunction) {
    // The first member receives the position; the last one names the variable whose function is
    // looked up in list 1.
    const sSetSvInfo position{kSvIndex, SETSV_LIST_POSITION, 1, intArg(kSvFull)};
    writeScreenVar(kSvFull, uint32_t{0x00005007}); // (0, 80, 7), after the clock (0, 80, 6)
    ui.pump();
    EXPECT_EQ(1, run(CA_SETSV, &position));
    // Positions count from 0 over functions 0, 1, 2, 5, 6 and 7, so function 7 is at 5.
    EXPECT_EQ(5, readInt(kSvIndex));
    writeScreenVar(kSvFull, uint32_t{0x00002A00}); // (0, 42, 0): not in the list
    ui.pump();
    EXPECT_EQ(-1, run(CA_SETSV, &position));
    // A function that isn't found leaves the former position standing, so callers have to check
    // the result.
    EXPECT_EQ(5, readInt(kSvIndex));
}

// The dialogs convert their title and check-box text to UTF-8 themselves:
// they are handed the language texts as 8-bit text.
TEST_F(ScreenVarActions, DialogTextsAreHandedOnAsEightBitText) {
    constexpr uint16_t kPasswordText = 148; // "Lösenord"
    constexpr uint16_t kDueText = 146;      // "Fällig #D.#M."
    const sInputScreenVarInfo input{&kFourSource, kSvSmall,        0, 3, kPasswordText,
                                    kDueText,     &kCheckboxSource};
    // A cancel is enough here, since the recorder notes the texts before it answers.
    g_dialogs.answer = 1;
    EXPECT_EQ(-1, run(CA_INPUTSCREENVAR, &input));
    // One byte 0xF6 is the o with diaeresis in Latin-1; UTF-8 would take the two bytes C3 B6.
    // Converting before the call would make the dialog convert twice.
    EXPECT_EQ("L\xF6senord", g_dialogs.title);
    EXPECT_EQ("F\xE4llig #D.#M.", g_dialogs.addText);

    const sGeoPosInfo geo{&kRemoteSource, nullptr, nullptr, kPasswordText, 0, nullptr};
    // The answer 1 that cancels a selection counts as success for the location dialog.
    EXPECT_EQ(1, run(CA_INPUTGEOLOCATION, &geo));
    EXPECT_EQ("L\xF6senord", g_dialogs.title);
}

// ---------------------------------------------------------------------------
// The application's actions
// ---------------------------------------------------------------------------

TEST_F(ScreenVarActions, ShowsAlarmsAndReportsAnOverviewThatCannotOpen) {
    g_dialogs.answer = 0;
    EXPECT_EQ(1, run(CA_SHOWALARMS, nullptr));
    g_dialogs.answer = -1;
    EXPECT_EQ(-1, run(CA_SHOWALARMS, nullptr));
    // Both runs reached the overview, so the second failure is the dialog's own answer passed on.
    EXPECT_EQ(2, g_dialogs.overviewCalls);
}

TEST_F(ScreenVarActions, GeoDialogGetsNoneForAnUnresolvableSource) {
    const sGeoPosInfo geo{&kRemoteSource, &kUnselectedSource, nullptr, 0, 0, nullptr};
    // With -1 the longitude source has no entry to resolve to. The dialog still opens and gets
    // null for it, just as for the time zone, which has no source at all.
    writeInt(kSvAll, -1);
    g_dialogs.answer = 1;
    EXPECT_EQ(1, run(CA_INPUTGEOLOCATION, &geo));
    EXPECT_EQ((std::vector<bool>{true, false, false}), g_dialogs.geoGiven);
    EXPECT_EQ(-1, run(CA_INPUTGEOLOCATION, nullptr));
}

// A fixed host time, so no second can pass between setting the clock and reading it back. It
// differs from the times entered.
bool frozenHost(uint32_t* now) {
    *now = 1600000000;
    return true;
}
// Stands for a host without a time; setting the clock then fails even with a valid entry.
bool failingHost(uint32_t*) { return false; }

class ClockInput : public ScreenVarActions {
  protected:
    void SetUp() override {
        // Installed before the base starts the UI, so the clock is frozen from the start.
        RTC_testSetHostTime(frozenHost);
        ScreenVarActions::SetUp();
    }
    void TearDown() override { RTC_testSetHostTime(nullptr); }
};

TEST_F(ClockInput, SetsTheClockAfterOk) {
    EXPECT_EQ(1, run(CA_INPUTTIME, nullptr));
    EXPECT_EQ(1700000000u, getMyDt());
}

TEST_F(ClockInput, FailsWithoutOkOrWhenTheClockCannotBeSet) {
    const uint32_t before = getMyDt();
    // Three separate causes follow: a cancel, a text that isn't a number, and a host without a
    // time. Each step restores what the one before it changed, so only one cause is active.
    g_dialogs.answer = 1;
    EXPECT_EQ(-1, run(CA_INPUTTIME, nullptr));
    EXPECT_EQ(before, getMyDt());
    g_dialogs.answer = 0;
    g_dialogs.enteredTime = "17x";
    EXPECT_EQ(-1, run(CA_INPUTTIME, nullptr));
    g_dialogs.enteredTime = "1700000000";
    RTC_testSetHostTime(failingHost);
    EXPECT_EQ(-1, run(CA_INPUTTIME, nullptr));
}

// A touch on a control at a user level, or a run without a control, and
// what the action answers.
struct LevelCase {
    const char* name;
    uint8_t level;
    // Null means a run without a control, to which the level does not apply.
    const sQorWidget* widget;
    int call;
    int result;
};

// An operator sets the clock from the clock variable's write level (2) on:
// below it the picker does not open and the clock stays. A list without a
// control (a VM event) sets it at any level.
TEST_F(ClockInput, OperatorNeedsTheClocksWriteLevel) {
    // An empty widget will do: its presence is what makes the run count as an operator's touch.
    const sQorWidget row{};
    const LevelCase cases[] = {
        {"at the write level", 2, &row, CA_CALL_RELEASED, 1},
        {"below the write level", 1, &row, CA_CALL_RELEASED, -1},
        {"a list without control", 0, nullptr, CA_CALL_NO_TOUCH, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Also clears the start text, whose emptiness later tells that the picker stayed shut.
        g_dialogs = Dialogs{};
        // The first case has already set the clock to 1700000000. The refused case enters another
        // time, so a clock set by mistake would show.
        g_dialogs.enteredTime = c.result == 1 ? "1700000000" : "1650000000";
        vmh_currentPermission = c.level;
        const uint32_t before = getMyDt();
        const sClickInfo entry{0, CA_INPUTTIME, nullptr};
        EXPECT_EQ(c.result, execCAs(1, &entry, c.call, c.widget, 0, nullptr, 0));
        EXPECT_EQ(c.result == 1 ? 1700000000u : before, getMyDt());
        EXPECT_EQ(c.result == 1, !g_dialogs.timeText.empty()) << "the picker opened";
    }
    // The level is global and would carry over into the next test.
    vmh_currentPermission = 0;
}

// ---------------------------------------------------------------------------
// Bus configuration
// ---------------------------------------------------------------------------

std::vector<uint16_t>& g_snapshot = testUnitSnapshot();

class BusConfiguration : public ScreenVarActions {
  protected:
    void SetUp() override {
        ScreenVarActions::SetUp();
        // Drops unit-list callbacks left by earlier tests before this fixture registers its own.
        vmul_testReset();
        ASSERT_EQ(0, registerUnitListCallback(testUnitSnapshotProvider));
        g_snapshot.clear();
    }
    void TearDown() override { vmul_testReset(); }
    // Reads the whole array of 16-bit unit ids; positions without a unit hold 0xFFFF.
    std::vector<uint16_t> saved() {
        std::vector<uint16_t> ids(BUSCFG_MAX_UNITS);
        EXPECT_EQ(0, getVMValueSized(0, 42, 0, 13, ids.data(), ids.size() * 2));
        return ids;
    }
    void save(const std::set<uint16_t>& connected) {
        // The connected units are set just for this run; a unit has to be in this set and in the
        // snapshot to be written.
        VmHookRecorder hooks;
        hooks.connectedUnits = connected;
        EXPECT_EQ(1, run(CA_SAVEBUSCONFIG, &kBusSource));
    }
};

TEST_F(BusConfiguration, WritesTheConnectedUnitsOfFlaggedDeviceTypes) {
    // A unit id divided by 64 gives its type: 258 and 259 are type 4, 321 and 322 type 5. In the
    // second save 258 is connected but of a type that isn't flagged, and 259 isn't connected, so
    // 321 moves up to position 0 without a gap.
    g_snapshot = {258, 321, 322, 259};
    save({});
    EXPECT_EQ(std::vector<uint16_t>(BUSCFG_MAX_UNITS, 0xFFFF), saved());
    save({258, 321, 322});
    std::vector<uint16_t> expected(BUSCFG_MAX_UNITS, 0xFFFF);
    expected[0] = 321;
    expected[1] = 322;
    EXPECT_EQ(expected, saved());
}

// The save button writes at the variable's write level (7); the UI task's
// own run (the command variable, no control) at any level.
TEST_F(BusConfiguration, SaveButtonWritesOnlyAtTheVariablesWriteLevel) {
    const sQorWidget row{};
    const LevelCase cases[] = {
        {"below the write level", 3, &row, CA_CALL_RELEASED, -1},
        {"at the write level", 7, &row, CA_CALL_RELEASED, 1},
        {"the UI task's own run", 0, nullptr, CA_CALL_NO_TOUCH, 1},
    };
    g_snapshot = {321};
    VmHookRecorder hooks;
    hooks.connectedUnits = {321};
    const sClickInfo entry{0, CA_SAVEBUSCONFIG, &kBusSource};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint16_t> none(BUSCFG_MAX_UNITS, 0xFFFF);
        // Empties the stored configuration first, so that a 321 found afterwards can only come
        // from this case's run.
        ASSERT_EQ(0, setVMValue(0, 42, 0, 13, none.data(), nullptr));
        vmh_currentPermission = c.level;
        EXPECT_EQ(c.result, execCAs(1, &entry, c.call, c.widget, 0, nullptr, 0));
        EXPECT_EQ(c.result == 1 ? 321 : 0xFFFF, saved()[0]);
    }
    vmh_currentPermission = 0;
}

TEST_F(BusConfiguration, KeepsTheFirstSixtyFourPositions) {
    std::set<uint16_t> connected;
    // Ids 320 to 381 are 62 units; with the next 8 the snapshot holds 70, six more than the
    // configuration has room for.
    for (uint16_t id = 320; id < 382; id++) { // 62 units of type 5
        g_snapshot.push_back(id);
    }
    for (uint16_t id = 384; id < 392; id++) { // 8 units of type 6
        g_snapshot.push_back(id);
    }
    connected.insert(g_snapshot.begin(), g_snapshot.end());
    save(connected);
    // All 62 of type 5 and the first two of type 6, 384 and 385, in snapshot order; the last six
    // are dropped without an error.
    const std::vector<uint16_t> expected(g_snapshot.begin(), g_snapshot.begin() + 64);
    EXPECT_EQ(expected, saved());
}

} // namespace

namespace {

// Fixture screen 65: increment 8470 and decrement 8471 of screen variable 52
// over four DAPs.
class SteppingScreen : public ScreenVarActions {
  protected:
    void SetUp() override {
        ScreenVarActions::SetUp();
        // The pump after it lets the UI task build the screen, so the controls exist when a test
        // looks them up.
        showScreen(65);
        ui.pump();
    }
    static GUI_HWIN control(int id) { return WM_GetDialogItem(activeScreen, id); }
};

TEST_F(SteppingScreen, LimitsTheVariableToItsSourceAndStepsIt) {
    int16_t max = 0;
    // The source has four entries, so the highest valid index is 3.
    ASSERT_EQ(0, getVMInfo(SV_UNIT, SV_FUNCTION_GROUP, SV_FUNCTION, kSvSmall, Max, &max));
    EXPECT_EQ(3, max);
    // At the upper limit only the way down stays open; from 1 both keys work.
    writeInt(kSvSmall, 3);
    EXPECT_FALSE(WM_IsEnabled(control(8470)));
    EXPECT_TRUE(WM_IsEnabled(control(8471)));
    writeInt(kSvSmall, 1);
    EXPECT_TRUE(WM_IsEnabled(control(8470)));
    EXPECT_TRUE(WM_IsEnabled(control(8471)));
    // The point lies on the increment key, so the touch path takes the variable from 1 to 2.
    ui.tap(30, 20);
    ui.pump();
    EXPECT_EQ(2, readInt(kSvSmall));
}

} // namespace

namespace {

// "Set time" and the location key take their look when they are created:
// disabled below the write level (2) of the clock, and of any location
// variable (here the clock beside a variable of level 0).
TEST_F(ScreenVarActions, ClockAndLocationKeysLookDisabledBelowTheirWriteLevels) {
    const tDAP clock{0, VM_TIME_GROUP, VM_TIME_FUNCTION, VM_TIME_SECONDS};
    const sDataSourceInfo clockSource{0, 1, SV_NONE, &clock};
    // The latitude comes from a variable of level 0 and the time zone slot holds the clock: the
    // strictest of the variables decides.
    const sGeoPosInfo geo{&kCheckboxSource, nullptr, &clockSource, 0, 0, nullptr};
    const sClickInfo keys[] = {{0, CA_INPUTTIME, nullptr}, {0, CA_INPUTGEOLOCATION, &geo}};
    int id = 8490;
    for (const sClickInfo& key : keys) {
        for (const auto& [level, enabled] : {std::pair{1, false}, std::pair{2, true}}) {
            SCOPED_TRACE(testing::Message() << "action " << key.action << " level " << level);
            vmh_currentPermission = static_cast<uint8_t>(level);
            ++id;
            const GUI_HWIN button = BUTTON_CreateEx(0, 0, 40, 40, activeScreen, WM_CF_SHOW, 0, id);
            sQorWidget row{};
            row.ID = id;
            // The look is settled in this call, so the level must be set before it; no properties
            // have to arrive first.
            EXPECT_EQ(0, processAllCARecursiveCode(&row, button, &key, 1, CA_CALL_CREATE));
            EXPECT_EQ(enabled, WM_IsEnabled(button) != 0);
            // The row is local to this round, so its binding is ended before it goes out of scope.
            EXPECT_EQ(0, processAllCARecursiveCode(&row, button, &key, 1, CA_CALL_DELETE));
        }
    }
    vmh_currentPermission = 0;
}

// The save button follows the write level (7) of its variable.
TEST_F(BusConfiguration, SaveButtonIsEnabledFromTheVariablesWriteLevel) {
    const sClickInfo entry{0, CA_SAVEBUSCONFIG, &kBusSource};
    for (const auto& [level, enabled] : {std::pair{3, false}, std::pair{7, true}}) {
        SCOPED_TRACE(level);
        vmh_currentPermission = static_cast<uint8_t>(level);
        const int id = 8480 + level;
        const GUI_HWIN button = BUTTON_CreateEx(0, 0, 40, 40, activeScreen, WM_CF_SHOW, 0, id);
        sQorWidget row{};
        row.ID = id;
        EXPECT_EQ(0, processAllCARecursiveCode(&row, button, &entry, 1, CA_CALL_CREATE));
        // The variable's properties as the hotlink manager hands them on.
        DataInfo info{};
        ASSERT_EQ(0, getVMInfo(0, 42, 0, 13, AllProperties, &info));
        tDAP dap = kBusDap;
        // Unlike the clock key, this button is checked after the variable's properties were handed
        // on, since they carry the write level it is compared with.
        vmh_managedCallback(1, &dap, &info);
        EXPECT_EQ(enabled, WM_IsEnabled(button) != 0);
        EXPECT_EQ(0, processAllCARecursiveCode(&row, button, &entry, 1, CA_CALL_DELETE));
    }
    vmh_currentPermission = 0;
}

} // namespace
