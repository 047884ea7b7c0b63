// The list sources over the UI fixture's function 42/0, its units and
// screen variables, with a control's callbacks that record what they get.

#include "ScreenVarValues.h"
#include "UiHarness.h"
#include "VMUnitList.h"
#include "VmHookRecorder.h"
#include "listSources.h"
#include "qorUIMain.h"
#include "vmHelper.h"
#include "vmHelperTask_extern.h"
#include "screenVariable.h"
#include "vmListFactoryHelper.h"
#include "vmlang.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// Log of a control's notifications in the order they arrive. Callbacks append one formatted string
// per call, so a test can check the kind, the index and the order with a single vector comparison.
struct Recorded {
    std::vector<std::string> calls;
};

// The text is copied into the log during the call, so data has to stay valid just until the
// callback returns. It must point to a null-terminated string.
void added(void* extArg, int index, void* data) {
    static_cast<Recorded*>(extArg)->calls.push_back("added " + std::to_string(index) + " " +
                                                    static_cast<const char*>(data));
}
void removed(void* extArg, int index) {
    static_cast<Recorded*>(extArg)->calls.push_back("removed " + std::to_string(index));
}
void rebuilt(void* extArg) { static_cast<Recorded*>(extArg)->calls.push_back("rebuild"); }
void selected(void* extArg, int index) {
    static_cast<Recorded*>(extArg)->calls.push_back("sel " + std::to_string(index));
}

// A reference to the harness's own vector, so assigning to g_snapshot replaces the harness's units
// in place.
std::vector<uint16_t>& g_snapshot = testUnitSnapshot();

// Hotlinks the sources hold (requests minus releases), counted on their way
// to the helper.
int g_hotlinks = 0;

// Counts first, then forwards, so hotlinks keep working while they are counted. The call goes
// through vmh_defaultHotlinkRequests() because vmhHotlinkRequests points back to this function and
// would recurse without end.
void countHotlinkAdded(uint16_t unit, uint8_t fg, uint8_t fn, uint16_t var, void* sender) {
    g_hotlinks++;
    vmh_defaultHotlinkRequests().addHotlink(unit, fg, fn, var, sender);
}

// Counterpart of countHotlinkAdded: a source that gives back what it took brings g_hotlinks to its
// starting value, and one release too many drives it below that.
void countHotlinkRemoved(uint16_t unit, uint8_t fg, uint8_t fn, uint16_t var, void* sender) {
    g_hotlinks--;
    vmh_defaultHotlinkRequests().remHotlink(unit, fg, fn, var, sender);
}

// In place for the whole run.
const bool g_hotlinkCountInstalled = [] {
    // Run from the initializer of a namespace-scope constant, so the counting functions are
    // installed without a call from any fixture.
    vmhHotlinkRequests.addHotlink = countHotlinkAdded;
    vmhHotlinkRequests.remHotlink = countHotlinkRemoved;
    return true;
}();

} // namespace

namespace {

// Update type of a unit's status on the UI's queue.
constexpr uint8_t kUpdateUnit = 2;
constexpr uint16_t kSvAll = 50;
// Holds a packed address: unit in the upper 16 bits, group in the next 8, function in the low 8.
// 0x01020A02 is unit 0x0102 = 258, group 0x0A = 10 and function 2.
constexpr uint16_t kSvFull = 51;
constexpr uint16_t kSvIndex = 53;

// A source with the recording callbacks set.
class Source {
  public:
    // Creates the list and wires the callbacks, but leaves the options and init to the test,
    // because the order of those steps differs between tests. Failures are EXPECTs since a fatal
    // assertion cannot return from a constructor.
    explicit Source(const vmDataSource& source) : m_source(source), m_list(source.create()) {
        // The first number is the config parameter: 0 to 3 take the callbacks and 4 the pointer
        // they get back as extArg. config takes a void*, hence the casts of the function pointers.
        const std::pair<int, void*> callbacks[] = {
            {0, reinterpret_cast<void*>(added)},
            {1, reinterpret_cast<void*>(removed)},
            {2, reinterpret_cast<void*>(selected)},
            {3, reinterpret_cast<void*>(rebuilt)},
            {4, &record},
        };
        for (const auto& [param, argument] : callbacks) {
            EXPECT_EQ(0, m_source.config(m_list, param, argument));
        }
    }
    // The list holds the address of record until it is removed. The destructor body runs before
    // the members are destroyed, so a late callback still finds a live log.
    ~Source() { EXPECT_EQ(0, m_source.remove(m_list)); }
    // A copy would remove the same list twice, and the list would go on reporting to the record of
    // the first object.
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    int config(int param, void* argument) { return m_source.config(m_list, param, argument); }
    int init() { return m_source.init(m_list); }
    int count() { return m_source.getNumElements(m_list); }
    int element(int n, void** data) { return m_source.getElement(m_list, n, data); }
    // Turns a refused row into "(none)", so that a test can tell a missing entry from one whose
    // text is empty.
    std::string text(int n) {
        char buffer[100] = {};
        return m_source.getText(m_list, n, buffer, sizeof(buffer)) == 0 ? buffer : "(none)";
    }
    Recorded record;

  private:
    const vmDataSource& m_source;
    void* m_list;
};

class ListSources : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(0, ui.startUi());
        vmLang_installHooks(); // the choices' texts
        vmul_testReset();
        ASSERT_EQ(0, registerUnitListCallback(testUnitSnapshotProvider));
    }
    // The unit list and the panel's unit id outlive the fixture, so both go back to a neutral
    // state for the next test.
    void TearDown() override {
        vmul_testReset();
        setMyUnitId(0);
    }
    // Writes a 16-bit value to function 0 of the group on unit 0. The pump lets the UI work
    // through the resulting update, so the sources have reacted when this returns.
    void writeLocal(uint8_t fg, uint16_t var, int16_t value) {
        ASSERT_EQ(0, setVMValueSized(0, fg, 0, var, &value, sizeof(value), nullptr));
        ui.pump();
    }
    void writeFull(uint16_t sv, uint32_t value) {
        writeScreenVar(sv, value);
        ui.pump();
    }
    static uint32_t readFull(uint16_t sv) { return readScreenVar<uint32_t>(sv); }
    static int16_t readInt(uint16_t sv) { return readScreenVar<int16_t>(sv); }
    // Looks up the text of a choice of variable (0, 42, 0, 1). Expected strings come from here, so
    // the tests do not depend on the wording in the language tables.
    static std::string setText(uint8_t choice) {
        char text[100] = {};
        EXPECT_EQ(0, getVMSetStringByValue(0, 42, 0, 1, choice, text));
        return text;
    }
    // A member of the base fixture, so it is destroyed after the sources that derived fixtures and
    // test bodies own, and their remove still finds a running UI.
    UiHarness ui;
};

// ---------------------------------------------------------------------------
// Units
// ---------------------------------------------------------------------------

// The panel is unit 257; the snapshot holds 257, 258, 321, 259, 260 and 258,
// 321, 260 are connected; the list shows device type 4 on (258, 10, 2).
class UnitList : public ListSources {
  protected:
    // Unit id, snapshot, screen variable, options and connections are all set before init, because
    // init fills the list from them.
    void SetUp() override {
        ListSources::SetUp();
        setMyUnitId(257);
        // 259 is missing from the connected units and so covers the connection check. 321 is
        // connected but covers the type filter: above the six address bits it has 5, while 257 to
        // 260 have 4.
        g_snapshot = {257, 258, 321, 259, 260};
        writeFull(kSvFull, 0x01020A02);
        ASSERT_EQ(0, units.config(LS_CONFIG_OPTIONS, &options));
        hooks.emplace();
        hooks->connectedUnits = {258, 321, 260};
        ASSERT_EQ(0, units.init());
    }
    void TearDown() override {
        hooks.reset();
        ListSources::TearDown();
    }
    // Declared before options, which stores its address. Both are fixture members, so the pointers
    // handed to the source stay valid for the whole test.
    const uint8_t filter[1] = {4};
    sUnitListOptions options{kSvFull, 1, filter, 0};
    Source units{vmListUnits};
    // Optional so that the recorder starts after the base SetUp and ends before the base TearDown,
    // instead of living as long as the fixture.
    std::optional<VmHookRecorder> hooks;
};

TEST_F(UnitList, ListsThePanelAndItsConnectedUnitsOfTheFilteredType) {
    ASSERT_EQ(3, units.count());
    void* row = nullptr;
    // The panel's own row carries unit id 0 and not 257. 321 and 259 are left out, which makes 260
    // the third row.
    const uint16_t expected[] = {0, 258, 260};
    for (int i = 0; i < 3; i++) {
        ASSERT_EQ(0, units.element(i, &row));
        EXPECT_EQ(expected[i], static_cast<const UnitCfg*>(row)->unitId);
    }
    EXPECT_EQ(-1, units.element(3, &row));
    EXPECT_EQ("MMI (1)", units.text(0)); // the panel's own address, 257 & 63
    EXPECT_EQ("MMI (4)", units.text(2));

    int entry = 2;
    // Selecting a row replaces just the unit part of the screen variable: 0x0102 becomes 0x0104
    // for unit 260, while group 10 and function 2 stay.
    ASSERT_EQ(0, units.config(LS_CONFIG_SET_SELECTION, &entry));
    EXPECT_EQ(0x01040A02u, readFull(kSvFull)); // (260, 10, 2)
}

TEST_F(UnitList, AUnitGoingOfflineShrinksTheListAndMovesTheSelection) {
    int entry = 2;
    ASSERT_EQ(0, units.config(LS_CONFIG_SET_SELECTION, &entry));
    // Drops the notifications of init and of the selection, so the final comparison sees those of
    // the status change alone.
    units.record.calls.clear();
    hooks->connectedUnits = {321, 260};
    // A unit's status change reaches the source through the UI's unit callbacks.
    updateCommand cmd{};
    cmd.commandType = kUpdateUnit;
    cmd.arguments.unit = {258, 0};
    // Handed straight to the dispatcher, so no pump is needed and the list has changed when the
    // call returns.
    vmh_processVMUpdate(&cmd);
    EXPECT_EQ(2, units.count());
    void* row = nullptr;
    ASSERT_EQ(0, units.element(1, &row));
    EXPECT_EQ(260, static_cast<const UnitCfg*>(row)->unitId);
    // The selection stays with the unit, not with the row number: the rows 0, 258, 260 shrink to
    // 0, 260, so unit 260 moves from row 2 to row 1.
    ASSERT_EQ(0, units.config(LS_CONFIG_GET_SELECTION, &entry));
    EXPECT_EQ(1, entry);
    EXPECT_EQ(0x01040A02u, readFull(kSvFull)); // (260, 10, 2) written again
    // The control hears one rebuild and no "sel", so it has to ask for the moved selection itself.
    EXPECT_EQ(std::vector<std::string>{"rebuild"}, units.record.calls);
}

// The function-group list on the same screen variable follows the unit the
// unit list selects.
TEST_F(UnitList, AGroupListFollowsTheSelectedUnit) {
    sFgListOptions groupOptions{kSvFull, 0};
    Source groups(vmListFunctionGroups);
    ASSERT_EQ(0, groups.config(LS_CONFIG_OPTIONS, &groupOptions));
    ASSERT_EQ(0, groups.init());
    groups.record.calls.clear();
    int entry = 2;
    // The two lists do not know each other. The unit list writes the shared screen variable, and
    // the group list hears of it during the pump.
    ASSERT_EQ(0, units.config(LS_CONFIG_SET_SELECTION, &entry));
    ui.pump();
    // Refilled for unit 260, then on its group 10 (its second row).
    EXPECT_EQ((std::vector<std::string>{"rebuild", "sel 1"}), groups.record.calls);
}

// The group list frames its selection from the start: the screen variable's
// group when the unit has it, else its first group, which it writes back, so
// that a function list on the same variable shows the framed group's
// functions.
TEST_F(UnitList, TheFramedGroupIsTheOneTheFunctionListShows) {
    const struct {
        const char* what;
        uint8_t fg; // in the screen variable before the lists start
        int framed;
    } cases[] = {
        {"no group chosen", 0xFF, 0},
        {"a group of the unit", 10, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cast keeps the shift unsigned. Group 10 gives 0x01040AFF and no group gives
        // 0x0104FFFF.
        writeFull(kSvFull, 0x01040000u | (uint32_t{c.fg} << 8) | 0xFFu); // (260, fg, none)
        sFgListOptions groupOptions{kSvFull, 0};
        Source groups(vmListFunctionGroups);
        ASSERT_EQ(0, groups.config(LS_CONFIG_OPTIONS, &groupOptions));
        ASSERT_EQ(0, groups.init());
        // Starts at a value that is no row, so a source that leaves it unwritten fails the
        // comparison.
        int entry = -1;
        ASSERT_EQ(0, groups.config(LS_CONFIG_GET_SELECTION, &entry));
        EXPECT_EQ(c.framed, entry);
        void* row = nullptr;
        ASSERT_EQ(0, groups.element(c.framed, &row));
        const auto* group = static_cast<const DeviceCfg*>(row);
        // Compares the framed row with the group byte in the variable. In the 0xFF case this
        // proves the write-back, since the byte would otherwise still be 0xFF.
        EXPECT_EQ(group->functiongroupId, (readFull(kSvFull) >> 8) & 0xFFu);

        sFuncListOptions functionOptions{kSvFull, 0};
        // Started after the group list's init, so it finds the group that was written back.
        Source functions(vmListFunctions);
        ASSERT_EQ(0, functions.config(LS_CONFIG_OPTIONS, &functionOptions));
        ASSERT_EQ(0, functions.init());
        ui.pump();
        // Without this check two counts of zero would also match and prove nothing.
        EXPECT_GT(group->nrOfFunctions, 0);
        EXPECT_EQ(group->nrOfFunctions, functions.count());
    }
}

// ---------------------------------------------------------------------------
// Display groups
// ---------------------------------------------------------------------------

TEST_F(ListSources, DisplayGroupsEndWithTheAllEntryThatWritesMinusOne) {
    writeFull(kSvFull, 0x00002A00); // (0, 42, 0)
    sDgListOptions options{kSvFull, kSvAll, 131, 0};
    Source groups(vmListDisplayGroups);
    ASSERT_EQ(0, groups.config(LS_CONFIG_OPTIONS, &options));
    ASSERT_EQ(0, groups.init());
    EXPECT_EQ(std::vector<std::string>{"rebuild"}, groups.record.calls);
    // Three display groups and the closing entry for all of them. That entry has a text but no
    // data element, so element(3) is refused although row 3 exists.
    ASSERT_EQ(4, groups.count());
    EXPECT_EQ("Selection (1)", groups.text(1));
    EXPECT_EQ("Selection", groups.text(3));
    void* row = nullptr;
    EXPECT_EQ(-1, groups.element(3, &row));
    int entry = 1;
    ASSERT_EQ(0, groups.config(LS_CONFIG_SET_SELECTION, &entry));
    EXPECT_EQ(1, readInt(kSvAll));
    entry = 3;
    ASSERT_EQ(0, groups.config(LS_CONFIG_SET_SELECTION, &entry));
    // Ordinary rows store a group's number, here 1 for row 1. The last row stores -1 instead of
    // its index 3.
    EXPECT_EQ(-1, readInt(kSvAll));
}

// ---------------------------------------------------------------------------
// Choices of list variables
// ---------------------------------------------------------------------------

TEST_F(ListSources, ChoicesOfAListVariableAreItsAllowedChoicesInOrder) {
    const tDAP dap{0, 42, 0, 1};
    sListDapListOptions options{0, &dap};
    Source choices(vmListListDap);
    ASSERT_EQ(0, choices.config(LS_CONFIG_OPTIONS, &options));
    ASSERT_EQ(0, choices.init());
    EXPECT_EQ(3, choices.count());
    choices.record.calls.clear();
    // Any value of the variable will do: its arrival makes the source report the whole set of
    // choices 0, 3 and 5 again, not just the written one.
    const uint8_t value = 3;
    ASSERT_EQ(0, setVMValueSized(0, 42, 0, 1, &value, 1, nullptr));
    ui.pump();
    const std::vector<std::string> expected = {"added 0 " + setText(0), "added 1 " + setText(3),
                                               "added 2 " + setText(5)};
    EXPECT_EQ(expected, choices.record.calls);
    EXPECT_EQ(setText(3), choices.text(1));
    void* data = nullptr;
    // Choices exist as texts, so there is no data element behind a row.
    EXPECT_EQ(-1, choices.element(0, &data));
}

TEST_F(ListSources, ChoicesOfAList255VariableRunToItsMaximum) {
    const tDAP dap{0, 42, 0, 2};
    sListDapListOptions options{0, &dap};
    Source choices(vmListListDap);
    ASSERT_EQ(0, choices.config(LS_CONFIG_OPTIONS, &options));
    ASSERT_EQ(0, choices.init());
    EXPECT_EQ(5, choices.count());
}

// ---------------------------------------------------------------------------
// Values of a data source
// ---------------------------------------------------------------------------

const tDAP kTenDaps[] = {{0, 42, 0, 3},  {0, 42, 0, 4}, {0, 42, 0, 5}, {0, 42, 0, 6},
                         {0, 42, 0, 7},  {0, 42, 0, 8}, {0, 42, 0, 9}, {0, 42, 0, 10},
                         {0, 42, 0, 11}, {0, 42, 0, 12}};

TEST_F(ListSources, DataSourceListsValuesAsTheyArrive) {
    const sDataSourceInfo ds{0, 10, SV_NONE, kTenDaps};
    sDsListOptions options{&ds};
    Source values(vmListDataSource);
    ASSERT_EQ(0, values.config(LS_CONFIG_OPTIONS, &options));
    ASSERT_EQ(0, values.init());
    // The count covers the entries of the data source, even before a value has arrived. element
    // and text cover arrived values alone, so row 0 is still refused.
    EXPECT_EQ(10, values.count());
    void* data = nullptr;
    EXPECT_EQ(-1, values.element(0, &data));
    values.record.calls.clear();
    writeLocal(42, 6, 12);  // DAP 3
    writeLocal(42, 10, 34); // DAP 7
    // Two numberings meet here. The callback names the position in kTenDaps, where variable 6 is
    // at 3 and variable 10 at 7, while element and text number the arrived values 0 and 1.
    EXPECT_EQ((std::vector<std::string>{"added 3 12", "added 7 34"}), values.record.calls);
    ASSERT_EQ(0, values.element(0, &data));
    EXPECT_EQ(6, static_cast<const tDAP*>(data)->VariableId);
    EXPECT_EQ("34", values.text(1));
    EXPECT_EQ("(none)", values.text(2));
}

TEST_F(ListSources, DataSourceSelectionGoesToItsIndexVariable) {
    const sDataSourceInfo ds{0, 10, kSvIndex, kTenDaps};
    sDsListOptions options{&ds};
    Source values(vmListDataSource);
    ASSERT_EQ(0, values.config(LS_CONFIG_OPTIONS, &options));
    int entry = 7;
    // Works before init: the selection needs the options, which name the index variable, but no
    // filled list.
    EXPECT_EQ(0, values.config(LS_CONFIG_SET_SELECTION, &entry));
    EXPECT_EQ(7, readInt(kSvIndex));
}

// ---------------------------------------------------------------------------
// Fixed texts and the operations' refusals
// ---------------------------------------------------------------------------

TEST_F(ListSources, FixedTextsInUtf8AndDashesForMissingOnes) {
    // The second text is one Latin-1 byte. 0xE4 becomes the two UTF-8 bytes 0xC3 0xA4, and the
    // null entry keeps its row and shows dashes.
    const char* texts[] = {"a", "\xE4", nullptr};
    sTextListOptions options{3, texts};
    Source list(vmListText);
    ASSERT_EQ(0, list.config(LS_CONFIG_OPTIONS, &options));
    ASSERT_EQ(0, list.init());
    EXPECT_EQ(std::vector<std::string>{"rebuild"}, list.record.calls);
    EXPECT_EQ(3, list.count());
    EXPECT_EQ("\xC3\xA4", list.text(1));
    EXPECT_EQ("---", list.text(2));
    EXPECT_EQ("(none)", list.text(3));
}

TEST_F(ListSources, RefuseNullListsUnknownParametersAndMissingEntries) {
    const vmDataSource* sources[] = {&vmListUnits,         &vmListFunctionGroups, &vmListFunctions,
                                     &vmListDisplayGroups, &vmListListDap,        &vmListText,
                                     &vmListDataSource};
    int value = 0;
    char text[10];
    void* data = nullptr;
    for (const vmDataSource* source : sources) {
        EXPECT_EQ(-1, source->remove(nullptr));
        EXPECT_EQ(-1, source->init(nullptr));
        EXPECT_EQ(-1, source->config(nullptr, 0, &value));
        EXPECT_EQ(-1, source->getNumElements(nullptr));
        EXPECT_EQ(-1, source->getElement(nullptr, 0, &data));
        EXPECT_EQ(-1, source->getText(nullptr, 0, text, sizeof(text)));
        void* list = source->create();
        ASSERT_NE(nullptr, list);
        // Parameters end at 4, so 5 is the first unknown one. The list stays usable after the
        // refusals and is still removed below.
        EXPECT_EQ(-1, source->config(list, 5, &value));
        EXPECT_EQ(-1, source->config(list, 0, nullptr));
        EXPECT_EQ(-1, source->getElement(list, 99, &data));
        EXPECT_EQ(0, source->remove(list));
    }
}

// Takes each source through create, config, init and remove, and compares what it holds before and
// after.
TEST_F(ListSources, RemoveReleasesEveryCallbackAndHotlink) {
    const uint8_t filter[1] = {4};
    sUnitListOptions unitOptions{kSvFull, 1, filter, 0};
    sFgListOptions groupOptions{kSvFull, 0};
    sDgListOptions displayGroupOptions{kSvFull, kSvAll, 131, 0};
    const tDAP choice{0, 42, 0, 1};
    sListDapListOptions choiceOptions{0, &choice};
    const char* texts[] = {"a"};
    sTextListOptions textOptions{1, texts};
    const sDataSourceInfo ds{0, 10, SV_NONE, kTenDaps};
    sDsListOptions valueOptions{&ds};
    struct Case {
        const vmDataSource* source;
        void* options;
        bool holds; // registers callbacks or hotlinks at init
    };
    const Case cases[] = {
        {&vmListUnits, &unitOptions, true},      {&vmListFunctionGroups, &groupOptions, true},
        {&vmListFunctions, &groupOptions, true}, {&vmListDisplayGroups, &displayGroupOptions, true},
        {&vmListListDap, &choiceOptions, true},  {&vmListText, &textOptions, false},
        {&vmListDataSource, &valueOptions, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        // Compared as a difference, because other parts of the UI may already hold registrations
        // when the case starts.
        const int callbacksBefore = vmHelper_testRegistrationsHeld();
        g_hotlinks = 0;
        void* list = c.source->create();
        ASSERT_NE(nullptr, list);
        ASSERT_EQ(0, c.source->config(list, LS_CONFIG_OPTIONS, c.options));
        ASSERT_EQ(0, c.source->init(list));
        const int callbacks = vmHelper_testRegistrationsHeld() - callbacksBefore;
        // A source may hold callbacks, hotlinks or both, so the sum is tested. This also keeps the
        // zero checks after remove from passing because nothing was ever registered.
        EXPECT_EQ(c.holds, callbacks + g_hotlinks > 0);
        EXPECT_EQ(0, c.source->remove(list));
        EXPECT_EQ(0, vmHelper_testRegistrationsHeld() - callbacksBefore);
        EXPECT_EQ(0, g_hotlinks);
    }
}

// ---------------------------------------------------------------------------
// Labels and callbacks of the list controls
// ---------------------------------------------------------------------------

TEST(ListLabels, FallBackToDashesAndCutOnCharacters) {
    char target[60];
    getLabelText(target, sizeof(target), 60000, "", 7, 60001);
    EXPECT_STREQ("--- (7)", target);
    getLabelText(target, sizeof(target), 0, "Fan", 12, 0);
    EXPECT_STREQ("Fan (12)", target);
    // Six bytes leave five for text: a, b, C3, A4 and C3. The last C3 is half a character and is
    // dropped, which leaves "ab" and one ä.
    getLabelText(target, 6, 0, "ab\xC3\xA4\xC3\xA4", 1, 0); // a cut inside the second ä
    EXPECT_STREQ("ab\xC3\xA4", target);
    target[0] = 'x';
    // A size of zero leaves no room even for the terminator, so the buffer must stay untouched.
    getLabelText(target, 0, 0, "Fan", 1, 0);
    EXPECT_EQ('x', target[0]);
}

// The result tells whether the parameter was a callback option: 1 when it was stored, 0 for
// numbers just outside the range on either side.
TEST(ListLabels, CallbackOptionsZeroToFour) {
    sCallbacks callbacks{};
    int argument = 0;
    EXPECT_EQ(1, checkAndSetCallback(&callbacks, 4, &argument));
    EXPECT_EQ(&argument, callbacks.extArg);
    EXPECT_EQ(1, checkAndSetCallback(&callbacks, 3, reinterpret_cast<void*>(rebuilt)));
    EXPECT_EQ(rebuilt, callbacks.rebuildCb);
    EXPECT_EQ(0, checkAndSetCallback(&callbacks, 5, &argument));
    EXPECT_EQ(0, checkAndSetCallback(&callbacks, -1, &argument));
}

} // namespace
