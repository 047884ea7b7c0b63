#include "vmActionHelper.h"

#include "UIaction.h"

int isHotlinkMgmtCallEx(int call, const sDataSourceInfo* ds, GUI_HWIN handle, void* args,
                        managedCb cb) {
    if (call == CA_CALL_CREATE) {
        if (handle == 0 || cb == nullptr) {
            vmh_registerManagedDS(ds);
        } else {
            (void)vmh_registerManagedCallback(ds, cb, nullptr, handle, args);
        }
        return 1;
    }
    if (call == CA_CALL_DELETE) {
        if (handle != 0) {
            vmh_unregisterAllWidgetCallbacks(handle);
        }
        vmh_unregisterManagedDS(ds);
        return 1;
    }
    return 0;
}

int isHotlinkMgmtCall(int call, const sDataSourceInfo* ds) {
    return isHotlinkMgmtCallEx(call, ds, 0, nullptr, nullptr);
}
