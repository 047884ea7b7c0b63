// The table of the system dialogs the click actions open.

#include "actionDialogs.h"

#include "eventDLG.h"
#include "helpDLG.h"
#include "selectionDLG.h"

namespace {

constexpr sActionDialogs SYSTEM_DIALOGS = {
    CreateDapHelpDialog, openListDapSelectionDialog, openDSSelectionDialogEx, CreateTimeDialog,
    CreateGeoDialog,     CreateEventOverviewDialog,  CreateEventDialog,
};

} // namespace

sActionDialogs actionDialogs = SYSTEM_DIALOGS;

const sActionDialogs& actionDialogs_systemDialogs(void) { return SYSTEM_DIALOGS; }
