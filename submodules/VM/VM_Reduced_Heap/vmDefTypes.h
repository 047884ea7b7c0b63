// Record types of the compiled-in definition tables and the tables the
// application generator emits for them (AppOut/MMI/VM). The variable manager
// only declares the tables; the generated application library defines them.
#pragma once

#include <cstdint>

// Limits and access of a variable. A RAM record of a variable with adjustable
// properties has the same layout, with Min and Max pointing to RAM cells.
struct VariableProps {
    void* Min; // limit of the property size (VMT_LIST: 32-bit mask), or null
    void* Max;
    uint8_t Active_AccessLevel_Read_Write; // bit 7 active, bits 0-2 read, 3-5 write level
};

// RAM record of a variable whose unit text, decimals or name are adjustable.
struct VariablePropsEx : VariableProps {
    uint8_t Dez;      // decimal digits in bits 0-3
    void* Name;       // 50-byte text, or null
    void* UnitString; // 50-byte text, or null
};

// Adjustable-property bits of DataCfg::hasAdjustableProps.
constexpr uint8_t ADJ_LIMITS = 0x01;
constexpr uint8_t ADJ_ACTIVE = 0x02;
constexpr uint8_t ADJ_ACCESS_READ = 0x04;
constexpr uint8_t ADJ_ACCESS_WRITE = 0x08;
constexpr uint8_t ADJ_UNIT_STRING = 0x10;
constexpr uint8_t ADJ_DECIMALS = 0x20;
constexpr uint8_t ADJ_NAME = 0x40;
constexpr uint8_t ADJ_NEEDS_EX_RECORD = ADJ_UNIT_STRING | ADJ_DECIMALS | ADJ_NAME;

// Fixed properties, shared by every variable with the same ones.
struct FixedProps {
    uint8_t Type;           // bits 0-4 VariableType, bits 5-7 icon type
    uint8_t Persistent_Dez; // bits 0-3 decimal digits; 16 or more: persistent
    uint16_t SetId;         // list-text set, 65535 = none
    const void* Step;       // value size, or null
    const void* DefaultVal; // value size, or null
    const void* UnitString; // engineering-unit text (may be empty)
};

constexpr uint8_t FIXED_TYPE_MASK = 0x1F;
constexpr uint8_t FIXED_DECIMALS_MASK = 0x0F;
constexpr uint8_t FIXED_PERSISTENT_MIN = 0x10;
constexpr uint16_t NO_SET_ID = 65535;

// One variable of a unit of another device type: no cell, no RAM record. It is
// also the head of every local row.
struct DataCfgExtern {
    uint16_t ID;
    uint16_t NameId; // text id of the name
    uint32_t fixedPropIndex : 12;
    uint32_t hasAdjustableProps : 8;
    uint32_t varPropIndex : 12;
};

// One variable of a unit of the panel's own device type.
struct DataCfg : DataCfgExtern {
    void* Value;                        // static value cell, or null
    VariableProps* pAdjustablePropsRAM; // RAM record, present exactly when the mask is non-zero
};

struct FunctionCfg {
    DataCfg dataCfg;
};

struct FunctionCfgExtern {
    DataCfgExtern dataCfg;
};

struct DisplayGroupCfg {
    const uint16_t* variableIDs;
    uint16_t numVariableIDs;
    uint16_t titleStringID;
    uint16_t displayGroupID;
};

// One function of a local unit's function group.
struct FunctionGroupCfg {
    uint8_t functionId;
    uint16_t nrOfDatapoints; // rows in pFunctionCfg, sorted by ID
    uint16_t FunctionNameId;
    const FunctionCfg* pFunctionCfg;
    const DisplayGroupCfg* pDisplayGroups;
    uint8_t numOfDisplayGroups;
    uint8_t isDynamicFunction;
};

// One function of an external unit's function group.
struct FunctionGroupCfgExtern {
    uint8_t functionId;
    uint16_t nrOfDatapoints;
    uint16_t FunctionNameId;
    const FunctionCfgExtern* pFunctionCfg;
    const DisplayGroupCfg* pDisplayGroups;
    uint8_t numOfDisplayGroups;
    uint8_t isDynamicFunction;
};

// One function group. Exactly one of the two function pointers is set,
// chosen by the device type of the units that use the group array. Every
// array of groups ends with an all-zero row.
struct DeviceCfg {
    uint8_t functiongroupId;
    uint8_t nrOfFunctions; // rows in the function array, sorted by functionId
    const FunctionGroupCfg* pFunctionGroupCfg;
    const FunctionGroupCfgExtern* pFunctionGroupCfgExtern;
    uint8_t* functionStatus; // presence bit per function row, nrOfFunctions / 8 + 1 bytes
    uint8_t isDynamicFunctionGroup;
    uint16_t FunctiongroupNameId; // 0 = no name
};

struct UnitCfg {
    uint16_t unitId;
    uint8_t nrOfFunctionGroups; // rows in pDeviceCfg, sorted by functiongroupId
    const char* unitName;
    const DeviceCfg* pDeviceCfg;
};

constexpr uint16_t SENTINEL_UNIT_ID = 65535;

// Dynamic storage. A cell holds a value of up to DYN_CELL_INLINE_BYTES bytes in
// place; a larger value lives in a block of its own whose address the cell holds.
using tDynCell = uintptr_t;
constexpr uint16_t DYN_CELL_INLINE_BYTES = 4;

// Where a dynamic group's variable has its cell; a list ends at FunctionId 255
// or DAPId 65535.
struct ST_DAPIndexInFG {
    uint8_t FunctionId;
    uint16_t DAPId;
    uint16_t DAPIndex;
};

constexpr uint8_t DAP_INDEX_END_FUNCTION = 255;
constexpr uint16_t DAP_INDEX_END_ID = 65535;

struct ST_DynFuncGroupArray {
    uint8_t FunctionGroupId;
    tDynCell* pFunctionGroupValues; // one cell per variable of the group, or null
    const ST_DAPIndexInFG* pDAPIndexInFG;
    uint8_t* pHotlinkUsers; // one user count per cell
};

struct ST_DynFuncArray {
    uint8_t FunctionGroupId;
    uint8_t FunctionId;
    tDynCell* pFunctionValues; // one cell per variable row of the function, or null
    uint8_t* pHotlinkUsers;
};

// One persistent variable of unit 0 and its slot behind the image header.
struct ST_PersistenceDefinition {
    uint8_t FunctionGroup;
    uint8_t FunctionNr;
    uint16_t VariableId;
    uint16_t Addr;
};

struct ResourceVersionInfo {
    uint8_t resource; // device type
    const char* version;
};

struct tResourceConfig {
    uint8_t DeviceType;
    uint8_t flags;
};

// One compiled-in language. Set s, list value v has the text id ap_sets[s][v]
// for v below ap_set_lengths[s].
struct sLangDesc {
    uint32_t appDVersion;
    uint16_t STRING_MAX;
    uint16_t ID_STRING_MAX;
    uint16_t SET_MAX;
    const char* const* ap_string;
    const uint16_t* app_string_indices;
    const uint16_t* const* ap_sets;
    const uint16_t* ap_set_lengths;
    char appVersion[10];
};

// Event definitions: per device type, categories (alarm classes) of events;
// names are language text ids.
struct ResourceEvent {
    uint16_t ResourceEventId;
    uint16_t ResourceEventNameId;
};

struct ResourceEventcategory {
    uint8_t ResourceEventCategoryId;
    uint8_t ResourceEventCategoryLevel;
    uint16_t ResourceEventCategoryNameId;
    uint16_t nrOfEvents;
    const ResourceEvent* pResourceEvents;
};

struct ResourceEventsDefinition {
    uint8_t DeviceType;
    uint8_t nrOfEventCategories;
    const ResourceEventcategory* pResourceEventCategories;
};

// A variable of a unit of the device type takes its initial text from list
// entry listIndex of the list variable (0, 85, 3, ldInitDapId).
struct LdInitEntry {
    uint8_t fg;
    uint8_t func;
    uint16_t dapId;
    uint16_t ldInitDapId;
    uint8_t listIndex;
};

struct LdInitAssociation {
    uint8_t deviceType;
    uint8_t nrOfEntries;
    const LdInitEntry* LdInitEntries;
};

// ---------------------------------------------------------------------------
// Generated tables
// ---------------------------------------------------------------------------
extern const UnitCfg UnitConfigArray[];
extern const uint16_t UnitConfigArrayEntries; // rows including the sentinel
extern const FixedProps fixedPropsArray[];
extern const uint16_t fixedPropsArrayEntries;
extern const VariableProps variablePropsArray[];
extern const uint16_t variablePropsArrayEntries;
extern ST_DynFuncGroupArray* const DynFuncGroupArray; // null when there is none
extern const uint16_t NUMBER_OF_DYN_FUNC_GROUPS;
extern ST_DynFuncArray* const DynFuncArray;
extern const uint16_t NUMBER_OF_DYN_FUNCS;
extern const uint8_t hwDeviceType; // HW_DEVICE_TYPE of the definition

extern const char Appversion[10];
extern const ResourceVersionInfo ResourceVersionInfoArray[];
extern const uint16_t ResourceVersionInfoEntries;
extern const tResourceConfig ResourceConfig[];
extern const uint16_t ResourceConfigEntries;
extern const uint32_t SoftwareVersion;

extern const ST_PersistenceDefinition* const PersistenceDefinition; // null when empty
extern const uint16_t PersistenceVariablesCnt;

extern const sLangDesc qorUILangs[];
extern const uint8_t numQorUILangs;

extern const ResourceEventsDefinition ResourceEventsDefinitionArray[];
extern const uint16_t ResourceEventsDefinitionEntries;
extern const LdInitAssociation LdInitAssociationArray[];
extern const uint16_t NumberOfLdInitAssociation;

// ---------------------------------------------------------------------------
// List templates of the list task
// ---------------------------------------------------------------------------

// Units of deviceType list the functions of function group FG.
struct devFgLink {
    uint8_t deviceType;
    uint8_t FG;
};

// The filter of a filter list: the variable of each function whose first
// byte is compared with *value.
struct filteredList {
    uint16_t variableId;
    const uint8_t* value;
};

// Template flag bits.
constexpr uint8_t LIST_FLAG_LOCAL_ONLY = 0x01;   // only the local unit is listed
constexpr uint8_t LIST_FILTER_MODE_MASK = 0x06;  // 0 no filter
constexpr uint8_t LIST_FILTER_EQUAL = 0x02;      // active while the filter byte equals the value
constexpr uint8_t LIST_FILTER_DIFFERENT = 0x04;  // active while it differs
constexpr uint8_t LIST_FLAG_ALARM_STATUS = 0x08; // feeds the UI's alarm-status filter

struct ListTemplate {
    uint8_t flags : 4;
    uint8_t numLinks : 4;
    uint8_t listID;
    uint16_t maxElementsInList; // capacity of the list instance
    const devFgLink* dtFg;      // numLinks rows
    const void* listArgs;       // a filteredList for a filter list, else null
};

extern const ListTemplate systemListTemplates[];
extern const uint16_t numLists;
