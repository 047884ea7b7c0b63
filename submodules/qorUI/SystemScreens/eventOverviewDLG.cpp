/*
 * Shows events page by page in a modal dialog, either from a history variable or, when no variable
 * is given, from the live alarm list. Changes of page, filter or data pass through handleData,
 * which settles the entry count and page start and lets showPage load and draw the slots. History
 * entries come from a filtered copy in dlg.report, reloaded by a timer that reportCb starts on a
 * change; alarm slots each get a callback on their own variable. The state is the single static
 * dlg, whose addresses are handed to the registrations, so one dialog can run at a time. A tapped
 * slot opens the event dialog on top of this one.
 */
#include "eventOverviewDLG.h"

#include "AlarmStatSync.h"
#include "BUTTON.h"
#include "DIALOG.h"
#include "SCROLLBAR.h"
#include "WINDOW.h"
#include "eventDLG.h"
#include "eventDisplayFactory.h"
#include "hotlinkHelper.h"
#include "selectionDLG.h"
#include "screenBuilder.h"
#include "systemscreens.h"
#include "uiutils.h"
#include "vmHelper.h"
#include "vmListFactoryHelper.h"
#include "vmlang.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int ID_BACK = DLG_BASE_EVENT_OVERVIEW + 1;
constexpr int ID_FILTER = DLG_BASE_EVENT_OVERVIEW + 4;
constexpr int ID_PREVIOUS = DLG_BASE_EVENT_OVERVIEW + 10;
constexpr int ID_NEXT = DLG_BASE_EVENT_OVERVIEW + 11;
// Slot k has its display at +16+k and its details key at +32+k, so a page can hold at most 16
// slots before the two id ranges overlap.
constexpr int ID_DISPLAY_0 = DLG_BASE_EVENT_OVERVIEW + 16;
constexpr int ID_DETAILS_0 = DLG_BASE_EVENT_OVERVIEW + 32;
constexpr int kEntries = VM_REPORT_ENTRIES;
constexpr int kLevels = 4;
constexpr uint8_t kEmpty = 0xFF;
constexpr uint16_t kNoUnit = 0xFFFF;
constexpr uint16_t kNoVar = 0xFFFF;
constexpr int kScrollBarShift = 2;
constexpr uint32_t kDaySeconds = 86400;
constexpr uint32_t kMinuteSeconds = 60;
constexpr uint16_t kDay1970 = 25568;
constexpr uint16_t kNoCode = 0xFFFF;

struct OverviewDialog {
    const sDialog* data = nullptr;
    GUI_HWIN hWin = 0;
    WM_HTIMER hTimer = 0;
    const char* filterTexts[EVTOVERVIEW_NUM_FILTERS] = {};
    tDAP reportDap{};
    // Points at reportDap, which therefore must not change while the history callback is
    // registered.
    sDataSourceInfo shownReportSrc{};
    bool history = false;
    tREPORT_ENTRY* report = nullptr; // the filtered copy of the history
    // Entries that pass the current filter, not the size of the source.
    uint16_t numEntries = 0;
    // Index of the first entry on the page, counted in entries; eventOverviewPageIndex limits it
    // to the start of the last page.
    int16_t currentIndex = 0;
    // 0 shows all levels, 1 to 4 a single one; it also indexes filterTexts.
    uint16_t currentFilter = 0;
    tREPORT_ENTRY shownReports[EVTOVERVIEW_PAGE]{};
    // shownEventSrc[k] points at element k, and the unit kNoUnit marks a slot without a variable.
    tDAP shownEventDap[EVTOVERVIEW_PAGE]{};
    sDataSourceInfo shownEventSrc[EVTOVERVIEW_PAGE]{};
    bool shownRegistered[EVTOVERVIEW_PAGE] = {};
};

OverviewDialog dlg;

const GUI_WIDGET_CREATE_INFO kDialogCreate = {
    WINDOW_CreateIndirect, "eventOverviewDialog", DLG_BASE_EVENT_OVERVIEW, 0, 0, 0, 0, 0, 0, 0};

constexpr tDAP kNoDap = {kNoUnit, 0, 0, kNoVar};

GUI_HWIN item(int id) { return WM_GetDialogItem(dlg.hWin, id); }

// The display options of slot k from its layout row; null when the layout has fewer slots, and
// showEntry then leaves the display alone.
const sEventDisplayInfo* displayInfo(int k) {
    const sQorWidget* rows = dlg.data->dialogControls[0];
    for (int i = 0; i < dlg.data->numControls[0]; ++i) {
        if (rows[i].ID == ID_DISPLAY_0 + k) {
            return static_cast<const sEventDisplayInfo*>(rows[i].data);
        }
    }
    return nullptr;
}

// Display and details key are switched together; a control the layout lacks is skipped.
void showSlot(int k, bool shown) {
    for (const int id : {ID_DISPLAY_0 + k, ID_DETAILS_0 + k}) {
        const GUI_HWIN h = item(id);
        if (h != 0 && shown) {
            WM_ShowWindow(h);
        } else if (h != 0) {
            WM_HideWindow(h);
        }
    }
}

void showEntry(int k) {
    const bool shown = dlg.shownReports[k].ErrorTyp != kEmpty;
    showSlot(k, shown);
    const GUI_HWIN display = item(ID_DISPLAY_0 + k);
    const sEventDisplayInfo* info = displayInfo(k);
    if (display != 0 && info != nullptr) {
        _setEventDisplayEntry(display, &dlg.shownReports[k], info);
    }
}

// A slot's variable delivered its entry.
void eventCb(uint8_t, tDAP* dap, DataInfo*, GUI_HWIN, const void*, void* args,
             const sDataSourceInfo*) {
    // The slot number travels in the callback's argument pointer itself, as registered by
    // showPage; it points at nothing and must not be dereferenced.
    const int k = static_cast<int>(reinterpret_cast<intptr_t>(args));
    if (dap == nullptr || k < 0 || k >= EVTOVERVIEW_PAGE || dlg.hWin == 0) {
        return;
    }
    // Read into a local first, so a failed read leaves the slot's earlier entry on the screen.
    tREPORT_ENTRY entry{};
    if (getVMValueSized(dap->UnitId, dap->FunctionGroup, dap->FunctionNr, dap->VariableId, &entry,
                        sizeof(entry)) == 0) {
        dlg.shownReports[k] = entry;
        showEntry(k);
    }
}

void unregisterSlot(int k) {
    const GUI_HWIN display = item(ID_DISPLAY_0 + k);
    if (display != 0) {
        vmh_unregisterAllWidgetCallbacks(display);
    }
    // The flag allows calls for slots that were never registered, such as those of the history.
    if (dlg.shownRegistered[k]) {
        vmh_unregisterManagedDS(&dlg.shownEventSrc[k]);
        dlg.shownRegistered[k] = false;
    }
}

// Subtracting 1 keeps a full last page from being followed by an empty one: with pages of 4, 9
// entries give 8/4*4 = 8, while 8 entries give 7/4*4 = 4.
int16_t lastPageStart(int count) {
    return static_cast<int16_t>(count > 0 ? (count - 1) / EVTOVERVIEW_PAGE * EVTOVERVIEW_PAGE : 0);
}

// Empty entries never match, not even with filter 0, so numEntries counts real events.
bool matchesFilter(const tREPORT_ENTRY& e) {
    if (e.ErrorTyp == kEmpty) {
        return false;
    }
    return dlg.currentFilter == 0 || getErrorLevel(e.Source, e.ErrorTyp) == dlg.currentFilter;
}

// Reads the history; false when the read failed (everything stays).
bool readHistory(tREPORT_ENTRY* raw) {
    const tDAP& d = dlg.reportDap;
    // Reads the whole report at once, so raw must have room for kEntries entries.
    return getVMValueSized(d.UnitId, d.FunctionGroup, d.FunctionNr, d.VariableId, raw,
                           sizeof(tREPORT_ENTRY) * kEntries) == 0;
}

// Packs the matching entries to the front in their original order. With matches at 1, 4 and 5,
// report[0..2] hold them and numEntries is 3.
void filterHistory(const tREPORT_ENTRY* raw) {
    int n = 0;
    for (int i = 0; i < kEntries; ++i) {
        if (matchesFilter(raw[i])) {
            dlg.report[n++] = raw[i];
        }
    }
    for (int i = n; i < kEntries; ++i) {
        // Filling with 0xFF also sets ErrorTyp to kEmpty, which makes showEntry hide the slots
        // behind the last match.
        std::memset(&dlg.report[i], kEmpty, sizeof(tREPORT_ENTRY));
    }
    dlg.numEntries = static_cast<uint16_t>(n);
}

// Builds a report entry from a live alarm and the address of the variable that delivers its
// updates. An alarm with unit 0 or this panel's own id gets the real id as Source, but unit 0 in
// the address; other units keep their id in both.
tREPORT_ENTRY entryOfAlarm(const AlarmData& a, tDAP* dap) {
    tREPORT_ENTRY e{};
    const bool own = a.unitId == 0 || a.unitId == getMyUnitId();
    e.ErrorTyp = a.typ;
    e.ErrorCode = kNoCode;
    e.Source = a.unitId == 0 ? getMyUnitId() : a.unitId;
    e.FctGroup = a.fg;
    e.FctNumber = a.func;
    // Splits seconds into minutes of the day and a day number: 90000 s leave 3600 s, so Time is
    // 60, and one whole day makes Date 25569.
    e.Appearance.Time = static_cast<uint16_t>(a.time % kDaySeconds / kMinuteSeconds);
    e.Appearance.Date = static_cast<uint16_t>(a.time / kDaySeconds + kDay1970);
    e.Disappear = {0xFFFF, 0xFFFF};
    *dap = {static_cast<uint16_t>(own ? 0 : a.unitId), 0, 0,
            static_cast<uint16_t>(ALARM_SLOT_FIRST_VAR + a.varOffset)};
    return e;
}

// Fills the page from the live alarm list: counted anew at every show, so
// alarms the idle hook removed are never touched.
void loadAlarmPage() {
    const uint8_t level =
        dlg.currentFilter <= kLevels ? static_cast<uint8_t>(dlg.currentFilter) : 0;
    // Index -1 asks for the number of alarms at the level. A filter above kLevels counts as no
    // alarms, where passing it on as level 0 would show them all.
    const int count = dlg.currentFilter <= kLevels ? alarmStat_getAlarm(level, -1, nullptr) : 0;
    dlg.numEntries = static_cast<uint16_t>(count);
    // The list may have become shorter since the page was chosen; without this the page could
    // start behind its end.
    dlg.currentIndex = std::min(dlg.currentIndex, lastPageStart(count));
    for (int k = 0; k < EVTOVERVIEW_PAGE; ++k) {
        AlarmData alarm{};
        const int index = dlg.currentIndex + k;
        // The slot is made empty first, so it stays hidden and without a variable if no alarm is
        // found for it.
        std::memset(&dlg.shownReports[k], kEmpty, sizeof(tREPORT_ENTRY));
        dlg.shownEventDap[k] = kNoDap;
        // The result must exceed index, which is checked again at each read: if the list has
        // shrunk to 5 alarms, index 5 leaves its slot empty.
        if (index < count && alarmStat_getAlarm(level, index, &alarm) > index) {
            dlg.shownReports[k] = entryOfAlarm(alarm, &dlg.shownEventDap[k]);
        }
    }
}

void loadHistoryPage() {
    for (int k = 0; k < EVTOVERVIEW_PAGE; ++k) {
        const int index = dlg.currentIndex + k;
        // The last page can reach past the array when kEntries is not a multiple of the page size.
        if (index < kEntries) {
            dlg.shownReports[k] = dlg.report[index];
        } else {
            std::memset(&dlg.shownReports[k], kEmpty, sizeof(tREPORT_ENTRY));
        }
        // History slots have no variable of their own, so showPage registers nothing for them;
        // their changes arrive through reportCb.
        dlg.shownEventDap[k] = kNoDap;
    }
}

void updateScrollBar() {
    const GUI_HWIN bar = WM_GetScrollbarV(dlg.hWin);
    if (bar == 0) {
        return;
    }
    // The bar works in pages, not entries: with pages of 4, 9 entries give 12/4 = 3 pages, and
    // index 4 sets the thumb to 1.
    const int pages = (dlg.numEntries + EVTOVERVIEW_PAGE - 1) / EVTOVERVIEW_PAGE;
    if (pages <= 1) {
        WM_HideWindow(bar);
        return;
    }
    const WM_SCROLL_STATE state = {pages, dlg.currentIndex / EVTOVERVIEW_PAGE, 1};
    SCROLLBAR_SetState(bar, &state);
    WM_ShowWindow(bar);
}

void showPage() {
    if (!dlg.history) {
        loadAlarmPage();
    } else {
        loadHistoryPage();
    }
    for (int k = 0; k < EVTOVERVIEW_PAGE; ++k) {
        unregisterSlot(k);
        showEntry(k);
        // The registration stores addresses inside dlg, not of locals, because they are used long
        // after this function has returned.
        if (dlg.shownEventDap[k].UnitId != kNoUnit) {
            dlg.shownEventSrc[k] = {0, 1, 0xFFFF, &dlg.shownEventDap[k]};
            (void)vmh_registerManagedCallback(&dlg.shownEventSrc[k], eventCb, nullptr,
                                              item(ID_DISPLAY_0 + k),
                                              reinterpret_cast<void*>(static_cast<intptr_t>(k)));
            dlg.shownRegistered[k] = true;
        }
    }
    updateScrollBar();
}

void updatePageKeys() {
    setScrollerVisibilityEx(ID_NEXT, ID_PREVIOUS, EVTOVERVIEW_PAGE, dlg.numEntries,
                            dlg.currentIndex, 0);
}

// A direction of 0 redraws the current page after limiting it to the new count. resetPos goes to
// the first page, as a new filter needs; reReadData matters for the history, since the alarm list
// is counted anew on every call.
void handleData(int direction, bool resetPos, bool reReadData) {
    if (resetPos) {
        dlg.currentIndex = 0;
    }
    if (dlg.history && reReadData) {
        // This array lies on the stack, and chooseFilter holds another one while it calls this
        // function, so a larger kEntries costs stack twice.
        tREPORT_ENTRY raw[kEntries];
        if (readHistory(raw)) {
            filterHistory(raw);
        }
    }
    if (!dlg.history) {
        // The alarm count comes from the live list before the page moves.
        const uint8_t level =
            dlg.currentFilter <= kLevels ? static_cast<uint8_t>(dlg.currentFilter) : 0;
        dlg.numEntries = static_cast<uint16_t>(
            dlg.currentFilter <= kLevels ? alarmStat_getAlarm(level, -1, nullptr) : 0);
    }
    // Must follow the recount, as the limit for the page start depends on the new numEntries.
    dlg.currentIndex = eventOverviewPageIndex(dlg.currentIndex, dlg.numEntries, direction);
    showPage();
}

void reportCb(uint8_t, tDAP*, DataInfo*, GUI_HWIN, const void*, void*, const sDataSourceInfo*) {
    if (dlg.hWin == 0) {
        return;
    }
    // Each change starts the wait again, so a burst of changes leads to one reload,
    // EVTOVERVIEW_RELOAD_MS after the last of them. The timer is kept after it fires and is
    // restarted by the next change.
    if (dlg.hTimer != 0) {
        WM_RestartTimer(dlg.hTimer, EVTOVERVIEW_RELOAD_MS);
    } else {
        dlg.hTimer = WM_CreateTimer(dlg.hWin, 0, EVTOVERVIEW_RELOAD_MS, 0);
    }
}

// Whether level (1..4) has an entry in the source.
bool levelOffered(int level, const tREPORT_ENTRY* raw) {
    // The alarm branch does not touch raw, which chooseFilter leaves unfilled in that mode.
    if (!dlg.history) {
        return alarmStat_getAlarm(static_cast<uint8_t>(level), -1, nullptr) > 0;
    }
    for (int i = 0; i < kEntries; ++i) {
        if (raw[i].ErrorTyp != kEmpty && getErrorLevel(raw[i].Source, raw[i].ErrorTyp) == level) {
            return true;
        }
    }
    return false;
}

// Offers the levels that have entries now, with the unfiltered choice first. filters maps a menu
// position back to its level: if levels 2 and 4 have entries, filters starts 0, 2, 4, and choosing
// position 2 sets filter 4.
void chooseFilter() {
    tREPORT_ENTRY raw[kEntries];
    if (dlg.history && !readHistory(raw)) {
        return;
    }
    int filters[EVTOVERVIEW_NUM_FILTERS] = {0};
    const char* names[EVTOVERVIEW_NUM_FILTERS] = {dlg.filterTexts[0]};
    int count = 1;
    int current = 0;
    for (int level = 1; level <= kLevels; ++level) {
        if (levelOffered(level, raw)) {
            // Evaluated before count moves on, so it is the menu position of the active level; if
            // that level has no entries any more, the first choice is preselected.
            current = level == dlg.currentFilter ? count : current;
            filters[count] = level;
            names[count++] = dlg.filterTexts[level];
        }
    }
    // Texts are null without a configuration; the selection dialog is given empty strings in their
    // place.
    for (const char*& name : names) {
        name = name != nullptr ? name : "";
    }
    // A cancelled or failed selection returns before currentFilter is touched, so the list stays
    // as it was.
    int chosen = -1;
    if (openTextSelectionDialog(count, names, &chosen, current, "") != 0 || chosen < 0 ||
        chosen >= count) {
        return;
    }
    dlg.currentFilter = static_cast<uint16_t>(filters[chosen]);
    setTextEncoded(item(ID_FILTER), dlg.filterTexts[dlg.currentFilter]);
    handleData(0, true, true);
}

// Runs from finish and from WM_DELETE. In finish it must come before the controls are deleted,
// because unregisterSlot looks up the display windows.
void clearData() {
    for (int k = 0; k < EVTOVERVIEW_PAGE; ++k) {
        unregisterSlot(k);
    }
    if (dlg.history) {
        vmh_unregisterManagedDS(&dlg.shownReportSrc);
    }
    free(dlg.report);
    // Null makes a later free of the same pointer harmless; in alarm mode it is null from the
    // start.
    dlg.report = nullptr;
}

void finish() {
    piezoClick();
    clearData();
    // The timer belongs to the dialog window, so it is removed before that window ends.
    deleteDialogTimer(&dlg.hTimer);
    deleteScreenWidgets(dlg.data->dialogControls[0], dlg.data->numControls[0], dlg.hWin);
    GUI_EndDialog(dlg.hWin, 0);
}

void openEvent(int k) {
    piezoClick();
    // The entry is passed by value, so updates of the slot while the event dialog is open do not
    // change what it shows.
    if (CreateEventDialog(dlg.shownReports[k]) == 1) {
        // An acknowledged alarm may have left the list, so the page is loaded again. The history
        // is not read here; if the acknowledge changes it, reportCb starts the reload.
        handleData(0, false, false);
    }
    WM_InvalidateWindow(dlg.hWin); // the nested dialog cleared the screen
}

void onRelease(int id) {
    if (id == ID_BACK) {
        finish();
    } else if (id == ID_FILTER) {
        piezoClick();
        chooseFilter();
        WM_InvalidateWindow(dlg.hWin); // the nested dialog cleared the screen
    } else if (id == ID_PREVIOUS || id == ID_NEXT) {
        piezoClick();
        handleData(id == ID_NEXT ? 1 : -1, false, false);
    } else if (id >= ID_DISPLAY_0 && id < ID_DISPLAY_0 + EVTOVERVIEW_PAGE) {
        openEvent(id - ID_DISPLAY_0);
        return;
    } else if (id >= ID_DETAILS_0 && id < ID_DETAILS_0 + EVTOVERVIEW_PAGE) {
        openEvent(id - ID_DETAILS_0);
        return;
    } else {
        return;
    }
    updatePageKeys();
}

void scrolledTo(int page) {
    // updateScrollBar sets the thumb to the current page, so a notification it caused would end
    // here instead of loading the page again.
    if (page == dlg.currentIndex / EVTOVERVIEW_PAGE) {
        return;
    }
    // Turns the page back into an entry index: page 2 with pages of 4 is index 8. handleData then
    // limits it if the list has become shorter.
    dlg.currentIndex = static_cast<int16_t>(page * EVTOVERVIEW_PAGE);
    handleData(0, false, false);
    updatePageKeys();
}

void overviewCallback(WM_MESSAGE* pMsg) {
    switch (pMsg->MsgId) {
    case WM_INIT_DIALOG:
        WM_Paint(pMsg->hWin);
        createWidgetsInWindow(dlg.data->dialogControls[0], dlg.data->numControls[0], pMsg->hWin,
                              DLG_BASE_EVENT_OVERVIEW);
        return;
    case WM_NOTIFY_PARENT: {
        const int id = WM_GetId(pMsg->hWinSrc);
        if (id == GUI_ID_VSCROLL && pMsg->Data.v == WM_NOTIFICATION_VALUE_CHANGED) {
            scrolledTo(SCROLLBAR_GetValue(pMsg->hWinSrc));
        } else if (pMsg->Data.v == WM_NOTIFICATION_RELEASED) {
            onRelease(id);
        }
        return;
    }
    case WM_TIMER:
        // The handle is compared so that other timers of the window do not cause a reload.
        if (dlg.hTimer != 0 && pMsg->Data.v == dlg.hTimer) {
            handleData(0, false, true);
            updatePageKeys();
        }
        return;
    case WM_DELETE:
        // Releases the callbacks, the history copy and the timer when the window is deleted
        // without the back key.
        clearData();
        deleteDialogTimer(&dlg.hTimer);
        exitDialogOnDelete(pMsg->hWin, 0);
        break;
    default:
        break;
    }
    WM_DefaultProc(pMsg);
}

void addScrollBar() {
    const GUI_HWIN first = item(ID_DISPLAY_0);
    const GUI_HWIN last = item(ID_DISPLAY_0 + EVTOVERVIEW_PAGE - 1);
    WM_SetScrollbarV(dlg.hWin, 1);
    const GUI_HWIN bar = WM_GetScrollbarV(dlg.hWin);
    if (bar == 0) {
        return;
    }
    // Stays hidden until updateScrollBar finds more than one page.
    WM_HideWindow(bar);
    if (first != 0 && last != 0) {
        const int top = WM_GetWindowOrgY(first);
        // The bar spans the slots from the top of the first to the bottom of the last: tops at 40
        // and 200 with a last height of 30 give 200 + 30 - 40 = 190.
        WM_SetYSize(bar, WM_GetWindowOrgY(last) + WM_GetWindowSizeY(last) - top);
        WM_MoveTo(bar, WM_GetWindowOrgX(bar) + kScrollBarShift, top);
    }
}

void loadFilterTexts() {
    const auto* config = dlg.data->numData > 0
                             ? static_cast<const sEventOverviewDlgConfig*>(dlg.data->data)
                             : nullptr;
    for (int i = 0; i < EVTOVERVIEW_NUM_FILTERS; ++i) {
        // Looked up once per opening, so a change of language shows when the dialog is opened
        // again.
        dlg.filterTexts[i] =
            config != nullptr ? getLDString(getActLang(), config->filterStrIds[i]) : nullptr;
    }
}

} // namespace

// Computes the page start after a step. With pages of 4 and 10 entries, forward from 4 gives 8,
// and forward from 8 stays there because 8 is not below 10 - 4. Back from 8 gives 4, and less than
// a page from the start gives 0.
int16_t eventOverviewPageIndex(int16_t index, int count, int direction) {
    if (count <= 0) {
        return 0;
    }
    int i = index;
    if (direction < 0) {
        i = i >= EVTOVERVIEW_PAGE ? i - EVTOVERVIEW_PAGE : 0;
    } else if (direction > 0 && i < count - EVTOVERVIEW_PAGE) {
        i += EVTOVERVIEW_PAGE;
    }
    // Applies to direction 0 too: index 8 with the count down to 5 becomes 4, the start of the
    // last page.
    return static_cast<int16_t>(std::min<int>(i, lastPageStart(count)));
}

int CreateEventOverviewDialog(const tDAP* dap) {
    dlg.data = getDialogData(DLG_BASE_EVENT_OVERVIEW);
    if (dlg.data == nullptr || dlg.data->numDialogs < 1) {
        return -1;
    }
    dlg.history = dap != nullptr;
    dlg.currentFilter = 0;
    dlg.currentIndex = 0;
    dlg.numEntries = 0;
    dlg.hTimer = 0;
    if (dlg.history) {
        // readHistory fetches kEntries report entries, so a variable of another type is refused
        // before anything is allocated.
        if (getVMVariableType(dap->UnitId, dap->FunctionGroup, dap->FunctionNr, dap->VariableId) !=
            VMT_REPORT) {
            return -1;
        }
        // A copy, so the caller's dap need not outlive this call.
        dlg.reportDap = *dap;
        dlg.shownReportSrc = {0, 1, 0xFFFF, &dlg.reportDap};
        dlg.report = static_cast<tREPORT_ENTRY*>(vmh_allocForType(VMT_REPORT));
        if (dlg.report == nullptr) {
            return -1;
        }
    }
    dlg.hWin = createSystemDialog(dlg.data, kDialogCreate, overviewCallback);
    if (dlg.hWin == 0) {
        // No window means no WM_DELETE, so clearData will not run and the copy is released here.
        free(dlg.report);
        dlg.report = nullptr;
        return -1;
    }
    loadFilterTexts();
    setTextEncoded(item(ID_FILTER), dlg.filterTexts[0]);
    addScrollBar();
    // Registered after the window exists, because reportCb needs it for the timer and ignores
    // calls while hWin is 0.
    if (dlg.history) {
        (void)vmh_registerManagedCallback(&dlg.shownReportSrc, reportCb, nullptr, dlg.hWin,
                                          nullptr);
    }
    handleData(0, true, true);
    updatePageKeys();
    const int answer = execDialog(dlg.hWin);
    GUI_Clear();
    // From here on, a late eventCb or reportCb returns without touching the closed window.
    dlg.hWin = 0;
    dlg.hTimer = 0;
    return answer;
}

#ifdef QOR_TEST_BUILD
sEventOverviewView eventOverview_testView(void) {
    return {dlg.numEntries, dlg.currentIndex, dlg.currentFilter, dlg.hTimer != 0};
}
void eventOverview_testReset(void) {
    // Freed before the assignment below, which would otherwise lose the pointer.
    free(dlg.report);
    dlg = OverviewDialog{};
}
#endif
