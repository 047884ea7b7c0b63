#pragma once
// A fresh variable manager over the core fixture tables for every test case,
// with recording hooks and two named senders.

#include <gtest/gtest.h>

#include "VmHookRecorder.h"
#include "vmInterface.h"
#include "vmProperties.h"

// Resets the variable manager before the recorder installs its fakes.
struct VmFreshState {
    VmFreshState() { vm_testReset(); }
};

class VmTest : public ::testing::Test {
  protected:
    VmTest() {
        hooks.nameSender(S, "S");
        hooks.nameSender(T, "T");
    }

    void listenToValues() { ASSERT_GE(registerVarchangedCB(VmHookRecorder::valueCallback), 0); }
    void listenToProperties() {
        ASSERT_GE(registerInfochangedCB(VmHookRecorder::propertyCallback), 0);
    }

    using Log = std::vector<std::string>;

    VmFreshState fresh;
    VmHookRecorder hooks;
    int senderS = 0;
    int senderT = 0;
    void* const S = &senderS;
    void* const T = &senderT;
};

// Addresses in the core fixture.
constexpr uint8_t G_VALUES = 10;  // group 10, function 0
constexpr uint16_t V_TEMP = 1;    // VMT_INT, 1 decimal, step 5, -100..100, mask 0x01, persistent
constexpr uint16_t V_LEVEL = 2;   // VMT_BYTE, default 3
constexpr uint16_t V_LABEL = 3;   // VMT_STRING
constexpr uint16_t V_MODE = 4;    // VMT_LIST
constexpr uint16_t V_COUNTER = 6; // VMT_DWORD, persistent
constexpr uint16_t V_SPEED = 8;   // VMT_WORD, mask 0x02, inactive
constexpr uint16_t V_OFFSET = 9;  // VMT_INT, 1 decimal, mask 0x2F
constexpr uint16_t V_INVALID_STEP = 11; // VMT_WORD, step 0xFFFF
constexpr uint16_t V_NO_CELL = 12;      // VMT_BYTE without cell
constexpr uint16_t V_UNKNOWN = 99;
constexpr uint8_t G_IFACE = 11;        // group 11:
constexpr uint8_t F_ACTIVE = 10;       //   function 10: three active-adjustable variables
constexpr uint8_t F_MISC = 11;         //   function 11:
constexpr uint16_t V_ALARM = 1;        //     VMT_ALARM
constexpr uint16_t V_PERSIST_BYTE = 2; // persistent VMT_BYTE, default 7
constexpr uint16_t V_NO_RAM = 3;       // VMT_INT, mask 0x01 without RAM record
constexpr uint16_t OWN_ID = 257;
constexpr uint16_t EXT_ID = 321;
