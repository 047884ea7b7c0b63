#pragma once
// The texts the windows on the desktop draw, read by the UI task for the
// end-to-end harnesses. While a system dialog's loop runs it keeps the kit,
// so a harness that read the controls itself would wait for the kit or race
// the UI task: the harness asks, and the UI task reads the texts at its next
// pass (a loop pass or a system dialog's idle pass) and hands them over,
// with what the open dialog's texts do not fit (uiProbeTextFit.h).

#include "WM.h"

#include <cstdint>
#include <string>
#include <vector>

// The texts window and its descendants draw: buttons (with their lower
// text), text controls and every item of a list box. The caller holds the
// kit (the UI task, or anyone under the kit's lock).
void uiProbe_collectTexts(WM_HWIN window, std::vector<std::string>* texts);

// Asks the UI task for the desktop's texts; returns the request's number.
uint32_t uiProbe_askTexts(void);
// The texts of request (or of a later one), once the UI task has read them,
// and when misfits is given, the findings of the open system dialog's texts
// that do not fit their boxes (none without a dialog); false before.
bool uiProbe_takeTexts(uint32_t request, std::vector<std::string>* texts,
                       std::vector<std::string>* misfits = nullptr);
// The UI task, at each pass: reads the desktop's texts and measures the open
// dialog's when they were asked for.
void uiProbe_serveTexts(void);

#ifdef QOR_TEST_BUILD
void uiProbe_testResetTexts(void);
#endif
