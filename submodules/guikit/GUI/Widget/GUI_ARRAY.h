#pragma once
// Arrays of kit-heap items (ours beyond the name): each item is a heap block
// of its own; the array is a handle of the shared table.

#include "GUI_ALLOC.h"

typedef GUI_HMEM GUI_ARRAY;

// 0 when out of memory.
GUI_ARRAY GUI_ARRAY_Create(void);
// Appends a copy of Size bytes of pNew (zeroed when null); 0 success, 1 error.
int GUI_ARRAY_AddItem(GUI_ARRAY hArray, const void* pNew, int Size);
// Inserts a zeroed item before Index (beyond the end appends); returns its
// pointer, null on error.
void* GUI_ARRAY_InsertItem(GUI_ARRAY hArray, unsigned Index, int Size);
// Replaces item Index with a copy of pData; 0 success, 1 error.
int GUI_ARRAY_SetItem(GUI_ARRAY hArray, unsigned Index, const void* pData, int Size);
void GUI_ARRAY_DeleteItem(GUI_ARRAY hArray, unsigned Index);
void GUI_ARRAY_DeleteAllItems(GUI_ARRAY hArray);
unsigned GUI_ARRAY_GetNumItems(GUI_ARRAY hArray);
// Pointer to item Index, null when out of range.
void* GUI_ARRAY_GetpItemLocked(GUI_ARRAY hArray, unsigned Index);
void GUI_ARRAY_Delete(GUI_ARRAY hArray);
