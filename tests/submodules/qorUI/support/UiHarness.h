#pragma once
// Runs the UI task's steps in a test: the simulated board's 480 x 272, 16 bpp
// display, a fake tick, a fresh variable manager and a recorded board reset.
// Link it with exactly one fixture library (its UI definition is the one the
// task loads).

#include "FakeTicks.h"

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
    // the number of passes run.
    int pump();
    // Touch input in screen coordinates; each is handled by the next pump.
    void press(int x, int y);
    void release(); // where the last press was
    void tap(int x, int y);
    // The screen as a PNG; true when written.
    bool snapshot(const std::string& path);

    FakeTicks& ticks() { return m_ticks; }
    // Reasons of the board resets requested since the harness was made.
    const std::vector<std::string>& resets() const;

  private:
    FakeTicks m_ticks;
    int m_lastX = 0;
    int m_lastY = 0;
};
