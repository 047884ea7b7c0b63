#pragma once
// A variable manager with the language service installed and no language
// current yet, for the language tests.

#include <gtest/gtest.h>

#include "vmInterface.h"
#include "vmlang.h"

class LangTestBase : public ::testing::Test {
  protected:
    void SetUp() override {
        vm_testReset();
        vmLang_testReset();
        vmLang_installHooks();
    }
    void TearDown() override { vmLang_testReset(); }
};
