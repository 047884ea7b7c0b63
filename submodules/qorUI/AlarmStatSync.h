#pragma once
// Alarm status of the UI: the active alarms as the UI sees them, sorted by
// time per alarm level; drives the front LEDs and the alarm sound by the
// highest level and publishes that level's newest alarm in the screen
// variables 65533 (unit) and 65532 (slot). Everything runs on the UI task.

#include "vmInterface.h"

#include <cstdint>

// One alarm; also the payload of the UI update command of type 7.
typedef struct {
    uint16_t unitId;
    uint8_t varOffset; // the alarm slot 0-4
    uint8_t fg;
    uint8_t func;
    uint8_t typ;   // the error type; 255: the slot is empty
    uint32_t time; // Unix seconds of the appearance
} AlarmData;

// One record per list template that feeds the alarm-status filter.
typedef struct {
    uint8_t listIndex; // row of the list templates
    uint8_t mode;
    uint32_t func; // a full function selector; all ones: none
} alarmFilterCfg;

// The front LEDs (the hardware-sync task drives the LEDs from them).
inline constexpr tDAP DAP_LED_GREEN = {0, 80, 8, 0};
inline constexpr tDAP DAP_LED_RED = {0, 80, 8, 1};
// The screen variables of the published alarm.
inline constexpr uint16_t ALARM_UNIT_SCREEN_VAR = 65533; // full: unit, 0, 0
inline constexpr uint16_t ALARM_SLOT_SCREEN_VAR = 65532; // the slot 0-4
// The highest alarm class (event category) among the active alarms, 0 none:
// the alarm summary ORs the classes together (1 and 2 read as 3), so the
// alarm popups go by this.
inline constexpr uint16_t ALARM_CLASS_SCREEN_VAR = 65531;
// The active-alarm slots: variables (0, 0, 0, 29042 + slot).
inline constexpr uint16_t ALARM_SLOT_FIRST_VAR = 29042;
inline constexpr uint8_t ALARM_SLOTS = 5;
// Error type of an empty slot.
inline constexpr uint8_t ALARM_TYPE_EMPTY = 255;

// Sets up the filter records, registers the UI VM callbacks, then takes the
// current slots (alarmStat_resync) and updates the outputs once.
void initAlarmStat(void);
// Applies one alarm change (also the UI update command of type 7).
void processAlarmInfo(const AlarmData* alarm);
// Where the two functions above go: alarmStat_defaultEntries() holds the
// alarm status's own; tests of the UI task record here.
typedef struct {
    void (*init)(void);
    void (*process)(const AlarmData* alarm);
} sAlarmStatEntries;
extern sAlarmStatEntries alarmStatEntries;
const sAlarmStatEntries& alarmStat_defaultEntries(void);
// Reads the five slot variables and applies each; unchanged slots change
// nothing. Recovers changes whose updates a full UI queue dropped.
void alarmStat_resync(void);
// Posts an update command of type 7 without waiting while the UI queue holds
// fewer than 101 items; otherwise drops it.
void send_data_to_queue(uint16_t unitId, uint8_t varOffset, uint8_t typ, uint32_t time, uint8_t fg,
                        uint8_t func);
// 0 for a level above 4; else 1 when the level has an active alarm.
int hasLevelEvent(uint8_t level);
// The active alarms of a level 1..4 (0: every level), newest first: their
// number, read from the live list at each call; alarm (may be null)
// receives the one at index when index is below that number. 0 for a level
// above 4.
int alarmStat_getAlarm(uint8_t level, int index, AlarmData* alarm);

// The UI VM callbacks that initAlarmStat registers.
void vmCbAlarmData(tDAP* dap, int status, void* argument);
void vmCbAlarmPermissions(tDAP* dap, int status, void* argument);
void updateAlarmStatus(uint16_t unitId, uint8_t status, void* argument);

#ifdef QOR_TEST_BUILD
// Frees every entry, forgets the filter records and the published alarm.
void alarmStat_testReset(void);
// The next count entry allocations fail.
void alarmStat_testFailAllocations(int count);
// The filter records; their number in count.
const alarmFilterCfg* alarmStat_testFilters(int* count);
// The times of a level's list from its head; the number in count (at most max).
int alarmStat_testLevelTimes(uint8_t level, uint32_t* times, int max);
#endif
