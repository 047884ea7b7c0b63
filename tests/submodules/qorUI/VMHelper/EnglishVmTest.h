#pragma once
// Fixture of the value-text and utility tests: a fresh variable manager with
// the language texts hooked in and English chosen.

#include "vmInterface.h"
#include "vmlang.h"

#include <gtest/gtest.h>

class EnglishVmTest : public ::testing::Test {
  public:
    static constexpr uint8_t kEnglish = 1;

  protected:
    void SetUp() override {
        vm_testReset();
        vmLang_installHooks();
        vmLang_testReset();
        ASSERT_EQ(0, lang_SetLang(kEnglish));
    }
    void TearDown() override { vmLang_testReset(); }
};
