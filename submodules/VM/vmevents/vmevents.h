#pragma once
// Active alarms and the event history of the panel: five active-alarm slots
// (unit 0, group 0, function 0, variables 29042..29046) and a history of 50
// entries, newest first (variable 29040). Writing a VMT_ALARM variable raises
// its event; writing 2 to variable 0 of its function acknowledges them all.

#include <cstdint>

#include "vmInterface.h"
#include "vmTypes.h"

constexpr uint16_t DAPEventHistory = 29040;
constexpr uint16_t VM_ACTIVE_ALARM_FIRST = 29042;
constexpr uint8_t VM_ACTIVE_ALARMS = 5;
// ErrorTyp: bit 7 marks a going event; 0xFF an empty entry.
constexpr uint8_t VM_EVENT_GOING = 0x80;
constexpr uint8_t VM_EVENT_CATEGORY_MASK = 0x7F;
constexpr uint8_t VM_EVENT_EMPTY = 0xFF;
// InsertIndex of insertRBEntryVM that inserts a new newest entry.
constexpr uint8_t VM_HISTORY_INSERT = 255;

// Raises (bit 7 clear) or ends (bit 7 set) an event in the slots of unitId;
// for unit 0 also records it in the history.
void setVMEventUnit(uint16_t unitId, uint8_t ErrorTyp, uint16_t ErrorCode, uint16_t Source,
                    uint8_t FctGroup, uint8_t FctNumber, void* sender);
void setVMEvent(uint8_t ErrorTyp, uint16_t ErrorCode, uint16_t Source, uint8_t FctGroup,
                uint8_t FctNumber, void* sender);
// Writes one slot (ErrorTyp 255: the empty entry) with notification; the
// write's result.
int8_t setActiveAlarm(uint16_t unitId, const tDAP* activeAlarmDap, uint8_t ErrorTyp,
                      uint16_t ErrorCode, uint16_t Source, uint8_t FctGroup, uint8_t FctNumber,
                      void* sender);
// Records an event in a history variable: 0 for a unit other than 0; else
// the store's result (a going event without its coming entry: 1).
int8_t insertRBEntry(uint16_t unitId, const tDAP* EventHistoryDAP, uint8_t ErrorTyp,
                     uint16_t ErrorCode, uint16_t Source, uint8_t FctGroup, uint8_t FctNumber,
                     void* sender);
// Stores an entry in a local VMT_REPORT variable; the caller holds vmSem.
// InsertIndex below 50 overwrites that element. 0 stored; 1 a going entry
// found no coming one; -1 not a history variable or no cell.
int8_t insertRBEntryVM(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint16_t variableId, const tREPORT_ENTRY* Entry, uint8_t InsertIndex,
                       uint8_t insertResetAsEntry);
// Stores a whole entry (a going one is inserted too) and notifies.
int8_t insertRBEntryComplete(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                             uint16_t variableId, const tREPORT_ENTRY* OneEntry,
                             uint8_t InsertIndex, void* sender);

// The event's text in the current language, or "---".
const char* getEventText(uint16_t unitId, uint8_t errorTyp, uint16_t errorCode);
// The category's level, or -1.
int getEventCategoryLevel(uint16_t unitId, uint8_t errorTyp);
// Row lookups; -1 when absent or an index is out of range.
int getResourceEventsDefinitionIndex(uint8_t DeviceType);
int getResourceEventCategoryIndexById(int definitionIndex, uint8_t categoryId);
int getResourceEventIndexById(int definitionIndex, int categoryIndex, uint16_t eventId);

typedef void (*AlarmCbF)(uint16_t unitId, uint8_t varOffset, uint8_t typ, uint32_t time, uint8_t fg,
                         uint8_t func);
// Up to five alarm message callbacks; a sixth is ignored.
void RegisterAlarmMsgCB(AlarmCbF cb);
void alarmUpdated(uint16_t unitId, uint8_t varOffset, uint8_t typ, uint32_t time, uint8_t fg,
                  uint8_t func);

// The write path's alarm bookkeeping (see vmHooks.h).
void vmEvents_alarmWritten(const tDAP* dap, const void* value, uint8_t changed, uint8_t useCB,
                           void* sender);
// Points the variable manager's alarm entry at this module. Runs before initVM.
void vmEvents_installHooks();

#ifdef QOR_TEST_BUILD
// Forgets the alarm message callbacks.
void vmEvents_testReset();
#endif
