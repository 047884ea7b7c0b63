// VM events over the UI fixture's variables: combination of conditions and
// comparisons, which changes evaluate an event, errors that skip it, the
// heap path for many conditions and large values, and their registration.

#include "HotlinkFakes.h"
#include "RecordingActions.h"
#include "VmHookRecorder.h"
#include "hotlinkHelper.h"
#include "vmEvent.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint16_t kRemoteUnit = 257;

const tDAP kA{0, 10, 0, 0};      // VMT_INT
const tDAP kB{0, 10, 0, 1};      // VMT_BYTE
const tDAP kReport{0, 10, 0, 9}; // VMT_REPORT
const tDAP kRemote{kRemoteUnit, 10, 0, 1};
const tDAP kNoType{0, 10, 0, 200};

const int16_t kFive = 5;
const uint8_t kZero = 0;
const sClickInfo kFire[] = {{0, 0, nullptr}};

// A one-element source over a DAP.
sDataSourceInfo single(const tDAP* dap) { return sDataSourceInfo{0, 1, 65535, dap}; }

struct EventBuilder {
    std::vector<sDataSourceInfo> sources;
    std::vector<sCmpData> cmps;
    std::vector<sVmEventInfo> infos;

    EventBuilder(size_t conditions) {
        sources.reserve(conditions);
        cmps.reserve(conditions);
        infos.reserve(conditions);
    }
    // A condition "dap op value" (no comparison when value is null).
    void add(const tDAP* dap, eVMCompareOp op, const void* value, uint8_t combine = 0) {
        sources.push_back(single(dap));
        cmps.push_back(sCmpData{op, nullptr, value});
        infos.push_back(
            sVmEventInfo{value != nullptr ? 1 : 0, &sources.back(), &cmps.back(), combine});
    }
    sVmEvent event(uint8_t evtCondition) const {
        return sVmEvent{1, kFire, static_cast<int32_t>(infos.size()), infos.data(), evtCondition};
    }
};

class VmEvents : public UiVmTest {
  protected:
    ActionRecorder rec;

    VmEvents() { forgetVMEventOutcomes(); }
    int replayed(const sVmEvent& event) {
        rec.calls.clear();
        replayVMEvents(&event, 1);
        return static_cast<int>(rec.callsOf("E0/-3").size());
    }

    int fired(const sVmEvent& event, const tDAP* changed) {
        rec.calls.clear();
        processVMEvents(&event, 1, changed);
        return static_cast<int>(rec.callsOf("E0/-3").size());
    }
};

TEST_F(VmEvents, AndEventFiresOnlyWhenEveryConditionHolds) {
    EventBuilder b(2);
    b.add(&kA, VMCMP_EQ, &kFive);
    b.add(&kB, VMCMP_GT, &kZero);
    const sVmEvent event = b.event(1);
    writeInt(10, 0, 0, 5);
    writeByte(10, 0, 1, 1);
    EXPECT_EQ(1, fired(event, &kA));
    writeByte(10, 0, 1, 0);
    EXPECT_EQ(0, fired(event, &kA));
    // A change of a variable no condition names evaluates nothing.
    writeByte(10, 0, 1, 1);
    const tDAP other{0, 10, 0, 3};
    EXPECT_EQ(0, fired(event, &other));
}

TEST_F(VmEvents, OrEventEndsAtTheFirstTrueCondition) {
    EventBuilder b(2);
    b.add(&kA, VMCMP_EQ, &kFive);
    b.add(&kB, VMCMP_GT, &kZero, 2); // would skip the event if it were read
    const sVmEvent event = b.event(0);
    writeInt(10, 0, 0, 5);
    EXPECT_EQ(1, fired(event, &kA));
}

// A replay after lost updates runs an event only where it holds now and did
// not at its last evaluation: an alarm popup the operator closed while its
// alarm lasts stays closed; a change the lost updates carried is caught up.
TEST_F(VmEvents, AReplayRunsOnlyWhatBecameTrueSinceTheLastEvaluation) {
    EventBuilder b(1);
    b.add(&kA, VMCMP_EQ, &kFive);
    const sVmEvent event = b.event(0);
    writeInt(10, 0, 0, 5);
    EXPECT_EQ(1, replayed(event)) << "an edge never seen is caught up";
    EXPECT_EQ(0, replayed(event)) << "held at the last evaluation";
    EXPECT_EQ(1, fired(event, &kA));
    EXPECT_EQ(0, replayed(event));
    writeInt(10, 0, 0, 4);
    EXPECT_EQ(0, replayed(event));
    writeInt(10, 0, 0, 5); // this change's update was lost
    EXPECT_EQ(1, replayed(event));
    EXPECT_EQ(1, fired(event, &kA)) << "a change still runs it every time it holds";
}

TEST_F(VmEvents, CreationEvaluatesLocalConditionsOnly) {
    VmHookRecorder vm;
    vm.connectedUnits = {kRemoteUnit};
    vm.mirrorValue = {3};
    vm.mirrorGetAnswer = 0;
    EventBuilder local(1);
    local.add(&kA, VMCMP_EQ, &kFive);
    EventBuilder remote(1);
    remote.add(&kRemote, VMCMP_GT, &kZero);
    writeInt(10, 0, 0, 5);
    EXPECT_EQ(1, fired(local.event(0), nullptr));
    EXPECT_EQ(0, fired(remote.event(0), nullptr));
    EXPECT_EQ(1, fired(remote.event(0), &kRemote));
}

TEST_F(VmEvents, UnsupportedCombinationsNeverFire) {
    writeInt(10, 0, 0, 5);
    EventBuilder badComparisonCombine(1);
    badComparisonCombine.add(&kA, VMCMP_EQ, &kFive, 2);
    EventBuilder badEventCombine(1);
    badEventCombine.add(&kA, VMCMP_EQ, &kFive);
    EXPECT_EQ(0, fired(badComparisonCombine.event(0), &kA));
    EXPECT_EQ(0, fired(badEventCombine.event(3), &kA));
}

TEST_F(VmEvents, UnreadableConditionSkipsTheEvent) {
    VmHookRecorder vm;
    vm.connectedUnits = {kRemoteUnit};
    vm.mirrorGetAnswer = 1;
    EventBuilder noType(1);
    noType.add(&kNoType, VMCMP_EQ, &kFive);
    EventBuilder failedRead(1);
    failedRead.add(&kRemote, VMCMP_GT, &kZero);
    EXPECT_EQ(0, fired(noType.event(0), &kNoType));
    EXPECT_EQ(0, fired(failedRead.event(0), &kRemote));
}

TEST_F(VmEvents, ManyConditionsAndLargeValuesUseTheHeap) {
    writeInt(10, 0, 0, 5);
    for (size_t count : {size_t{30}, size_t{31}}) {
        SCOPED_TRACE(count);
        EventBuilder b(count);
        for (size_t i = 0; i < count; i++) {
            b.add(&kA, VMCMP_EQ, &kFive);
        }
        EXPECT_EQ(1, fired(b.event(1), &kA));
    }
    // An 800-byte value: read whole, held with no comparison, refused by one.
    EventBuilder readOnly(1);
    readOnly.add(&kReport, VMCMP_EQ, nullptr, 1);
    EXPECT_EQ(1, fired(readOnly.event(1), &kReport));
    std::vector<uint8_t> zeros(getSizeOfType(VMT_REPORT, 1));
    EventBuilder compared(1);
    compared.add(&kReport, VMCMP_EQ, zeros.data(), 1);
    EXPECT_EQ(0, fired(compared.event(1), &kReport));
}

TEST_F(VmEvents, ConfigurationRegistersAndReleasesSources) {
    EventBuilder b(2);
    b.add(&kA, VMCMP_EQ, &kFive);
    b.add(&kB, VMCMP_GT, &kZero);
    const sVmEvent event = b.event(0);
    configVMEvents(&event, 1, -2);
    EXPECT_EQ(std::vector<std::string>{"I0/-2"}, rec.texts());
    tDAP dap{};
    EXPECT_EQ(0, vmh_getResolvedDS(&b.sources[1], &dap));
    EXPECT_EQ(0, tDAPcmp(&kB, &dap));
    EXPECT_EQ(2, hotlinks().total());
    rec.calls.clear();
    configVMEvents(&event, 1, -5);
    EXPECT_EQ(std::vector<std::string>{"I0/-5"}, rec.texts());
    EXPECT_EQ(-1, vmh_getResolvedDS(&b.sources[0], &dap));
    EXPECT_EQ(0, hotlinks().total());
    // Other codes do nothing.
    rec.calls.clear();
    configVMEvents(&event, 1, -3);
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_EQ(2, hotlinks().added);
}

} // namespace
