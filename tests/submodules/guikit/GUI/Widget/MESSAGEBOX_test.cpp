// Message box: layout, the answers of keys and buttons, and a null message.

#include "ButtonTest.h"

#include "FRAMEWIN.h"
#include "MESSAGEBOX.h"
#include "TEXT.h"

#include <string>

namespace {

// Fixes the fonts to 6 x 8 and the frame border to 0, since the pixel numbers in the layout cases
// hold only for these settings.
class MessageBoxTest : public ButtonTest {
  protected:
    void SetUp() override {
        ButtonTest::SetUp();
        TEXT_SetDefaultFont(&GUI_Font6x8);
        FRAMEWIN_SetDefaultFont(&GUI_Font6x8);
        FRAMEWIN_SetDefaultBorderSize(0);
    }
    // The defaults are shared by later tests, so they are put back here, before the base class
    // tears down.
    void TearDown() override {
        FRAMEWIN_SetDefaultBorderSize(FRAMEWIN_DEFAULT_BORDER);
        FRAMEWIN_SetDefaultFont(nullptr);
        TEXT_SetDefaultFont(nullptr);
        ButtonTest::TearDown();
    }
};

// Window position relative to the client window's origin.
struct Place {
    int x, y, xSize, ySize;
};

// Subtracting the client origin makes the numbers independent of where the box is centred and
// whether it has a caption.
Place placeIn(WM_HWIN hClient, WM_HWIN h) {
    return Place{WM_GetWindowOrgX(h) - WM_GetWindowOrgX(hClient),
                 WM_GetWindowOrgY(h) - WM_GetWindowOrgY(hClient), WM_GetWindowSizeX(h),
                 WM_GetWindowSizeY(h)};
}

// A null decline text stands for a box with one button; declineX is then not looked at.
struct LayoutCase {
    const char* name;
    const char* caption;
    std::string message;
    const char* decline;
    int width, height;
    int acceptX, declineX;
    Place text;
};

TEST_F(MessageBoxTest, SizesAndPlacesItsItemsByTextAndButtons) {
    // Text width is the longest line times 6 plus 7, as in 5 * 6 + 7 = 37, and the text is
    // centred: (203 - 37) / 2 = 83. One button is centred too, (203 - 130) / 2 = 36. Two share the
    // rest as three gaps: (337 - 260) / 3 = 25, so the second starts at 25 + 130 + 25 = 180.
    const LayoutCase cases[] = {
        {"no caption, one button", nullptr, "Hello", nullptr, 203, 123, 36, 0, {83, 4, 37, 70}},
        {"caption, two buttons", "T", "Hello", "No", 337, 131, 25, 180, {150, 4, 37, 70}},
        {"wide message", nullptr, std::string(60, 'w'), "No", 385, 123, 41, 212, {9, 4, 367, 70}},
        {"three lines", nullptr, "a\nb\nc", nullptr, 203, 123, 36, 0, {95, 4, 13, 70}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        WM_HWIN h = MESSAGEBOX_CreateEx(c.caption, c.message.c_str(), "Yes", c.decline, 0);
        ASSERT_NE(0, h);
        WM_HWIN hClient = WM_GetClientWindow(h);
        EXPECT_EQ(c.width, WM_GetWindowSizeX(h));
        EXPECT_EQ(c.height, WM_GetWindowSizeY(h));
        EXPECT_EQ((kTestXSize - c.width) / 2, WM_GetWindowOrgX(h));
        EXPECT_EQ((kTestYSize - c.height) / 2, WM_GetWindowOrgY(h));
        // The caption moves the client area down by 8, which is also why that case is 131 high
        // instead of 123.
        EXPECT_EQ(c.caption != nullptr ? 8 : 0, WM_GetWindowOrgY(hClient) - WM_GetWindowOrgY(h));
        Place accept = placeIn(hClient, WM_GetDialogItem(h, MESSAGEBOX_ID_ACCEPT));
        EXPECT_EQ(c.acceptX, accept.x);
        EXPECT_EQ(74, accept.y);
        EXPECT_EQ(130, accept.xSize);
        EXPECT_EQ(40, accept.ySize);
        WM_HWIN hDecline = WM_GetDialogItem(h, MESSAGEBOX_ID_DECLINE);
        EXPECT_EQ(c.decline != nullptr, hDecline != 0);
        if (hDecline != 0) {
            EXPECT_EQ(c.declineX, placeIn(hClient, hDecline).x);
        }
        Place text = placeIn(hClient, WM_GetDialogItem(h, MESSAGEBOX_ID_TEXT));
        EXPECT_EQ(c.text.x, text.x);
        EXPECT_EQ(c.text.y, text.y);
        EXPECT_EQ(c.text.xSize, text.xSize);
        EXPECT_EQ(c.text.ySize, text.ySize);
        WM_DeleteWindow(h);
    }
}

TEST_F(MessageBoxTest, NullMessageShowsAnEmptyText) {
    WM_HWIN h = MESSAGEBOX_CreateEx(nullptr, nullptr, nullptr, nullptr, 0);
    ASSERT_NE(0, h);
    // Starts as "x" so that an empty result proves the call wrote to the buffer.
    char text[8] = "x";
    TEXT_GetText(WM_GetDialogItem(h, MESSAGEBOX_ID_TEXT), text, sizeof(text));
    EXPECT_STREQ("", text);
    char accept[8];
    BUTTON_GetText(WM_GetDialogItem(h, MESSAGEBOX_ID_ACCEPT), accept, sizeof(accept));
    // A null accept label falls back to "OK".
    EXPECT_STREQ("OK", accept);
    // Paints once, so drawing the empty text is covered as well.
    GUI_Exec();
    WM_DeleteWindow(h);
}

// A step of the operator while the box runs: a key sent to the box, or a
// tap on its decline button.
struct Step {
    // For a key, count 1 means pressed and 0 released; a tap ignores it.
    int key, count; // key 0: tap the decline button
};

struct AnswerCase {
    const char* name;
    std::vector<Step> steps;
    // The result of GUI_MessageBoxEx: 0 for accept, 1 for decline.
    int expected;
};

TEST_F(MessageBoxTest, KeysAndButtonsAnswerAcceptOrDecline) {
    const AnswerCase cases[] = {
        {"enter", {{GUI_KEY_ENTER, 1}}, 0},
        {"escape", {{GUI_KEY_ESCAPE, 1}}, 1},
        // A released Enter does nothing; the Escape after it ends the box.
        {"enter released", {{GUI_KEY_ENTER, 0}, {GUI_KEY_ESCAPE, 1}}, 1},
        {"decline tapped", {{0, 0}}, 1},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        size_t next = 0;
        bool tapped = false;
        // GUI_MessageBoxEx returns only after an answer, so the steps are fed from the idle hook,
        // one action per call. The hook holds references to locals of this loop pass and must be
        // removed before they go out of scope.
        GUITestPort_SetIdleHook([&] {
            WM_HWIN hBox = WM_GetModal();
            if (hBox == 0) {
                return;
            }
            // A tap takes two idle calls: the first presses, this one releases with -1, -1. The
            // step counts as done only after the release.
            if (tapped) {
                GUI_TOUCH_StoreState(-1, -1);
                tapped = false;
                next++;
                return;
            }
            if (next >= c.steps.size()) {
                return;
            }
            const Step& s = c.steps[next];
            if (s.key == 0) {
                WM_HWIN hDecline = WM_GetDialogItem(hBox, MESSAGEBOX_ID_DECLINE);
                GUI_TOUCH_StoreState(WM_GetWindowOrgX(hDecline) + 5,
                                     WM_GetWindowOrgY(hDecline) + 5);
                tapped = true;
                return;
            }
            WM_KEY_INFO key{s.key, s.count};
            WM_MESSAGE msg = {};
            msg.MsgId = WM_KEY;
            msg.Data.p = &key;
            // Counts the step before sending it, because the message may end the box while it is
            // handled.
            next++;
            WM_SendMessage(WM_GetClientWindow(hBox), &msg);
        });
        EXPECT_EQ(c.expected, GUI_MessageBoxEx("Reset", "Erase?", "Yes", "No", 0));
        // Checks that no step was left over: had the released Enter ended the box, next would be 1
        // instead of 2.
        EXPECT_EQ(c.steps.size(), next);
        GUITestPort_SetIdleHook(nullptr);
    }
}

} // namespace
