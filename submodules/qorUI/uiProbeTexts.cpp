/*
 * Passes window texts from the UI task to a harness through two counters and a locked pair of
 * lists. uiProbe_askTexts raises asked; uiProbe_serveTexts sees that served differs, reads the
 * desktop, swaps in the new lists and then publishes the number; uiProbe_takeTexts copies the
 * lists once served has reached its request. Requests made between two passes are answered by one
 * read.
 */
#include "uiProbeTexts.h"

#include "uiProbe.h"
#include "uiProbeTextFit.h"

#include "BUTTON.h"
#include "LISTBOX.h"
#include "TEXT.h"
#include "widgetProp.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace {

// Room for one control's text.
constexpr int kTextSize = 256;

std::atomic<uint32_t> asked{0};
std::atomic<uint32_t> served{0};
std::mutex handOver; // guards readTexts and readMisfits
std::vector<std::string> readTexts;
std::vector<std::string> readMisfits;

// The open system dialog's window (its id is its base) below window; 0 when
// none is open.
WM_HWIN dialogWindow(WM_HWIN window, int base) {
    for (WM_HWIN child = WM_GetFirstChild(window); child != 0; child = WM_GetNextSibling(child)) {
        if (WM_GetId(child) == base) {
            return child;
        }
        const WM_HWIN found = dialogWindow(child, base);
        if (found != 0) {
            return found;
        }
    }
    return 0;
}

} // namespace

void uiProbe_collectTexts(WM_HWIN window, std::vector<std::string>* texts) {
    char text[kTextSize] = "";
    switch (getWidgetKind(window)) {
    case WIDGET_KIND_BUTTON:
        BUTTON_GetText(window, text, sizeof(text));
        texts->emplace_back(text);
        // Cleared so that the upper text is not reported twice should the next read write nothing.
        // Empty texts are added too: a button gives two entries in any case.
        text[0] = '\0';
        (void)BUTTON_GetLowerText(window, text, sizeof(text));
        texts->emplace_back(text);
        break;
    case WIDGET_KIND_TEXT:
        (void)TEXT_GetText(window, text, sizeof(text));
        texts->emplace_back(text);
        break;
    case WIDGET_KIND_LISTBOX:
        for (unsigned i = 0; i < LISTBOX_GetNumItems(window); ++i) {
            text[0] = '\0';
            (void)LISTBOX_GetItemText(window, i, text, sizeof(text));
            texts->emplace_back(text);
        }
        break;
    default:
        break;
    }
    for (WM_HWIN child = WM_GetFirstChild(window); child != 0; child = WM_GetNextSibling(child)) {
        uiProbe_collectTexts(child, texts);
    }
}

uint32_t uiProbe_askTexts(void) { return asked.fetch_add(1, std::memory_order_acq_rel) + 1; }

bool uiProbe_takeTexts(uint32_t request, std::vector<std::string>* texts,
                       std::vector<std::string>* misfits) {
    // The unsigned difference tells before from after across a wrap: served 4 and request 5 give
    // UINT32_MAX, so not yet; served 5 gives 0 and served 7 gives 2, so ready.
    if (served.load(std::memory_order_acquire) - request > UINT32_MAX / 2) {
        return false; // not served yet (the counters wrap)
    }
    std::lock_guard<std::mutex> lock(handOver);
    *texts = readTexts;
    if (misfits != nullptr) {
        *misfits = readMisfits;
    }
    return true;
}

void uiProbe_serveTexts(void) {
    // Read once, before the windows: a request that arrives during the read stays above wanted and
    // gets a fresh read at the next pass.
    const uint32_t wanted = asked.load(std::memory_order_acquire);
    if (wanted == served.load(std::memory_order_relaxed)) {
        return;
    }
    std::vector<std::string> texts;
    uiProbe_collectTexts(WM_GetDesktopWindow(), &texts);
    std::vector<std::string> misfits;
    if (uiProbe.system.load(std::memory_order_relaxed) == UIPROBE_DIALOG) {
        const WM_HWIN dialog =
            dialogWindow(WM_GetDesktopWindow(), uiProbe.dialogBase.load(std::memory_order_relaxed));
        if (dialog != 0) {
            uiProbe_measureTextFit(dialog, &misfits);
        }
    }
    {
        // The slow reading is done by now, so a taker waits only for two moves.
        std::lock_guard<std::mutex> lock(handOver);
        readTexts = std::move(texts);
        readMisfits = std::move(misfits);
    }
    // Must follow the hand-over: the release pairs with the acquire in uiProbe_takeTexts, so
    // whoever sees this number finds lists at least that new.
    served.store(wanted, std::memory_order_release);
}

#ifdef QOR_TEST_BUILD
void uiProbe_testResetTexts(void) {
    asked.store(0);
    served.store(0);
    std::lock_guard<std::mutex> lock(handOver);
    readTexts.clear();
    readMisfits.clear();
}
#endif
