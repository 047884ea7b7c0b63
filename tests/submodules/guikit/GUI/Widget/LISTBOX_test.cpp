// List box widget: items and selection, keys, scrolling and scroll bars,
// the selection frame, wrapped items, notifications to parent and owner and
// the cached layout.

#include "GUI_FontLato.h"
#include "LISTBOX.h"
#include "SCROLLBAR.h"
#include "WMRecorder.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using ListBoxTest = WMTest;

constexpr int kEffect = 2; // the default 3D frame
constexpr int kLine = 8;   // GUI_Font6x8's line distance
// The box is 100 pixels wide and, by the next constant, 5 * 8 + 2 * 2 = 44 high. The expected page
// sizes and touch points below are worked out from these numbers.
constexpr int kBoxWidth = 100;
// Room for five items of the 6 x 8 font.
constexpr int kBoxHeight = 5 * kLine + 2 * kEffect;

// Goes through a fixed buffer that starts zeroed, so a call that writes nothing comes back as an
// empty string. Keep test texts below 64 characters, or the comparison sees a cut text.
std::string itemText(WM_HWIN h, unsigned Index) {
    char buf[64] = {};
    LISTBOX_GetItemText(h, Index, buf, sizeof buf);
    return buf;
}

// A shown list box with items "Item 0" .. in a recording parent.
WM_HWIN createBox(WM_HWIN hParent, int numItems, int x0 = 0, int y0 = 0) {
    WM_HWIN h = LISTBOX_CreateEx(x0, y0, kBoxWidth, kBoxHeight, hParent, WM_CF_SHOW, 0, 5, nullptr);
    // Items are added one by one after creation, so an item's number in its text equals its index
    // until a test inserts or deletes.
    for (int i = 0; i < numItems; i++) {
        LISTBOX_AddString(h, ("Item " + std::to_string(i)).c_str());
    }
    return h;
}

// Reads the vertical bar's value, which stands for the index of the top item. The box must have
// its bar when this is called: st isn't preset, so its value comes wholly from WM_GetScrollState.
int firstVisible(WM_HWIN h) {
    WM_SCROLL_STATE st;
    WM_GetScrollState(WM_GetScrollbarV(h), &st);
    return st.v;
}

TEST_F(ListBoxTest, SelectionStartsAtZeroAndFollowsDeletions) {
    WM_HWIN hParent = WMRecorder_Create(0, 0, 200, 200, 0);
    WM_HWIN h = createBox(hParent, 0);
    EXPECT_EQ(0, LISTBOX_GetSel(h));
    // Handle 0 gives the same -1 as a box without a selection.
    EXPECT_EQ(-1, LISTBOX_GetSel(0));
    const char* texts[] = {"A", "B", "C", "D", "E", nullptr};
    LISTBOX_SetText(h, texts);
    LISTBOX_SetSel(h, 3);
    // Deleting an item before the selected one moves the index from 3 to 2, so the selection stays
    // on "D".
    LISTBOX_DeleteItem(h, 1);
    EXPECT_EQ(2, LISTBOX_GetSel(h));
    EXPECT_EQ("D", itemText(h, 2));
    // Deleting the selected item itself clears the selection instead of passing it to a neighbour.
    // "A", "C" and "E" remain.
    LISTBOX_DeleteItem(h, 2);
    EXPECT_EQ(-1, LISTBOX_GetSel(h));
    EXPECT_EQ(3u, LISTBOX_GetNumItems(h));
}

TEST_F(ListBoxTest, InsertBeyondTheEndAppendsAndSetTextAppends) {
    WM_HWIN h = createBox(0, 3);
    // Index 9 lies past the three items, so "New" lands at 3. The insertion at 0 then pushes it to
    // 4, and "More" follows at 5.
    LISTBOX_InsertString(h, "New", 9);
    LISTBOX_InsertString(h, "First", 0);
    const char* more[] = {"More", nullptr};
    LISTBOX_SetText(h, more);
    // Index 1 holds the old "Item 0" by now. Replacing its text leaves the count at 3 + 1 + 1 + 1
    // = 6.
    LISTBOX_SetString(h, "Changed", 1);
    ASSERT_EQ(6u, LISTBOX_GetNumItems(h));
    EXPECT_EQ("First", itemText(h, 0));
    EXPECT_EQ("Changed", itemText(h, 1));
    EXPECT_EQ("New", itemText(h, 4));
    EXPECT_EQ("More", itemText(h, 5));
}

TEST_F(ListBoxTest, NegativeAndDisabledItemsMeanNoSelection) {
    WM_HWIN h = createBox(0, 5);
    LISTBOX_SetSel(h, 2);
    LISTBOX_SetSel(h, -1);
    EXPECT_EQ(-1, LISTBOX_GetSel(h));
    LISTBOX_SetSel(h, 2);
    LISTBOX_SetItemDisabled(h, 4, 1);
    EXPECT_EQ(1, LISTBOX_GetItemDisabled(h, 4));
    // Choosing a disabled item drops the selection at 2 rather than keeping it, unlike the index
    // past the end further down, which changes nothing.
    LISTBOX_SetSel(h, 4);
    EXPECT_EQ(-1, LISTBOX_GetSel(h));
    LISTBOX_SetSel(h, 1);
    LISTBOX_SetSel(h, 7); // beyond the items: ignored
    EXPECT_EQ(1, LISTBOX_GetSel(h));
}

TEST_F(ListBoxTest, StepsSkipDisabledItemsAndScrollWhenNoneIsLeft) {
    WM_HWIN h = createBox(0, 20);
    LISTBOX_SetAutoScrollV(h, 1);
    LISTBOX_SetSel(h, 1);
    LISTBOX_SetItemDisabled(h, 2, 1);
    // Item 2 is disabled, so one step goes from 1 to 3.
    LISTBOX_IncSel(h);
    EXPECT_EQ(3, LISTBOX_GetSel(h));

    // Five rows fit, so bringing item 7 to the bottom row makes 7 - 5 + 1 = 3 the first one.
    LISTBOX_SetSel(h, 7); // the view now starts at item 3
    ASSERT_EQ(3, firstVisible(h));
    // Disables items 0 to 6, which leaves no item above the selection that a step up could reach.
    for (unsigned i = 0; i < 7; i++) {
        LISTBOX_SetItemDisabled(h, i, 1);
    }
    // With nowhere to go the selection stays at 7, and the step scrolls the view up by one item
    // instead, from 3 to 2.
    LISTBOX_DecSel(h);
    EXPECT_EQ(7, LISTBOX_GetSel(h));
    EXPECT_EQ(2, firstVisible(h));
}

TEST_F(ListBoxTest, KeysSelectByFirstCharacterAndUnusedKeysGoToTheOwner) {
    WM_HWIN hParent = WMRecorder_Create(0, 0, 200, 200, 0);
    WM_HWIN h = createBox(hParent, 0);
    const char* texts[] = {"Alpha", "beta", "Bravo", nullptr};
    LISTBOX_SetText(h, texts);
    WM_SetFocus(h);
    GUI_SendKeyMsg('b', 1);
    EXPECT_EQ(1, LISTBOX_GetSel(h));
    GUI_SendKeyMsg(GUI_KEY_DOWN, 1);
    EXPECT_EQ(2, LISTBOX_GetSel(h));
    // Keys the box used itself must not be passed on. This check comes before 'z' so that the
    // later count of one belongs to that key alone.
    EXPECT_TRUE(WMRecorder_Filter(WM_NOTIFY_OWNER_KEY).empty());
    GUI_SendKeyMsg('z', 1);
    // No owner was set, so the parent receives the unused key, with the box as the source.
    std::vector<WMRecord> ownerKeys = WMRecorder_Filter(WM_NOTIFY_OWNER_KEY, hParent);
    ASSERT_EQ(1u, ownerKeys.size());
    EXPECT_EQ(h, ownerKeys[0].hWinSrc);
    EXPECT_EQ(2, LISTBOX_GetSel(h));
}

TEST_F(ListBoxTest, SelectingTheSameItemAgainNotifiesOnce) {
    WM_HWIN hParent = WMRecorder_Create(0, 0, 200, 200, 0);
    WM_HWIN h = createBox(hParent, 5);
    LISTBOX_SetSel(h, 3);
    LISTBOX_SetSel(h, 3);
    // Two calls with the same index leave exactly one entry, because the second doesn't change the
    // selection.
    EXPECT_EQ(std::vector<int>{WM_NOTIFICATION_SEL_CHANGED}, WMRecorder_NotificationsFrom(h));
}

TEST_F(ListBoxTest, TouchSelectsTheItemUnderThePointer) {
    WM_HWIN hParent = WMRecorder_Create(0, 0, 200, 200, 0);
    WM_HWIN h = createBox(hParent, 5);
    // y is 2 + 16 + 3 = 21, inside the third row (18 to 25), hence index 2. Parent and box both
    // sit at the origin, so box and screen coordinates agree.
    WMTest_Press(30, kEffect + 2 * kLine + 3);
    EXPECT_EQ(2, LISTBOX_GetSel(h));
    WMTest_Release();
    // The comparison covers the order too: the selection change is reported before the click, and
    // the release comes last.
    EXPECT_EQ((std::vector<int>{WM_NOTIFICATION_SEL_CHANGED, WM_NOTIFICATION_CLICKED,
                                WM_NOTIFICATION_RELEASED}),
              WMRecorder_NotificationsFrom(h));
}

TEST_F(ListBoxTest, MultiSelectionTogglesItemsByTouchAndSpace) {
    WM_HWIN h = createBox(0, 5);
    LISTBOX_SetMulti(h, 1);
    EXPECT_EQ(1, LISTBOX_GetMulti(h));
    // y is 2 + 8 + 3 = 13, which lies in the row of item 1.
    WMTest_Press(30, kEffect + kLine + 3);
    WMTest_Release();
    EXPECT_EQ(1, LISTBOX_GetItemSel(h, 1));
    // The space key works on the item that the tap made current, so it takes back the mark just
    // set.
    GUI_SendKeyMsg(GUI_KEY_SPACE, 1);
    EXPECT_EQ(0, LISTBOX_GetItemSel(h, 1));
    LISTBOX_SetItemSel(h, 3, 1);
    EXPECT_EQ(1, LISTBOX_GetItemSel(h, 3));
    // Leaving multi selection makes item 3 read as unmarked, although its mark was never taken
    // back by LISTBOX_SetItemSel.
    LISTBOX_SetMulti(h, 0);
    EXPECT_EQ(0, LISTBOX_GetItemSel(h, 3));
}

TEST_F(ListBoxTest, SelectionScrollsIntoViewWithAVerticalScrollBar) {
    WM_HWIN h = createBox(0, 20);
    LISTBOX_SetAutoScrollV(h, 1);
    WM_HWIN hBar = WM_GetScrollbarV(h);
    ASSERT_NE(0, hBar);
    EXPECT_EQ(GUI_ID_VSCROLL, WM_GetId(hBar));
    // Scrolling down goes just far enough to show item 12 in the bottom row: 12 - 5 + 1 = 8.
    LISTBOX_SetSel(h, 12);
    EXPECT_EQ(8, firstVisible(h));
    // Item 2 lies above the view of 8 to 12, so it becomes the top row.
    LISTBOX_SetSel(h, 2);
    EXPECT_EQ(2, firstVisible(h));
    WM_SCROLL_STATE st;
    WM_GetScrollState(hBar, &st);
    EXPECT_EQ(20, st.NumItems);
    EXPECT_EQ(5, st.PageSize);

    // Four items fit into five rows, so automatic scrolling creates no bar. The box stands at x =
    // 200 to keep clear of the first one.
    WM_HWIN hFew = createBox(0, 4, 200, 0);
    LISTBOX_SetAutoScrollV(hFew, 1);
    EXPECT_EQ(0, WM_GetScrollbarV(hFew));
    LISTBOX_SetAutoScrollV(h, 0);
    EXPECT_EQ(0, WM_GetScrollbarV(h));
}

TEST_F(ListBoxTest, ResizingRecomputesTheViewAndTheScrollBar) {
    WM_HWIN h = createBox(0, 20);
    LISTBOX_SetAutoScrollV(h, 1);
    // The last item pulls the view to its lowest position, 20 - 5 = 15.
    LISTBOX_SetSel(h, 19);
    ASSERT_EQ(15, firstVisible(h));
    // Ten rows starting at 15 would leave five empty, so the first item must move back to 20 - 10
    // = 10.
    WM_SetSize(h, kBoxWidth, 10 * kLine + 2 * kEffect);
    WM_SCROLL_STATE st;
    WM_GetScrollState(WM_GetScrollbarV(h), &st);
    EXPECT_EQ(10, st.PageSize);
    EXPECT_EQ(10, st.v); // the last ten items fill the box
    // Now all 20 items fit and the bar has to go.
    WM_SetSize(h, kBoxWidth, 20 * kLine + 2 * kEffect);
    EXPECT_EQ(0, WM_GetScrollbarV(h));
}

TEST_F(ListBoxTest, ScrollBarTakesTheBoxColoursAndWidth) {
    WM_HWIN h = createBox(0, 20);
    // Colour and width are set while there is no bar yet, so the box has to keep them and apply
    // them when automatic scrolling creates one.
    LISTBOX_SetScrollbarColor(h, SCROLLBAR_CI_THUMB, GUI_RED);
    LISTBOX_SetScrollbarWidth(h, 16);
    LISTBOX_SetAutoScrollV(h, 1);
    GUI_Exec();
    WM_HWIN hBar = WM_GetScrollbarV(h);
    EXPECT_EQ(16, WM_GetWindowSizeX(hBar));
    // The thumb at the top of the shaft, below the 16 px arrow.
    EXPECT_EQ(GUI_RED, GUI_GetPixelColor(kBoxWidth - 8, 18) & 0xFFFFFF);
}

TEST_F(ListBoxTest, ScrollBarMovesTheViewAndNotifiesScrollChange) {
    WM_HWIN hParent = WMRecorder_Create(0, 0, 200, 200, 0);
    WM_HWIN h = createBox(hParent, 20);
    LISTBOX_SetAutoScrollV(h, 1);
    GUI_Exec();
    // The bar's lower arrow in its bottom corner.
    WMTest_Press(kBoxWidth - 3, kBoxHeight - 3);
    WMTest_Release();
    EXPECT_EQ(1, firstVisible(h));
    std::vector<int> codes = WMRecorder_NotificationsFrom(h);
    // Searches the list instead of comparing it whole, since the press may add other notifications
    // that don't matter here.
    EXPECT_NE(codes.end(), std::find(codes.begin(), codes.end(), WM_NOTIFICATION_SCROLL_CHANGED));
}

// Looks at the window's status bit directly: set means a repaint is pending, which GUI_Exec then
// clears.
bool isInvalid(WM_HWIN h) { return (WM__GetObj(h)->Status & WM_SF_INVALID) != 0; }

// The frame's top left corner of item Index in a box at the origin.
GUI_COLOR frameCornerOf(int Index) {
    return GUI_GetPixelColor(kEffect + LISTBOX_DefaultProps.ScrollSpacing,
                             kEffect + Index * kLine) &
           0xFFFFFF;
}

TEST_F(ListBoxTest, SeparatorSwitchesTheSelectionFrame) {
    WM_HWIN h = createBox(0, 5);
    LISTBOX_SetSel(h, 1);
    // Paints first, so that a set invalid bit afterwards can come only from LISTBOX_SetSeparator.
    GUI_Exec();
    // A value of 2 must not count as switching the frame on. The 0 after it must not invalidate
    // either, which shows that no change was stored.
    LISTBOX_SetSeparator(h, 2);
    EXPECT_FALSE(isInvalid(h));
    LISTBOX_SetSeparator(h, 0);
    EXPECT_FALSE(isInvalid(h));
    LISTBOX_SetSeparator(h, 1);
    EXPECT_TRUE(isInvalid(h));
    GUI_Exec();
    EXPECT_EQ(LISTBOX_DefaultProps.aBackColor[LISTBOX_CI_SEL], frameCornerOf(1));
    LISTBOX_SetSeparator(h, 0);
    EXPECT_TRUE(isInvalid(h));
    GUI_Exec();
    // Item 1 is still selected, yet without the frame its corner shows the unselected background.
    EXPECT_EQ(LISTBOX_DefaultProps.aBackColor[LISTBOX_CI_UNSEL], frameCornerOf(1));
}

TEST_F(ListBoxTest, FrameFollowsTheSelectionOverAnUnchangedBackground) {
    WM_HWIN h = createBox(0, 5);
    LISTBOX_SetSeparator(h, 1);
    LISTBOX_SetSel(h, 1);
    GUI_Exec();
    // The second paint has to erase the frame around item 1 as well as draw the one around item 3.
    LISTBOX_SetSel(h, 3);
    GUI_Exec();
    const GUI_COLOR frame = LISTBOX_DefaultProps.aBackColor[LISTBOX_CI_SEL];
    const GUI_COLOR back = LISTBOX_DefaultProps.aBackColor[LISTBOX_CI_UNSEL];
    for (int i = 0; i < 5; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(i == 3 ? frame : back, frameCornerOf(i));
        // Left of the frame and of the text every item shows the background.
        EXPECT_EQ(back, GUI_GetPixelColor(kEffect + 2, kEffect + i * kLine + 3) & 0xFFFFFF);
    }
    // 100 - 1 - 2 - 1 = 96, the frame's right column, one pixel short of the last column inside
    // the 3D border.
    int right = kBoxWidth - 1 - kEffect - 1;
    EXPECT_EQ(frame, GUI_GetPixelColor(right, kEffect + 3 * kLine + 4) & 0xFFFFFF);
    // Row 2 + 32 - 1 = 33 is the last row of item 3, where the frame's lower edge runs.
    EXPECT_EQ(frame, GUI_GetPixelColor(30, kEffect + 4 * kLine - 1) & 0xFFFFFF);
}

// Whether any pixel of the rows y0..y1 between the columns differs from the background.
bool hasInk(int x0, int x1, int y0, int y1) {
    for (int y = y0; y <= y1; y++) {
        for (int x = x0; x <= x1; x++) {
            if ((GUI_GetPixelColor(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(ListBoxTest, LongItemTextWrapsAtABlankWithinTheItem) {
    WM_HWIN h = createBox(0, 0);
    // Adds 8 pixels to the 8 of the font, so each item has 16 rows. The full text needs 16 * 6 =
    // 96 pixels, more than the columns up to 95 offer.
    LISTBOX_SetItemSpacing(h, kLine); // two lines per item
    LISTBOX_AddString(h, "Supply fan speed");
    LISTBOX_AddString(h, "Next");
    // Selects the other item to keep selection drawing out of the rows measured below.
    LISTBOX_SetSel(h, 1);
    GUI_Exec();
    int textX0 = kEffect + LISTBOX_DefaultProps.TextSpacing;
    int right = kBoxWidth - 1 - 2 * kEffect;
    // "Supply fan" fits the first line (10 x 6 px), "speed" goes to the second.
    EXPECT_TRUE(hasInk(textX0, right, kEffect, kEffect + kLine - 1));
    EXPECT_TRUE(hasInk(textX0, textX0 + 5 * 6, kEffect + kLine, kEffect + 2 * kLine - 1));
    // Columns 96 and 97 must stay blank in both lines, so no text runs on to the border.
    EXPECT_FALSE(hasInk(right + 1, kBoxWidth - 1 - kEffect, kEffect, kEffect + 2 * kLine - 1));
}

TEST_F(ListBoxTest, ItemTextIsCopiedOnlyIntoRoomGiven) {
    WM_HWIN h = createBox(0, 0);
    LISTBOX_AddString(h, "Hello");
    char buf[8];
    // The fill pattern shows whether a call with no room wrote anything.
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(0, LISTBOX_GetItemText(h, 0, buf, 0));
    EXPECT_EQ(0, LISTBOX_GetItemText(h, 0, buf, -5));
    EXPECT_EQ('x', buf[0]);
    // Room for four bytes gives three characters and the terminator, and the result doesn't count
    // the terminator.
    EXPECT_EQ(3, LISTBOX_GetItemText(h, 0, buf, 4));
    EXPECT_STREQ("Hel", buf);
    // Index 1 is past the only item and gives 0.
    EXPECT_EQ(0, LISTBOX_GetItemText(h, 1, buf, sizeof buf));
}

TEST_F(ListBoxTest, FocusLossIsReportedOnceToTheOwnerOrElseTheParent) {
    WM_HWIN hParent = WMRecorder_Create(0, 0, 200, 200, 0);
    WM_HWIN hOwner = WMRecorder_Create(300, 0, 50, 50, 0);
    WM_HWIN hOther = WMRecorder_Create(300, 100, 50, 50, 0);
    WM_HWIN h = createBox(hParent, 3);
    WM_SetFocus(h);
    WM_SetFocus(hOther);
    EXPECT_EQ(std::vector<int>{WM_NOTIFICATION_LOST_FOCUS},
              WMRecorder_NotificationsFrom(h, hParent));

    // Empties the log, or the parent's entry from the first round would fail the check that it now
    // receives nothing.
    WMRecorder_Log().clear();
    // An owner takes the parent's place as receiver; the two are not both told.
    LISTBOX_SetOwner(h, hOwner);
    WM_SetFocus(h);
    WM_SetFocus(hOther);
    EXPECT_TRUE(WMRecorder_NotificationsFrom(h, hParent).empty());
    EXPECT_EQ(std::vector<int>{WM_NOTIFICATION_LOST_FOCUS},
              WMRecorder_NotificationsFrom(h, hOwner));
    EXPECT_FALSE(WIDGET_GetState(h) & WIDGET_STATE_FOCUS);
}

TEST_F(ListBoxTest, FontAndSpacingChangesRemeasureTheItems) {
    WM_HWIN h = createBox(0, 20);
    LISTBOX_SetAutoScrollV(h, 1);
    // Looks the bar up on every call, because a new layout may remove or create it.
    auto pageSize = [h] {
        WM_SCROLL_STATE st;
        WM_GetScrollState(WM_GetScrollbarV(h), &st);
        return st.PageSize;
    };
    const int room = 5 * kLine;
    EXPECT_EQ(5, pageSize());
    LISTBOX_SetItemSpacing(h, 2);
    EXPECT_EQ(2u, LISTBOX_GetItemSpacing(h));
    // 40 / (8 + 2) gives four rows.
    EXPECT_EQ(room / (kLine + 2), pageSize());
    LISTBOX_SetFont(h, &GUI_FontLato_REGULAR_14px);
    // The spacing of 2 must survive the font change, so it is added to the new font's line
    // distance.
    EXPECT_EQ(room / (GUI_GetYDistOfFont(&GUI_FontLato_REGULAR_14px) + 2), pageSize());
}

} // namespace
