#pragma once
// Waits for something that other threads make true (a counted callback, a
// thread that ends). The guard only keeps a broken test from hanging; tests
// assert the outcome, never how long it took.

#include <chrono>
#include <thread>

// Generous bound for outcomes that normally arrive within milliseconds.
constexpr std::chrono::seconds kWaitGuard{20};

template <typename Predicate> bool waitUntil(Predicate done) {
    const auto end = std::chrono::steady_clock::now() + kWaitGuard;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
