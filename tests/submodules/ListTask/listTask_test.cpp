// The list task on the lists fixture: the pure operations on a list
// instance, then the task's steps and handlers called on the test's thread
// (which counts as the task's thread once it ran the set-up).
#include <gtest/gtest.h>

#include "FakeTicks.h"
#include "VMLock.h"
#include "VMUnit.h"
#include "listTask.h"
#include "vmFunctionStatus.h"
#include "vmInterface.h"

#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr uint8_t G_ITEMS = 30; // functions 0-9, filter variable 7
constexpr uint8_t G_OTHER = 31; // device type 5, functions 0-2
constexpr uint16_t V_FILTER = 7;
constexpr uint16_t EXT_UNIT = 321;
constexpr uint8_t L_PLAIN = 10;       // capacity 4
constexpr uint8_t L_DIFFERENT = 11;   // active when the filter differs from 0
constexpr uint8_t L_EQUAL = 12;       // active when the filter equals 5
constexpr uint8_t L_TWO_TYPES = 13;   // groups 30 and 31, capacity 16
constexpr uint8_t L_EMPTY = 14;       // capacity 0
constexpr uint16_t OTHER_PANEL = 257; // a unit of the panel's device type

// "unit/function:flags" of every valid entry, blank separated.
std::string describe(const ListInstance* list, int count) {
    // Flags print as a sum: 1 valid, 2 active, 4 shown. So 0/1:7 is an entry with all three, :5
    // one that is shown but not active, and :3 one that is active but not shown.
    std::ostringstream out;
    for (int i = 0; i < count; ++i) {
        out << (i ? " " : "") << list[i].unitID << "/" << int(list[i].Func) << ":"
            << int(list[i].flags);
    }
    return out.str();
}

std::string contentOf(uint8_t listID) {
    // 16 is the capacity of L_TWO_TYPES. A negative count means an unknown list, which is kept
    // apart from an empty one here.
    ListInstance copy[16];
    int count = listCopyEntries(listID, copy, 16);
    return count < 0 ? "unknown" : describe(copy, count);
}

// ---------------------------------------------------------------------------
// List-instance operations
// ---------------------------------------------------------------------------

constexpr uint16_t kCapacity = 4;
using Instance = std::vector<ListInstance>;

Instance instanceOf(std::initializer_list<ListInstance> valid) {
    // clearList turns every position into a free one, printed as 65535/255:0, before the given
    // entries go to the front. The copy has no bounds check: valid may hold kCapacity entries at
    // most, already in sorted order.
    Instance list(kCapacity);
    clearList(list.data(), kCapacity);
    std::copy(valid.begin(), valid.end(), list.begin());
    return list;
}

std::string describeAll(const Instance& list) {
    std::ostringstream out;
    for (size_t i = 0; i < list.size(); ++i) {
        out << (i ? " " : "") << list[i].unitID << "/" << int(list[i].Func) << ":"
            << int(list[i].flags);
    }
    return out.str();
}

struct InstanceCase {
    const char* name;
    Instance start;
    std::function<void(ListInstance*)> operation;
    const char* expected; // every position, free ones included
};

void add(ListInstance* list, uint16_t unit, uint8_t func, uint8_t flags) {
    addEntryToInstance(list, kCapacity, unit, func, flags);
}

// A ListInstance is initialised as unit, flags, function, while add takes unit, function, flags:
// {2, 7, 1} is 2/1 with flags 7. Unit and function together are the key and give the order. In a
// full list 9/9 sorts last and is dropped, while 0/9 moves the others back and 1/4 falls out.
// Adding an existing key with flags 3 turns 1 into 3 but leaves 7 at 7, as the shown bit survives.
const InstanceCase kInstanceCases[] = {
    {"sorted by unit, then function", instanceOf({}),
     [](ListInstance* l) {
         add(l, 5, 3, 1);
         add(l, 2, 7, 1);
         add(l, 5, 1, 1);
     },
     "2/7:1 5/1:1 5/3:1 65535/255:0"},
    {"a full list drops a larger key", instanceOf({{1, 1, 1}, {1, 1, 2}, {1, 1, 3}, {1, 1, 4}}),
     [](ListInstance* l) { add(l, 9, 9, 1); }, "1/1:1 1/2:1 1/3:1 1/4:1"},
    {"a smaller key pushes the last out", instanceOf({{1, 1, 1}, {1, 1, 2}, {1, 1, 3}, {1, 1, 4}}),
     [](ListInstance* l) { add(l, 0, 9, 3); }, "0/9:3 1/1:1 1/2:1 1/3:1"},
    {"same key keeps the shown bit", instanceOf({{2, 7, 1}}),
     [](ListInstance* l) { add(l, 2, 1, 3); }, "2/1:7 65535/255:0 65535/255:0 65535/255:0"},
    {"same key takes the new bits", instanceOf({{2, 1, 1}}),
     [](ListInstance* l) { add(l, 2, 1, 3); }, "2/1:3 65535/255:0 65535/255:0 65535/255:0"},
    {"removing a unit closes the gap", instanceOf({{2, 1, 7}, {5, 1, 1}, {5, 1, 3}, {6, 1, 0}}),
     [](ListInstance* l) { removeUnitFromInstance(l, kCapacity, 5); },
     "2/7:1 6/0:1 65535/255:0 65535/255:0"},
    {"then an entry goes behind the rest", instanceOf({{2, 1, 7}, {5, 1, 1}, {5, 1, 3}, {6, 1, 0}}),
     [](ListInstance* l) {
         // The free positions must end up behind 6/0, or the new entry would not land directly
         // after it.
         removeUnitFromInstance(l, kCapacity, 5);
         add(l, 9, 9, 1);
     },
     "2/7:1 6/0:1 9/9:1 65535/255:0"},
};

TEST(ListInstanceOps, KeepOrderFlagsAndCapacity) {
    for (const auto& c : kInstanceCases) {
        SCOPED_TRACE(c.name);
        Instance list = c.start;
        c.operation(list.data());
        EXPECT_EQ(c.expected, describeAll(list));
    }
}

TEST(ListInstanceOps, UnitPresence) {
    Instance list = instanceOf({{2, 1, 7}, {5, 1, 1}});
    EXPECT_EQ(1, checkIfUnitPresent(list.data(), kCapacity, 5));
    EXPECT_EQ(0, checkIfUnitPresent(list.data(), kCapacity, 6));
}

// ---------------------------------------------------------------------------
// Start delay
// ---------------------------------------------------------------------------

TEST(ListStartDelay, FromCpuIdElseHostNameElseZero) {
    // A first argument of -1 marks the CPU id as unreadable, so its text is ignored and the host
    // name decides; a third argument of -1 does the same for the host name and leaves 0.
    const char garbage[] = "\xff\x13 not a number";
    uint16_t a = listStartDelay(-1, garbage, 0, "panel-a");
    uint16_t b = listStartDelay(-1, garbage, 0, "panel-b");
    EXPECT_LT(a, 1000);
    EXPECT_LT(b, 1000);
    EXPECT_NE(a, b);
    EXPECT_EQ(a, listStartDelay(-1, "", 0, "panel-a"));
    EXPECT_EQ(0, listStartDelay(-1, garbage, -1, "panel-a"));
    // 1234 modulo 1000 is 234, and 0x4D2 is the same 1234, so decimal and hexadecimal ids are both
    // understood; the host name plays no part.
    EXPECT_EQ(234, listStartDelay(0, "1234", 0, "panel-a"));
    EXPECT_EQ(234, listStartDelay(0, "0x4D2", -1, ""));
}

// ---------------------------------------------------------------------------
// The task's steps
// ---------------------------------------------------------------------------

// Function status outlives the variable manager's reset: every function of
// group 30 present again.
void allItemsPresent() {
    for (uint8_t func = 0; func < 10; ++func) {
        ASSERT_EQ(0, setFunctionInfo(G_ITEMS, func, 1));
    }
}

class ListTaskTest : public ::testing::Test {
  protected:
    ListTaskTest() {
        vm_testReset();
        listTestReset();
        allItemsPresent();
    }
    ~ListTaskTest() override {
        listTestReset();
        vm_testReset();
    }

    // Not part of the constructor, so that a test can write variables or function status first and
    // have the first scan find them.
    void start() {
        ASSERT_EQ(0, listTaskSetup());
        listTaskFirstScan(0);
    }
    int serveAll() {
        int served = 0;
        // The 0 means no waiting, so the loop ends as soon as the queue is empty or a command ends
        // the task.
        while (listTaskServe(0) == 1) {
            ++served;
        }
        return served;
    }
    unsigned long queued() { return posixOs_queue_get_num_messages(listTestQueue()); }

    static void writeByte(uint8_t group, uint8_t func, uint16_t var, uint8_t value) {
        ASSERT_EQ(0, setVMValueSized(0, group, func, var, &value, sizeof value, nullptr));
    }
    static void writeDword(uint8_t group, uint8_t func, uint16_t var, uint32_t value) {
        ASSERT_EQ(0, setVMValueSized(0, group, func, var, &value, sizeof value, nullptr));
    }
    void reportOtherUnit(uint8_t bitmap) {
        listhelper_FunctionUpdate(EXT_UNIT, G_OTHER, &bitmap, 1);
    }

    FakeTicks ticks;
};

// The local group has ten functions. L_PLAIN keeps the four lowest, L_TWO_TYPES has room for all
// ten and L_EMPTY for none. A list without entries gives 0, an unknown list -1 and an unknown type
// -3.
TEST_F(ListTaskTest, FirstScanListsTheLocalGroup) {
    start();
    EXPECT_EQ("0/0:7 0/1:7 0/2:7 0/3:7", contentOf(L_PLAIN));
    EXPECT_EQ(10, getListLength(L_TWO_TYPES, LIST_TYPE_SHOWN));
    EXPECT_EQ(0, getListLength(L_EMPTY, LIST_TYPE_VALID));
    EXPECT_EQ(-1, getListLength(99, LIST_TYPE_VALID));
    EXPECT_EQ(-3, getListLength(L_PLAIN, 3));
}

TEST_F(ListTaskTest, ReadersSkipEntriesWithoutTheBits) {
    // Set before the scan, so 0/1 enters the list as valid but not active. The active entries are
    // then 0/0, 0/2 and 0/3, and the positions passed below count only entries with the asked bit.
    ASSERT_EQ(0, setFunctionInfo(G_ITEMS, 1, 0));
    start();
    uint16_t unit = 99;
    uint8_t group = 0;
    uint8_t func = 0;
    ASSERT_EQ(0, getListElementContent(L_PLAIN, 1, LIST_TYPE_ACTIVE, &unit, &group, &func));
    EXPECT_EQ(0, unit);
    EXPECT_EQ(G_ITEMS, group);
    EXPECT_EQ(2, func); // function 1 is absent
    EXPECT_EQ(1, getListElementContent(L_PLAIN, 3, LIST_TYPE_ACTIVE, &unit, &group, &func));
    EXPECT_EQ(1, getListElementContent(99, 0, LIST_TYPE_VALID, &unit, &group, &func));

    tDAP dap = {};
    ASSERT_EQ(0, getListElement(L_PLAIN, 0, LIST_TYPE_VALID, 8, &dap));
    const tDAP expected = {0, G_ITEMS, 0, 8};
    EXPECT_EQ(0, tDAPcmp(&dap, &expected));
    EXPECT_EQ(-1, getListElement(L_PLAIN, 0, LIST_TYPE_VALID, 8, nullptr));

    // getIndexFromId takes the row in the list table, not the list ID; numLists is the first row
    // out of range. It turns a filtered position into a raw one: active position 1 is 0/2, at raw
    // position 2.
    const int row = getListIndex(L_PLAIN);
    EXPECT_EQ(2, getIndexFromId(row, 1, LIST_TYPE_ACTIVE));
    EXPECT_EQ(4, getIndexFromId(row, 3, LIST_TYPE_ACTIVE)); // too few: the capacity
    EXPECT_EQ(-1, getIndexFromId(numLists, 0, LIST_TYPE_VALID));

    // The reverse way: function 2 is position 1 among the active entries and 2 among the valid
    // ones. An entry that is listed but lacks the bit gives -2. For unit 0 a group the list does
    // not hold gives -1, whereas the external unit gives -2.
    EXPECT_EQ(1, findListElement(L_PLAIN, 0, G_ITEMS, 2, LIST_TYPE_ACTIVE));
    EXPECT_EQ(2, findListElement(L_PLAIN, 0, G_ITEMS, 2, LIST_TYPE_VALID));
    EXPECT_EQ(-2, findListElement(L_PLAIN, 0, G_ITEMS, 1, LIST_TYPE_ACTIVE));
    EXPECT_EQ(-1, findListElement(L_PLAIN, 0, G_OTHER, 2, LIST_TYPE_VALID));
    EXPECT_EQ(-2, findListElement(L_PLAIN, EXT_UNIT, G_OTHER, 2, LIST_TYPE_VALID));
    EXPECT_EQ(-3, findListElement(L_PLAIN, 0, G_ITEMS, 2, 3));
    EXPECT_EQ(G_OTHER, getFgForList(EXT_UNIT, L_TWO_TYPES));
    EXPECT_EQ(-1, getFgForList(EXT_UNIT, L_PLAIN));
}

TEST_F(ListTaskTest, ListModesShowAllNoneOrTheFixedEntry) {
    start();
    // A list has its mode at variable 500 plus list ID and its fixed entry at 1000 plus list ID,
    // both in group 89, function 2.
    writeByte(89, 2, 500 + L_TWO_TYPES, LIST_MODE_NONE_SHOWN);
    serveAll();
    EXPECT_EQ(0, getListLength(L_TWO_TYPES, LIST_TYPE_SHOWN));
    writeByte(89, 2, 500 + L_TWO_TYPES, LIST_MODE_ALL_SHOWN);
    serveAll();
    EXPECT_EQ(10, getListLength(L_TWO_TYPES, LIST_TYPE_SHOWN));

    // The function is in the low byte and the group above it: (30 << 8) | 4 = 7684. It is written
    // before the mode, so the entry is known when the mode takes effect.
    writeDword(89, 2, 1000 + L_TWO_TYPES, (G_ITEMS << 8) | 4);
    writeByte(89, 2, 500 + L_TWO_TYPES, LIST_MODE_FIXED_ENTRY);
    serveAll();
    EXPECT_EQ(1, getListLength(L_TWO_TYPES, LIST_TYPE_SHOWN));
    EXPECT_EQ(0, findListElement(L_TWO_TYPES, 0, G_ITEMS, 4, LIST_TYPE_SHOWN));
}

TEST_F(ListTaskTest, FixedEntryAtStartIsAddedShown) {
    // Both variables are set before the scan, and nothing is served afterwards, so the start
    // itself must apply the mode.
    writeDword(89, 2, 1000 + L_TWO_TYPES, (G_ITEMS << 8) | 9);
    writeByte(89, 2, 500 + L_TWO_TYPES, LIST_MODE_FIXED_ENTRY);
    ASSERT_EQ(0, setFunctionInfo(G_ITEMS, 9, 0));
    start();
    // Shown but absent; the scanned entries are active but not shown.
    EXPECT_EQ("0/0:3 0/1:3 0/2:3 0/3:3 0/4:3 0/5:3 0/6:3 0/7:3 0/8:3 0/9:5",
              contentOf(L_TWO_TYPES));
}

TEST_F(ListTaskTest, ModeNotificationsQueueOnlyWhatCounts) {
    start();
    uint8_t none = LIST_MODE_NONE_SHOWN;
    // The 0 before the sender stores the mode without a notification, so the queue stays empty and
    // the list is not changed yet.
    ASSERT_EQ(0, setVMValueNoBlockUseCB(0, 89, 2, 500 + L_PLAIN, &none, 0, nullptr));
    ASSERT_EQ(0u, queued());

    const tDAP mode = {0, 89, 2, static_cast<uint16_t>(500 + L_PLAIN)};
    // For a mode variable an announcement with status 0 is enough to queue an item; for a fixed
    // entry status 0 is ignored and status 1 is queued.
    vmVarCallback(&mode, 0, nullptr); // as when a client adds a hotlink on it
    EXPECT_EQ(1u, queued());
    serveAll();
    EXPECT_EQ(0, getListLength(L_PLAIN, LIST_TYPE_SHOWN));

    const tDAP fixed = {0, 89, 2, static_cast<uint16_t>(1000 + L_PLAIN)};
    vmVarCallback(&fixed, 0, nullptr);
    EXPECT_EQ(0u, queued());
    vmVarCallback(&fixed, 1, nullptr);
    EXPECT_EQ(1u, queued());
}

// Which thread changed which list.
struct ChangeLog {
    std::mutex mutex;
    std::vector<std::pair<uint8_t, std::thread::id>> changes;
};
// The observer is a plain function without a context argument, so it finds its log through this
// pointer. It must be set before the observer is registered and stay valid until the observer is
// removed.
ChangeLog* g_changes = nullptr;

void recordChange(uint8_t listID) {
    std::lock_guard<std::mutex> lock(g_changes->mutex);
    g_changes->changes.emplace_back(listID, std::this_thread::get_id());
}

TEST_F(ListTaskTest, FilterChangesAreMadeOnTheTaskThread) {
    ChangeLog log;
    g_changes = &log;
    listTestSetChangeObserver(recordChange);
    writeByte(G_ITEMS, 3, V_FILTER, 3);
    start(); // its own hotlinks report at once
    EXPECT_EQ(1, getListLength(L_DIFFERENT, LIST_TYPE_ACTIVE));
    EXPECT_EQ(0, findListElement(L_DIFFERENT, 0, G_ITEMS, 3, LIST_TYPE_ACTIVE));

    std::thread writer([] { writeByte(G_ITEMS, 3, V_FILTER, 0); });
    // The write is complete after the join, yet the list still shows the old state: the writer's
    // thread only queues, and the change happens in serveAll.
    writer.join();
    EXPECT_EQ(1, getListLength(L_DIFFERENT, LIST_TYPE_ACTIVE)); // not yet served
    serveAll();
    EXPECT_EQ(0, getListLength(L_DIFFERENT, LIST_TYPE_ACTIVE));
    EXPECT_EQ(10, getListLength(L_DIFFERENT, LIST_TYPE_VALID));

    // Removed before the log is read without its lock and before log goes out of scope.
    listTestSetChangeObserver(nullptr);
    ASSERT_FALSE(log.changes.empty());
    for (const auto& [list, thread] : log.changes) {
        EXPECT_EQ(std::this_thread::get_id(), thread) << "list " << int(list);
    }
    g_changes = nullptr;
}

TEST_F(ListTaskTest, FilterWriteOfAnotherThreadIsQueued) {
    start();
    EXPECT_EQ(0, getListLength(L_EQUAL, LIST_TYPE_ACTIVE));
    // The test's thread counts as the task's, so a second thread is needed to make this a write
    // from outside.
    std::thread writer([] { writeByte(G_ITEMS, 5, V_FILTER, 5); });
    writer.join();
    listCommand item = {};
    // The last argument 1 only looks at the item and leaves it in the queue; serveAll below still
    // serves it.
    ASSERT_EQ(1, posixOs_queue_receive(listTestQueue(), &item, 0, 1));
    EXPECT_EQ(LIST_CMD_FILTER_VARIABLE, item.command);
    EXPECT_EQ(5, item.argument.filterVariable.function);
    EXPECT_EQ(V_FILTER, item.argument.filterVariable.variableId);
    serveAll();
    EXPECT_EQ(0, findListElement(L_EQUAL, 0, G_ITEMS, 5, LIST_TYPE_ACTIVE));
}

TEST_F(ListTaskTest, FullQueueDropsAFilterUpdateAndSaysSo) {
    start();
    for (unsigned long i = 0; i < LIST_QUEUE_LENGTH; ++i) {
        listhelper_LocalFunctionUpdate(G_ITEMS);
    }
    ASSERT_EQ(LIST_QUEUE_LENGTH, queued());
    testing::internal::CaptureStdout();
    std::thread writer([] { writeByte(G_ITEMS, 5, V_FILTER, 5); });
    writer.join();
    EXPECT_EQ("lists: queue full, filter update dropped\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ(LIST_QUEUE_LENGTH, queued());
}

TEST_F(ListTaskTest, WritesOfOtherVariablesQueueNothing) {
    start();
    std::thread writer([] {
        const uint16_t word = 1;
        ASSERT_EQ(0, setVMValueSized(0, G_ITEMS, 5, 8, &word, sizeof word, nullptr));
    });
    writer.join();
    EXPECT_EQ(0u, queued());
}

// Holders of the mirror of another panel's filter variable; 0 once released.
tHotlinkUsers filterHolders(uint8_t func) {
    // The lock is held until users has been read, since unit and variable are plain pointers into
    // the manager.
    VMLockGuard lock(vmSem);
    VMUnit* unit = g_vm->findUnit(OTHER_PANEL);
    Variable* variable = unit != nullptr ? unit->findVariable(G_ITEMS, func, V_FILTER) : nullptr;
    // A mirror whose release is pending can still be found; it counts as released.
    if (variable == nullptr || (variable->flags() & VAR_FLAG_RELEASE_PENDING) != 0) {
        return 0;
    }
    return variable->users();
}

// Every status report of a present function used to add another hotlink on
// its filter variable; now the task holds one and lets it go once.
TEST_F(ListTaskTest, TheTaskHoldsOneFilterHotlinkPerFunction) {
    start();
    // One bit per function: 0xFF holds 0 to 7, 0x03 holds 8 and 9. 0xF7 clears bit 3 and so
    // reports function 3 as absent.
    uint8_t allPresent[2] = {0xFF, 0x03};
    uint8_t withoutThree[2] = {0xF7, 0x03};
    constexpr int kReports = 300;
    for (int i = 0; i < kReports; ++i) {
        listhelper_FunctionUpdate(OTHER_PANEL, G_ITEMS, allPresent, sizeof allPresent);
        serveAll();
    }
    for (uint8_t func = 0; func < 10; ++func) {
        EXPECT_EQ(1u, filterHolders(func)) << "function " << int{func};
    }
    // Two reports without function 3 wait together; the second must not release anything again,
    // and function 2 keeps its hotlink.
    listhelper_FunctionUpdate(OTHER_PANEL, G_ITEMS, withoutThree, sizeof withoutThree);
    listhelper_FunctionUpdate(OTHER_PANEL, G_ITEMS, withoutThree, sizeof withoutThree);
    serveAll();
    EXPECT_EQ(0u, filterHolders(3));
    EXPECT_EQ(1u, filterHolders(2));
    listhelper_FunctionUpdate(OTHER_PANEL, G_ITEMS, allPresent, sizeof allPresent);
    serveAll();
    EXPECT_EQ(1u, filterHolders(3));
    listhelper_UnitUpdate(OTHER_PANEL, 0, nullptr);
    serveAll();
    for (uint8_t func = 0; func < 10; ++func) {
        EXPECT_EQ(0u, filterHolders(func)) << "function " << int{func};
    }
}

// Global, so the registered lambdas need no capture. The tests that use it set it to 0 and
// register after start, which keeps the first scan out of the count.
int g_listCallbacks = 0;

TEST_F(ListTaskTest, RemoteUnitComesAndGoes) {
    g_listCallbacks = 0;
    start();
    registerListCallback([] { ++g_listCallbacks; });
    reportOtherUnit(0x05); // functions 0 and 2 present; the copy is freed once served
    EXPECT_EQ(1u, queued());
    serveAll();
    EXPECT_EQ(1, g_listCallbacks);
    ListInstance copy[16];
    int count = listCopyEntries(L_TWO_TYPES, copy, 16);
    // Entries 0 to 9 are the local unit's, as unit 0 sorts before 321; the remote ones start at
    // 10. Function 1 is missing from 0x05 (binary 101) but is listed all the same, with flags 5.
    EXPECT_EQ("321/0:7 321/1:5 321/2:7", describe(copy + 10, count - 10));
    EXPECT_EQ(-2, findListElement(L_PLAIN, EXT_UNIT, G_OTHER, 0, LIST_TYPE_VALID));

    listhelper_UnitUpdate(0, 0, nullptr);
    serveAll();
    EXPECT_EQ(13, getListLength(L_TWO_TYPES, LIST_TYPE_VALID));
    listhelper_UnitUpdate(EXT_UNIT, 0, nullptr);
    serveAll();
    EXPECT_EQ(10, getListLength(L_TWO_TYPES, LIST_TYPE_VALID));
    EXPECT_EQ("0/0:7 0/1:7 0/2:7 0/3:7", contentOf(L_PLAIN));
}

// A filter variable changes a filter list without any function-status
// report: the registered listener hears of it all the same.
TEST_F(ListTaskTest, FilterChangesTellTheListCallback) {
    g_listCallbacks = 0;
    start();
    registerListCallback([] { ++g_listCallbacks; });
    std::thread writer([] { writeByte(G_ITEMS, 3, V_FILTER, 3); });
    writer.join();
    serveAll();
    EXPECT_EQ(1, getListLength(L_DIFFERENT, LIST_TYPE_ACTIVE));
    EXPECT_EQ(1, g_listCallbacks);
    registerListCallback(nullptr);
}

TEST_F(ListTaskTest, EmptyReportsSendNothing) {
    start();
    uint8_t bitmap = 0xFF;
    listhelper_FunctionUpdate(EXT_UNIT, G_OTHER, &bitmap, 0);
    listhelper_FunctionUpdate(EXT_UNIT, G_OTHER, nullptr, 1);
    EXPECT_EQ(0u, queued());
}

TEST_F(ListTaskTest, LocalFunctionStatusChangeUpdatesTheLists) {
    start();
    // The status change queues the update itself; no listhelper call is needed. The entry stays
    // listed and loses only its active bit, 7 to 5.
    ASSERT_EQ(0, setFunctionInfo(G_ITEMS, 2, 0));
    EXPECT_EQ(1u, queued());
    serveAll();
    EXPECT_EQ("0/0:7 0/1:7 0/2:5 0/3:7", contentOf(L_PLAIN));
}

TEST_F(ListTaskTest, UnknownCommandEndsTheTask) {
    start();
    listCommand item = {};
    item.command = 9;
    ASSERT_EQ(1, posixOs_queue_send(listTestQueue(), &item, 0, queueSEND_TO_BACK));
    testing::internal::CaptureStdout();
    EXPECT_EQ(-1, listTaskServe(0));
    EXPECT_EQ("lists: unknown command 9\n", testing::internal::GetCapturedStdout());
}

TEST_F(ListTaskTest, PrintsEveryList) {
    start();
    testing::internal::CaptureStdout();
    listPrintContent();
    std::string out = testing::internal::GetCapturedStdout();
    // List 10 is full with four entries, so the next heading follows directly; a list with ten
    // entries and room left prints its first free position, 10, as the end.
    EXPECT_NE(std::string::npos, out.find("Content of list 10:\n>> Element 0: 0/0\n>> Element 1: "
                                          "0/1\n>> Element 2: 0/2\n>> Element 3: 0/3\n"
                                          "Content of list 11:\n"));
    EXPECT_NE(std::string::npos, out.find(">> Element 10 is invalid (=end of list)\n"));
}

// Four readers copy lists while the task serves filter toggles and a remote
// unit that comes and goes: every copy is sorted, without duplicates or gaps.
TEST(ListTaskConcurrency, CopiesStaySortedWhileTheTaskChangesLists) {
    vm_testReset();
    listTestReset();
    allItemsPresent();
    std::atomic<bool> ready{false};
    // The thread that runs the set-up becomes the task's thread, so set-up and first scan happen
    // here and not in the test's thread. It blocks for items and ends when listTaskServe returns a
    // negative value.
    std::thread task([&] {
        ASSERT_EQ(0, listTaskSetup());
        listTaskFirstScan(0);
        ready = true;
        while (listTaskServe(portMAX_DELAY) >= 0) {
        }
    });
    while (!ready) {
        std::this_thread::yield();
    }
    std::atomic<bool> done{false};
    std::atomic<int> bad{0};
    auto reader = [&](uint8_t listID) {
        ListInstance copy[16];
        while (!done) {
            int count = listCopyEntries(listID, copy, 16);
            for (int i = 0; i < count; ++i) {
                bool valid = (copy[i].flags & LIST_ENTRY_VALID) != 0;
                // Strictly ascending by unit and function, so a duplicate fails as well as a wrong
                // order; the first entry has nothing before it.
                bool ordered =
                    i == 0 ||
                    (copy[i - 1].unitID < copy[i].unitID ||
                     (copy[i - 1].unitID == copy[i].unitID && copy[i - 1].Func < copy[i].Func));
                bad += valid && ordered ? 0 : 1;
            }
        }
    };
    std::vector<std::thread> readers;
    for (uint8_t list : {L_PLAIN, L_DIFFERENT, L_TWO_TYPES, L_DIFFERENT}) {
        readers.emplace_back(reader, list);
    }
    constexpr int kToggles = 10000;
    constexpr unsigned long kQueueRoom = 90;
    for (int i = 0; i < kToggles; ++i) {
        // Waits while more than 90 items are queued. A filter update that meets a full queue is
        // dropped, and the check at the end could then see an old state.
        while (posixOs_queue_get_num_messages(listTestQueue()) > kQueueRoom) {
            std::this_thread::yield();
        }
        // Ten writes in a row carry the same value, one per function, then it flips: i = 0 to 9
        // writes 0, 10 to 19 writes 3, and the last ten, 9990 to 9999, write 3.
        uint8_t value = static_cast<uint8_t>((i / 10) % 2 ? 3 : 0);
        ASSERT_EQ(0, setVMValueSized(0, G_ITEMS, i % 10, V_FILTER, &value, 1, nullptr));
        if (i % 100 == 0) {
            uint8_t bitmap = 0x07;
            listhelper_FunctionUpdate(EXT_UNIT, G_OTHER, &bitmap, 1);
        } else if (i % 100 == 50) {
            listhelper_UnitUpdate(EXT_UNIT, 0, nullptr);
        }
    }
    listCommand stop = {};
    // An unknown command, which makes listTaskServe return -1. It joins the back of the queue, so
    // the updates queued before it are served first; if the queue is full, the send is tried
    // again.
    stop.command = 0xFF;
    while (posixOs_queue_send(listTestQueue(), &stop, 0, queueSEND_TO_BACK) != 1) {
        std::this_thread::yield();
    }
    testing::internal::CaptureStdout();
    // The task ends before done is set, so the readers keep copying through its last change.
    task.join();
    testing::internal::GetCapturedStdout();
    done = true;
    for (auto& r : readers) {
        r.join();
    }
    EXPECT_EQ(0, bad.load());
    // The last toggles left every filter at 3: all active.
    EXPECT_EQ(10, getListLength(L_DIFFERENT, LIST_TYPE_ACTIVE));
    listTestReset();
    vm_testReset();
}

} // namespace
