// The change-notification registries of the VM object: ids, order, limits.

#include "VMUnit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The callbacks are plain functions with no argument for test state, so they log into this shared
// vector. It outlives each test, which is why SetUp empties it.
std::vector<std::string> g_calls;

// Each N gives a separate function with its own address, which the registry needs to tell
// callbacks apart; registering the same N twice counts as the same function.
template <int N> void record(const tDAP*, uint8_t, void*) {
    g_calls.push_back("cb" + std::to_string(N));
}

// Unit 257 with status 1 and a non-null sender logs as "257/1/S".
void recordUnit(uint16_t unitId, uint8_t status, void* sender) {
    g_calls.push_back(std::to_string(unitId) + "/" + std::to_string(status) + "/" +
                      (sender == nullptr ? "null" : "S"));
}

// 101 distinct callbacks for the full-registry case.
template <int... Ns> constexpr auto manyCallbacks(std::integer_sequence<int, Ns...>) {
    return std::vector<callback_DAP>{record<Ns>...};
}

// googletest builds a new fixture object for each test, so vm starts with empty registries and the
// first id handed out is 0.
class VMRegistryTest : public ::testing::Test {
  protected:
    void SetUp() override { g_calls.clear(); }
    void raise() { vm.variableChanged(0, 10, 0, 1, 1, nullptr); }
    VM vm{1};
};

TEST_F(VMRegistryTest, SameFunctionTwiceKeepsItsIdAndOneEntry) {
    EXPECT_EQ(0, vm.registerVarchangedCB(record<0>));
    EXPECT_EQ(0, vm.registerVarchangedCB(record<0>));
    raise();
    EXPECT_EQ(std::vector<std::string>{"cb0"}, g_calls);
}

TEST_F(VMRegistryTest, LowestFreeIdIsReusedEvenForARegisteredFunction) {
    EXPECT_EQ(0, vm.registerVarchangedCB(record<0>));
    EXPECT_EQ(1, vm.registerVarchangedCB(record<1>));
    EXPECT_EQ(2, vm.registerVarchangedCB(record<2>));
    EXPECT_EQ(0, vm.deregisterVarchangedCB(0));
    // Freeing id 0 leaves record<2> at id 2, yet the lowest free id wins over the existing entry.
    // The function then holds ids 0 and 2 and is called twice, around cb1.
    EXPECT_EQ(0, vm.registerVarchangedCB(record<2>));
    raise();
    EXPECT_EQ((std::vector<std::string>{"cb2", "cb1", "cb2"}), g_calls);
}

TEST_F(VMRegistryTest, CallsInAscendingIdOrderAcrossGaps) {
    vm.registerVarchangedCB(record<0>);
    vm.registerVarchangedCB(record<1>);
    vm.registerVarchangedCB(record<2>);
    vm.registerVarchangedCB(record<3>);
    vm.deregisterVarchangedCB(2);
    raise();
    EXPECT_EQ((std::vector<std::string>{"cb0", "cb1", "cb3"}), g_calls);
}

TEST_F(VMRegistryTest, RefusesNullAndTheHundredAndFirstFunction) {
    EXPECT_EQ(-1, vm.registerVarchangedCB(nullptr));
    // One function more than there are ids, so the last one finds the registry full.
    const auto many = manyCallbacks(std::make_integer_sequence<int, kVmCallbackIds + 1>{});
    for (int i = 0; i < kVmCallbackIds; ++i) {
        ASSERT_EQ(i, vm.registerVarchangedCB(many[i]));
    }
    EXPECT_EQ(-2, vm.registerVarchangedCB(many[kVmCallbackIds]));
    EXPECT_EQ(5, vm.registerVarchangedCB(many[5])); // a registered one still finds its id
}

TEST_F(VMRegistryTest, DeregisteringAnUnknownIdAnswersPerRegistry) {
    EXPECT_EQ(-1, vm.deregisterVarchangedCB(7));
    EXPECT_EQ(-1, vm.deregisterInfochangedCB(7));
    EXPECT_EQ(-1, vm.deregisterUnitInfochangedCB(7));
    // The hotlink registry answers an unknown id with 1, the other three with -1.
    EXPECT_EQ(1, vm.deregisterHotlinkchangedCB(7));
    // An id above the registry's limit is answered like a free one.
    EXPECT_EQ(-1, vm.deregisterVarchangedCB(200));
}

TEST_F(VMRegistryTest, EachRegistryRaisesOnlyItsOwnCallbacks) {
    vm.registerVarchangedCB(record<0>);
    vm.registerInfochangedCB(record<1>);
    vm.registerHotlinkchangedCB(record<2>);
    vm.registerUnitInfochangedCB(recordUnit);
    int sender = 0;
    vm.PropertyChanged(0, 10, 0, 1, 8, nullptr);
    vm.HotlinkChanged(0, 10, 0, 1, 1, nullptr);
    vm.UnitInfoChanged(257, 1, &sender);
    vm.variableChanged(0, 10, 0, 1, 1, nullptr);
    // The log follows the order of the four raises, not the order of registration, and each raise
    // adds one entry.
    EXPECT_EQ((std::vector<std::string>{"cb1", "cb2", "257/1/S", "cb0"}), g_calls);
}

} // namespace
