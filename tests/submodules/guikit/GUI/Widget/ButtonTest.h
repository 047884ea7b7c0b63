#pragma once
// Helpers of the button and message-box tests: a fixture that restores the
// button defaults the tests change, the drawing trace and the notifications
// a parent saw.

#include "BUTTON.h"
#include "WMRecorder.h"

#include <string>
#include <vector>

// One traced drawing call.
struct TraceCall {
    std::string Name;
    std::vector<int> Args;
    GUI_COLOR Color;
    std::string Text;
};

// Records drawing calls while alive.
class TraceRecorder {
  public:
    TraceRecorder();
    ~TraceRecorder();
    TraceRecorder(const TraceRecorder&) = delete;
    TraceRecorder& operator=(const TraceRecorder&) = delete;
    // The calls of one name.
    std::vector<TraceCall> Of(const std::string& Name) const;
    const std::vector<TraceCall>& All() const;
};

// Starts the kit on the 480 x 272 test display; the button defaults and the
// shared flex sets come back after each test.
class ButtonTest : public WMTest {
  protected:
    void SetUp() override;
    void TearDown() override;
    // A shown 100 x 40 button in a recording parent window that covers the
    // screen.
    BUTTON_Handle CreateButton(int ExFlags = 0, int xSize = 100, int ySize = 40);
    WM_HWIN m_hParent = 0;
};
