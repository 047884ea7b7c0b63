// The soak's alarm model and its checks against the running panel.

#include "soakAlarms.h"

#include "AlarmStatSync.h"
#include "screenVariable.h"
#include "timeconversion.h"
#include "uiProbe.h"
#include "vmInterface.h"
#include "vmevents.h"
#include "vmtime.h"

#include <algorithm>

namespace {

// Writes alarm changes into the panel through its variable interface, mirrors them in a model and
// checks the panel against that model. The model changes only after the panel has taken a write,
// so the two stay in step as long as alarms change through the set and acknowledge calls here. An
// event's position in the open list is its slot number, and the slot, LED and published alarm
// checks all work from the first five positions. The comparisons leave the model as it is and
// answer with the first difference as text, empty when there is none.
constexpr uint8_t kAlarmGroup = 90;
constexpr uint16_t kSummary = 0;
constexpr const char* kAcknowledge = "2";
constexpr uint16_t kStillPresent = 0xFFFF;
constexpr uint32_t kMinute = 60;
// The LED rules of the alarm status: level 4 lights red alone, level 3 red
// and green, anything lower green alone.
constexpr int kLevelRedAlone = 4;
constexpr int kLevelRed = 3;

// The slots the model's open events fill: the first five.
size_t slotted(const sSoakAlarms& m) { return std::min<size_t>(m.open.size(), ALARM_SLOTS); }

// Looks at the filled slots only: an open event beyond the fifth does not count, so raising its
// class again notes a further event.
bool inSlot(const sSoakAlarms& m, int alarmClass) {
    for (size_t i = 0; i < slotted(m); ++i) {
        if (m.events[m.open[i]].alarmClass == alarmClass) {
            return true;
        }
    }
    return false;
}

// The alarm status's level of a class: its category's level plus one.
int levelOf(int alarmClass) {
    return getEventCategoryLevel(0, static_cast<uint8_t>(alarmClass)) + 1;
}

// Stays 0 when no slot is filled, which checkPublished takes as no alarm active.
int highestLevel(const sSoakAlarms& m) {
    int level = 0;
    for (size_t i = 0; i < slotted(m); ++i) {
        level = std::max(level, levelOf(m.events[m.open[i]].alarmClass));
    }
    return level;
}

// The slot of the newest event of the level (later raises are newer).
int newestSlotOf(const sSoakAlarms& m, int level) {
    int slot = 0;
    for (size_t i = 0; i < slotted(m); ++i) {
        // There is no early exit, so the last match wins: with slot levels 2, 3, 3, 1 and level 3
        // the answer is slot 2. The level must come from highestLevel, because without a match the
        // result is slot 0 as well.
        if (levelOf(m.events[m.open[i]].alarmClass) == level) {
            slot = static_cast<int>(i);
        }
    }
    return slot;
}

std::string checkSlots(const sSoakAlarms& m) {
    for (uint8_t slot = 0; slot < ALARM_SLOTS; ++slot) {
        tREPORT_ENTRY e{};
        (void)getVMValueSized(0, 0, 0, VM_ACTIVE_ALARM_FIRST + slot, &e, sizeof e);
        // Slots past the model's last open event must read empty, so an alarm the panel holds too
        // many is found as well as a missing one.
        const int wanted = slot < slotted(m) ? m.events[m.open[slot]].alarmClass : VM_EVENT_EMPTY;
        if (e.ErrorTyp != wanted) {
            return "slot " + std::to_string(slot) + " holds type " + std::to_string(e.ErrorTyp) +
                   ", the schedule " + std::to_string(wanted);
        }
    }
    const int32_t listed = uiProbe.alarms.load();
    if (listed != static_cast<int32_t>(slotted(m))) {
        return "the alarm status lists " + std::to_string(listed) + " alarms, the slots hold " +
               std::to_string(slotted(m));
    }
    return "";
}

uint8_t readByte(uint8_t fg, uint8_t fn, uint16_t variable) {
    // Neither LED state is 0xFF, so a read that leaves the byte unwritten shows up as a difference
    // in checkLeds.
    uint8_t value = 0xFF;
    (void)getVMValueSized(0, fg, fn, variable, &value, sizeof value);
    return value;
}

std::string checkLeds(int level) {
    const uint8_t green =
        readByte(DAP_LED_GREEN.FunctionGroup, DAP_LED_GREEN.FunctionNr, DAP_LED_GREEN.VariableId);
    const uint8_t red =
        readByte(DAP_LED_RED.FunctionGroup, DAP_LED_RED.FunctionNr, DAP_LED_RED.VariableId);
    // Level 0, no alarm, also expects green alone. Level 3 wants green 1 and red 1, level 4 wants
    // green 0 and red 1.
    const uint8_t wantedGreen = level == kLevelRedAlone ? 0 : 1;
    const uint8_t wantedRed = level >= kLevelRed ? 1 : 0;
    if (green != wantedGreen || red != wantedRed) {
        return "LEDs green " + std::to_string(green) + " red " + std::to_string(red) +
               " at alarm level " + std::to_string(level);
    }
    return "";
}

std::string checkPublished(const sSoakAlarms& m, int level) {
    uint16_t unit = 0;
    uint8_t fg = 0, fn = 0;
    const int selects = getFullScreenVarVM(ALARM_UNIT_SCREEN_VAR, &unit, &fg, &fn);
    char text[64] = "";
    (void)getVMValueAsString(SV_UNIT, SV_FUNCTION_GROUP, SV_FUNCTION, ALARM_SLOT_SCREEN_VAR, text);
    const std::string slot = text;
    // The slot text cannot tell "nothing published" from "slot 0 published", as both read "0". The
    // result of getFullScreenVarVM decides: 1 is expected without an alarm, 0 with one.
    if (level == 0) {
        return selects == 1 && slot == "0"
                   ? ""
                   : "a published alarm (slot " + slot + ") with no alarm active";
    }
    const std::string wanted = std::to_string(newestSlotOf(m, level));
    if (selects != 0 || unit != 0 || slot != wanted) {
        return "published alarm: unit " + std::to_string(unit) + " slot " + slot +
               ", the schedule's newest of level " + std::to_string(level) + ": slot " + wanted;
    }
    return "";
}

bool writeAlarm(uint16_t variable, const char* value) {
    return setVMValueAsString(0, kAlarmGroup, 0, variable, value, nullptr) == 0;
}

// A history time within the minutes from..to of the panel's clock.
bool within(const tTIME_DATE& t, uint32_t from, uint32_t to) {
    const uint32_t at = TemTimeToUnixTimeStamp(t.Date, t.Time);
    // The start is rounded down to its full minute so that a time stored without seconds still
    // matches. With from 125 and to 130, a stored 120 passes because 125 - 5 = 120.
    return at >= from - from % kMinute && at <= to;
}

std::string compareEntry(const sSoakEvent& e, const tREPORT_ENTRY& h) {
    if (h.ErrorTyp != e.alarmClass || h.ErrorCode != e.alarmClass || h.FctGroup != kAlarmGroup ||
        h.FctNumber != 0) {
        return "type " + std::to_string(h.ErrorTyp) + " code " + std::to_string(h.ErrorCode) +
               ", not alarm class " + std::to_string(e.alarmClass);
    }
    if (!within(h.Appearance, e.raisedFrom, e.raisedTo)) {
        return "class " + std::to_string(e.alarmClass) + " appeared at " +
               std::to_string(TemTimeToUnixTimeStamp(h.Appearance.Date, h.Appearance.Time)) +
               ", raised " + std::to_string(e.raisedFrom);
    }
    // Both halves must carry the marker; one alone is treated as a real time.
    const bool present = h.Disappear.Time == kStillPresent && h.Disappear.Date == kStillPresent;
    if (!e.gone) {
        return present ? "" : "class " + std::to_string(e.alarmClass) + " closed, still active";
    }
    // The marker is tested first, so it is never converted as if it were a date.
    if (present || !within(h.Disappear, e.goneFrom, e.goneTo)) {
        return "class " + std::to_string(e.alarmClass) + " raised at " +
               std::to_string(e.raisedFrom) + " not closed at its acknowledgement " +
               std::to_string(e.goneFrom);
    }
    return "";
}

} // namespace

// The class doubles as the variable number, so it must not be 0, which is the summary. It must
// also fit in a byte, because levelOf narrows it to one.
bool soakAlarms_set(sSoakAlarms* model, int alarmClass, bool on) {
    // The clock is read on both sides of the write because the panel stamps the event somewhere in
    // between; compareEntry accepts a time in that span.
    const uint32_t before = getCurrentTime();
    if (!writeAlarm(static_cast<uint16_t>(alarmClass), on ? "1" : "0")) {
        return false;
    }
    const uint32_t after = getCurrentTime();
    // Has to be worked out before the model takes the new state, or no write would count as a
    // rise. A class seen for the first time starts as inactive.
    const bool rises = on && !model->active[alarmClass];
    model->active[alarmClass] = on;
    // Writing on, off, on to one class without an acknowledgement gives one event: the second on
    // is a rise, but the class still holds its slot.
    if (rises && !inSlot(*model, alarmClass)) {
        model->events.push_back({alarmClass, before, after});
        // An index is kept, not a pointer, since the event list may move in memory as it grows.
        model->open.push_back(model->events.size() - 1);
    }
    return true;
}

bool soakAlarms_acknowledge(sSoakAlarms* model) {
    const uint32_t before = getCurrentTime();
    if (!writeAlarm(kSummary, kAcknowledge)) {
        return false;
    }
    const uint32_t after = getCurrentTime();
    // Open events beyond the fifth are closed too, with the same time span as the slotted ones.
    for (size_t index : model->open) {
        sSoakEvent& e = model->events[index];
        e.gone = true;
        e.goneFrom = before;
        e.goneTo = after;
    }
    model->open.clear();
    // Classes count as inactive from here on, so the next write of 1 raises a new event without a
    // reset in between.
    model->active.clear();
    return true;
}

// Later checks run only while the earlier ones agree, so a wrong slot is reported rather than the
// LED or published alarm that follows from it.
std::string soakAlarms_compare(const sSoakAlarms& model) {
    std::string difference = checkSlots(model);
    const int level = highestLevel(model);
    if (difference.empty()) {
        difference = checkLeds(level);
    }
    if (difference.empty()) {
        difference = checkPublished(model, level);
    }
    return difference;
}

std::string soakAlarms_compareHistory(const sSoakAlarms& model, int* found) {
    tREPORT_ENTRY history[VM_REPORT_ENTRIES] = {};
    *found = 0;
    if (getVMValueSized(0, 0, 0, DAPEventHistory, history, sizeof history) != 0) {
        return "the history cannot be read";
    }
    // The model keeps every event but the history only its newest. With 60 events and 50 entries,
    // entry 0 is compared with event 59 and entry 49 with event 10.
    const size_t count = std::min<size_t>(model.events.size(), VM_REPORT_ENTRIES);
    for (size_t k = 0; k < count; ++k) {
        const std::string difference =
            compareEntry(model.events[model.events.size() - 1 - k], history[k]);
        if (!difference.empty()) {
            return "history entry " + std::to_string(k) + ": " + difference;
        }
        ++*found;
    }
    // The length test comes first because a full history has no entry at this index.
    if (count < VM_REPORT_ENTRIES && history[count].ErrorTyp != VM_EVENT_EMPTY) {
        return "history entry " + std::to_string(count) + " holds an event the schedule lacks";
    }
    return "";
}
