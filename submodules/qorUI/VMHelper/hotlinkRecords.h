#pragma once
// The hotlink helper's records: its sources, the DAPs they resolve to, the
// screen variables that select them and the windows that follow a screen
// variable. UI task only.

#include "hotlinkHelper.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct sDAPMap;
struct sSvMap;
struct sWidgetList;

// One registered source.
struct sWidgetDSMap {
    sDAPMap* dapParent = nullptr; // null while unresolved
    sSvMap* svParent = nullptr;   // the screen variable that selects it
    int flags = 0;
    int count = 0; // registrations
    const sDataSourceInfo* ds = nullptr;
    std::vector<sCallback*> callbacks; // in registration order
};

// One DAP in use, with its sources in attach order.
struct sDAPMap {
    tDAP dap{};
    std::vector<sWidgetDSMap*> sources;
};

// A window whose enabled state follows a screen variable.
struct sSvWidget {
    GUI_HWIN handle;
    uint8_t action;
};

// One screen variable in use: its cached value and what it selects.
struct sSvMap {
    uint16_t svID = 0;
    VariableType type = VMT_NOTYPE;
    union {
        uint32_t full;
        int16_t index;
    } value{};
    std::vector<sSvWidget> widgets;
    std::vector<sWidgetDSMap*> sources; // in attach order
};

// A window that owns managed callbacks.
struct sWidgetList {
    GUI_HWIN handle = 0;
    const void* widget = nullptr;
    std::vector<sCallback*> callbacks;
};

struct sInnerSvMap {
    uint16_t svID;
    sWidgetDSMap* element; // null: free
};

struct sCallback {
    sWidgetDSMap* parent = nullptr;
    sWidgetList* parentWidget = nullptr;
    void* args = nullptr;
    managedCb callback = nullptr;
    const void* widget = nullptr;
};

namespace hotlink {

// The screen variable's cache entry, or null when none is kept.
sSvMap* findSv(uint16_t svID);
// The screen variable's cache entry, created by reading it; null for a
// variable that is neither VMT_INT nor VMT_DWORD or cannot be read.
sSvMap* getOrCreateSv(uint16_t svID);
// Enables or disables the windows that follow the screen variable by where
// its value (of size bytes and type) stands between the limits in info.
void updateSvWidgets(uint16_t svID, const void* value, size_t size, const DataInfo* info,
                     VariableType type);
// The same with the value read from the VM; info null: read from the VM too.
void updateSvWidgetsForSv(uint16_t svID, DataInfo* info);

} // namespace hotlink
