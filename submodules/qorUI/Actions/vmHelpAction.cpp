// The help action: the help dialog of a variable.

#include "vmActions.h"

#include "actionDialogs.h"
#include "vmActionHelper.h"
#include "vmActionRecord.h"

using namespace vmactions;

int ca_vmhelp_prepare(const void* arg, int, const sQorWidget*, WM_MESSAGE*, void** stat, GUI_HWIN) {
    const auto* ds = static_cast<const sDataSourceInfo*>(arg);
    // A null argument creates no record, so the one test below covers both a missing argument and
    // a record that could not be made.
    sActionPrivate* record = ds != nullptr ? newPrivate(stat) : nullptr;
    return record != nullptr && resolveDap(ds, &record->dap) == 0 ? 0 : -1;
}

int ca_vmhelp_exec(const void*, int, const sQorWidget*, WM_MESSAGE*, void** stat, GUI_HWIN) {
    // No record means that no prepare has succeeded for this stat, so there is no address to show
    // help for.
    sActionPrivate* record = privateOf(stat);
    return record != nullptr && actionDialogs.dapHelp(&record->dap) >= 0 ? 1 : -1;
}

int ca_vmhelp_end(const void*, int, const sQorWidget*, WM_MESSAGE*, void** stat, GUI_HWIN) {
    return endAction(stat);
}

int ca_vmhelp_init(const void* arg, int call, const sQorWidget*, WM_MESSAGE*, void**, GUI_HWIN) {
    return isHotlinkMgmtCall(call, static_cast<const sDataSourceInfo*>(arg));
}
