#pragma once
// Fake timers for the VM helper: they record what the helper creates and
// arms, and a test expires them by hand (the callback runs on the test thread).

#include "vmHelperTask.h"

#include <string>

struct FakeTimer {
    std::string name;
    portTickType period;
    tmrTIMER_CALLBACK callback;
    bool active = false;
    bool deleted = false;
};

// The fakes' operations, for vmHelper_setTimerOps.
const vmhTimerOps& fakeHelperTimers();
// Forgets every fake timer.
void fakeHelperTimersClear();
// Timers created so far.
size_t fakeHelperTimerCount();
// The newest timer of the name that was not deleted, or null.
FakeTimer* timerNamed(const std::string& name);
// Expires an armed timer (a gtest failure when it is missing or not armed).
void fire(FakeTimer* timer);

// The helper on the fakes for a test: resets the helper and its task and
// installs the fake timers (before the test starts the UI and the helper).
void helperTestStart();
// Runs every command queued for the helper task, here on the test thread.
void drainHelperCommands();
// Runs what is still queued, then resets the helper, its task and the fakes.
void helperTestEnd();
