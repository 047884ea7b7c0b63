#pragma once
// The help dialog: a scrollable text for a screen, an open popup or a
// variable, under a title made from a template (UI task, one at a time).

#include "vmInterface.h"

#include <cstdint>

// Title templates of the three kinds of help ("#name" becomes the object's
// name; 0 gives the empty text) and the labels of a variable's help text.
typedef struct {
    uint16_t screenInfoTitleStrId;
    uint16_t popupInfoTitleStrId;
    uint16_t variableInfoTitleStrId;
    uint16_t rangeLabelStrId;   // "Range:"
    uint16_t stepLabelStrId;    // "Step:"
    uint16_t defaultLabelStrId; // "Default:"
    uint16_t choicesLabelStrId; // "Choices:"
} sHelpDlgConfig;

// Shows helpText (8-bit) under the title made of titleText with "#name"
// replaced by nameText ("---" when null). 0 closed or the window deleted;
// -1 no help layout or configuration, an empty text, a layout without its
// text control or no window.
int CreateHelpDialog(const char* helpText, const char* titleText, const char* nameText);
// The description of a screen (below 250) or of an open popup; -1 when
// refused.
int CreateScreenHelpDialog(uint8_t screenId);
int CreatePopupHelpDialog(uint8_t popupId);
// The range, step and default (numbers) or the choices (lists) of a
// variable; -1 when refused.
int CreateDapHelpDialog(const tDAP* dap);

#ifdef QOR_TEST_BUILD
// Lines of the shown text, the first line in view and the line height.
struct sHelpDlgView {
    int numLines;
    int currentLine;
    int yFontSize;
};
sHelpDlgView helpDlg_testView(void);
#endif
