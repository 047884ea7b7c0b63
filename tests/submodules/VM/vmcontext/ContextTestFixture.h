#pragma once
// A fresh variable manager over the lists fixture with user management and
// the list task set up, and the UI's context logged in as the GUI user.

#include <gtest/gtest.h>

#include "FakeTicks.h"
#include "listTask.h"
#include "umPassword.h"
#include "usermanagement.h"
#include "vmFunctionStatus.h"
#include "vmInterface.h"
#include "vmcontext.h"

#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

constexpr uint8_t G_ITEMS = 30; // functions 0-9, word 8; (0,30,0,9) read/write level 3
constexpr uint8_t G_OTHER = 31; // device type 5, functions 0-2
constexpr uint8_t F_BARRED = 2; // (0,30,2) admits only the administrator
constexpr uint16_t V_WORD = 8;
constexpr uint16_t V_LEVEL_3 = 9;
constexpr uint16_t EXT_UNIT = 321;
constexpr uint8_t L_PLAIN = 10;       // (0,30,0..3)
constexpr uint8_t L_TWO_TYPES = 13;   // links {4,30}, {5,31}
constexpr uint8_t L_OTHER_FIRST = 15; // links {5,31}, {4,30}
constexpr uint8_t L_EMPTY = 14;       // capacity 0
// A test account in user function 0 (the administrator's).
constexpr const char* kAdminName = "tester";
constexpr const char* kAdminPassword = "t3st-only";

inline void writeText(uint8_t fg, uint8_t fun, uint16_t var, const char* text) {
    char value[UM_TEXT_SIZE] = {};
    std::strncpy(value, text, sizeof value - 1);
    ASSERT_EQ(0, setVMValueSized(0, fg, fun, var, value, sizeof value, nullptr));
}

template <typename T> inline void writeLocal(uint8_t fg, uint8_t fun, uint16_t var, T value) {
    ASSERT_EQ(0, setVMValueSized(0, fg, fun, var, &value, sizeof value, nullptr));
}

// Deletes a context when the test ends, also after a failed assertion.
struct ContextDeleter {
    void operator()(strContext* ctx) const { vm_deleteClient(ctx); }
};
using OwnedContext = std::unique_ptr<strContext, ContextDeleter>;

class ContextTest : public ::testing::Test {
  protected:
    ContextTest() {
        vm_testReset();
        usermanagement_testReset();
        listTestReset();
        for (uint8_t func = 0; func < 10; ++func) {
            EXPECT_EQ(0, setFunctionInfo(G_ITEMS, func, 1));
        }
        writeLocal<uint8_t>(UM_FG_USERS, UM_GUI_USER, UM_VAR_LEVEL, 2);
        createAdministrator();
        EXPECT_EQ(0, listTaskSetup());
        listTaskFirstScan(0);
        gui = vm_initClient(nullptr);
        EXPECT_EQ(VMR_OKAY, vm_loginGUIClient(gui, nullptr));
    }
    ~ContextTest() override {
        vm_deleteClient(gui);
        listTestReset();
        usermanagement_testReset();
        vm_testReset();
    }

    static void createAdministrator() {
        char hashed[UM_HASHED_SIZE] = {};
        ASSERT_EQ(0, umPassword_hash(kAdminPassword, hashed, sizeof hashed));
        writeLocal<uint8_t>(UM_FG_USERS, UM_ADMIN_USER, UM_VAR_ACTIVE, 1);
        writeText(UM_FG_USERS, UM_ADMIN_USER, UM_VAR_NAME, kAdminName);
        writeText(UM_FG_USERS, UM_ADMIN_USER, UM_VAR_PASSWORD, hashed);
        writeLocal<uint8_t>(UM_FG_USERS, UM_ADMIN_USER, UM_VAR_LEVEL, 7);
    }
    void serveAll() {
        while (listTaskServe(0) == 1) {
        }
    }
    // "unit/group/function" of every accessible element of the type.
    std::string elements(vm_tContext ctx, uint8_t listID, uint8_t type) {
        std::ostringstream out;
        uint16_t unit = 0;
        uint8_t fg = 0;
        uint8_t fun = 0;
        for (uint16_t i = 0;
             vm_getListElementContent(ctx, listID, i, type, &unit, &fg, &fun) == VMR_OKAY; ++i) {
            out << (i ? " " : "") << unit << "/" << int(fg) << "/" << int(fun);
        }
        return out.str();
    }
    int lengthOf(vm_tContext ctx, uint8_t listID, uint8_t type) {
        int length = -1;
        EXPECT_EQ(VMR_OKAY, vm_getListLength(ctx, listID, type, &length));
        return length;
    }

    FakeTicks ticks;
    vm_tContext gui = nullptr;
};
