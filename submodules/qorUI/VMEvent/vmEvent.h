#pragma once
// VM events: conditions over variable values that run an action list when
// they hold (UI task). Errors never surface: an unresolvable source, an
// unreadable value or an unsupported comparison skips the event.

#include "uiDefTypes.h"
#include "vmInterface.h"

#include <cstddef>
#include <cstdint>

// Conditions evaluated without allocation, and the value size read without it.
inline constexpr int VME_LOCAL_CONDITIONS = 30;
inline constexpr size_t VME_LOCAL_VALUE_SIZE = 50;

// Evaluates the events after a change of eventdap (null: every event whose
// variables are local) and runs the list of each that holds (code -3).
void processVMEvents(const sVmEvent* events, int numOfEvents, const tDAP* eventdap);
// After lost updates: evaluates every event whose variables are local and
// runs the list of each that holds now but did not at its last evaluation
// (an alarm popup the operator closed stays closed; an edge that was lost
// is caught up).
void replayVMEvents(const sVmEvent* events, int numOfEvents);
// Forgets the outcomes replayVMEvents compares with (tests).
void forgetVMEventOutcomes(void);
// One condition for the variable dap: 1 true, 0 false, -1 error.
int8_t processInfo(const sVmEventInfo* info, const tDAP* dap);
// Codes -2 (create) and -5 (delete): the events' init actions and the
// registration / release of their sources. Other codes do nothing.
void configVMEvents(const sVmEvent* events, int numOfEvents, int16_t call);
// Where the three functions above go: vmEvent_defaultEntries() holds the
// events' own; tests of the UI task record here.
typedef struct {
    void (*configure)(const sVmEvent* events, int numOfEvents, int16_t call);
    void (*replay)(const sVmEvent* events, int numOfEvents);
    void (*process)(const sVmEvent* events, int numOfEvents, const tDAP* eventdap);
} sVmEventEntries;
extern sVmEventEntries vmEventEntries;
const sVmEventEntries& vmEvent_defaultEntries(void);
// The caller's buffer when size fits in bufsize, else a zeroed heap block
// (null when out of memory); vmeFree frees only the heap block.
void* vmeAlloc(size_t size, void* buffer, size_t bufsize);
void vmeFree(void* ptr, void* buffer);
