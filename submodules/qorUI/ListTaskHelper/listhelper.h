#pragma once
// Data sources: a fixed array of DAPs or a list of the list task, one
// element of which a screen variable selects. Resolution to the current DAP
// and expansion into every DAP of a source (UI task).

#include "uiDefTypes.h"
#include "vmInterface.h"

#include <cstdint>

// Kinds of a data source (low 4 bits of dataSourceType).
inline constexpr uint8_t DS_KIND_MASK = 0x0F;
inline constexpr uint8_t DS_DAP_ARRAY = 0;
inline constexpr uint8_t DS_VM_LIST = 1;
// Bit 7: count the entries the user may access (list-entry type 2) instead
// of the accessible entries with both status bits (type 4).
inline constexpr uint8_t DS_ACCESSIBLE_ENTRIES = 0x80;
// Answer of a list-element query for a position that does not count.
inline constexpr int LIST_ELEMENT_SKIP = 3;

// The DAP the source resolves to now: 0 done, 1 no element selected, -1 bad
// arguments or kind; list errors pass through.
int getDAPFromSource(const sDataSourceInfo* ds, tDAP* dap);
// Elements of the source (DAP array: numElements; VM list: the list length
// of type 2 when ignoreFixed or bit 7, else 4); -1 on error.
int getNumElementsInSource(const sDataSourceInfo* ds, int ignoreFixed);
// Every DAP of the source in a new heap array (*count entries) the caller
// frees: 0 done; 1 out of memory, or a list whose length is unreadable or 0;
// -1 bad kind.
int getAllDAPsFromList(const sDataSourceInfo* ds, tDAP** daps, int* count);
int getAllDapsFromSource(const sDataSourceInfo* ds, tDAP** daps, int* count);
// A heap copy of count DAPs: 0, or 1 when out of memory.
int getAllDAPsFromDapList(const void* daps, int count, tDAP** out, int* outCount);
// The VM-list part of getAllDAPsFromList. A walk looks at no more than 256
// positions, however many of them do not count.
int getAllDAPsFromListEx(const sDataSourceInfo* ds, tDAP** daps, int* count);
// The first DAP when n is 1, else the element at index (0..255, below n), else null.
const tDAP* getDAPFromDAPs(int n, int index, const tDAP* daps);
// The variable id of a VM-list source: varID when n is 1, else the id its
// screen variable selects (the first when that index is out of range).
uint16_t getVarID(int n, const sListData* data);

#ifdef QOR_TEST_BUILD
// Test builds: replaces the list-element query (null: the client context's
// vm_getListElement) with one of the same answers (0, 1, LIST_ELEMENT_SKIP).
typedef int (*ListElementQuery)(uint8_t listID, uint16_t position, uint8_t entryType,
                                uint16_t varID, tDAP* dap);
void listhelper_setElementQueryForTest(ListElementQuery query);
#endif
