/*
 * Evaluates events in two levels: each condition reads one variable and combines its comparisons,
 * and each event combines its conditions and runs its action list when the result is 1. An event
 * is first resolved to variable addresses, and it is evaluated only if at least one of them
 * concerns the change. The outcome of each evaluation is remembered per event, which lets a replay
 * tell newly true events from those that already held. The public entry points go through a
 * replaceable function table.
 */
#include "vmEvent.h"

#include "UIaction.h"
#include "listhelper.h"
#include "vmActionHelper.h"

#include <cstdlib>
#include <cstring>
#include <map>

namespace {

// Combination of conditions and of comparisons.
constexpr uint8_t VME_OR = 0;
// The values double as the neutral start of a combination: 0 for OR, 1 for AND.
constexpr uint8_t VME_AND = 1;

// What one condition resolved to during an evaluation.
struct ConditionRecord {
    uint8_t matched;
    tDAP dap;
};
static_assert(sizeof(ConditionRecord) * VME_LOCAL_CONDITIONS <= 240,
              "thirty records fit the local buffer");

// Resolves every condition; false when one cannot be resolved or none
// concerns the change.
bool resolveConditions(const sVmEvent& event, const tDAP* eventdap, ConditionRecord* records) {
    bool anyMatched = false;
    // Does not stop at the first match, because the combination afterwards needs the address of
    // every condition, not just of the one that changed.
    for (int i = 0; i < event.numEventInfos; i++) {
        if (getDAPFromSource(event.info[i].source, &records[i].dap) != 0) {
            return false;
        }
        // With a change, its address must equal the condition's; without one, a variable of the
        // own unit counts as concerned.
        const bool matched = eventdap != nullptr ? tDAPcmp(&records[i].dap, eventdap) == 0
                                                 : vmIsOwnUnit(records[i].dap.UnitId);
        records[i].matched = matched ? 1 : 0;
        anyMatched = anyMatched || matched;
    }
    return anyMatched;
}

// 1 / 0 the combined conditions; -1 an error.
int combineConditions(const sVmEvent& event, const ConditionRecord* records) {
    // Stops as soon as the result is settled, so an error behind that point goes unnoticed. With
    // OR, the values 0, 1, -1 give 1, but -1, 1 give -1.
    int result = event.evtCondition;
    for (int i = 0; i < event.numEventInfos; i++) {
        const int8_t value = processInfo(&event.info[i], &records[i].dap);
        if (value < 0) {
            return -1;
        }
        if (event.evtCondition == VME_OR) {
            result |= value;
            if (result == 1) {
                return 1;
            }
        } else {
            result &= value;
            if (result == 0) {
                return 0;
            }
        }
    }
    return result;
}

// Each event's outcome at its last evaluation (UI task only), so that a
// replay runs only what became true meanwhile.
std::map<const sVmEvent*, int> lastOutcomes;

// How an evaluation runs the event's list: on every change that holds, or,
// replaying after lost updates, only when it did not hold at its last one.
enum eEventRun { EVENT_ON_CHANGE, EVENT_REPLAY };

// An event that cannot be resolved or is not concerned leaves its remembered outcome untouched; an
// evaluated one stores it even if the list is not run.
void processEvent(const sVmEvent& event, const tDAP* eventdap, eEventRun run) {
    // Rejecting other combination codes matters because the code is also the start value of the
    // result.
    if (event.numEventInfos <= 0 || event.info == nullptr || event.evtCondition > VME_AND) {
        return;
    }
    // Up to 30 conditions stay on the stack; 31 or more take a heap block, released before the
    // action list runs.
    alignas(ConditionRecord) unsigned char local[sizeof(ConditionRecord) * VME_LOCAL_CONDITIONS];
    auto* records = static_cast<ConditionRecord*>(vmeAlloc(
        sizeof(ConditionRecord) * static_cast<size_t>(event.numEventInfos), local, sizeof(local)));
    if (records == nullptr) {
        return;
    }
    // The local buffer arrives uninitialized; only a heap block is already zeroed.
    std::memset(static_cast<void*>(records), 0,
                sizeof(ConditionRecord) * static_cast<size_t>(event.numEventInfos));
    const bool evaluate = resolveConditions(event, eventdap, records);
    const int result = evaluate ? combineConditions(event, records) : 0;
    vmeFree(records, local);
    if (!evaluate) {
        return;
    }
    const auto last = lastOutcomes.find(&event);
    // An error is stored as -1 and counts as not held, as does an event never evaluated. Outcomes
    // 1, 0, 1 therefore let a replay run the list at the last step, while 1, 1 does not. A normal
    // change runs it in both cases.
    const bool heldBefore = last != lastOutcomes.end() && last->second == 1;
    lastOutcomes[&event] = result;
    if (run == EVENT_REPLAY && heldBefore) {
        return;
    }
    if (result == 1 && event.numClickActions > 0 && event.arg != nullptr) {
        (void)processAllCARecursiveCode(nullptr, 0, static_cast<const sClickInfo*>(event.arg),
                                        event.numClickActions, CA_CALL_NO_TOUCH);
    }
}

// Without comparisons, OR gives 0 and AND gives 1. Unlike the combination of conditions, a single
// failed comparison makes the whole result -1, even for OR with another one that holds.
int8_t compareAll(const sVmEventInfo* info, VariableType type, const void* value) {
    int result = 0;
    if (info->cmpCondition == VME_OR) {
        result = 0;
    } else if (info->cmpCondition == VME_AND) {
        result = 1;
    } else {
        return -1;
    }
    bool failed = false;
    for (int i = 0; i < info->numOfCmpData; i++) {
        const sCmpData& cmp = info->cmpData[i];
        const int holds = compareValues(type, value, cmp.value, cmp.cmp, cmp.bitmask);
        if (holds < 0) {
            failed = true; // every comparison is still evaluated
            continue;
        }
        result = info->cmpCondition == VME_OR ? (result | holds) : (result & holds);
    }
    return failed ? -1 : static_cast<int8_t>(result);
}

} // namespace

// Pass the same buffer to vmeFree: comparing the two pointers is how it recognizes a heap block.
// Contents are zeroed only on the heap path.
void* vmeAlloc(size_t size, void* buffer, size_t bufsize) {
    if (size <= bufsize) {
        return buffer;
    }
    return std::calloc(1, size);
}

void vmeFree(void* ptr, void* buffer) {
    if (ptr != buffer) {
        std::free(ptr);
    }
}

int8_t processInfo(const sVmEventInfo* info, const tDAP* dap) {
    if (info == nullptr || dap == nullptr) {
        return -1;
    }
    const VariableType type =
        getVMVariableType(dap->UnitId, dap->FunctionGroup, dap->FunctionNr, dap->VariableId);
    if (type == VMT_NOTYPE) {
        return -1;
    }
    // Aligned for any scalar type, since the variable's type is known only at run time. Values
    // above 50 bytes go to the heap.
    alignas(std::max_align_t) unsigned char local[VME_LOCAL_VALUE_SIZE];
    const size_t size = getSizeOfType(type, 1);
    void* value = vmeAlloc(size, local, sizeof(local));
    if (value == nullptr) {
        return -1;
    }
    // Stays -1 when the read fails, and the buffer is still released on the common path below.
    int8_t result = -1;
    if (getVMValueSized(dap->UnitId, dap->FunctionGroup, dap->FunctionNr, dap->VariableId, value,
                        size) == 0) {
        result = compareAll(info, type, value);
    }
    vmeFree(value, local);
    return result;
}

namespace {

void processEvents(const sVmEvent* events, int numOfEvents, const tDAP* eventdap) {
    if (events == nullptr) {
        return;
    }
    for (int i = 0; i < numOfEvents; i++) {
        processEvent(events[i], eventdap, EVENT_ON_CHANGE);
    }
}

void replayEvents(const sVmEvent* events, int numOfEvents) {
    if (events == nullptr) {
        return;
    }
    for (int i = 0; i < numOfEvents; i++) {
        processEvent(events[i], nullptr, EVENT_REPLAY);
    }
}

} // namespace

// Afterwards every event counts as not held, so the next replay runs each list whose conditions
// are true.
void forgetVMEventOutcomes(void) { lastOutcomes.clear(); }

namespace {

// Create and delete walk the same events and sources, so pass the same array to both to keep
// registration and release paired. Remembered outcomes are not touched.
void configEvents(const sVmEvent* events, int numOfEvents, int16_t call) {
    if (events == nullptr || (call != CA_CALL_CREATE && call != CA_CALL_DELETE)) {
        return;
    }
    for (int i = 0; i < numOfEvents; i++) {
        const sVmEvent& event = events[i];
        (void)processAllCARecursiveCode(nullptr, 0, static_cast<const sClickInfo*>(event.arg),
                                        event.numClickActions, call);
        for (int j = 0; j < event.numEventInfos; j++) {
            (void)isHotlinkMgmtCall(call, event.info[j].source);
        }
    }
}

// Order follows the struct: configure, replay, process.
constexpr sVmEventEntries EVENT_ENTRIES = {configEvents, replayEvents, processEvents};

} // namespace

// A writable copy; the constant stays unchanged, so assigning the defaults to it restores normal
// operation.
sVmEventEntries vmEventEntries = EVENT_ENTRIES;

const sVmEventEntries& vmEvent_defaultEntries(void) { return EVENT_ENTRIES; }

void processVMEvents(const sVmEvent* events, int numOfEvents, const tDAP* eventdap) {
    vmEventEntries.process(events, numOfEvents, eventdap);
}

void replayVMEvents(const sVmEvent* events, int numOfEvents) {
    vmEventEntries.replay(events, numOfEvents);
}

void configVMEvents(const sVmEvent* events, int numOfEvents, int16_t call) {
    vmEventEntries.configure(events, numOfEvents, call);
}
