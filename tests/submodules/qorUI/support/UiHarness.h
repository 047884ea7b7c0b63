#pragma once
// Runs the UI task's steps in a test: the simulated board's 480 x 272, 16 bpp
// display, a fake tick, a fresh variable manager and a recorded board reset.
// Link it with exactly one fixture library (its UI definition is the one the
// task loads).

#include "FakeTicks.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class UiHarness {
  public:
    UiHarness();
    ~UiHarness();
    UiHarness(const UiHarness&) = delete;
    UiHarness& operator=(const UiHarness&) = delete;

    // The start sequence (qorUI_start): 0, or -1 after a fatal error.
    int startUi();
    // Loop passes until the queue is empty and the kit idle (at most 1000);
    // the number of passes run. The passes do not sleep: the fake tick
    // stands still, so only the test moves it past a kit timer.
    int pump();
    // Touch input in screen coordinates; each is handled by the next pump.
    void press(int x, int y);
    void release(); // where the last press was
    void tap(int x, int y);
    // A key pressed and released (count 1, then 0) to the focussed window.
    void key(int key);
    // The screen as a PNG; true when written.
    bool snapshot(const std::string& path);

    // A timed script for loops that block the test thread (message boxes,
    // dialogs): step runs at the first sleep that brings the fake tick to
    // tick or past it; steps due together run in the order of their tick,
    // then in the order they were added. A step may press, release, tap
    // keys, take snapshots or add further steps.
    void at(portTickType tick, std::function<void()> step);
    // Steps not yet run.
    std::size_t pendingSteps() const { return m_steps.size(); }

    FakeTicks& ticks() { return m_ticks; }
    // Reasons of the board resets requested since the harness was made.
    const std::vector<std::string>& resets() const;

  private:
    void runDueSteps(portTickType now);

    FakeTicks m_ticks;
    std::multimap<portTickType, std::function<void()>> m_steps;
    int m_lastX = 0;
    int m_lastY = 0;
};
