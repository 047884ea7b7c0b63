// The benchmark walk's fill rule: a tap on the same screen is decided after
// a short settle, a new screen counts as filled at its last picture change
// once the picture stayed still for the quiet span, also when a control
// fills long after the screen appeared.

#include "fillWatch.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int32_t kBefore = 34;
constexpr int32_t kOther = 47;
constexpr int64_t kQuietMs = 3000;

// A pass every 10 ms; the picture changes at the given times; the screen
// switches to `shown` at `shownAt`.
struct Timeline {
    int32_t shown;
    int64_t shownAt;
    std::vector<int64_t> changes;
};

struct Outcome {
    eFillState state;
    int64_t atMs;
    int64_t filledMs;
};

Outcome run(const Timeline& t, int64_t limitMs = 10000) {
    sFillWatch watch = fillWatch_start(kBefore, kQuietMs);
    for (int64_t ms = 2; ms <= limitMs; ms += 2) {
        sFillLook look{};
        look.ms = ms;
        look.screen = ms >= t.shownAt ? t.shown : kBefore;
        look.newPass = ms % 10 == 0;
        look.quietPass = true;
        for (int64_t change : t.changes) {
            look.pictureChanged = look.pictureChanged || change == ms;
        }
        const eFillState state = fillWatch_look(&watch, look);
        if (state != FILL_WATCHING) {
            return {state, ms, state == FILL_FILLED ? fillWatch_filledMs(watch) : -1};
        }
    }
    return {FILL_WATCHING, limitMs, -1};
}

TEST(FillWatch, DecidesSameScreenOrFillTimeOfTheOpenedScreen) {
    const struct {
        const char* what;
        Timeline timeline;
        eFillState state;
        int64_t filledMs;
    } cases[] = {
        {"a key press redrawn, screen kept", {kBefore, 0, {20, 60}}, FILL_SAME_SCREEN, -1},
        {"a new screen drawn at once", {kOther, 40, {40}}, FILL_FILLED, 40},
        {"rows that fill two seconds later count", {kOther, 40, {40, 2050}}, FILL_FILLED, 2050},
        {"a ribbon 1.25 s after its screen", {kOther, 30, {30, 1280}}, FILL_FILLED, 1280},
        {"the screen shown before its picture changes", {kOther, 12, {80}}, FILL_FILLED, 80},
        {"a slow screen switch after a still press look",
         {kOther, 200, {10, 210}},
         FILL_FILLED,
         210},
    };
    for (const auto& c : cases) {
        const Outcome outcome = run(c.timeline);
        EXPECT_EQ(outcome.state, c.state) << c.what;
        EXPECT_EQ(outcome.filledMs, c.filledMs) << c.what;
        if (c.state == FILL_FILLED) {
            EXPECT_GE(outcome.atMs, c.filledMs + kQuietMs) << c.what;
        }
    }
}

TEST(FillWatch, BusyPassesKeepAScreenFromCountingAsFilled) {
    sFillWatch watch = fillWatch_start(kBefore, kQuietMs);
    for (int64_t ms = 10; ms <= 2 * kQuietMs; ms += 10) {
        const sFillLook look{ms, kOther, true, false, false, ms == 10};
        ASSERT_EQ(fillWatch_look(&watch, look), FILL_WATCHING) << ms;
    }
    const sFillLook quiet{2 * kQuietMs + 10, kOther, true, true, false, false};
    EXPECT_EQ(fillWatch_look(&watch, quiet), FILL_WATCHING);
    const sFillLook second{2 * kQuietMs + 20, kOther, true, true, false, false};
    EXPECT_EQ(fillWatch_look(&watch, second), FILL_FILLED);
    EXPECT_EQ(fillWatch_filledMs(watch), 10);
}

TEST(FillWatch, AStillSystemLoopCountsAsQuiet) {
    sFillWatch watch = fillWatch_start(kBefore, kQuietMs);
    eFillState state = FILL_WATCHING;
    int64_t ms = 0;
    while (state == FILL_WATCHING && ms < 1000) {
        ms += 2;
        state = fillWatch_look(&watch, sFillLook{ms, kBefore, false, false, true, ms == 4});
    }
    EXPECT_EQ(state, FILL_SAME_SCREEN);
    EXPECT_EQ(ms, 250);
}

} // namespace
