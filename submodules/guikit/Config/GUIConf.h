#pragma once
// Memory and default font of the GUI kit on the panel (GUI_X_Config, declared
// in GUI_X.h).

#include <cstddef>

// The kit's whole memory: one heap block taken once at start.
constexpr size_t GUI_NUMBYTES = 0x3F4000;
// Average block size; sizes the kit's handle table.
constexpr unsigned GUI_BLOCKSIZE = 128;

#ifdef QOR_TEST_BUILD
// Replaces the allocation of the kit's memory (null restores malloc) and
// frees a block taken earlier, so the next GUI_X_Config allocates again.
// Only while the kit is shut down (GUI_Exit).
typedef void* (*tGuiConfAllocator)(size_t size);
void GUIConf_TestSetAllocator(tGuiConfAllocator allocator);
#endif
