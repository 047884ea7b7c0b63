#pragma once
// The kit heap: one memory block handed to the kit by its port, managed
// through a table of generation-tagged handles. Windows, timers, heap blocks,
// draw objects and arrays share the table. A handle is positive; 0 is none.
// A freed slot gets a new generation and is reused least recently freed
// first, so a stale handle never reaches a new object. Blocks never move
// while allocated. Values marked "ours" are this kit's choice.

#include "GUI_Type.h"

typedef I32 GUI_HMEM;

inline constexpr U32 GUI_ALLOC_DEFAULT_BLOCK_SIZE = 64; // average block size (ours)
inline constexpr U32 GUI_ALLOC_DEFAULT_HEAP_SIZE = 2u
                                                   << 20; // heap when the port assigns none (ours)

// Kinds of objects in the handle table (ours); GUI_ALLOC_AllocZero makes plain blocks.
enum {
    GUI_ALLOC_TYPE_BLOCK = 1,
    GUI_ALLOC_TYPE_WINDOW = 2,
    GUI_ALLOC_TYPE_TIMER = 3,
    GUI_ALLOC_TYPE_DRAW = 4,
    GUI_ALLOC_TYPE_ARRAY = 5,
};

// Manages the block (all earlier handles become invalid). Free space is
// poisoned in sanitizer builds.
void GUI_ALLOC_AssignMemory(void* p, U32 NumBytes);
// The handle table gets heap size / BlockSize entries (takes effect on the
// next GUI_ALLOC_AssignMemory).
void GUI_ALLOC_SetAvBlockSize(U32 BlockSize);
// 0 when the heap or the handle table is exhausted (GUI_X_Warn once).
GUI_HMEM GUI_ALLOC_AllocZero(I32 Size);
GUI_HMEM GUI_ALLOC_AllocNoInit(I32 Size);
// New size, contents kept up to the smaller size; returns h, or 0 with the
// old block kept when there is no memory (ours).
GUI_HMEM GUI_ALLOC_Realloc(GUI_HMEM h, I32 NewSize);
// Bytes of the block, 0 for an invalid handle.
I32 GUI_ALLOC_GetSize(GUI_HMEM h);
void GUI_ALLOC_Free(GUI_HMEM h);
// Frees and zeroes the handle.
void GUI_ALLOC_FreePtr(GUI_HMEM* ph);
// Pointer to the block, null when the handle is invalid.
void* GUI_ALLOC_LockH(GUI_HMEM h);
// Nulls the pointer.
void GUI_ALLOC_UnlockH(void** pp);
// Bytes free in the heap (ours).
I32 GUI_ALLOC_GetNumFreeBytes(void);

// Stores a copy of s in *ph: 1 new text stored, 0 equal to the stored one,
// -1 out of memory with the old text kept. Null frees the text.
int GUI__SetText(GUI_HMEM* ph, const char* s);

// Kit-internal: typed allocation, the type of a handle (0 when invalid), and
// retiring: the handle becomes invalid at once while its memory stays until
// GUI_ALLOC__FreeRetired.
GUI_HMEM GUI_ALLOC__AllocTyped(I32 Size, int Type);
int GUI_ALLOC__GetType(GUI_HMEM h);
void* GUI_ALLOC__Retire(GUI_HMEM h);
void GUI_ALLOC__FreeRetired(void* p);
// Ensures the heap exists (the default one when the port assigned none).
void GUI_ALLOC__Ensure(void);
// Forgets the heap and every handle (kit shutdown).
void GUI_ALLOC__Reset(void);
