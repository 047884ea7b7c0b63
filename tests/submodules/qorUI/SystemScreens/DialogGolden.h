#pragma once
// A shipped system dialog as the operator sees it: skin 0, the shipped
// layouts and English texts, the dialog over a screen with a line of text,
// compared pixel for pixel with a picture of golden/ at the dialog's third
// modal pass. GUIKIT_UPDATE_GOLDEN=1 rewrites the pictures instead.

#include "GUITestPort.h"
#include "WM.h"
#include "uiDefTypes.h"

#include <gtest/gtest.h>

class DialogGolden : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Compares the screen with golden/<name> at the dialog's third modal
    // pass, then ends the dialog with -1 (or deletes its window).
    void shootThenCancel(const char* name);
    void shootThenDelete(const char* name);

    int m_passes = 0;
    // Kit passes before the picture is taken: the dialog and its keys painted.
    static constexpr int kPassesBeforeShot = 3;

  private:
    void shoot(const char* name, bool deleteWindow);

    const sQorApp* m_saved = nullptr;
    WM_HWIN m_screen = 0;
    const char* m_name = "";
};
