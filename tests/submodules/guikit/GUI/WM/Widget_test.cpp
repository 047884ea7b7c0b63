// Widget core, draw objects, arrays and the stock widgets.

#include "CHECKBOX.h"
#include "FRAMEWIN.h"
#include "IMAGE.h"
#include "LISTWHEEL.h"
#include "SCROLLBAR.h"
#include "TEXT.h"
#include "WINDOW.h"
#include "WMRecorder.h"

#include <cstring>

namespace {

using WidgetTest = WMTest;

TEST_F(WidgetTest, HandleActiveAnswersIdAndSwallowsInputOfDisabledWidgets) {
    WM_HWIN h = CHECKBOX_CreateEx(0, 0, 50, 20, 0, WM_CF_SHOW, 0, 77);
    WM_MESSAGE msg = {};
    msg.MsgId = WM_GET_ID;
    msg.hWin = h;
    // A result of 0 means the message has been dealt with and the caller should stop; 1 leaves it
    // to the widget's own handling. The id comes back in the message's data.
    EXPECT_EQ(0, WIDGET_HandleActive(h, &msg));
    EXPECT_EQ(77, msg.Data.v);
    EXPECT_EQ(77, WM_GetId(h));
    WM_KEY_INFO key{GUI_KEY_SPACE, 1};
    msg = WM_MESSAGE{};
    msg.MsgId = WM_KEY;
    msg.Data.p = &key;
    EXPECT_EQ(1, WIDGET_HandleActive(h, &msg));
    WM_DisableWindow(h);
    // The same key that an enabled widget was left to handle now counts as dealt with, so a
    // disabled one never acts on it.
    EXPECT_EQ(0, WIDGET_HandleActive(h, &msg));
}

TEST_F(WidgetTest, EffectsHaveTheirSizesAndStateChangesInvalidate) {
    EXPECT_EQ(0, WIDGET_Effect_None.EffectSize);
    EXPECT_EQ(1, WIDGET_Effect_Simple.EffectSize);
    EXPECT_EQ(2, WIDGET_Effect_3D.EffectSize);
    // The default effect is shared by widgets created later, so the previous one is kept and put
    // back below. The setter returns the effect it replaces, which the second call checks.
    const WIDGET_EFFECT* old = WIDGET_SetDefaultEffect(&WIDGET_Effect_Simple);
    WM_HWIN h = CHECKBOX_CreateEx(0, 0, 50, 20, 0, WM_CF_SHOW, 0, 1);
    EXPECT_EQ(1, WIDGET_GetEffectSize(h));
    EXPECT_EQ(&WIDGET_Effect_Simple, WIDGET_SetDefaultEffect(old));
    // Painting first clears the invalid flag left by the creation; otherwise the check after the
    // state change would pass without it.
    GUI_Exec();
    WIDGET_OrState(h, WIDGET_STATE_USER0);
    EXPECT_TRUE(WM__GetObj(h)->Status & WM_SF_INVALID);
    EXPECT_EQ(WIDGET_STATE_FOCUSSABLE | WIDGET_STATE_USER0, WIDGET_GetState(h));
    // Despite its name this clears the bits passed in: USER0 goes and FOCUSSABLE, which the mask
    // does not contain, stays.
    WIDGET_AndState(h, WIDGET_STATE_USER0);
    EXPECT_EQ(WIDGET_STATE_FOCUSSABLE, WIDGET_GetState(h));
}

TEST_F(WidgetTest, DrawObjectDrawsAtItsOffset) {
    static const GUI_COLOR kPal[] = {GUI_RED};
    static const GUI_LOGPALETTE kLogPal = {1, 0, kPal};
    static const U8 kPixels[] = {0, 0, 0, 0};
    static const GUI_BITMAP kBitmap = {2, 2, 2, 8, GUI_COMPRESS_NONE, kPixels, 4, &kLogPal};
    // The offset is added to the drawing position: at 10, 10 the 2 by 2 bitmap covers columns 13
    // to 14 and rows 14 to 15, so pixel 12, 13 must stay untouched.
    GUI_DRAW_HANDLE h = GUI_DRAW_BITMAP_Create(&kBitmap, 3, 4);
    EXPECT_EQ(&kBitmap, GUI_DRAW__GetpData(h));
    EXPECT_EQ(2, GUI_DRAW__GetXSize(h));
    GUI_DRAW__Draw(h, 0, 10, 10);
    EXPECT_EQ(GUI_RED, GUI_GetPixelColor(13, 14) & 0xFFFFFF);
    EXPECT_EQ(GUI_RED, GUI_GetPixelColor(14, 15) & 0xFFFFFF);
    EXPECT_NE(GUI_RED, GUI_GetPixelColor(12, 13) & 0xFFFFFF);
    // A self-draw object holds a function rather than data, so its data pointer is null.
    GUI_DRAW_HANDLE hSelf = GUI_DRAW_SELF_Create([] {}, 0, 0);
    EXPECT_EQ(nullptr, GUI_DRAW__GetpData(hSelf));
    GUI_ALLOC_FreePtr(&h);
    EXPECT_EQ(0, GUI_DRAW__GetXSize(h));
}

TEST_F(WidgetTest, ArrayInsertsAppendsAndDeletes) {
    GUI_ARRAY a = GUI_ARRAY_Create();
    // Adding returns 0 on success and 1 on failure, as the last line shows for a deleted array.
    // Sizes include the terminating zero.
    EXPECT_EQ(0, GUI_ARRAY_AddItem(a, "b", 2));
    // Inserting only makes room and returns its address; the caller fills in the bytes. An index
    // past the end appends, so the items become a, b, c.
    std::strcpy(static_cast<char*>(GUI_ARRAY_InsertItem(a, 0, 2)), "a");
    std::strcpy(static_cast<char*>(GUI_ARRAY_InsertItem(a, 99, 2)), "c"); // beyond the end
    ASSERT_EQ(3u, GUI_ARRAY_GetNumItems(a));
    EXPECT_STREQ("a", static_cast<char*>(GUI_ARRAY_GetpItemLocked(a, 0)));
    EXPECT_STREQ("c", static_cast<char*>(GUI_ARRAY_GetpItemLocked(a, 2)));
    // The new content is a byte longer than the old, so the item has to grow in place.
    EXPECT_EQ(0, GUI_ARRAY_SetItem(a, 1, "bb", 3));
    EXPECT_STREQ("bb", static_cast<char*>(GUI_ARRAY_GetpItemLocked(a, 1)));
    // Deleting closes the gap: "bb" moves from index 1 to 0, and index 2 is now past the end and
    // gives null.
    GUI_ARRAY_DeleteItem(a, 0);
    EXPECT_STREQ("bb", static_cast<char*>(GUI_ARRAY_GetpItemLocked(a, 0)));
    EXPECT_EQ(nullptr, GUI_ARRAY_GetpItemLocked(a, 2));
    GUI_ARRAY_DeleteAllItems(a);
    EXPECT_EQ(0u, GUI_ARRAY_GetNumItems(a));
    GUI_ARRAY_Delete(a);
    EXPECT_EQ(1, GUI_ARRAY_AddItem(a, "x", 2));
}

TEST_F(WidgetTest, WindowUserDataAndKind) {
    // The last argument reserves room for exactly one pointer of user data, which the copies below
    // fill and read in full.
    WM_HWIN h = WINDOW_CreateUser(0, 0, 50, 50, 0, WM_CF_SHOW, 0, 5, WMRecorder_Callback,
                                  static_cast<int>(sizeof(void*)));
    void* p = &h;
    EXPECT_EQ(static_cast<int>(sizeof(p)), WM_SetUserData(h, &p, sizeof(p)));
    void* q = nullptr;
    EXPECT_EQ(static_cast<int>(sizeof(q)), WINDOW_GetUserData(h, &q, sizeof(q)));
    EXPECT_EQ(p, q);
    // The window manager calls the widget's own callback, and the recorder is reached through it;
    // the logged paint message proves that it is passed on.
    EXPECT_EQ(WINDOW_Callback, WM_GetCallback(h));
    WMRecorder_Log().clear();
    WM_InvalidateWindow(h);
    GUI_Exec();
    EXPECT_FALSE(WMRecorder_Filter(WM_PAINT, h).empty());
    EXPECT_EQ(5, WM_GetId(h));
}

TEST_F(WidgetTest, TextCountsCharactersWrapsAndCopiesWholeCharacters) {
    const char* kText = "\xC3\xA4 \xC3\xA4 \xC3\xA4";
    WM_HWIN h = TEXT_CreateEx(0, 0, 14, 40, 0, WM_CF_SHOW, GUI_TA_LEFT, 1, kText);
    TEXT_SetWrapMode(h, GUI_WRAPMODE_WORD);
    // The text is three two-byte characters and two spaces: 8 bytes, but 5 characters.
    EXPECT_EQ(5, TEXT_GetNumChars(h));
    EXPECT_GT(TEXT_GetNumLines(h), 1);
    char buf[3] = {'x', 'x', 'x'};
    // The result counts bytes without the terminator: 3 bytes of room take one two-byte character
    // and the zero.
    EXPECT_EQ(2, TEXT_GetText(h, buf, 3));
    EXPECT_STREQ("\xC3\xA4", buf);
    char small[2] = {'x', 'x'};
    // Two bytes leave only one beside the terminator, which is half a character, so the buffer
    // becomes an empty string.
    EXPECT_EQ(0, TEXT_GetText(h, small, 2)); // never half a character
    EXPECT_EQ(0, small[0]);
    EXPECT_EQ(0, TEXT_GetText(h, small, 0));
    EXPECT_EQ(0, TEXT_GetText(0, small, 2));
    // Painting clears the invalid flag, so that its return below can only come from the new text.
    GUI_Exec();
    EXPECT_EQ(0, TEXT_SetText(h, "fan"));
    EXPECT_TRUE(WM__GetObj(h)->Status & WM_SF_INVALID);
}

TEST_F(WidgetTest, ScreenFrameHasTheWholeClientAndCloseDeletes) {
    WM_HWIN h = FRAMEWIN_CreateEx(0, 0, kTestXSize, kTestYSize, 0, 0x802, 0, 0xEFF, "",
                                  WMRecorder_Callback);
    // Without border and title the client area fills the frame, so its inclusive corners are 0, 0
    // and 479, 271.
    FRAMEWIN_SetBorderSize(h, 0);
    FRAMEWIN_SetTitleVisibility(h, 0);
    WM_HWIN hClient = WM_GetClientWindow(h);
    ASSERT_NE(h, hClient);
    GUI_RECT r;
    WM_GetWindowRectEx(hClient, &r);
    EXPECT_EQ(0, r.x0);
    EXPECT_EQ(0, r.y0);
    EXPECT_EQ(479, r.x1);
    EXPECT_EQ(271, r.y1);
    EXPECT_EQ(0, WM_GetId(hClient));
    WM_DeleteWindow(h);

    WM_HWIN hDebug = FRAMEWIN_CreateEx(100, 50, 191, 218, 0, 10, FRAMEWIN_CF_MOVEABLE, 2048,
                                       "Debug", WMRecorder_Callback);
    WM_HWIN hClose = FRAMEWIN_AddCloseButton(hDebug, FRAMEWIN_BUTTON_RIGHT, 0);
    GUI_Exec();
    // Two pixels inside the button's corner are sure to hit it, wherever the frame has placed it.
    int x = WM_GetWindowOrgX(hClose) + 2;
    int y = WM_GetWindowOrgY(hClose) + 2;
    WMTest_Press(x, y);
    WMTest_Release();
    EXPECT_FALSE(WM_IsWindow(hDebug));
}

TEST_F(WidgetTest, FrameMinimisesAndDragsByItsTitle) {
    WM_HWIN h =
        FRAMEWIN_CreateEx(100, 50, 191, 218, 0, WM_CF_SHOW, FRAMEWIN_CF_MOVEABLE, 1, "t", nullptr);
    WM_HWIN hMin = FRAMEWIN_AddMinButton(h, FRAMEWIN_BUTTON_RIGHT, 0);
    GUI_Exec();
    WMTest_Press(WM_GetWindowOrgX(hMin) + 1, WM_GetWindowOrgY(hMin) + 1);
    WMTest_Release();
    EXPECT_TRUE(FRAMEWIN_IsMinimized(h));
    EXPECT_FALSE(WM_IsVisible(WM_GetClientWindow(h)));
    // Only the title bar stays, leaving the windows beneath free.
    EXPECT_EQ(2 * FRAMEWIN_GetBorderSizeEx(h, FRAMEWIN_EDGE_TOP) + WM_GetWindowSizeY(hMin),
              WM_GetWindowSizeY(h));
    FRAMEWIN_Restore(h);
    EXPECT_EQ(218, WM_GetWindowSizeY(h));
    EXPECT_TRUE(WM_IsVisible(WM_GetClientWindow(h)));
    FRAMEWIN_Minimize(h);
    // A second press without a release counts as a move. It goes 20 right and 10 down, which takes
    // the frame from 100, 50 to 120, 60 while it is still minimised.
    WMTest_Press(110, 54);
    WMTest_Press(130, 64);
    WMTest_Release();
    EXPECT_EQ(120, WM_GetWindowOrgX(h));
    EXPECT_EQ(60, WM_GetWindowOrgY(h));
}

TEST_F(WidgetTest, CheckboxNotifiesAndToggles) {
    WM_HWIN hParent = WMRecorder_Create(0, 0, 200, 100, 0);
    WM_HWIN h = CHECKBOX_CreateEx(10, 10, 80, 20, hParent, WM_CF_SHOW, 0, 3);
    WMTest_Press(15, 15);
    WMTest_Release();
    // A complete click sends these three codes in this order and sets the state to 1.
    EXPECT_EQ((std::vector<int>{1, 2, 5}), WMRecorder_NotificationsFrom(h));
    EXPECT_EQ(1, CHECKBOX_GetState(h));
    EXPECT_TRUE(WM_HasFocus(h));
    WMRecorder_Log().clear();
    WMTest_Press(15, 15);
    // This point is outside the check box but still inside its parent. Leaving before the release
    // ends the click: no code 5 is sent and the state stays 1.
    WMTest_Press(150, 50);
    WMTest_Release();
    EXPECT_EQ((std::vector<int>{1, 3}), WMRecorder_NotificationsFrom(h));
    EXPECT_EQ(1, CHECKBOX_GetState(h));
}

// The check box draws its mark and text only: beside them its parent's
// background shows, not what lay there before (a closed window).
TEST_F(WidgetTest, CheckboxShowsItsParentBesideItsText) {
    WM_HWIN hParent = WINDOW_CreateEx(0, 0, 200, 100, 0, WM_CF_SHOW, 0, 1, nullptr);
    WINDOW_SetBkColor(hParent, GUI_GREEN);
    WM_HWIN h = CHECKBOX_CreateEx(10, 10, 100, 20, hParent, WM_CF_SHOW, 0, 3);
    CHECKBOX_SetText(h, "a");
    // The cover is painted red over the parent and check box, so red pixels remain on the display
    // when it is deleted. The assertion makes sure of this before the real check.
    WM_HWIN cover = WINDOW_CreateEx(0, 0, 200, 100, 0, WM_CF_SHOW, 0, 2, nullptr);
    WINDOW_SetBkColor(cover, GUI_RED);
    GUI_Exec();
    ASSERT_EQ(GUI_RED, GUI_GetPixelColor(100, 20) & 0xFFFFFF);
    WM_DeleteWindow(cover);
    GUI_Exec();
    // Column 100 is inside the check box, which ends at 109, but well to the right of its one
    // letter; 5, 5 lies outside it in the parent.
    EXPECT_EQ(GUI_GREEN, GUI_GetPixelColor(100, 20) & 0xFFFFFF);
    EXPECT_EQ(GUI_GREEN, GUI_GetPixelColor(5, 5) & 0xFFFFFF);
}

TEST_F(WidgetTest, ScrollbarClampsStepsAndNotifies) {
    WM_HWIN hWin = WMRecorder_Create(0, 0, 100, 100, 0);
    // The setter returns whether a bar was there before: 0 now, and 1 when it is removed at the
    // end.
    EXPECT_EQ(0, WM_SetScrollbarV(hWin, 1));
    WM_HWIN hBar = WM_GetScrollbarV(hWin);
    ASSERT_NE(0, hBar);
    EXPECT_EQ(GUI_ID_VSCROLL, WM_GetId(hBar));
    EXPECT_EQ((std::vector<int>{WM_NOTIFICATION_SCROLLBAR_ADDED}),
              WMRecorder_NotificationsFrom(hBar));
    EXPECT_EQ(100 - SCROLLBAR_DEFAULT_WIDTH, WM_GetWindowOrgX(hBar));
    GUI_RECT inside;
    WM_GetInsideRectExScrollbar(hWin, &inside);
    EXPECT_EQ(99 - SCROLLBAR_DEFAULT_WIDTH, inside.x1);
    WM_SCROLL_STATE st{10, 0, 4};
    SCROLLBAR_SetState(hBar, &st);
    // With 10 items and a page of 4, the highest value is 10 - 4 = 6, so 9 is cut to 6.
    SCROLLBAR_SetValue(hBar, 9);
    EXPECT_EQ(6, SCROLLBAR_GetValue(hBar));
    WMRecorder_Log().clear();
    WMTest_Press(95, 2); // the up arrow
    WMTest_Release();
    EXPECT_EQ(5, SCROLLBAR_GetValue(hBar));
    // Code 5 comes before the release code here, whereas the check box sends it last: the bar
    // steps on the press.
    EXPECT_EQ((std::vector<int>{1, 5, 2}), WMRecorder_NotificationsFrom(hBar));
    WMTest_Press(95, 97); // the down arrow
    WMTest_Release();
    EXPECT_EQ(6, SCROLLBAR_GetValue(hBar));
    WM_GetScrollState(hBar, &st);
    EXPECT_EQ(10, st.NumItems);
    EXPECT_EQ(1, WM_SetScrollbarV(hWin, 0));
    EXPECT_EQ(0, WM_GetScrollbarV(hWin));
}

TEST_F(WidgetTest, ListwheelSnapsAndSelects) {
    EXPECT_EQ(0, LISTWHEEL_GetPos(0));
    EXPECT_EQ(-1, LISTWHEEL_GetSel(0));
    // The null pointer ends the list and is not counted, which leaves 4 items.
    static const char* const kItems[] = {"a", "b", "c", "d", nullptr};
    WM_HWIN hParent = WMRecorder_Create(0, 0, 200, 100, 0);
    WM_HWIN h = LISTWHEEL_CreateEx(0, 0, 100, 60, hParent, WM_CF_SHOW, 0, 4, kItems);
    EXPECT_EQ(4, LISTWHEEL_GetNumItems(h));
    int lh = GUI_GetYDistOfFont(GUI_GetDefaultFont());
    WMTest_Press(50, 30);
    // Dragging up by two line heights and one pixel advances the wheel from 0 to 2; the odd pixel
    // is lost when it snaps to a whole line.
    WMTest_Press(50, 30 - 2 * lh - 1);
    WMTest_Release();
    EXPECT_EQ(2, LISTWHEEL_GetPos(h));
    EXPECT_EQ(2, LISTWHEEL_GetSel(h));
    EXPECT_EQ(WM_NOTIFICATION_SEL_CHANGED, WMRecorder_NotificationsFrom(h).back());
    // An index beyond the 4 items is not cut to the last one but leaves no selection.
    LISTWHEEL_SetSel(h, 9);
    EXPECT_EQ(-1, LISTWHEEL_GetSel(h));
}

TEST_F(WidgetTest, ImageDrawsItsBitmapWithoutBackground) {
    static const GUI_COLOR kPal[] = {GUI_BLUE};
    static const GUI_LOGPALETTE kLogPal = {1, 0, kPal};
    static const U8 kPixels[] = {0};
    static const GUI_BITMAP kBitmap = {1, 1, 1, 8, GUI_COMPRESS_NONE, kPixels, 1, &kLogPal};
    // The display is filled green beforehand. The bitmap covers just pixel 20, 20 of the 10 by 10
    // widget, so green at 21, 21 shows that the widget fills nothing itself.
    GUI_SetBkColor(GUI_GREEN);
    GUI_Clear();
    WM_HWIN h = IMAGE_CreateEx(20, 20, 10, 10, 0, WM_CF_SHOW, 0, 9);
    IMAGE_SetBitmap(h, &kBitmap);
    GUI_Exec();
    EXPECT_EQ(GUI_BLUE, GUI_GetPixelColor(20, 20) & 0xFFFFFF);
    EXPECT_EQ(GUI_GREEN, GUI_GetPixelColor(21, 21) & 0xFFFFFF);
}

} // namespace
