// How fast a dialog appears: a dialog of N stock widgets is created over a
// painted screen and the modal loop runs until nothing is left to paint. The
// counter loop_turns is the number of modal-loop passes that took; each pass
// starts with the loop's 10 ms wait, on the test port's fake clock here.

#include "CHECKBOX.h"
#include "DIALOG.h"
#include "GUITestPort.h"
#include "GUI_FontLato.h"
#include "SCROLLBAR.h"
#include "TEXT.h"
#include "WINDOW.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kXSize = 480;
constexpr int kYSize = 272;
constexpr int kDialogId = 0x1000;
constexpr int kColumns = 4;
constexpr int kCellX = 90;
constexpr int kCellY = 40;

// The window of the dialog, then N widgets in rows of kColumns: texts,
// check boxes and scroll bars in turn.
std::vector<GUI_WIDGET_CREATE_INFO> dialogRows(int numWidgets) {
    std::vector<GUI_WIDGET_CREATE_INFO> rows{
        {WINDOW_CreateIndirect, "dialog", kDialogId, 40, 10, 400, 250, 0, 0, 0}};
    GUI_WIDGET_CREATE_FUNC* const kinds[] = {TEXT_CreateIndirect, CHECKBOX_CreateIndirect,
                                             SCROLLBAR_CreateIndirect};
    for (int i = 0; i < numWidgets; i++) {
        rows.push_back({kinds[i % 3], "Supply air 21.5 °C", static_cast<I16>(kDialogId + 1 + i),
                        static_cast<I16>(10 + (i % kColumns) * (kCellX + 5)),
                        static_cast<I16>(10 + (i / kColumns) * (kCellY + 5)), kCellX, kCellY, 0, 0,
                        0});
    }
    return rows;
}

// The dialog window's user callback (the window class paints the background).
void dialogCallback(WM_MESSAGE* pMsg) {
    if (pMsg->MsgId == WM_INIT_DIALOG) {
        WINDOW_SetBkColor(pMsg->hWin, 0x404040);
        return;
    }
    WM_DefaultProc(pMsg);
}

bool subtreeNeedsPaint(WM_HWIN hWin) {
    const WM_Obj* w = WM__GetObj(hWin);
    if (w == nullptr || !(w->Status & WM_SF_ISVIS)) {
        return false;
    }
    if (w->Status & WM_SF_INVALID) {
        return true;
    }
    for (WM_HWIN h = WM_GetFirstChild(hWin); h != 0; h = WM_GetNextSibling(h)) {
        if (subtreeNeedsPaint(h)) {
            return true;
        }
    }
    return false;
}

struct Run {
    WM_HWIN hDialog;
    int hookCalls;
    int turnsToPainted;
};
Run s_run;

// The modal loop's idle hook: runs at the start of each pass, so the passes
// before the first one that finds nothing to paint are the ones it took.
void endWhenPainted(void) {
    s_run.hookCalls++;
    if (!subtreeNeedsPaint(WM_GetDesktopWindow())) {
        s_run.turnsToPainted = s_run.hookCalls - 1;
        GUI_EndDialog(s_run.hDialog, 0);
    }
}

void BM_DialogOpenToPainted(benchmark::State& state) {
    GUITestPort_Start(GUITestDisplay{GUIDRV_Lin_16_API, LCD_API_ColorConv_M565, kXSize, kYSize});
    TEXT_SetDefaultFont(&GUI_FontLato_REGULAR_14px);
    WM_HWIN hScreen = WINDOW_CreateEx(0, 0, kXSize, kYSize, 0, WM_CF_SHOW, 0, 1, nullptr);
    WINDOW_SetBkColor(hScreen, 0x202020);
    GUI_Exec();
    std::vector<GUI_WIDGET_CREATE_INFO> rows = dialogRows(static_cast<int>(state.range(0)));
    double turns = 0;
    for (auto _ : state) {
        s_run = Run{};
        s_run.hDialog = GUI_CreateDialogBox(rows.data(), static_cast<int>(rows.size()),
                                            dialogCallback, hScreen, 0, 0);
        GUI_ExecCreatedDialogEx(s_run.hDialog, endWhenPainted);
        turns += s_run.turnsToPainted;
        state.PauseTiming();
        GUI_Exec(); // the screen under the closed dialog
        state.ResumeTiming();
    }
    state.counters["loop_turns"] = benchmark::Counter(turns, benchmark::Counter::kAvgIterations);
    TEXT_SetDefaultFont(nullptr);
    GUI_Exit();
}

} // namespace

BENCHMARK(BM_DialogOpenToPainted)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
