#pragma once
// Test controls in place of the control registry: buttons that notify their
// parent on a touch, texts, plain windows; every call is logged.

#include "WM.h"

#include <string>
#include <vector>

struct TestControlCall {
    std::string what; // "create", "destroy", "callback"
    int id;           // the row's ID
    int kind;         // the row's eWidgetType
    int screenStatus; // screenStatus during the call
    WM_HWIN parent;   // factory and destroyer: the window passed
    int message;      // callback: the message id
};

// The calls since the last clear, in order.
std::vector<TestControlCall>& testControlLog();
// Called inside every factory call after logging (null: nothing).
extern void (*testControlOnCreate)(int id);
