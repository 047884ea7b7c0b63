// The engine of the click actions: runs a control's list of actions step by
// step through a table of actions by code (prepare, exec, end, the failure
// path, init), with nested and continuation lists. The table is the
// screens' (UIaction.cpp), registered at start, so that the controls, the
// builder and the VM events below the screens run actions without calling
// up to them.
#include "UIaction.h"

#include "uiutils.h"

#include <cstdlib>

namespace {

// The table registered at start, and the one in use (a test's own, or the
// registered one). Until a table is registered no action has cells.
ClickActionTable registeredTable = nullptr;
ClickActionTable activeTable = nullptr;

// What one run of a list shares between its steps.
struct ListRun {
    ClickActionTable table;
    int numCAs;
    const sClickInfo* actions;
    int call;
    const sQorWidget* widget;
    GUI_HWIN handle;
    WM_MESSAGE* pMsg;
    void** slots;
};

// Codes outside the table (CA_INVALID among them) have no cells.
clickActionFp cellOf(ClickActionTable table, uintptr_t code, int step) {
    if (table == nullptr || code >= static_cast<uintptr_t>(CA_NUM_ACTIONS)) {
        return nullptr;
    }
    return table[code][step];
}

const sClickInfo* nestedList(const sClickInfo& entry) {
    return reinterpret_cast<const sClickInfo*>(entry.action);
}

int nestedLength(const sClickInfo& entry) {
    return static_cast<int>(reinterpret_cast<uintptr_t>(entry.args));
}

bool isRelease(const WM_MESSAGE* pMsg) {
    return pMsg != nullptr && pMsg->Data.v == WM_NOTIFICATION_RELEASED;
}

// The cell an entry of EventID 0 runs in this step, or null; a notification
// changes the step's call code first.
clickActionFp releaseEntryCell(const ListRun& run, const sClickInfo& entry, int step, int* call) {
    clickActionFp cell = cellOf(run.table, entry.action, step);
    if (cell == nullptr || run.pMsg == nullptr) {
        return cell;
    }
    switch (run.pMsg->Data.v) {
    case WM_NOTIFICATION_RELEASED:
        *call = CA_CALL_RELEASED;
        return cell;
    case WM_NOTIFICATION_MOVED_OUT:
        *call = CA_CALL_MOVED_OUT;
        return nullptr;
    case WM_NOTIFICATION_CLICKED:
        *call = CA_CALL_RELEASED;
        return nullptr;
    default:
        return nullptr;
    }
}

int execStep(const ListRun& run, int step) {
    int call = run.call;
    int result = 0;
    for (int i = 0; i < run.numCAs; i++) {
        const sClickInfo& entry = run.actions[i];
        int stepResult = 0;
        if (entry.EventID == CA_EVENT_NESTED) {
            if (step != CA_STEP_EXEC) {
                continue;
            }
            stepResult = execCAsWithTable(run.table, nestedLength(entry), nestedList(entry), call,
                                          run.widget, run.handle, run.pMsg, 0);
        } else if (entry.EventID < 0) {
            continue; // continuations run after the list
        } else {
            clickActionFp cell = nullptr;
            if (entry.EventID == 0) {
                cell = releaseEntryCell(run, entry, step, &call);
            } else if (run.pMsg != nullptr && run.pMsg->Data.v == entry.EventID) {
                cell = cellOf(run.table, entry.action, step);
            }
            if (cell == nullptr) {
                continue;
            }
            stepResult = cell(entry.args, call, run.widget, run.pMsg, &run.slots[i], run.handle);
        }
        if (stepResult == -1) {
            return -1;
        }
        result |= stepResult;
    }
    return result;
}

// The list of the first entry with that EventID, run without click sounds.
void runFirstContinuation(const ListRun& run, int32_t eventId) {
    for (int i = 0; i < run.numCAs; i++) {
        const sClickInfo& entry = run.actions[i];
        if (entry.EventID == eventId) {
            (void)execCAsWithTable(run.table, nestedLength(entry), nestedList(entry), run.call,
                                   run.widget, run.handle, run.pMsg, 0);
            return;
        }
    }
}

void failurePath(const ListRun& run, int enableClick) {
    (void)execStep(run, CA_STEP_END_ON_FAILURE);
    std::free(static_cast<void*>(run.slots));
    if (enableClick && isRelease(run.pMsg)) {
        piezoScream();
    }
    runFirstContinuation(run, CA_EVENT_ON_FAILURE);
}

void initPass(ClickActionTable table, const sQorWidget* widget, GUI_HWIN handle,
              const sClickInfo* caArray, int numActions, int code) {
    for (int i = 0; i < numActions; i++) {
        const sClickInfo& entry = caArray[i];
        if (entry.EventID == CA_EVENT_NESTED || entry.EventID == CA_EVENT_ON_SUCCESS ||
            entry.EventID == CA_EVENT_ON_FAILURE) {
            initPass(table, widget, handle, nestedList(entry), nestedLength(entry), code);
        } else if (entry.EventID == 0) {
            clickActionFp cell = cellOf(table, entry.action, CA_STEP_INIT);
            if (cell != nullptr) {
                (void)cell(entry.args, code, widget, nullptr, nullptr, handle);
            }
        }
    }
}

} // namespace

int execCAsWithTable(ClickActionTable table, int numCAs, const sClickInfo* actions, int call,
                     const sQorWidget* widget, GUI_HWIN handle, WM_MESSAGE* pMsg, int enableClick) {
    const bool clicks = enableClick && isRelease(pMsg);
    if (numCAs <= 0 || actions == nullptr) {
        // Nothing to run and no slots to allocate, so an empty list cannot fail.
        if (clicks) {
            piezoClick();
        }
        return 0;
    }
    void** slots = static_cast<void**>(std::calloc(static_cast<size_t>(numCAs), sizeof(void*)));
    if (slots == nullptr) {
        return -1;
    }
    const ListRun run{table, numCAs, actions, call, widget, handle, pMsg, slots};
    if (execStep(run, CA_STEP_PREPARE) == -1) {
        failurePath(run, enableClick);
        return -1;
    }
    if (clicks) {
        piezoClick();
    }
    const int result = execStep(run, CA_STEP_EXEC);
    if (result == -1) {
        failurePath(run, 0);
        return -1;
    }
    (void)execStep(run, CA_STEP_END);
    std::free(static_cast<void*>(slots));
    runFirstContinuation(run, CA_EVENT_ON_SUCCESS);
    return result;
}

void uiaction_setTable(ClickActionTable table) {
    registeredTable = table;
    activeTable = table;
}

#ifdef QOR_TEST_BUILD
void uiaction_setTableForTest(ClickActionTable table) {
    activeTable = table != nullptr ? table : registeredTable;
}
#endif

int execCAs(int numCAs, const sClickInfo* actions, int call, const sQorWidget* widget,
            GUI_HWIN handle, WM_MESSAGE* pMsg, int enableClick) {
    return execCAsWithTable(activeTable, numCAs, actions, call, widget, handle, pMsg, enableClick);
}

int processAllCARecursive(const sQorWidget* widget, WM_MESSAGE* pMsg, const sClickInfo* caArray,
                          int numActions, int repeatCount) {
    const GUI_HWIN source = pMsg != nullptr ? pMsg->hWinSrc : 0;
    return execCAs(numActions, caArray, repeatCount, widget, source, pMsg, 1);
}

int processAllCARecursiveCodeWithTable(ClickActionTable table, const sQorWidget* widget,
                                       GUI_HWIN handle, const sClickInfo* caArray, int numActions,
                                       int code) {
    if (code == CA_CALL_CREATE || code == CA_CALL_DELETE) {
        initPass(table, widget, handle, caArray, numActions, code);
        return 0;
    }
    const int result = execCAsWithTable(table, numActions, caArray, code, widget, 0, nullptr, 0);
    return result < 0 ? result : 0;
}

int processAllCARecursiveCode(const sQorWidget* widget, GUI_HWIN handle, const sClickInfo* caArray,
                              int numActions, int code) {
    return processAllCARecursiveCodeWithTable(activeTable, widget, handle, caArray, numActions,
                                              code);
}
