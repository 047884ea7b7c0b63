#pragma once
// List sources: what the list controls and the selection dialog list. A
// source supplies the number of entries, the entries and their texts, keeps
// its selection in a screen variable and tells its control when entries
// arrive, when the list must be rebuilt and when the selection changed from
// outside. UI task only.

#include "uiDefTypes.h"
#include "vmDefTypes.h"
#include "vmInterface.h"

#include <cstdint>

// The control's callbacks; extArg is passed back to each.
typedef struct {
    void* extArg;
    void (*addedCb)(void* extArg, int index, void* data);
    void (*removedCb)(void* extArg, int index);
    void (*rebuildCb)(void* extArg);
    void (*setSelCb)(void* extArg, int index);
} sCallbacks;

// One source's operations. Every operation answers -1 for a null list.
typedef struct {
    void* (*create)(void);     // null when out of memory
    int (*remove)(void* list); // releases and frees
    int (*init)(void* list);   // registers and fills
    int (*config)(void* list, int param, void* argument);
    int (*getNumElements)(void* list);
    int (*getElement)(void* list, int element, void** data);
    int (*getText)(void* list, int element, char* data, uint16_t size);
} vmDataSource;

// config parameters: 0..4 the callbacks (addedCb, removedCb, setSelCb,
// rebuildCb, extArg); 10 the source's option record; 11 reads the selection
// into an int; 12 sets it from an int and writes it to the screen variable.
inline constexpr int LS_CONFIG_OPTIONS = 10;
inline constexpr int LS_CONFIG_GET_SELECTION = 11;
inline constexpr int LS_CONFIG_SET_SELECTION = 12;

// Option records.
typedef struct {
    uint16_t addrSelSvId; // full screen variable
    uint8_t numDevFilter;
    const uint8_t* devFilter; // allowed device types (none: all)
    uint16_t unnamedStrID;
} sUnitListOptions;

typedef struct {
    uint16_t addrSelSvId;
    uint16_t unnamedStrID;
} sFgListOptions;

typedef struct {
    uint16_t addrSelSvId;
    uint16_t unnamedStrID;
} sFuncListOptions;

typedef struct {
    uint16_t addrSelSvId; // full screen variable of the function
    uint16_t dgSelSvId;   // INT screen variable of the display group (-1: all)
    uint16_t dgAllStrID;  // text of the "all" entry
    uint16_t unnamedStrID;
} sDgListOptions;

typedef struct {
    uint16_t unnamedStrID;
    const tDAP* dap;
} sListDapListOptions;

typedef struct {
    int32_t numTexts;
    const char* const* texts; // 8-bit texts; a null entry shows "---"
} sTextListOptions;

typedef struct {
    const sDataSourceInfo* ds;
} sDsListOptions;

extern const vmDataSource vmListUnits;
extern const vmDataSource vmListFunctionGroups;
extern const vmDataSource vmListFunctions;
extern const vmDataSource vmListDisplayGroups;
extern const vmDataSource vmListListDap;
extern const vmDataSource vmListText;
extern const vmDataSource vmListDataSource;
