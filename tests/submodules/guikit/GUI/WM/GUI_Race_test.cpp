// The kit lock: a second task that sets widget texts and values (a slider's
// value and a list box item among them), sets the defaults of buttons and
// message boxes, takes and frees kit memory and draws into a memory device
// while the UI task creates, paints and deletes windows (buttons and a
// message box among them) and reads those defaults. The ThreadSanitizer tree
// runs it as well.

#include "BUTTON.h"
#include "CHECKBOX.h"
#include "LISTBOX.h"
#include "MESSAGEBOX.h"
#include "SCROLLBAR.h"
#include "SLIDER.h"
#include "TEXT.h"
#include "WINDOW.h"
#include "WMRecorder.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

namespace {

constexpr int kUiRounds = 2000;
constexpr int kMinHelperRounds = 100; // even when the UI task is done first
constexpr int kScrollItems = 110;
constexpr int kScrollPage = 10;    // values 0..100
constexpr int kSliderValues = 101; // the default range 0..100
constexpr int kBoxEvery = 16;      // rounds that also show a message box

struct StockWidgets {
    WM_HWIN hText, hCheck, hScroll, hSlider, hList;
};

std::string textOfRound(int round) { return "round " + std::to_string(round); }

// One drawing into a memory device. Creating it copies the screen that the UI
// task paints; the lock is held over the drawing sequence, so neither the
// device selection nor the colour reaches the UI task's paints.
void drawIntoMemdev(int round) {
    GUI_MEMDEV_Handle hMem = GUI_MEMDEV_Create(0, 0, 40, 20);
    {
        GUI_LockGuard lock;
        GUI_MEMDEV_Handle hPrev = GUI_MEMDEV_Select(hMem);
        GUI_COLOR oldColor = GUI_SetColor(static_cast<GUI_COLOR>(round) * 0x10101u);
        GUI_FillRect(0, 0, 39, 19);
        GUI_AA_DrawLine(0, 0, 39, 19);
        GUI_DispStringAt("x", 2, 2);
        GUI_SetColor(oldColor);
        GUI_MEMDEV_Select(hPrev);
    }
    GUI_MEMDEV_Delete(hMem);
}

// The defaults of buttons and message boxes as the test starts; the second
// task sets them again to the same values, so every round draws alike.
struct KitDefaults {
    const GUI_FONT* font = BUTTON_GetDefaultFont();
    GUI_COLOR text[BUTTON_CI_NUM] = {BUTTON_GetDefaultTextColor(0), BUTTON_GetDefaultTextColor(1),
                                     BUTTON_GetDefaultTextColor(2)};
    GUI_COLOR bk[BUTTON_CI_NUM] = {BUTTON_GetDefaultBkColor(0), BUTTON_GetDefaultBkColor(1),
                                   BUTTON_GetDefaultBkColor(2)};
    int align = BUTTON_GetDefaultTextAlign();
    GUI_COLOR focus = BUTTON_SetDefaultFocusColor(0);
    GUI_COLOR box = GUI_RED;
};

// Every public entry that changes what later buttons and message boxes get.
// Buttons created meanwhile take the classic face or the flex painter.
void setKitDefaults(const KitDefaults& d) {
    BUTTON_SetDefaultFont(d.font);
    for (unsigned i = 0; i < BUTTON_CI_NUM; ++i) {
        BUTTON_SetDefaultTextColor(d.text[i], i);
        BUTTON_SetDefaultBkColor(d.bk[i], i);
    }
    BUTTON_SetDefaultTextAlign(d.align);
    (void)BUTTON_SetDefaultFocusColor(d.focus);
    (void)BUTTON_SetDefaultSkin(BUTTON_DrawSkinFlex);
    BUTTON_SetDefaultSkinClassic();
    BUTTON_SetReactOnTouch();
    BUTTON_SetReactOnLevel();
    MESSAGEBOX_SetDefaultBkColor(d.box);
}

// What the UI task reads of the defaults, besides creating buttons and boxes.
bool kitDefaultsAre(const KitDefaults& d) {
    bool same = BUTTON_GetDefaultFont() == d.font && BUTTON_GetDefaultTextAlign() == d.align;
    for (unsigned i = 0; i < BUTTON_CI_NUM; ++i) {
        same = same && BUTTON_GetDefaultTextColor(i) == d.text[i] &&
               BUTTON_GetDefaultBkColor(i) == d.bk[i];
    }
    return same && MESSAGEBOX__GetDefaultBkColor() == d.box;
}

void helperRound(const StockWidgets& w, const KitDefaults& defaults, int round) {
    TEXT_SetText(w.hText, textOfRound(round).c_str());
    CHECKBOX_SetState(w.hCheck, static_cast<unsigned>(round & 1));
    SCROLLBAR_SetValue(w.hScroll, round % (kScrollItems - kScrollPage + 1));
    SLIDER_SetValue(w.hSlider, round % kSliderValues);
    LISTBOX_SetString(w.hList, textOfRound(round).c_str(), 0);
    setKitDefaults(defaults);
    GUI_HMEM hMem = GUI_ALLOC_AllocZero(16 + round % 500);
    GUI_ALLOC_Free(hMem);
    drawIntoMemdev(round);
    (void)GUI_GetPixelColor(round % kTestXSize, 110); // where the UI task paints
}

// A screen-like window with a few stock children, painted and deleted again;
// false when the defaults read differ from d.
bool uiRound(const KitDefaults& d, int round) {
    WM_HWIN hWin = WINDOW_CreateEx((round % 8) * 20, 100, 200, 120, 0, WM_CF_SHOW, 0, 1, nullptr);
    TEXT_CreateEx(5, 5, 150, 20, hWin, WM_CF_SHOW, 0, 2, "label");
    CHECKBOX_CreateEx(5, 30, 100, 20, hWin, WM_CF_SHOW, 0, 3);
    SCROLLBAR_CreateEx(5, 60, 150, 16, hWin, WM_CF_SHOW, 0, 4);
    SLIDER_CreateEx(5, 80, 150, 20, hWin, WM_CF_SHOW, 0, 5);
    const char* items[] = {"one", "two", nullptr};
    LISTBOX_CreateEx(160, 5, 35, 100, hWin, WM_CF_SHOW, 0, 6, items);
    BUTTON_CreateEx(5, 100, 60, 18, hWin, WM_CF_SHOW, 0, 7);
    WM_HWIN hBox = round % kBoxEvery == 0 ? MESSAGEBOX_Create("race", "box", 0) : 0;
    bool same = kitDefaultsAre(d);
    GUI_Exec();
    if (hBox != 0) {
        WM_DeleteWindow(hBox);
    }
    WM_DeleteWindow(hWin);
    GUI_Exec();
    return same;
}

using KitLockRace = WMTest;

TEST_F(KitLockRace, SecondTaskRacesTheUiTaskWithoutHarm) {
    const I32 freeBefore = GUI_ALLOC_GetNumFreeBytes();
    StockWidgets w{TEXT_CreateEx(0, 0, 200, 20, 0, WM_CF_SHOW, 0, 10, "start"),
                   CHECKBOX_CreateEx(0, 30, 100, 20, 0, WM_CF_SHOW, 0, 11),
                   SCROLLBAR_CreateEx(0, 60, 200, 16, 0, WM_CF_SHOW, 0, 12),
                   SLIDER_CreateEx(0, 80, 200, 20, 0, WM_CF_SHOW, 0, 13),
                   LISTBOX_CreateEx(210, 0, 100, 50, 0, WM_CF_SHOW, 0, 14, nullptr)};
    LISTBOX_AddString(w.hList, "start");
    WM_SCROLL_STATE range{kScrollItems, 0, kScrollPage};
    SCROLLBAR_SetState(w.hScroll, &range);
    const KitDefaults defaults;
    setKitDefaults(defaults);
    GUI_Exec();

    std::atomic<bool> uiDone{false};
    int lastRound = -1;
    std::thread helper([&] {
        for (int round = 0; !uiDone.load() || round < kMinHelperRounds; ++round) {
            helperRound(w, defaults, round);
            lastRound = round;
        }
    });
    int roundsSeeingOtherDefaults = 0;
    for (int round = 0; round < kUiRounds; ++round) {
        roundsSeeingOtherDefaults += uiRound(defaults, round) ? 0 : 1;
    }
    uiDone = true;
    helper.join();
    GUI_Exec();

    EXPECT_EQ(0, roundsSeeingOtherDefaults);
    char text[32] = {};
    TEXT_GetText(w.hText, text, sizeof text);
    EXPECT_EQ(textOfRound(lastRound), text);
    EXPECT_EQ(lastRound & 1, CHECKBOX_GetState(w.hCheck));
    EXPECT_EQ(lastRound % (kScrollItems - kScrollPage + 1), SCROLLBAR_GetValue(w.hScroll));
    EXPECT_EQ(lastRound % kSliderValues, SLIDER_GetValue(w.hSlider));
    LISTBOX_GetItemText(w.hList, 0, text, sizeof text);
    EXPECT_EQ(textOfRound(lastRound), text);
    for (WM_HWIN h : {w.hText, w.hCheck, w.hScroll, w.hSlider, w.hList}) {
        WM_DeleteWindow(h);
    }
    GUI_Exec();
    EXPECT_EQ(freeBefore, GUI_ALLOC_GetNumFreeBytes()); // no block lost, all merged again
}

} // namespace
