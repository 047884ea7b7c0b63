#pragma once
// A fake tick for tests: installs itself as the OS layer's time source while
// it lives. Its sleep advances the fake tick at once and records the sleep.
// The fake is process-wide: while it is installed only the loop under test
// may sleep through the OS layer.

#include "posixOs.h"

#include <functional>
#include <vector>

class FakeTicks {
  public:
    explicit FakeTicks(portTickType start = 0);
    ~FakeTicks();
    FakeTicks(const FakeTicks&) = delete;
    FakeTicks& operator=(const FakeTicks&) = delete;

    portTickType now() const;
    // Sets the tick and forgets the sleeps recorded so far.
    void restart(portTickType start);
    void set(portTickType tick);
    void advance(portTickType ms);
    // The durations of the sleeps so far, in order.
    std::vector<portTickType> sleeps() const;

    // A hook run after each sleep with the new tick (lets a test act inside a
    // loop that only returns once the test has acted, such as a modal
    // dialog). An empty hook removes it; the fake's destruction does too.
    using SleepHook = std::function<void(portTickType)>;
    void setOnSleep(SleepHook hook);
};
