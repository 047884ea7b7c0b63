#pragma once
// Fixture of the bar and gauge tests: the kit on a 480 x 272 x 32 bpp test
// display, a drawing-trace recorder and the class defaults put back after
// every test.

#include "GUITestPort.h"
#include "PROGBAR_Private.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class ProgbarTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Records the drawing calls of fn.
    template <typename Fn> void trace(Fn fn) {
        Records().clear();
        GUI_TRACE_SetHook(record);
        fn();
        GUI_TRACE_SetHook(nullptr);
    }
    // Invalidates and paints the whole screen while recording.
    void paintTraced(WM_HWIN h) {
        WM_InvalidateWindow(h);
        trace([] { GUI_Exec(); });
    }
    // Recorded calls of one name (and colour, unless it is kAnyColor).
    static std::vector<GUI_TRACE_RECORD> Calls(const std::string& name,
                                               GUI_COLOR color = kAnyColor);
    static std::vector<GUI_TRACE_RECORD>& Records();

    static constexpr GUI_COLOR kAnyColor = 0x0EEEEEEE;

  private:
    static void record(const GUI_TRACE_RECORD* r);
    PROGBAR_SKINFLEX_PROPS m_flexDefault{};
    PROGBAR_SKINTACHO_PROPS m_tachoDefault{};
};

// The object of a bar (asserts it is one).
PROGBAR_Obj* ProgbarObj(PROGBAR_Handle h);
