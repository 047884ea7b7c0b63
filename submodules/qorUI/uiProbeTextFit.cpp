#include "uiProbeTextFit.h"

#include "BUTTON.h"
#include "LISTBOX.h"
#include "SCROLLBAR.h"
#include "TEXT.h"
#include "widgetProp.h"

#include <algorithm>

namespace {

constexpr int kTextSize = 256;
// A button face draws a double frame and keeps its texts a margin inside
// it: each side of a button's box takes this many rows from its texts (a
// button whose painter tells its text rectangle is measured in that).
constexpr int kButtonFaceRows = 4;

// The end of the piece of paragraph from start that the word wrap keeps on
// one line: up to the next blank, or after a hyphen that a word follows
// ("Monday-|Friday").
size_t pieceEnd(const std::string& paragraph, size_t start) {
    for (size_t i = start; i < paragraph.size(); ++i) {
        if (paragraph[i] == ' ') {
            return i;
        }
        if (paragraph[i] == '-' && i + 1 < paragraph.size() && paragraph[i + 1] != ' ') {
            return i + 1;
        }
    }
    return paragraph.size();
}

// The lines the controls' word wrap gives text in width pixels of the
// current font (each '\n' starts a paragraph); -1 when a piece between the
// wrap's break points is wider than width, which the wrap would break
// inside the word.
int wrappedLines(const std::string& text, int width) {
    int lines = 0;
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string paragraph = text.substr(start, end - start);
        for (size_t piece = 0; piece < paragraph.size();) {
            const size_t stop = pieceEnd(paragraph, piece);
            if (GUI_GetStringDistX(paragraph.substr(piece, stop - piece).c_str()) > width) {
                return -1;
            }
            piece = stop < paragraph.size() && paragraph[stop] == ' ' ? stop + 1 : stop;
        }
        lines += std::max(1, GUI_WrapGetNumLines(paragraph.c_str(), width, GUI_WRAPMODE_WORD));
        start = end + 1;
    }
    return lines;
}

// The reason text does not fit a box of width x height pixels in font, or
// "" when it fits. textRows: the rows of the box a wrapped text may use
// (a button's face keeps its frame and margins).
std::string misfit(const std::string& text, const GUI_FONT* font, int width, int height,
                   int textRows) {
    (void)GUI_SetFont(font);
    const int lines = wrappedLines(text, width);
    if (lines < 0) {
        return "breaks inside a word";
    }
    const int lineRows = GUI_GetYDistOfFont(font);
    if (lines > 1 && lineRows > 0 && textRows / lineRows < 2) {
        return "wraps to " + std::to_string(lines) + " lines where one fits";
    }
    if (lines * GUI_GetYSizeOfFont(font) > height) {
        return "needs " + std::to_string(lines) + " lines";
    }
    return "";
}

void note(WM_HWIN window, const std::string& text, const std::string& why, int width, int height,
          std::vector<std::string>* findings) {
    if (!why.empty()) {
        findings->push_back("id " + std::to_string(WM_GetId(window)) + ": \"" + text + "\" " + why +
                            ", box " + std::to_string(width) + "x" + std::to_string(height));
    }
}

// The text of a TEXT or BUTTON window (value and event displays are
// buttons) and its font; false for other kinds and for no text.
bool windowText(WM_HWIN window, std::string* text, const GUI_FONT** font) {
    char buffer[kTextSize] = "";
    switch (getWidgetKind(window)) {
    case WIDGET_KIND_BUTTON:
        BUTTON_GetText(window, buffer, sizeof(buffer));
        *font = BUTTON_GetFont(window);
        break;
    case WIDGET_KIND_TEXT:
        (void)TEXT_GetText(window, buffer, sizeof(buffer));
        *font = TEXT_GetFont(window);
        break;
    default:
        return false;
    }
    *text = buffer;
    return !text->empty() && *font != nullptr;
}

// Each item of a list box in its row: the box's width less the items' text
// indent, the shown scroll bar and the frame, one item high.
void measureListItems(WM_HWIN box, std::vector<std::string>* findings) {
    const GUI_FONT* font = LISTBOX_GetFont(box);
    if (font == nullptr) {
        return;
    }
    const WM_HWIN bar = WM_GetScrollbarV(box);
    const int barWidth = bar != 0 && WM_IsVisible(bar) ? WM_GetWindowSizeX(bar) : 0;
    const int width = WM_GetWindowSizeX(box) - LISTBOX_DefaultProps.TextSpacing - barWidth -
                      2 * WIDGET_GetEffectSize(box);
    const int height = GUI_GetYDistOfFont(font) + static_cast<int>(LISTBOX_GetItemSpacing(box));
    char item[kTextSize] = "";
    for (unsigned i = 0; i < LISTBOX_GetNumItems(box); ++i) {
        item[0] = '\0';
        (void)LISTBOX_GetItemText(box, i, item, sizeof(item));
        if (item[0] != '\0') {
            note(box, item, misfit(item, font, width, height, height), width, height, findings);
        }
    }
}

void measureWindow(WM_HWIN window, std::vector<std::string>* findings) {
    if (!WM_IsVisible(window)) {
        return;
    }
    std::string text;
    const GUI_FONT* font = nullptr;
    if (windowText(window, &text, &font)) {
        int width = WM_GetWindowSizeX(window);
        int height = WM_GetWindowSizeY(window);
        int textRows = height;
        GUI_RECT area = {};
        if (getWidgetKind(window) == WIDGET_KIND_BUTTON) {
            textRows = height - 2 * kButtonFaceRows;
            // The width the painter wraps in; the height stays the box's,
            // as a font's line cell has blank rows that a smaller text
            // rectangle clips without cutting a glyph.
            if (BUTTON_GetSkinFlexTextRect(window, &area) == 0) {
                width = area.x1 - area.x0 + 1;
            }
        }
        note(window, text, misfit(text, font, width, height, textRows), width, height, findings);
    } else if (getWidgetKind(window) == WIDGET_KIND_LISTBOX) {
        measureListItems(window, findings);
    }
    for (WM_HWIN child = WM_GetFirstChild(window); child != 0; child = WM_GetNextSibling(child)) {
        measureWindow(child, findings);
    }
}

} // namespace

void uiProbe_measureTextFit(WM_HWIN window, std::vector<std::string>* findings) {
    const GUI_FONT* previous = GUI_GetFont();
    measureWindow(window, findings);
    (void)GUI_SetFont(previous);
}
