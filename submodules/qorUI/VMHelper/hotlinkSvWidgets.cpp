// The windows that follow a screen variable: enabled by where its value
// stands between its limits, and the limit of a selection's screen variable
// (declared in hotlinkHelper.h).
#include "hotlinkHelper.h"

#include "listTask.h"
#include "listhelper.h"
#include "screenVariable.h"
#include "vmAssert.h"
#include "vmHelper.h"
#include "vmHelperTask_extern.h"
#include "vmProperties.h"
#include "vmcontext.h"
#include "hotlinkRecords.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <unordered_map>
#include <vector>

namespace hotlink {

// Status bits of a value between its limits: bit 0 it can go down, bit 1 up.
static int limitStatus(const void* value, size_t size, const DataInfo* info, VariableType type) {
    // Limits are matched as raw bytes, so only an exact hit counts as reaching one, and a null Min
    // or Max leaves that direction open. With Min 1 and Max 4, value 4 gives 1, value 1 gives 2
    // and value 2 gives 3.
    bool atMin = info->Min != nullptr && std::memcmp(value, info->Min, size) == 0;
    const bool atMax = info->Max != nullptr && std::memcmp(value, info->Max, size) == 0;
    // An INT whose minimum is -1 has its low end taken at 0 instead: with Min -1 and Max 4, value
    // 0 gives status 2.
    if (type == VMT_INT && info->Min != nullptr) {
        int16_t min = 0;
        std::memcpy(&min, info->Min, sizeof(min));
        if (min == -1) {
            int16_t zero = 0;
            atMin = std::memcmp(value, &zero, size) == 0;
        }
    }
    return (atMin ? 0 : 1) | (atMax ? 0 : 2);
}

void updateSvWidgets(uint16_t svID, const void* value, size_t size, const DataInfo* info,
                     VariableType type) {
    setSvWidgetStatus(svID, limitStatus(value, size, info, type));
}

// Handles VMT_INT and VMT_DWORD; for another type, or when a read fails, the windows keep their
// present state.
void updateSvWidgetsForSv(uint16_t svID, DataInfo* info) {
    // Declared at function scope because info may point to it until the last call below.
    DataInfo own{};
    if (info == nullptr) {
        if (getVMInfo(SV_UNIT, SV_FUNCTION_GROUP, SV_FUNCTION, svID, AllProperties, &own) != 0) {
            return;
        }
        info = &own;
    }
    const auto type = static_cast<VariableType>(info->Type);
    if (type == VMT_INT) {
        int16_t value = 0;
        if (getVMValueSized(SV_UNIT, SV_FUNCTION_GROUP, SV_FUNCTION, svID, &value, sizeof(value)) ==
            0) {
            updateSvWidgets(svID, &value, sizeof(value), info, type);
        }
    } else if (type == VMT_DWORD) {
        uint32_t value = 0;
        if (getVMValueSized(SV_UNIT, SV_FUNCTION_GROUP, SV_FUNCTION, svID, &value, sizeof(value)) ==
            0) {
            updateSvWidgets(svID, &value, sizeof(value), info, type);
        }
    }
}

} // namespace hotlink

using namespace hotlink;

// The source attached first decides the limit; later ones are not consulted. Without a cache entry
// or a source the limit stays as it is.
void setSvLimit(uint16_t svID, int ignoreFixed) {
    const sSvMap* sv = findSv(svID);
    if (sv != nullptr && !sv->sources.empty()) {
        setSvLimitByDS(svID, sv->sources.front()->ds, ignoreFixed);
    }
}

void setSvLimitByDS(uint16_t targetSv, const sDataSourceInfo* ds, int ignoreFixed) {
    if (hasVMAdjustablePropLimits(SV_UNIT, SV_FUNCTION_GROUP, SV_FUNCTION, targetSv) <= 0) {
        return;
    }
    const int count = getNumElementsInSource(ds, ignoreFixed);
    // A negative count is an error, so the old limit stays in place.
    if (count < 0) {
        return;
    }
    // The limit is the highest index, not the count: 5 elements give 4, and an empty source gives
    // 0 rather than -1.
    const int32_t highest = count > 0 ? count - 1 : 0;
    const VariableType type = getVMVariableType(SV_UNIT, SV_FUNCTION_GROUP, SV_FUNCTION, targetSv);
    // The 32-bit index is converted to the variable's own type here, because setVMInfo is handed a
    // bare buffer. If the conversion fails, nothing is written.
    uint8_t limit[8] = {};
    if (setValueFromValuePtr(limit, type, 0, &highest, VMT_DINT, 1) != 0) {
        return;
    }
    (void)setVMInfo(SV_UNIT, SV_FUNCTION_GROUP, SV_FUNCTION, targetSv, Max, limit, nullptr);
}

void registerWidgetForSv(uint16_t svID, GUI_HWIN handle, uint8_t action) {
    sSvMap* sv = getOrCreateSv(svID);
    if (sv == nullptr) {
        return;
    }
    // A window is listed once per variable. Registering the same handle again keeps the action
    // given first.
    const bool listed = std::any_of(sv->widgets.begin(), sv->widgets.end(),
                                    [handle](const sSvWidget& w) { return w.handle == handle; });
    if (!listed) {
        sv->widgets.push_back(sSvWidget{handle, action});
    }
    // Runs for a window already listed too, so a new registration takes its state from the current
    // value at once.
    updateSvWidgetsForSv(svID, nullptr);
}

void removeWidgetForSv(uint16_t svID, GUI_HWIN handle) {
    sSvMap* sv = findSv(svID);
    if (sv != nullptr) {
        // Only the window goes; the cache entry stays, even with no windows left.
        std::erase_if(sv->widgets, [handle](const sSvWidget& w) { return w.handle == handle; });
    }
}

void setSvWidgetStatus(uint16_t svID, int status) {
    // Action byte: low 4 bits the kind, bits 5-7 flags; in flag mode bit 5
    // admits an increment at status 1 and bit 6 a decrement at status 2.
    constexpr uint8_t kKindMask = 0x0F;
    constexpr int kFlagShift = 5;
    constexpr uint8_t kIncrementBit = 0x20;
    constexpr uint8_t kDecrementBit = 0x40;
    constexpr int kIncrement = 2;
    constexpr int kDecrement = 1;
    const sSvMap* sv = findSv(svID);
    if (sv == nullptr) {
        return;
    }
    for (const sSvWidget& w : sv->widgets) {
        const int kind = w.action & kKindMask;
        bool enabled = false;
        if ((w.action >> kFlagShift) == 0) {
            // Without flags the kind is a mask on the status: kind 2 is enabled at status 2 and 3,
            // kind 1 at 1 and 3, and status 0 disables both.
            enabled = (kind & status) != 0;
        } else if (kind == kIncrement) {
            enabled = status == 1 && (w.action & kIncrementBit) != 0;
        } else if (kind == kDecrement) {
            enabled = status == 2 && (w.action & kDecrementBit) != 0;
        }
        if (enabled) {
            WM_EnableWindow(w.handle);
        } else {
            WM_DisableWindow(w.handle);
        }
    }
}
