// Message box: layout, dialog callback and the modal run.

#include "MESSAGEBOX.h"

#include "BUTTON_Private.h"
#include "FRAMEWIN.h"
#include "TEXT.h"

#include <algorithm>

namespace {

// Builds a dialog of a frame, a text and one or two buttons, fits it to the message and can run it
// until it is answered. MESSAGEBOX_CreateEx measures the message, creates the rows with
// provisional sizes, then computes the final box from the real borders and lets placeItems arrange
// the children. MESSAGEBOX_Callback ends the dialog with 0 for accept or Enter and 1 for decline
// or Escape. GUI_MessageBoxEx adds the blocking run and passes that result on.
constexpr int kMaxMeasuredChars = 255;
constexpr int kButtonXSize = 130;
constexpr int kButtonYSize = 40;
constexpr int kMinTextHeight = 70; // room for the text above the buttons
constexpr int kMinWidthOne = 203;  // inside the borders, one button
constexpr int kMinWidthTwo = 337;  // two buttons
constexpr int kTextMarginX = 8;    // added to the message's width
constexpr int kTextTop = 4;        // the text's distance from the client top
constexpr int kWidthMargin = 25;   // a wide message widens the box past this
constexpr int kHeightExtra = 52;   // buttons and margins below the text
constexpr int kNumRowsOne = 3;     // frame, text, accept
constexpr int kNumRowsTwo = 4;     // and decline
const char kDefaultAccept[] = "OK";

// The box's buttons keep a readable face of their own, whatever the skin
// made of the shared defaults: the kit's initial flex sets and text colours.
constexpr GUI_COLOR kButtonTextColors[BUTTON_CI_NUM] = {0x000000, 0x000000, 0x404040};

struct Extent {
    int w, h; // the message's width - 1 and height
};

Extent measureMessage(const char* sMessage) {
    // Measured in the text widgets' default font, not the one the caller has selected; the
    // caller's font is put back afterwards.
    const GUI_FONT* callerFont = GUI_SetFont(TEXT_GetDefaultFont());
    GUI_RECT r;
    GUI_GetTextExtend(&r, sMessage, kMaxMeasuredChars);
    GUI_SetFont(callerFont);
    // A message covering columns 0 to 99 and rows 0 to 15 gives w = 99 and h = 16. The missing
    // pixel of w is made up in boxWidth by its +1.
    return Extent{r.x1 - r.x0, r.y1 - r.y0 + 1};
}

void giveReadableFace(WM_HWIN hButton) {
    for (int i = 0; i < BUTTON_SKINFLEX_NUM_STATES; i++) {
        BUTTON_SetWidgetSkinFlexProps(hButton, &BUTTON__aSkinFlexInitial[i], i);
    }
    for (unsigned i = 0; i < BUTTON_CI_NUM; i++) {
        BUTTON_SetTextColor(hButton, i, kButtonTextColors[i]);
    }
}

int boxWidth(int captionWidth, int w, int border2, bool two) {
    int minimum = border2 + (two ? kMinWidthTwo : kMinWidthOne);
    // With one button and borders of 8 in total the minimum is 211. A message with w = 150 reaches
    // 175 and leaves it; w = 200 reaches 225 and widens the box to 226.
    if (w + kWidthMargin >= minimum) {
        minimum = w + kWidthMargin + 1;
    }
    // A caption wider than that wins, and the screen width limits them all, so long messages can
    // end up wider than their box.
    return std::min(std::max(captionWidth + border2, minimum), LCD_GetXSize());
}

void placeItems(WM_HWIN hFrame, const Extent& e, int width, int border2, bool two) {
    WM_HWIN hClient = WM_GetClientWindow(hFrame);
    // The children are moved in the same coordinates as the client's origin, so each position
    // below adds it.
    const int cx = WM_GetWindowOrgX(hClient);
    const int cy = WM_GetWindowOrgY(hClient);
    // The same minimum enters the box height in MESSAGEBOX_CreateEx; change both together or the
    // buttons no longer fit the box.
    const int textHeight = std::max(e.h, kMinTextHeight);
    const int rowY = cy + kTextTop + textHeight;
    WM_HWIN hAccept = WM_GetDialogItem(hFrame, MESSAGEBOX_ID_ACCEPT);
    if (two) {
        // Three equal gaps, left, between and right: a width of 345 with borders of 8 leaves 77,
        // so each gap is 25. Accept then starts at 25 and decline at 2 * 25 + 130 = 180.
        const int gap = (width - 2 * kButtonXSize - border2) / 3;
        WM_MoveTo(hAccept, cx + gap, rowY);
        WM_MoveTo(WM_GetDialogItem(hFrame, MESSAGEBOX_ID_DECLINE), cx + 2 * gap + kButtonXSize,
                  rowY);
    } else {
        // A single button is centred inside the borders: (211 - 130 - 8) / 2 = 36.
        WM_MoveTo(hAccept, cx + (width - kButtonXSize - border2) / 2, rowY);
    }
    WM_HWIN hText = WM_GetDialogItem(hFrame, MESSAGEBOX_ID_TEXT);
    // The text widget's background is transparent: the client shows through.
    WM_SetHasTrans(hText);
    const int textWidth = e.w + kTextMarginX;
    WM_MoveTo(hText, cx + (width - textWidth - border2) / 2, cy + kTextTop);
    WM_SetSize(hText, textWidth, textHeight);
}

} // namespace

WM_HWIN MESSAGEBOX_CreateEx(const char* sCaption, const char* sMessage, const char* sAccept,
                            const char* sDecline, int Flags) {
    GUI_LockGuard lock;
    // A null message is treated as an empty one, so the measuring and the text row always get a
    // string.
    const char* message = sMessage != nullptr ? sMessage : "";
    // The decline text alone decides between the one-button and the two-button layout.
    const bool two = sDecline != nullptr;
    const int captionWidth = sCaption != nullptr ? GUI_GetStringDistX(sCaption) : 0;
    const int captionHeight =
        sCaption != nullptr ? GUI_GetYSizeOfFont(FRAMEWIN_GetDefaultFont()) : 0;
    const Extent e = measureMessage(message);
    const U16 frameFlags = (Flags & GUI_MESSAGEBOX_CF_MOVEABLE) ? FRAMEWIN_CF_MOVEABLE : 0;
    // The order matters: decline is last, so passing the smaller row count leaves it out. The
    // frame starts at 1 by 1 and the children at rough places, all corrected below.
    const GUI_WIDGET_CREATE_INFO rows[kNumRowsTwo] = {
        {FRAMEWIN_CreateIndirect, sCaption, 0, 0, 0, 1, 1, frameFlags, 0, 0},
        {TEXT_CreateIndirect, message, MESSAGEBOX_ID_TEXT, 1, kTextTop,
         static_cast<I16>(e.w + kTextMarginX), static_cast<I16>(e.h), 0, 0, 0},
        {BUTTON_CreateIndirect, sAccept != nullptr ? sAccept : kDefaultAccept, MESSAGEBOX_ID_ACCEPT,
         0, 0, kButtonXSize, kButtonYSize, 0, 0, 0},
        {BUTTON_CreateIndirect, sDecline, MESSAGEBOX_ID_DECLINE, 0, 0, kButtonXSize, kButtonYSize,
         0, 0, 0},
    };
    WM_HWIN hFrame =
        GUI_CreateDialogBox(rows, two ? kNumRowsTwo : kNumRowsOne, MESSAGEBOX_Callback, 0, 0, 0);
    if (hFrame == 0) {
        return 0;
    }
    // A box without a caption hides its title bar, which matches the caption height of 0 used in
    // the total.
    FRAMEWIN_SetTitleVisibility(hFrame, sCaption != nullptr);
    giveReadableFace(WM_GetDialogItem(hFrame, MESSAGEBOX_ID_ACCEPT));
    giveReadableFace(WM_GetDialogItem(hFrame, MESSAGEBOX_ID_DECLINE));
    // The borders can be asked for only once the frame exists, which is why the final size is
    // worked out after creation.
    const int border2 = 2 * FRAMEWIN_GetBorderSizeEx(hFrame, FRAMEWIN_EDGE_LEFT);
    const int width = boxWidth(captionWidth, e.w, border2, two);
    // A message 16 high, without a caption and with borders of 4, gives 70 + 0 + 52 + 4 + 4 + 1 =
    // 131, limited to the screen height.
    const int height = std::min(std::max(e.h, kMinTextHeight) + captionHeight + kHeightExtra +
                                    FRAMEWIN_GetBorderSizeEx(hFrame, FRAMEWIN_EDGE_TOP) +
                                    FRAMEWIN_GetBorderSizeEx(hFrame, FRAMEWIN_EDGE_BOTTOM) + 1,
                                LCD_GetYSize());
    WM_SetSize(hFrame, width, height);
    WM_MoveTo(hFrame, (LCD_GetXSize() - width) / 2 + GUI_OrgX(),
              (LCD_GetYSize() - height) / 2 + GUI_OrgY());
    // Runs once the frame has its final size and place, because it reads the client window's
    // origin.
    placeItems(hFrame, e, width, border2, two);
    if (Flags & GUI_MESSAGEBOX_CF_MODAL) {
        WM_MakeModal(hFrame);
    }
    return hFrame;
}

WM_HWIN MESSAGEBOX_Create(const char* sCaption, const char* sMessage, int Flags) {
    return MESSAGEBOX_CreateEx(sCaption, sMessage, nullptr, nullptr, Flags);
}

void MESSAGEBOX_Callback(WM_MESSAGE* pMsg) {
    WM_HWIN h = pMsg->hWin;
    switch (pMsg->MsgId) {
    case WM_INIT_DIALOG:
        // The callback's window is a child of the frame here, so the colour is set on its parent.
        FRAMEWIN_SetClientColor(WM_GetParent(h), MESSAGEBOX__GetDefaultBkColor());
        return;
    case WM_PAINT:
        GUI_Clear();
        return;
    case WM_KEY: {
        const auto* key = static_cast<const WM_KEY_INFO*>(pMsg->Data.p);
        // Key releases and messages without key data go on to the default handler. Other pressed
        // keys end here without effect.
        if (key == nullptr || key->PressedCnt == 0) {
            break;
        }
        if (key->Key == GUI_KEY_ENTER) {
            GUI_EndDialog(h, 0);
        } else if (key->Key == GUI_KEY_ESCAPE) {
            GUI_EndDialog(h, 1);
        }
        return;
    }
    case WM_NOTIFY_PARENT:
        // Only a released button answers the box; a press that is still held does nothing. Other
        // notifications stop here as well and do not reach the default handler.
        if (pMsg->Data.v == WM_NOTIFICATION_RELEASED) {
            int id = WM_GetId(pMsg->hWinSrc);
            if (id == MESSAGEBOX_ID_ACCEPT) {
                GUI_EndDialog(h, 0);
            } else if (id == MESSAGEBOX_ID_DECLINE) {
                GUI_EndDialog(h, 1);
            }
        }
        return;
    default:
        break;
    }
    WM_DefaultProc(pMsg);
}

int GUI_MessageBoxEx(const char* sCaption, const char* sMessage, const char* sAccept,
                     const char* sDecline, int Flags) {
    WM_HWIN hBox = MESSAGEBOX_CreateEx(sCaption, sMessage, sAccept, sDecline, Flags);
    // -1 tells a box that could not be created from the answers 0 and 1.
    if (hBox == 0) {
        return -1;
    }
    // Blocks until the callback ends the dialog and returns the value given there.
    int r = GUI_ExecCreatedDialog(hBox);
    GUI_Clear();
    return r;
}

int GUI_MessageBox(const char* sCaption, const char* sMessage, int Flags) {
    return GUI_MessageBoxEx(sCaption, sMessage, kDefaultAccept, nullptr, Flags);
}
