// Button widget: touch, keys and state, texts, colours, bitmaps, user data
// and the stock operations.

#include "ButtonTest.h"

#include "GUI_ALLOC.h"
#include "TEXT.h"

#include <cstring>

namespace {

using ButtonTouchTest = ButtonTest;

// The default button covers x 0 to 99 and y 0 to 39 of a parent at the screen origin, so 50, 20
// lies on it. 300, 200 misses it but is still on the 480 x 272 display.
constexpr int kInsideX = 50, kInsideY = 20;
constexpr int kOutsideX = 300, kOutsideY = 200;

// The ways a finger can act on a button.
enum class Gesture { Tap, PressMoveOutRelease };

// A second press without a release in between counts as the same finger moving, so the button sees
// the touch leave it before the finger lifts.
void perform(Gesture g) {
    WMTest_Press(kInsideX, kInsideY);
    if (g == Gesture::PressMoveOutRelease) {
        WMTest_Press(kOutsideX, kOutsideY);
    }
    WMTest_Release();
}

struct TouchCase {
    const char* name;
    int exFlags;
    Gesture gesture;
    std::vector<int> notifications;
    int pressedAfter;
    // 42 is the Id that CreateButton gives its buttons; 0 means that no key was stored.
    int keyAfter; // GUI_GetKey()
};

TEST_F(ButtonTouchTest, ReportsPressReleaseAndMoveOutAsTheHandlersDo) {
    const TouchCase cases[] = {
        {"tap", 0, Gesture::Tap, {WM_NOTIFICATION_CLICKED, WM_NOTIFICATION_RELEASED}, 0, 42},
        {"moved out",
         0,
         Gesture::PressMoveOutRelease,
         {WM_NOTIFICATION_CLICKED, WM_NOTIFICATION_MOVED_OUT},
         0,
         0},
        // A latched button is created pressed: no click, and the released
        // touch that follows the state change still finds it pressed.
        {"latched",
         BUTTON_CF_TOGGLE,
         Gesture::Tap,
         {WM_NOTIFICATION_RELEASED, WM_NOTIFICATION_MOVED_OUT},
         1,
         42},
    };
    for (const TouchCase& c : cases) {
        SCOPED_TRACE(c.name);
        WMRecorder_Log().clear();
        // Takes out a key that may still be stored, so the check below sees only what this gesture
        // produced.
        GUI_GetKey();
        BUTTON_Handle h = CreateButton(c.exFlags);
        GUI_Exec();
        perform(c.gesture);
        EXPECT_EQ(c.notifications, WMRecorder_NotificationsFrom(h));
        EXPECT_EQ(c.pressedAfter, BUTTON_IsPressed(h));
        EXPECT_EQ(c.keyAfter, GUI_GetKey());
        // The next case puts its button at the same place with the same Id, so this one must be
        // gone before the next touch.
        WM_DeleteWindow(h);
    }
}

TEST_F(ButtonTouchTest, ReleasedLatchBehavesAsAPlainButton) {
    BUTTON_Handle h = CreateButton(BUTTON_CF_TOGGLE);
    EXPECT_EQ(1, BUTTON_IsPressed(h));
    // The latch starts pressed. With the state cleared and toggle mode off, a tap reports clicked
    // and released instead of the released and moved out of a latched button.
    BUTTON_SetPressed(h, 0);
    BUTTON_SetToggleMode(h, 0);
    perform(Gesture::Tap);
    EXPECT_EQ((std::vector<int>{WM_NOTIFICATION_CLICKED, WM_NOTIFICATION_RELEASED}),
              WMRecorder_NotificationsFrom(h));
    EXPECT_EQ(0, BUTTON_IsPressed(h));
}

TEST_F(ButtonTouchTest, DisablingClearsThePressedStateAndRepaints) {
    BUTTON_Handle h = CreateButton();
    BUTTON_SetPressed(h, 1);
    // Painting clears the invalid flag left by creation and SetPressed, so the flag tested below
    // can only come from disabling.
    GUI_Exec();
    WM_DisableWindow(h);
    EXPECT_EQ(0, BUTTON_IsPressed(h));
    EXPECT_TRUE(WM__GetObj(h)->Status & WM_SF_INVALID);
}

TEST_F(ButtonTouchTest, HiddenButtonNotifiesNothing) {
    BUTTON_Handle h = CreateButton();
    WM_HideWindow(h);
    // The message goes straight to the button, because touch routing by position would not pick a
    // hidden window. The pressed state still changes; only the notifications to the parent are
    // held back.
    WM_PID_STATE_CHANGED_INFO info = {};
    info.x = kInsideX;
    info.y = kInsideY;
    info.State = 1;
    WM_MESSAGE msg = {};
    msg.MsgId = WM_PID_STATE_CHANGED;
    msg.Data.p = &info;
    WM_SendMessage(h, &msg);
    EXPECT_EQ(1, BUTTON_IsPressed(h));
    EXPECT_TRUE(WMRecorder_NotificationsFrom(h).empty());
}

struct KeyCase {
    const char* name;
    std::vector<std::pair<int, int>> keys; // key, pressed count
    std::vector<int> notifications;
};

TEST_F(ButtonTouchTest, EnterClicksAndSpaceFollowsItsCount) {
    const KeyCase cases[] = {
        {"enter", {{GUI_KEY_ENTER, 1}}, {WM_NOTIFICATION_CLICKED, WM_NOTIFICATION_RELEASED}},
        {"space down, up",
         {{GUI_KEY_SPACE, 1}, {GUI_KEY_SPACE, 0}},
         {WM_NOTIFICATION_CLICKED, WM_NOTIFICATION_RELEASED}},
        {"enter released", {{GUI_KEY_ENTER, 0}}, {}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        WMRecorder_Log().clear();
        BUTTON_Handle h = CreateButton();
        // Key messages go to the window with the focus, so without this the button would see none
        // of them.
        WM_SetFocus(h);
        for (auto [key, count] : c.keys) {
            GUI_SendKeyMsg(key, count);
            GUI_Exec();
        }
        EXPECT_EQ(c.notifications, WMRecorder_NotificationsFrom(h));
        WM_DeleteWindow(h);
    }
}

TEST_F(ButtonTest, OperationsOnBadHandlesAnswerTheirFailureValues) {
    // A live window of another widget class: the handle is valid, but the button functions must
    // still refuse it.
    WM_HWIN notAButton = TEXT_CreateEx(0, 0, 10, 10, m_hParent, WM_CF_SHOW, 0, 1, "t");
    BUTTON_Handle stale = CreateButton();
    WM_DeleteWindow(stale);
    for (BUTTON_Handle h : {0, -5, notAButton, stale}) {
        SCOPED_TRACE(h);
        EXPECT_EQ(1, BUTTON_SetText(h, "x"));
        EXPECT_EQ(1, BUTTON_SetLowerText(h, "x"));
        EXPECT_EQ(-1, BUTTON_GetTextAlign(h));
        EXPECT_EQ(0u, BUTTON_GetTextColor(h, 0));
        EXPECT_EQ(nullptr, BUTTON_GetFont(h));
        EXPECT_EQ(nullptr, BUTTON_GetBitmap(h, 0));
        EXPECT_EQ(0, BUTTON_IsPressed(h));
        // The setters return nothing, so here they only have to leave the foreign window and the
        // kit intact; the state check after the loop covers the TEXT widget.
        BUTTON_SetPressed(h, 1);
        BUTTON_SetBitmap(h, 0, nullptr);
        const BUTTON_SKINFLEX_PROPS props = {};
        BUTTON_SetWidgetSkinFlexProps(h, &props, 0);
    }
    EXPECT_EQ(0, WIDGET_GetState(notAButton) & BUTTON_STATE_PRESSED);
}

TEST_F(ButtonTest, TextsKeepTheOldOneWhenTheKitHeapIsExhausted) {
    BUTTON_Handle h = CreateButton();
    EXPECT_EQ(0, BUTTON_SetText(h, "abcdef"));
    // Clears the invalid flag, so that its absence after the failed SetText proves that no repaint
    // was requested.
    GUI_Exec();
    // Leaves roughly 64 bytes free, too few for the 401 bytes of the long text with its
    // terminator, while the button keeps its old text.
    GUI_HMEM hFill = GUI_ALLOC_AllocNoInit(GUI_ALLOC_GetNumFreeBytes() - 64);
    ASSERT_NE(0, hFill);
    std::string big(400, 'x');
    EXPECT_EQ(1, BUTTON_SetText(h, big.c_str()));
    EXPECT_FALSE(WM__GetObj(h)->Status & WM_SF_INVALID);
    GUI_ALLOC_Free(hFill);
    char buf[8];
    // The size includes the terminator: with 4, "abcdef" comes back as "abc".
    BUTTON_GetText(h, buf, 4);
    EXPECT_STREQ("abc", buf);
    std::memcpy(buf, "keep", 5);
    // A size of 0 writes nothing, not even a terminator, so the marker text survives.
    BUTTON_GetText(h, buf, 0);
    EXPECT_STREQ("keep", buf);
    BUTTON_SetText(h, nullptr);
    BUTTON_GetText(h, buf, sizeof(buf));
    EXPECT_STREQ("", buf);
}

TEST_F(ButtonTest, ColoursTakeIndexesZeroToTwoOnly) {
    EXPECT_EQ(GUI_INVALID_COLOR, BUTTON_GetDefaultTextColor(3));
    EXPECT_EQ(GUI_INVALID_COLOR, BUTTON_GetDefaultBkColor(3));
    BUTTON_Handle h = CreateButton();
    GUI_Exec();
    // Index 3 is one past the last colour. The setter drops it without a repaint and the getter
    // answers 0, whereas the default getters above answer GUI_INVALID_COLOR.
    BUTTON_SetTextColor(h, 3, GUI_RED);
    EXPECT_FALSE(WM__GetObj(h)->Status & WM_SF_INVALID);
    EXPECT_EQ(0u, BUTTON_GetTextColor(h, 3));
    // Storing the colour already set must not invalidate. This has to run before the SetBkColor
    // below, which leaves the flag set.
    BUTTON_SetTextColor(h, BUTTON_CI_PRESSED, BUTTON_GetTextColor(h, BUTTON_CI_PRESSED));
    EXPECT_FALSE(WM__GetObj(h)->Status & WM_SF_INVALID);
    BUTTON_SetBkColor(h, BUTTON_CI_DISABLED, GUI_RED);
    EXPECT_EQ(GUI_RED, BUTTON_GetBkColor(h, BUTTON_CI_DISABLED));
    EXPECT_TRUE(WM__GetObj(h)->Status & WM_SF_INVALID);
    // The old colour is returned only when the colour changes. Blue over blue answers 0, then
    // green over blue answers blue.
    GUI_COLOR first = BUTTON_SetFocusColor(h, GUI_BLUE);
    EXPECT_EQ(0u, BUTTON_SetFocusColor(h, GUI_BLUE));
    EXPECT_EQ(GUI_BLUE, BUTTON_SetFocusColor(h, GUI_GREEN));
    EXPECT_EQ(0u, first); // the initial focus colour
}

TEST_F(ButtonTest, ClearingABitmapFreesItsDrawObject) {
    static const GUI_COLOR kPal[] = {GUI_RED};
    static const GUI_LOGPALETTE kLogPal = {1, 0, kPal};
    // Four bytes: 2 rows of 2 pixels at 8 bits each, all using palette entry 0. The data is static
    // because the button hands back this same bitmap pointer.
    static const U8 kPixels[] = {0, 0, 0, 0};
    static const GUI_BITMAP kBitmap = {2, 2, 2, 8, GUI_COMPRESS_NONE, kPixels, 4, &kLogPal};
    BUTTON_Handle h = CreateButton();
    // Measured after the button exists, so the later comparisons count only the draw object.
    I32 freeBefore = GUI_ALLOC_GetNumFreeBytes();
    BUTTON_SetBitmap(h, BUTTON_BI_PRESSED, &kBitmap);
    EXPECT_EQ(&kBitmap, BUTTON_GetBitmap(h, BUTTON_BI_PRESSED));
    BUTTON_SetBitmap(h, BUTTON_BI_PRESSED, nullptr);
    EXPECT_EQ(nullptr, BUTTON_GetBitmap(h, BUTTON_BI_PRESSED));
    EXPECT_EQ(freeBefore, GUI_ALLOC_GetNumFreeBytes());
    BUTTON_SetBitmap(h, 3, &kBitmap); // ignored, and the object not kept
    EXPECT_EQ(freeBefore, GUI_ALLOC_GetNumFreeBytes());
}

TEST_F(ButtonTest, UserBytesAreClampedToWhatTheButtonReserved) {
    BUTTON_Handle h = BUTTON_CreateUser(0, 0, 50, 20, m_hParent, WM_CF_SHOW, 0, 1, 4);
    const U8 in[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Eight bytes are offered, but the button was created with 4 extra bytes, so 4 are stored and
    // 4 is the answer.
    EXPECT_EQ(4, BUTTON_SetUserData(h, in, sizeof(in)));
    U8 out[8] = {};
    EXPECT_EQ(4, BUTTON_GetUserData(h, out, sizeof(out)));
    EXPECT_EQ(0, std::memcmp(in, out, 4));
    // Byte 4 of the input is 5, so a copy running past the reserved bytes would show here.
    EXPECT_EQ(0, out[4]);
    BUTTON_Handle none = CreateButton();
    EXPECT_EQ(0, BUTTON_SetUserData(none, in, sizeof(in)));
    EXPECT_EQ(0, WM_GetUserData(none, out, sizeof(out)));
}

// The stock operations the kit's own widgets and callers rely on.
int s_selfDraws = 0;

TEST_F(ButtonTest, StockOperationsKeepTheirContract) {
    BUTTON_Handle child = BUTTON_CreateAsChild(5, 6, 30, 20, m_hParent, 7, WM_CF_SHOW);
    EXPECT_EQ(m_hParent, WM_GetParent(child));
    EXPECT_EQ(7, WM_GetId(child));
    EXPECT_TRUE(WM_IsVisible(child));
    EXPECT_EQ(5, WM_GetWindowOrgX(child));

    const GUI_WIDGET_CREATE_INFO row = {BUTTON_CreateIndirect, "Go", 9, 10, 20, 40, 30,
                                        BUTTON_CF_TOGGLE,      0,    2};
    // The offsets are added to the position in the row: 100 + 10 gives x 110 and 50 + 20 gives y
    // 70. The toggle flag in the row also reaches the button, which therefore starts pressed.
    BUTTON_Handle indirect = BUTTON_CreateIndirect(&row, m_hParent, 100, 50, nullptr);
    char text[8];
    BUTTON_GetText(indirect, text, sizeof(text));
    EXPECT_STREQ("Go", text);
    EXPECT_EQ(110, WM_GetWindowOrgX(indirect));
    EXPECT_EQ(70, WM_GetWindowOrgY(indirect));
    EXPECT_EQ(1, BUTTON_IsPressed(indirect));
    EXPECT_EQ(0, BUTTON_CreateIndirect(nullptr, m_hParent, 0, 0, nullptr));

    EXPECT_EQ(&GUI_Font6x8, BUTTON_GetFont(child));
    BUTTON_SetFont(child, &GUI_Font6x8);

    s_selfDraws = 0;
    // The lambda captures nothing, so the count has to live in a variable outside the test.
    BUTTON_SetSelfDraw(child, BUTTON_BI_UNPRESSED, [] { s_selfDraws++; });
    GUI_Exec();
    EXPECT_EQ(1, s_selfDraws);

    static const GUI_COLOR kPal[] = {GUI_RED};
    static const GUI_LOGPALETTE kLogPal = {1, 0, kPal};
    static const U8 kPixel[] = {0};
    static const GUI_BITMAP kDot = {1, 1, 1, 8, GUI_COMPRESS_NONE, kPixel, 1, &kLogPal};
    BUTTON_Handle h = BUTTON_CreateEx(200, 100, 40, 30, m_hParent, WM_CF_SHOW, 0, 8);
    // The offset is relative to the button: 200 + 12 and 100 + 9 put the single red pixel at 212,
    // 109. The mask below drops the top byte of the colour before comparing.
    BUTTON_SetBitmapEx(h, BUTTON_BI_UNPRESSED, &kDot, 12, 9);
    GUI_Exec();
    EXPECT_EQ(GUI_RED, GUI_GetPixelColor(212, 109) & 0xFFFFFF);
    EXPECT_EQ(&kDot, BUTTON_GetBitmap(h, BUTTON_BI_UNPRESSED));
}

TEST_F(ButtonTest, UnimplementedLowerTextGettersAnswerZero) {
    BUTTON_Handle h = CreateButton();
    // With a lower text set, the zero answers and the untouched buffer cannot be explained by an
    // empty text.
    BUTTON_SetLowerText(h, "low");
    char buf[8] = "keep";
    // Each of the three getters prints one line, so the captured output also proves that each was
    // reached once.
    testing::internal::CaptureStdout();
    EXPECT_EQ(0, BUTTON_GetLowerText(h, buf, sizeof(buf)));
    EXPECT_EQ(0u, BUTTON_GetLowerTextColor(h, 0));
    EXPECT_EQ(0, BUTTON_GetLowerTextAlign(h));
    EXPECT_EQ("not implemented\nnot implemented\nnot implemented\n",
              testing::internal::GetCapturedStdout());
    EXPECT_STREQ("keep", buf);
}

} // namespace
