// The kit's memory and default font.

#include "GUIConf.h"

#include "GUI.h"
#include "GUI_ALLOC.h"
#include "GUI_X.h"
#include "bsp.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* kNoMemoryMessage = "GUI_X_Config: cannot allocate GUI memory";

typedef void* (*tAllocator)(size_t size);
tAllocator allocateMemory = std::malloc;
// Taken once and kept for the life of the process: the kit may be set up
// again (GUI_Exit, GUI_Init) but never gets a second block.
void* guiMemory = nullptr;

} // namespace

void GUI_X_Config(void) {
    if (guiMemory == nullptr) {
        guiMemory = allocateMemory(GUI_NUMBYTES);
    }
    if (guiMemory == nullptr) {
        // Without its memory the kit cannot show anything: a fatal start-up error.
        std::printf("%s\n", kNoMemoryMessage);
        std::fflush(stdout);
        (void)BSP_Ioctl(BSP_RESET, const_cast<char*>(kNoMemoryMessage));
        return;
    }
    GUI_ALLOC_SetAvBlockSize(GUI_BLOCKSIZE);
    GUI_ALLOC_AssignMemory(guiMemory, static_cast<U32>(GUI_NUMBYTES));
    GUI_SetDefaultFont(&GUI_Font6x8);
}

#ifdef QOR_TEST_BUILD
void GUIConf_TestSetAllocator(tGuiConfAllocator allocator) {
    allocateMemory = allocator != nullptr ? allocator : std::malloc;
    std::free(guiMemory);
    guiMemory = nullptr;
}
#endif
