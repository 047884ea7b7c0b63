// Searches of the compiled-in definition tables. The tables are constant, so
// none of these takes a lock.
#pragma once

#include <cstdint>

#include "vmDefTypes.h"

// By id (binary searches over the sorted rows); null when absent.
const UnitCfg* getUnitCfg(uint16_t unitId);
const DeviceCfg* getDeviceCfg(uint16_t unitId, uint8_t functionGroup);
// The function row of a unit that uses local rows (unit 0 and the panel's
// device type); null for other units and when absent.
const FunctionGroupCfg* getFunctionGroupCfg(uint16_t unitId, uint8_t functionGroup,
                                            uint8_t functionNr);
// The function row of a unit of another device type; null when absent.
const FunctionGroupCfgExtern* getFunctionGroupCfgExtern(uint16_t unitId, uint8_t functionGroup,
                                                        uint8_t functionNr);
// A local variable row; null for units of other device types and when absent.
const DataCfg* getDataCfg(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                          uint16_t variableId);
// The row at an index of the function; null past the end.
const DataCfg* getDataCfgByIndex(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                                 uint16_t index);
// The id, name and property indexes of a variable of any unit; null when absent.
const DataCfgExtern* getDataCfgHead(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                                    uint16_t variableId);

// From a known function row (null row: null). The unit id must be one that
// uses local rows.
const DataCfg* getDataCfgEx(const FunctionGroupCfg* function, uint16_t unitId, uint16_t variableId);
const DataCfg* getDataCfgByIndexEx(const FunctionGroupCfg* function, uint16_t unitId,
                                   uint16_t index);
const DataCfg* getDataCfgFromFunc(const FunctionGroupCfg* function, uint16_t variableId);
const DataCfgExtern* getDataCfgFromFuncExtern(const FunctionGroupCfgExtern* function,
                                              uint16_t variableId);
const DataCfg* getDataCfgByIndexFromFunc(const FunctionGroupCfg* function, uint16_t index);
const DataCfgExtern* getDataCfgByIndexFromFuncExtern(const FunctionGroupCfgExtern* function,
                                                     uint16_t index);

// 1 when units of this id use local rows (unit 0 or the panel's device type).
uint8_t usesLocalRows(uint16_t unitId);

// Row indexes (linear scans): the index, or -1 when absent or when an index
// argument is negative or out of range.
int getUnitIndexFromId(uint16_t unitId);
int getFGroupIndexFromId(int unitIndex, uint8_t functionGroup);
int getFuncIndexFromId(int unitIndex, int groupIndex, uint8_t functionNr);
int getDgIndexFromId(int unitIndex, int groupIndex, int functionIndex, uint16_t displayGroupId);
int getVarIndexFromId(int unitIndex, int groupIndex, int functionIndex, uint16_t variableId);
// The variable's row index in its function found by ids: 1 when the function
// is unknown, -1 when the variable is absent.
int getVarIndexFromDAPId(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                         uint16_t variableId);
