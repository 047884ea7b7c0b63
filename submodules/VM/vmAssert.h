#pragma once
// Invariant checks of the variable manager: a failed check names the source
// file, the function and the broken condition, then ends the program.

[[noreturn]] void vmAssertFailed(const char* file, const char* function, const char* text);

// Checks cond; on failure the message is text (a lock's name, a condition).
#define VM_ASSERT(cond, text)                                                                      \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            vmAssertFailed(__FILE__, __func__, text);                                              \
        }                                                                                          \
    } while (0)
