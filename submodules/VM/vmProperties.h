#pragma once
// Properties of a variable besides its value: type, decimals, step, default,
// list-text set, persistence, limits, active flag, access levels, unit text
// and name. Most are fixed in the tables; variables with adjustable
// properties keep their current ones in RAM records over the tables.
//
// Property ids are eVMPropertyId (vmTypes.h); DataInfo and AdjustableDataInfo
// are in vmInterface.h.

#include <cstdint>

#include "vmDefTypes.h"
#include "vmInterface.h"

// ---------------------------------------------------------------------------
// Local getters (unit 0 and the panel's own id; the caller holds vmSem).
// defaultData 0: the current value (RAM where adjustable); else the table's.
// Results: 0; 1 no row (or the copy was refused); 2 adjustable but without
// RAM record. Nothing is written on failure.
// ---------------------------------------------------------------------------

// The limit in its property size.
int8_t getMinProp(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                  void* pInfo, uint8_t defaultData);
int8_t getMaxProp(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                  void* pInfo, uint8_t defaultData);
// The default in its value size; 1 also without default.
int8_t getDefaultProp(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                      uint16_t variableId, void* pInfo);
int8_t getDecimalDigitProp(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                           uint16_t variableId, uint8_t* pInfo, uint8_t defaultData);
int8_t getDecimalDigitPropDataCFG(const DataCfg* pDataCfg, uint8_t* pInfo, uint8_t defaultData);
// 1 active, 0 inactive.
int8_t getActiveProp(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                     uint16_t variableId, uint8_t* pInfo, uint8_t defaultData);
int8_t getActivePropDataCfg(const DataCfg* pDataCfg, uint8_t* pInfo, uint8_t defaultData);
// Levels 0..7.
int8_t getAccessLevelReadProp(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                              uint16_t variableId, uint8_t* pInfo, uint8_t defaultData);
int8_t getAccessLevelWriteProp(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                               uint16_t variableId, uint8_t* pInfo, uint8_t defaultData);
// The current limit itself (valid for the program's life); null for no row or
// a missing RAM record. Reading through it without vmSem may see a limit
// being changed.
const void* getMinPropPtr(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                          uint16_t variableId);
const void* getMaxPropPtr(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                          uint16_t variableId);
const void* getMinPropPtrDataCfg(const DataCfg* pDataCfg);
const void* getMaxPropPtrDataCfg(const DataCfg* pDataCfg);

// ---------------------------------------------------------------------------
// Local setters (the caller holds vmSem): 1 changed, 0 equal; -1 no row;
// -3 not adjustable; -2 without RAM record.
// ---------------------------------------------------------------------------

int8_t setMinProp(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                  const void* value);
int8_t setMaxProp(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                  const void* value);
// Non-zero makes the variable active.
int8_t setActiveProp(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                     uint16_t variableId, int8_t value);
// The low 3 bits are the level.
int8_t setAccessLevelReadProp(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                              uint16_t variableId, int8_t value);
int8_t setAccessLevelWriteProp(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                               uint16_t variableId, int8_t value);
// The low 4 bits are the decimals. -1 also when the decimals are not adjustable.
int8_t setDecimalDigitProp(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                           uint16_t variableId, int8_t value);
int8_t setDecimalDigitPropDataCFG(const DataCfg* pDataCfg, int8_t value);

// ---------------------------------------------------------------------------
// C interface
// ---------------------------------------------------------------------------

// Copies property infoId into pInfo (sizes: Type, DecimalDigit, Persistent,
// Active and the levels 1 byte; Text 2; Step and DefaultValue the value size;
// Min and Max the property size; UnitString and DAPName 50 bytes;
// AllProperties a DataInfo; AdjustableProperties an AdjustableDataInfo).
// 0 done; 1 unknown variable, null pInfo, unknown id or unreadable property
// (pInfo untouched); 2 adjustable without RAM record.
int8_t getVMInfo(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                 uint8_t infoId, void* pInfo);
// Sets property infoId from pInfo and notifies the property callbacks (with
// the address as given and the sender) when it changed. 0 done or unchanged;
// -1 unknown variable, null pInfo or a fixed property (Type, Step, ...);
// -3 not adjustable; -2 without RAM record; remote units: the mirror's code.
// AdjustableProperties sets Active, AccessLevelRead, AccessLevelWrite,
// DecimalDigit, Min and Max in that order and stops at the first negative
// result (what was set stays set): a null Min gives -1 before the limits, a
// null Max gives 1 after Min was set; 1 is then a failure.
int8_t setVMInfo(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                 uint8_t infoId, const void* pInfo, void* sender);

// Limits and step as text (50 bytes). -1 null text; 1 properties unreadable
// (text untouched) or conversion failed (text emptied); 0 done.
int8_t getVMMinAsString(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                        uint16_t variableId, char* text);
int8_t getVMMaxAsString(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                        uint16_t variableId, char* text);
int8_t getVMMinAsStringEx(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                          uint16_t variableId, char* text, uint8_t useSeperator);
int8_t getVMMaxAsStringEx(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                          uint16_t variableId, char* text, uint8_t useSeperator);
int8_t getVMStepAsString(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                         uint16_t variableId, char* text);

// Adjustable-property queries (no lock): the mask bit's own value when set,
// 0 when not; -1 unknown variable. hasVMAdjustableProps: 1 when any bit is set.
int8_t hasVMAdjustableProps(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                            uint16_t variableId);
int8_t hasVMAdjustablePropLimits(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                                 uint16_t variableId);
int8_t hasVMAdjustablePropActive(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                                 uint16_t variableId);
int8_t hasVMAdjustablePropAccessLevelRead(uint16_t unitId, uint8_t functionGroup,
                                          uint8_t functionNr, uint16_t variableId);
int8_t hasVMAdjustablePropAccessLevelWrite(uint16_t unitId, uint8_t functionGroup,
                                           uint8_t functionNr, uint16_t variableId);
int8_t hasVMAdjustablePropUnitString(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                                     uint16_t variableId);
int8_t hasVMAdjustablePropDecimalDigit(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                                       uint16_t variableId);
int8_t hasVMAdjustablePropDAPName(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                                  uint16_t variableId);
// The list-text set id (65535 none); 0 for an unknown variable.
uint16_t getVMSetId(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                    uint16_t variableId);
