#pragma once
// Alarm status of the UI: the active alarms as the UI sees them.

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

// Sets up the alarm status of the UI.
void initAlarmStat(void);
// Takes one alarm update of the UI queue.
void processAlarmInfo(const AlarmData* alarm);
