/*
 * Replaces the VM helper's hotlink requests with counting functions, so that a test can read how
 * many hotlinks are held on a DAP and how many requests were made. Static initialisation puts the
 * functions into vmhHotlinkRequests; they write to one shared counter, which hotlinks() hands out.
 * The fixture resets the managers and that counter before a case and logs a GUI client in. The
 * dispatch helpers write a screen variable and then call the manager's callback directly, so no
 * queue or UI loop is needed.
 */
#include "HotlinkFakes.h"

#include "hotlinkHelper.h"
#include "listTask.h"
#include "listhelper.h"
#include "vmProperties.h"
#include "qorUIMain.h"
#include "vmHelperTask_extern.h"

namespace {

HotlinkCounter g_counter;

std::string key(uint16_t unit, uint8_t fg, uint8_t func, uint16_t var) {
    return std::to_string(unit) + "/" + std::to_string(fg) + "/" + std::to_string(func) + "/" +
           std::to_string(var);
}

} // namespace

// DAPs whose count has returned to 0 stay in the map and add nothing. One DAP at -1 cancels
// another at +1, so a total of 0 does not prove that adds and removes match on each DAP; on()
// does.
int HotlinkCounter::total() const {
    int sum = 0;
    for (const auto& [dap, count] : held) {
        sum += count;
    }
    return sum;
}

int HotlinkCounter::on(uint16_t unit, uint8_t fg, uint8_t func, uint16_t var) const {
    auto found = held.find(key(unit, fg, func, var));
    return found != held.end() ? found->second : 0;
}

void HotlinkCounter::clear() {
    held.clear();
    added = 0;
    removed = 0;
}

HotlinkCounter& hotlinks() { return g_counter; }

namespace {

// The VM helper's hotlink requests, counted instead of queued.
void countAdded(uint16_t unitID, uint8_t fgID, uint8_t fnID, uint16_t varID, void*) {
    g_counter.held[key(unitID, fgID, fnID, varID)]++;
    g_counter.added++;
}

// A removal without an earlier add leaves -1 for the DAP, which makes the mismatch visible to
// on().
void countRemoved(uint16_t unitID, uint8_t fgID, uint8_t fnID, uint16_t varID, void*) {
    g_counter.held[key(unitID, fgID, fnID, varID)]--;
    g_counter.removed++;
}

// In place before any test runs and for the whole run, in every binary that
// links the fakes.
const bool g_countingInstalled = [] {
    vmhHotlinkRequests.addHotlink = countAdded;
    vmhHotlinkRequests.remHotlink = countRemoved;
    return true;
}();

} // namespace

void UiVmTest::SetUp() {
    vm_testReset();
    listTestReset();
    vmh_testReset();
    listhelper_setElementQueryForTest(nullptr);
    // Cleared after the resets above, so that a removal made by them does not count for the case.
    hotlinks().clear();
    uiContext = vm_initClient(nullptr);
    ASSERT_EQ(VMR_OKAY, vm_loginGUIClient(uiContext, nullptr));
}

void UiVmTest::TearDown() {
    vmh_testReset();
    listTestReset();
    listhelper_setElementQueryForTest(nullptr);
    (void)vm_deleteClient(uiContext);
    uiContext = nullptr;
}

void UiVmTest::writeInt(uint8_t fg, uint8_t func, uint16_t var, int16_t value) {
    ASSERT_EQ(0, setVMValueSized(0, fg, func, var, &value, sizeof(value), nullptr));
}

void UiVmTest::writeByte(uint8_t fg, uint8_t func, uint16_t var, uint8_t value) {
    ASSERT_EQ(0, setVMValueSized(0, fg, func, var, &value, sizeof(value), nullptr));
}

void UiVmTest::writeDword(uint8_t fg, uint8_t func, uint16_t var, uint32_t value) {
    ASSERT_EQ(0, setVMValueSized(0, fg, func, var, &value, sizeof(value), nullptr));
}

namespace {

void dispatchSv(uint16_t svID) {
    tDAP dap{0, 'P', 5, svID};
    DataInfo info{};
    ASSERT_EQ(0, getVMInfo(0, 'P', 5, svID, AllProperties, &info));
    vmh_managedCallback(0, &dap, &info);
}

} // namespace

void setSvAndDispatch(uint16_t svID, int16_t value) {
    UiVmTest::writeIntValue(svID, value);
    dispatchSv(svID);
}

void setFullSvAndDispatch(uint16_t svID, uint32_t value) {
    ASSERT_EQ(0, setVMValueSized(0, 'P', 5, svID, &value, sizeof(value), nullptr));
    dispatchSv(svID);
}

void startLists() {
    ASSERT_EQ(0, listTaskSetup());
    listTaskFirstScan(0);
}
