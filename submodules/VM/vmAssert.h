#pragma once
// Invariant checks of the variable manager: a failed check names the source
// file, the function and the broken condition, stores the settings waiting
// for persistence, then ends the program.

[[noreturn]] void vmAssertFailed(const char* file, const char* function, const char* text);

// What a failed check runs before the program ends: stores what must survive
// the restart (persistence installs it). Null: nothing.
void vmAssertSetFlush(void (*flush)());

// Checks cond; on failure the message is text (a lock's name, a condition).
#define VM_ASSERT(cond, text)                                                                      \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            vmAssertFailed(__FILE__, __func__, text);                                              \
        }                                                                                          \
    } while (0)
