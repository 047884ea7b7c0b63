/*
 * Shows a text in a scrolling help dialog and composes such texts for screens, popups and
 * variables. The entry points for those three gather their strings and end in CreateHelpDialog,
 * which builds the window, places the text control inside a clipping frame and waits in
 * execDialog. Scrolling moves the whole text control behind that frame, by key through stepLine or
 * by scroll bar through scrollTo. Both share dlg, whose currentLine must follow each move.
 * loadHelpData has to succeed before any label from dlg.config is used.
 */
#include "helpDLG.h"

#include "BUTTON.h"
#include "DIALOG.h"
#include "SCROLLBAR.h"
#include "TEXT.h"
#include "WINDOW.h"
#include "UIaction.h"
#include "screenBuilder.h"
#include "systemscreens.h"
#include "uiLoaders.h"
#include "uiutils.h"
#include "vmProperties.h"
#include "vmlang.h"
#include "widgetProp.h"
#include "windowActions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int ID_CLOSE = DLG_BASE_HELP + 1;
constexpr int ID_TITLE = DLG_BASE_HELP + 2;
constexpr int ID_UP = DLG_BASE_HELP + 3;
constexpr int ID_DOWN = DLG_BASE_HELP + 4;
constexpr int ID_TEXT = DLG_BASE_HELP + 5;
// Screen ids from here on name no screen.
constexpr uint8_t kFirstNonScreenId = 250;
// Window id of an open popup: this base plus the popup's id.
constexpr int kPopupWindowBase = 0xF00;
// The scroll bar sits this far right of its standard place.
constexpr int kScrollBarShift = 2;
const char kNoName[] = "---";
const char kNameVar[] = "#name";

// frameWinRect is the visible text area in screen coordinates, taken before the text control is
// stretched. currentLine counts from 0 at the top and is the position both the keys and the scroll
// bar work from.
struct HelpDialog {
    const sDialog* data = nullptr;
    const sHelpDlgConfig* config = nullptr;
    GUI_HWIN hWin = 0;
    GUI_RECT frameWinRect{};
    int numLines = 0;
    int currentLine = 0;
    int yFontSize = 0;
};

HelpDialog dlg;

const GUI_WIDGET_CREATE_INFO kDialogCreate = {
    WINDOW_CreateIndirect, "helpDialog", DLG_BASE_HELP, 0, 0, 0, 0, 0, 0, 0};

GUI_HWIN item(int id) { return WM_GetDialogItem(dlg.hWin, id); }

// A move of the text by one line towards the top stop (up) or the bottom.
sWinMoveInfo lineMove(bool up, int lines) {
    sWinMoveInfo move{};
    move.ID = ID_TEXT;
    // Scrolling up moves the text window down the screen, hence the positive sign. With a font
    // height of 20, three lines down give -60.
    move.newY = static_cast<int16_t>((up ? 1 : -1) * lines * dlg.yFontSize);
    move.enableThresholdY = 1;
    // The stop is the frame's top edge when scrolling up and its bottom edge when scrolling down.
    move.thresholdY = static_cast<int16_t>(up ? dlg.frameWinRect.y0 : dlg.frameWinRect.y1);
    return move;
}

// The handles follow the direction of y, not of reading: scrolling down decreases y, so the down
// key is decHandle and the up key incHandle.
void moveText(bool up, int lines, int call, GUI_HWIN decHandle, GUI_HWIN incHandle) {
    const sWinMoveInfo move = lineMove(up, lines);
    (void)moveWindowDelta(item(ID_TEXT), &move, call, nullptr, decHandle, incHandle);
}

// A text that fits its area has no scroll bar; then there is nothing to update.
void showLine() {
    const GUI_HWIN bar = WM_GetScrollbarV(dlg.hWin);
    if (bar != 0) {
        SCROLLBAR_SetValue(bar, dlg.currentLine);
    }
}

void stepLine(bool up) {
    piezoClick();
    dlg.currentLine += up ? -1 : 1;
    dlg.currentLine = dlg.currentLine < 0 ? 0 : dlg.currentLine;
    dlg.currentLine = dlg.currentLine > dlg.numLines ? dlg.numLines : dlg.currentLine;
    moveText(up, 1, CA_CALL_RELEASED, item(ID_DOWN), item(ID_UP));
    // Comes after currentLine is updated: if setting the bar reports a changed value, scrollTo
    // finds a difference of 0 and does not move the text twice.
    showLine();
}

void scrollTo(int line) {
    const int lines = dlg.currentLine - line;
    if (lines == 0) {
        return;
    }
    const bool up = lines > 0;
    moveText(up, up ? lines : -lines, CA_CALL_RELEASED, item(ID_DOWN), item(ID_UP));
    dlg.currentLine = line;
}

void finish() {
    piezoClick();
    deleteScreenWidgets(dlg.data->dialogControls[0], dlg.data->numControls[0], dlg.hWin);
    GUI_EndDialog(dlg.hWin, 0);
}

void helpDialogCallback(WM_MESSAGE* pMsg) {
    switch (pMsg->MsgId) {
    case WM_INIT_DIALOG:
        WM_Paint(pMsg->hWin);
        createWidgetsInWindow(dlg.data->dialogControls[0], dlg.data->numControls[0], pMsg->hWin,
                              DLG_BASE_HELP);
        return;
    case WM_NOTIFY_PARENT: {
        const int id = WM_GetId(pMsg->hWinSrc);
        // Tested before the release check, which would otherwise discard the bar's value change.
        if (id == GUI_ID_VSCROLL && pMsg->Data.v == WM_NOTIFICATION_VALUE_CHANGED) {
            scrollTo(SCROLLBAR_GetValue(pMsg->hWinSrc));
        } else if (pMsg->Data.v != WM_NOTIFICATION_RELEASED) {
            return;
        } else if (id == ID_UP || id == ID_DOWN) {
            stepLine(id == ID_UP);
        } else if (id == ID_CLOSE) {
            finish();
        }
        return;
    }
    case WM_DELETE:
        exitDialogOnDelete(pMsg->hWin, 0);
        break;
    default:
        break;
    }
    WM_DefaultProc(pMsg);
}

// The title from the template with "#name" replaced.
void showTitle(const char* titleText, const char* nameText) {
    // Stays null if the replacement yields nothing, and the title is then empty. The resulting
    // string is owned here and freed once it has been set.
    char* title = nullptr;
    replVarWithText(&title, titleText != nullptr ? titleText : "", kNameVar, "%s", 0,
                    nameText != nullptr ? nameText : kNoName);
    setTextEncoded(item(ID_TITLE), title != nullptr ? title : "");
    free(title);
}

// Puts the text into a clipping window of its own rectangle and makes it as
// tall as its lines.
void frameText(GUI_HWIN text, const char* helpText) {
    // The new frame is placed relative to the dialog, so the dialog's origin is subtracted from
    // the screen position.
    const int x = WM_GetWindowOrgX(text) - WM_GetWindowOrgX(dlg.hWin);
    const int y = WM_GetWindowOrgY(text) - WM_GetWindowOrgY(dlg.hWin);
    const int w = WM_GetWindowSizeX(text);
    const int h = WM_GetWindowSizeY(text);
    const GUI_HWIN frame = WINDOW_CreateEx(x, y, w, h, dlg.hWin, WM_CF_SHOW, 0, 0, nullptr);
    if (frame != 0) {
        // As a child of the frame the text is clipped to it, so it can be taller than the area and
        // be shifted without covering the other controls.
        WM_AttachWindowAt(text, frame, 0, 0);
    }
    // Must precede the resize below, because this rectangle is the visible area and supplies the
    // scroll stops. The lines, in turn, can be counted only after the text is set.
    WM_GetWindowRectEx(text, &dlg.frameWinRect);
    setTextEncoded(text, helpText);
    dlg.numLines = TEXT_GetNumLines(text);
    dlg.yFontSize = GUI_GetYDistOfFont(TEXT_GetFont(text));
    dlg.currentLine = 0;
    if (dlg.yFontSize > 0) {
        WM_SetYSize(text, dlg.numLines * dlg.yFontSize);
    }
}

// Adds a bar only if the text is longer than the area: height 200 and font height 18 show 11
// lines, so 12 lines need a bar and 11 do not. A font height of 0 counts as everything visible,
// which also avoids the division.
void addScrollBar(int areaHeight) {
    const int visible = dlg.yFontSize > 0 ? areaHeight / dlg.yFontSize : dlg.numLines;
    if (visible >= dlg.numLines) {
        return;
    }
    WM_SetScrollbarV(dlg.hWin, 1);
    const GUI_HWIN bar = WM_GetScrollbarV(dlg.hWin);
    if (bar == 0) {
        return;
    }
    WM_SetYSize(bar, areaHeight);
    WM_MoveTo(bar, WM_GetWindowOrgX(bar) + kScrollBarShift, dlg.frameWinRect.y0);
    const WM_SCROLL_STATE state = {dlg.numLines, dlg.currentLine, visible};
    SCROLLBAR_SetState(bar, &state);
}

// The kind is checked as well as the presence, since frameText calls TEXT functions on this
// control.
bool hasTextControl() {
    const GUI_HWIN text = item(ID_TEXT);
    return text != 0 && getWidgetKind(text) == WIDGET_KIND_TEXT;
}

} // namespace

namespace {

// The help record and its configuration; false when either is missing.
bool loadHelpData() {
    dlg.data = getDialogData(DLG_BASE_HELP);
    dlg.config = dlg.data != nullptr && dlg.data->numData > 0
                     ? static_cast<const sHelpDlgConfig*>(dlg.data->data)
                     : nullptr;
    return dlg.data != nullptr && dlg.data->numDialogs > 0 && dlg.config != nullptr;
}

// Inside CreateHelpDialog a local window handle of the same name hides this function.
const char* text(uint16_t id) { return getLDString(getActLang(), id); }

} // namespace

// Returns -1 without opening for a null or empty text, so callers may pass on an empty description
// unchecked. A null title leaves the title control as the layout made it.
int CreateHelpDialog(const char* helpText, const char* titleText, const char* nameText) {
    if (!loadHelpData() || helpText == nullptr || helpText[0] == '\0') {
        return -1;
    }
    dlg.hWin = createSystemDialog(dlg.data, kDialogCreate, helpDialogCallback);
    if (dlg.hWin == 0) {
        return -1;
    }
    if (!hasTextControl()) {
        // A layout without its text control: nothing to show.
        deleteScreenWidgets(dlg.data->dialogControls[0], dlg.data->numControls[0], dlg.hWin);
        WM_DeleteWindow(dlg.hWin);
        dlg.hWin = 0;
        return -1;
    }
    if (titleText != nullptr) {
        showTitle(titleText, nameText);
    }
    const GUI_HWIN text = item(ID_TEXT);
    // Measured before frameText stretches the control to its full text height; afterwards the
    // visible height could no longer be read from it.
    const int areaHeight = WM_GetWindowSizeY(text);
    frameText(text, helpText);
    addScrollBar(areaHeight);
    // One creation call per direction, each with only that direction's key. They depend on the
    // frame rectangle and font height that frameText has stored.
    moveText(true, 1, CA_CALL_CREATE, 0, item(ID_UP));
    moveText(false, 1, CA_CALL_CREATE, item(ID_DOWN), 0);
    const int answer = execDialog(dlg.hWin);
    GUI_Clear();
    dlg.hWin = 0;
    return answer;
}

int CreateScreenHelpDialog(uint8_t screenId) {
    const sQorScreen* screen = nullptr;
    // The data is loaded here, although CreateHelpDialog loads it again, because the title id
    // below comes from dlg.config.
    if (!loadHelpData() || screenId >= kFirstNonScreenId ||
        findScreenByID(screenId, &screen, nullptr) != 0 || screen == nullptr) {
        return -1;
    }
    return CreateHelpDialog(text(screen->descriptionStringId),
                            text(dlg.config->screenInfoTitleStrId), text(screen->titleStringId));
}

int CreatePopupHelpDialog(uint8_t popupId) {
    const sQorPopup* popup = nullptr;
    // Help is given only for a popup that is open on the active screen: popup 3 must exist there
    // as window 0xF03.
    if (!loadHelpData() || findPopupByID(popupId, &popup, nullptr) != 0 || popup == nullptr ||
        WM_GetDialogItem(activeScreen, kPopupWindowBase + popupId) == 0) {
        return -1;
    }
    return CreateHelpDialog(text(popup->descriptionStringId), text(dlg.config->popupInfoTitleStrId),
                            text(popup->titleStringId));
}

// ---------------------------------------------------------------------------
// A variable's help text
// ---------------------------------------------------------------------------

namespace {

constexpr int kTextSize = VM_STRING_SIZE;
constexpr int kListBits = 32;

// Relies on the order of VariableType: whatever lies between VMT_BYTE and VMT_ULINT is treated as
// a number.
bool isNumberType(VariableType type) {
    return (type >= VMT_BYTE && type <= VMT_ULINT) || type == VMT_WPTEMP;
}

// The line break goes before each line but the first, so the text does not end in an empty line
// that would count towards scrolling.
void appendLine(std::string* out, uint16_t labelId, const std::string& value) {
    if (!out->empty()) {
        out->push_back('\n');
    }
    out->append(text(labelId)).append(" ").append(value);
}

std::string numberHelp(const tDAP* d, VariableType type) {
    // Zeroed because the results of the next four reads are ignored; a call that writes nothing
    // leaves an empty text.
    char min[kTextSize] = {}, max[kTextSize] = {}, step[kTextSize] = {}, unit[kTextSize] = {};
    char def[kTextSize] = {};
    uint64_t value = 0;
    uint8_t decimals = 0;
    (void)getVMMinAsString(d->UnitId, d->FunctionGroup, d->FunctionNr, d->VariableId, min);
    (void)getVMMaxAsString(d->UnitId, d->FunctionGroup, d->FunctionNr, d->VariableId, max);
    (void)getVMStepAsString(d->UnitId, d->FunctionGroup, d->FunctionNr, d->VariableId, step);
    (void)getVMUnitString(d->UnitId, d->FunctionGroup, d->FunctionNr, d->VariableId, unit);
    // The order matters: the conversion needs both the decimals and the raw default value. If any
    // of the three calls fails, the default is shown as "---".
    if (getVMInfo(d->UnitId, d->FunctionGroup, d->FunctionNr, d->VariableId, DecimalDigit,
                  &decimals) != 0 ||
        getVMInfo(d->UnitId, d->FunctionGroup, d->FunctionNr, d->VariableId, DefaultValue,
                  &value) != 0 ||
        convertValuePtrToCharPtr(def, sizeof(def), &value, type, 1, decimals, 0, decimals, 0) !=
            0) {
        std::strcpy(def, kNoName);
    }
    std::string help;
    // With limits "0" and "100" and unit "%" this gives "0 ... 100 %"; without a unit the space
    // before it is dropped too.
    appendLine(&help, dlg.config->rangeLabelStrId,
               std::string(min) + " ... " + max + (unit[0] != '\0' ? " " : "") + unit);
    appendLine(&help, dlg.config->stepLabelStrId, step);
    appendLine(&help, dlg.config->defaultLabelStrId, def);
    return help;
}

std::string listHelp(const tDAP* d, VariableType type) {
    uint64_t limit = 0;
    uint16_t textSet = 0;
    // For VMT_LIST the Min property is a bit mask of the allowed values, otherwise Max is the
    // highest one. A mask of 0x0B allows 0, 1 and 3; a Max of 3 allows 0 to 3. The loop covers
    // values 0 to 31.
    const uint8_t prop = type == VMT_LIST ? Min : Max;
    if (getVMInfo(d->UnitId, d->FunctionGroup, d->FunctionNr, d->VariableId, prop, &limit) != 0 ||
        getVMInfo(d->UnitId, d->FunctionGroup, d->FunctionNr, d->VariableId, Text, &textSet) != 0) {
        // The empty text makes CreateHelpDialog return -1, so no dialog opens.
        return {};
    }
    std::string help = text(dlg.config->choicesLabelStrId);
    for (int value = 0; value < kListBits; ++value) {
        const bool allowed =
            type == VMT_LIST ? ((limit >> value) & 1u) != 0 : static_cast<uint64_t>(value) <= limit;
        if (allowed) {
            help.append("\n").append(
                getLDLISTString(getActLang(), textSet, static_cast<uint8_t>(value)));
        }
    }
    return help;
}

} // namespace

int CreateDapHelpDialog(const tDAP* dap) {
    if (dap == nullptr || !loadHelpData()) {
        return -1;
    }
    char name[kTextSize] = {};
    if (getVMInfo(dap->UnitId, dap->FunctionGroup, dap->FunctionNr, dap->VariableId, DAPName,
                  name) != 0) {
        std::strcpy(name, kNoName);
    }
    const VariableType type =
        getVMVariableType(dap->UnitId, dap->FunctionGroup, dap->FunctionNr, dap->VariableId);
    // Types that are neither number nor list keep the name as their whole help text.
    std::string help = name;
    if (isNumberType(type)) {
        help = numberHelp(dap, type);
    } else if (type == VMT_LIST || type == VMT_LIST255) {
        help = listHelp(dap, type);
    }
    return CreateHelpDialog(help.c_str(), text(dlg.config->variableInfoTitleStrId), name);
}

#ifdef QOR_TEST_BUILD
sHelpDlgView helpDlg_testView(void) { return {dlg.numLines, dlg.currentLine, dlg.yFontSize}; }
#endif
