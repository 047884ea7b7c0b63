#pragma once
// Bitmap control (OBJ_BMP): an image window showing the skin bitmap that a
// variable's value selects through a map, or the row's own bitmap.

#include "WM.h"
#include "skinHelper.h"
#include "uiDefTypes.h"

#include <cstdint>

// One map row: the value that selects the skin bitmap.
typedef struct {
    int value;
    BitmapID bitmap;
} sValBmpMap;

typedef struct {
    uint8_t numImages;     // rows of map
    const sValBmpMap* map; // the first row whose value matches wins
    sDataSourceInfo source;
} sBitmapInfo;

// Notification code that makes a bitmap control evaluate its bitmap again.
inline constexpr int BMP_NOTIFICATION_REEVALUATE = 11;

// The image window of the row in parent (transparent, drawn through a memory
// device); with options it follows its variable. 0 when it cannot be created.
GUI_HWIN createBitmap(const sQorWidget* widget, GUI_HWIN parent);
// Releases the variable binding of the control in window (the window the
// control lives in); the image goes with its parent. Returns 0.
GUI_HWIN deleteBitmap(const sQorWidget* widget, GUI_HWIN window);
// Re-evaluates the bitmap on notification 11 of the image.
void cbBitmap(const sQorWidget* widget, const WM_MESSAGE* pMsg);
// The skin bitmap in state that the variable's value selects among the
// numElements rows of map; null when no row matches or the value cannot be
// read as a whole number.
const GUI_BITMAP* getVMBitmap(int numElements, const tDAP* dap, const sValBmpMap* map,
                              WidgetState state);
