#pragma once
// Records every value change the variable manager announces, with its sender.

#include "vmInterface.h"

#include <mutex>
#include <vector>

struct sGlueChange {
    tDAP dap;
    void* sender;
};

inline std::mutex g_glueLock;
inline std::vector<sGlueChange> g_glueChanges;

inline void recordGlueChange(const tDAP* dap, uint8_t /*status*/, void* sender) {
    std::lock_guard<std::mutex> guard(g_glueLock);
    g_glueChanges.push_back({*dap, sender});
}

// Empties the variable manager and the record, and starts recording.
inline void startGlueRecording() {
    vm_testReset();
    {
        std::lock_guard<std::mutex> guard(g_glueLock);
        g_glueChanges.clear();
    }
    (void)registerVarchangedCB(recordGlueChange);
}

inline std::vector<sGlueChange> glueChanges() {
    std::lock_guard<std::mutex> guard(g_glueLock);
    return g_glueChanges;
}
