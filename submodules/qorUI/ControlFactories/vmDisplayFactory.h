#pragma once
// Value display (OBJ_VMDISPLAY): a button that shows one variable's value,
// optionally inside a language template, and on request a lower text line
// with the unit, its address and the function of the variable.

#include "buttonFactory.h"
#include "uiDefTypes.h"
#include "vmInterface.h"

#include <cstdint>

// Bits of sVMDisplayOptions.flags.
inline constexpr uint8_t VMD_ADD_UNIT = 0x01;   // append the unit
inline constexpr uint8_t VMD_HIGH_UNIT = 0x02;  // the unit in raised characters
inline constexpr uint8_t VMD_LOWER_TEXT = 0x04; // "unit address / function" below
inline constexpr uint8_t VMD_LOW_FRACT = 0x08;  // lowered fraction digits
// lowerTextHeight: the lower font's height plus 4.
inline constexpr uint16_t VMD_LOWER_HEIGHT_FROM_FONT = 65535;

typedef struct {
    sDataSourceInfo source; // the shown variable
    int titleTextID;        // control that shows the variable's name, 0 = none
    uint8_t digit_count;
    int8_t digit_comma;
    uint8_t flags;
    int8_t conversion;
    const sButtonInfo* button; // its stringID is the template
    FontId lowerFontId;
    FontColorId lowerFontColorId;
    uint16_t lowerTextHeight;
} sVMDisplayOptions;

// Run-time record in the button's user data; callbackID comes first (the
// hotlink manager clears the first pointer of a window's user data).
typedef struct {
    void* callbackID;
    const sQorWidget* widget;
    tDAP dap; // whose lower text is shown; all ones: none yet
} vmDisplayPrivate;

// The value display of the row in parent, showing "---" until its value
// arrives. 0 when it cannot be created.
GUI_HWIN createVMDisplay(const sQorWidget* widget, GUI_HWIN parent);
// Releases the display's bindings and deletes its button in window. Returns 0.
GUI_HWIN deleteVMDisplay(const sQorWidget* widget, GUI_HWIN window);
// The text a template gives: every "#value" replaced by value, cut to 199
// bytes at a character boundary, into out (200 bytes).
void vmDisplayExpandTemplate(const char* templ, const char* value, char* out);
