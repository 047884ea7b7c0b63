// The value actions' shared helpers: resolution, reads, permission checks, binding.

#include "vmActionRecord.h"

#include "UIaction.h"
#include "checkedWrite.h"
#include "listhelper.h"
#include "vmActionHelper.h"
#include "vmHelper.h"
#include "vmProperties.h"
#include "widgetProp.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// The control's window in the shown screen (its popups included); the
// notifying window when the screen does not hold it.
GUI_HWIN widgetWindow(const sQorWidget* widget, GUI_HWIN handle) {
    const GUI_HWIN found = findScreenControl(widget->ID);
    return found != 0 ? found : handle;
}

} // namespace

namespace vmactions {

sActionPrivate* newPrivate(void** stat) {
    if (stat == nullptr) {
        return nullptr;
    }
    auto* record = new (std::nothrow) sActionPrivate();
    *stat = record;
    return record;
}

sActionPrivate* privateOf(void** stat) {
    return stat == nullptr ? nullptr : static_cast<sActionPrivate*>(*stat);
}

int endAction(void** stat) {
    sActionPrivate* record = privateOf(stat);
    if (record != nullptr) {
        std::free(record->daps);
        delete record;
        *stat = nullptr;
    }
    return 0;
}

int resolveDap(const sDataSourceInfo* ds, tDAP* dap) {
    if (ds == nullptr) {
        return -1;
    }
    if (vmh_getResolvedDS(ds, dap) == 0) {
        return 0;
    }
    return getDAPFromSource(ds, dap) == 0 ? 0 : -1;
}

bool readInfo(const tDAP& dap, DataInfo* info) {
    return getVMInfo(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId, AllProperties,
                     info) == 0;
}

bool readValue(const tDAP& dap, VariableType type, void* value) {
    const size_t size = getSizeOfType(type, 1);
    return size > 0 && size <= kValueBytes &&
           getVMValueSized(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId, value,
                           size) == 0;
}

// Resolves the source and reads its properties.
bool resolveWithInfo(const sDataSourceInfo* ds, tDAP* dap, DataInfo* info) {
    return resolveDap(ds, dap) == 0 && readInfo(*dap, info);
}

bool mayWrite(const DataInfo& info) {
    return vmh_hasPermission(info.Active, info.AccessLevelWrite) != 0;
}

bool mayRead(const DataInfo& info) {
    return vmh_hasPermission(info.Active, info.AccessLevelRead) != 0;
}

void applyDecision(GUI_HWIN handle, Decision decision) {
    if (handle == 0 || decision == Decision::Keep) {
        return;
    }
    if (decision == Decision::Enable) {
        WM_EnableWindow(handle);
    } else {
        WM_DisableWindow(handle);
    }
}

// An operator's touch needs his write level, unless the control is meant to
// write at any level (flag bit 0, e.g. "Log out"); lists no operator started
// (VM events, timers) run at the level the screen was built for.
bool needsLevel(const sVMValInfo* args, const sQorWidget* widget, int call) {
    return (args == nullptr || (args->flags & VMVAL_KEEP_WITHOUT_PERMISSION) == 0) &&
           ui_isOperatorCall(widget, call);
}

// 0 when the record's variable may take value, else -1.
int judged(const sActionPrivate& record, const void* value) {
    return ui_judgeWrite(record.info, value, record.checkLevel) == eWriteVerdict::Allowed ? 0 : -1;
}

// Binds the control to source with an enable callback (null: source only).
// A new control takes its look from the variable at once: a variable that is
// shown already sends no first report to it.
int bindWidget(int call, const sQorWidget* widget, GUI_HWIN handle, const sDataSourceInfo* ds,
               const void* args, managedCb cb) {
    if (ds == nullptr) {
        return 0;
    }
    const GUI_HWIN window = (widget != nullptr && cb != nullptr) ? widgetWindow(widget, handle) : 0;
    const int result = isHotlinkMgmtCallEx(call, ds, window, const_cast<void*>(args), cb);
    tDAP dap{};
    DataInfo info{};
    if (call == CA_CALL_CREATE && window != 0 && vmh_getResolvedDS(ds, &dap) == 0 &&
        readInfo(dap, &info)) {
        cb(VMH_CB_PROPERTY, &dap, &info, window, nullptr, const_cast<void*>(args), ds);
    }
    return result;
}

// The value a step or a choice writes: a list position becomes the allowed
// entry at that position; other values are held within Min and Max.
bool toWrittenValue(const DataInfo& info, uint8_t* value) {
    const auto type = static_cast<VariableType>(info.Type);
    if (type == VMT_LIST) {
        uint32_t mask = 0;
        if (info.Min != nullptr) {
            std::memcpy(&mask, info.Min, sizeof(mask));
        }
        int position = value[0];
        for (int entry = 0; entry < kMaskEntries; ++entry) {
            if ((mask & (uint32_t{1} << entry)) != 0 && position-- == 0) {
                value[0] = static_cast<uint8_t>(entry);
                return true;
            }
        }
        return false;
    }
    const size_t size = getSizeOfType(type, 1);
    if (type == VMT_STRING || size == 0 || size > kValueBytes) {
        return type == VMT_STRING;
    }
    if (info.Max != nullptr && compareValues(type, value, info.Max, VMCMP_GT, nullptr) == 1) {
        std::memcpy(value, info.Max, size);
    }
    if (info.Min != nullptr && compareValues(type, value, info.Min, VMCMP_LT, nullptr) == 1) {
        std::memcpy(value, info.Min, size);
    }
    return true;
}

} // namespace vmactions
