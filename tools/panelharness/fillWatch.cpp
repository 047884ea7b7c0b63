// When a tapped screen was filled, from the probe and the picture.

#include "fillWatch.h"

#include <algorithm>

namespace {

constexpr int kQuietPassesToSettle = 2;
constexpr int64_t kSameScreenStillMs = 100; // as a walk's settle
constexpr int64_t kFirstDecisionMs = 250;

// Both the UI and the picture must be at rest: the latest pass was quiet, enough quiet passes
// followed the last change, and the picture stood still for stillMs.
bool settled(const sFillWatch& w, int64_t now, int64_t stillMs) {
    return w.lastQuiet && w.quietPasses >= kQuietPassesToSettle && now - w.lastChangeMs >= stillMs;
}

} // namespace

sFillWatch fillWatch_start(int32_t screenBefore, int64_t quietMs) {
    return sFillWatch{screenBefore, quietMs, kSameScreenStillMs, kFirstDecisionMs};
}

eFillState fillWatch_look(sFillWatch* w, const sFillLook& look) {
    // A change restarts the count first, so a quiet pass reported in the same look counts as the
    // first one after it.
    if (look.pictureChanged) {
        w->lastChangeMs = look.ms;
        w->quietPasses = 0;
    }
    // A standing loop delivers no further passes to count, so only the picture's still span
    // remains to be met.
    if (look.loopStands) {
        w->lastQuiet = true;
        w->quietPasses = kQuietPassesToSettle;
    } else if (look.newPass) {
        w->lastQuiet = look.quietPass;
        w->quietPasses += look.quietPass ? 1 : 0;
    }
    if (look.screen != w->screenBefore && look.screen != UIPROBE_NO_ID) {
        if (look.screen != w->screen) {
            w->shownMs = look.ms;
        }
        w->screen = look.screen;
    }
    if (w->screen == UIPROBE_NO_ID) {
        const bool decided = look.ms >= w->firstDecisionMs && settled(*w, look.ms, w->sameScreenMs);
        return decided ? FILL_SAME_SCREEN : FILL_WATCHING;
    }
    return settled(*w, look.ms, w->quietMs) ? FILL_FILLED : FILL_WATCHING;
}

int64_t fillWatch_filledMs(const sFillWatch& w) { return std::max(w.lastChangeMs, w.shownMs); }
