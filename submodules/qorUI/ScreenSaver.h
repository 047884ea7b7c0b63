#pragma once
// Screen saver of the UI.

#include <atomic>
#include <cstdint>

// The last screen-saver status: 0 awake, 1 in standby. Written by the UI
// task, read by the touch task, which swallows presses while it is set.
extern std::atomic<uint8_t> stdbyStatus;
