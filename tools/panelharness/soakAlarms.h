#pragma once
// The soak's model of the alarms it raises and acknowledges, and the checks
// of the running panel against it: the active slots, the alarm status's
// lists, the front LEDs, the published alarm and the event history.
//
// Event rules: an alarm variable raises its event when a write changes it to
// the active value, unless a slot still holds that class's event (a reset
// alone ends nothing); the acknowledgement (2 to the summary) ends every
// event and empties the slots.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct sSoakEvent {
    int alarmClass;
    uint32_t raisedFrom, raisedTo; // the panel's clock just before and after the raise
    bool gone = false;
    uint32_t goneFrom = 0, goneTo = 0; // around the acknowledgement that ended it
};

struct sSoakAlarms {
    std::map<int, bool> active;     // alarm class -> its variable reads active
    std::vector<sSoakEvent> events; // every event raised, oldest first
    std::vector<size_t> open;       // the events not yet gone, in the order of their slots
};

// Writes the class's alarm variable (0, 90, 0, class) without a sender and
// notes the event it raises. False when the write is refused.
bool soakAlarms_set(sSoakAlarms* model, int alarmClass, bool on);
// Writes 2 to the summary (0, 90, 0, 0) and notes the events that go.
bool soakAlarms_acknowledge(sSoakAlarms* model);
// "" when the panel shows the model now; else the first difference.
std::string soakAlarms_compare(const sSoakAlarms& model);
// "" when the history (0, 0, 0, 29040) holds the model's last 50 events,
// newest first, with their times and, for those that went, the time they
// went; else the first difference. found: the entries that matched.
std::string soakAlarms_compareHistory(const sSoakAlarms& model, int* found);
