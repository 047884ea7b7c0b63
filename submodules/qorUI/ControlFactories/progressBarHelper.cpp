// What the bar and the gauge controls share.

#include "progressBarHelper.h"

#include "skinHelper.h"
#include "uiutils.h"
#include "vmHelper.h"
#include "vmUiHelper.h"
#include "widgetProp.h"

#include <cstdio>

namespace {

constexpr int kAlignMask = 0x3;  // cFlags: the text alignment; the rest are widget flags
constexpr int kPercentMax = 100; // bars and gauges show percent of the limits
constexpr const char* kNoValue = "---";
constexpr int kTextSize = UI_VALUE_TEXT_SIZE;

// The widget fields a value update needs from the row of one bar or pointer.
struct ValueRow {
    const sDataSourceInfo* source;
    int textID;
    int mode;
};

// Every type other than OBJ_TACHO is read as sProgBarInfo, so callers pass only bar or gauge rows,
// with data already checked for null.
uint8_t numSourcesOf(const sQorWidget* widget) {
    if (widget->type == OBJ_TACHO) {
        return static_cast<const sTachoInfo*>(widget->data)->numSources;
    }
    return static_cast<const sProgBarInfo*>(widget->data)->numSources;
}

bool isVertical(const sQorWidget* widget) {
    if (widget->type == OBJ_TACHO) {
        return static_cast<const sTachoInfo*>(widget->data)->showNumbers != 0;
    }
    return (static_cast<const sProgBarInfo*>(widget->data)->align & 1) != 0;
}

const sDataSourceInfo* sourceOf(const sQorWidget* widget, int index) {
    if (widget->type == OBJ_TACHO) {
        return &static_cast<const sTachoInfo*>(widget->data)->source[index].source;
    }
    return &static_cast<const sProgBarInfo*>(widget->data)->source[index].source;
}

// False for rows of other kinds or without options.
bool valueRowOf(const sQorWidget* widget, int index, ValueRow* row) {
    // The index is not range-checked here. It is the one createProgressBarEx stored with the
    // callback, which runs from 0 to numSources - 1.
    if (widget == nullptr || widget->data == nullptr) {
        return false;
    }
    if (widget->type == OBJ_TACHO) {
        const auto* info = static_cast<const sTachoInfo*>(widget->data);
        *row = {&info->source[index].source, info->source[index].textID, info->mode};
        return true;
    }
    if (widget->type == OBJ_PROGBAR) {
        const auto* info = static_cast<const sProgBarInfo*>(widget->data);
        *row = {&info->source[index].source, info->source[index].textID, info->mode};
        return true;
    }
    return false;
}

GUI_COLOR skinColor(FontColorId id) { return getSkinFontColorFp(id, WIDGET_ACTIVE); }

// The shown text of a readable value: its text with unit (mode 1) or p%.
void valueText(const tDAP* dap, const DataInfo* info, int mode, int percent, char* text) {
    if (mode != 0) {
        // A failed conversion overwrites the buffer with the placeholder, so no partly written
        // text is shown. In mode 0 a percent of 42 gives "42%".
        if (ui_getVMValueAsString(dap->UnitId, dap->FunctionGroup, dap->FunctionNr, dap->VariableId,
                                  text, 0, 1, 0, static_cast<int8_t>(info->decimalDigit)) != 0) {
            snprintf(text, kTextSize, "%s", kNoValue);
        }
        return;
    }
    snprintf(text, kTextSize, "%d%%", percent);
}

} // namespace

const GUI_POINT defaultNeedleDots[] = {{-1, 0}, {-1, 76}, {0, 78}, {1, 78}, {2, 76}, {2, 0}};

// The point count is derived from the array (six here), so the outline can gain or lose points
// without a second edit.
const PROGBAR_Needle defaultNeedle = {
    defaultNeedleDots, sizeof(defaultNeedleDots) / sizeof(defaultNeedleDots[0]), 0, 15, 1, 100};

GUI_HWIN createProgressBarEx(const sQorWidget* widget, GUI_HWIN parent, int addSize,
                             const void* data) {
    // data must be the widget's own option record, because numSourcesOf, isVertical, sourceOf and
    // later the callback all read it again through widget->data.
    if (widget == nullptr || data == nullptr || data != widget->data) {
        return 0;
    }
    // cFlags carries two things: its low two bits go to PROGBAR_SetTextAlign below and must not
    // reach the creation flags. With cFlags 0x6 the widget gets flag 0x4 and alignment 2.
    const int exFlags =
        (widget->cFlags & ~kAlignMask) | (isVertical(widget) ? PROGBAR_CF_VERTICAL : 0);
    const uint8_t count = numSourcesOf(widget);
    GUI_HWIN bar =
        PROGBAR_CreateUser(widget->xPos, widget->yPos, widget->xSize, widget->ySize, parent,
                           static_cast<U32>(widget->wFlags), exFlags, widget->ID, count, addSize);
    if (bar == 0) {
        return 0;
    }
    // A FontID of 0, or one the skin has no font for, leaves the font the widget was created with.
    if (widget->FontID != 0) {
        const GUI_FONT* font = getSkinFontFp(widget->FontID);
        if (font != nullptr) {
            PROGBAR_SetFont(bar, font);
        }
    }
    PROGBAR_SetTextAlign(bar, widget->cFlags & kAlignMask);
    PROGBAR_SetMinMax(bar, 0, kPercentMax);
    PROGBAR_SetText(bar, "");
    // The index itself travels in the callback's pointer argument and is never dereferenced. The
    // widget pointer is registered too, so the row must outlive the registration.
    for (uintptr_t i = 0; i < count; i++) {
        (void)vmh_registerManagedCallback(sourceOf(widget, static_cast<int>(i)),
                                          progbarValueChangedCb, widget, bar,
                                          reinterpret_cast<void*>(i));
    }
    return bar;
}

int deleteProgressBarEx(const sQorWidget* widget, GUI_HWIN parent) {
    if (widget == nullptr || widget->data == nullptr) {
        return -1;
    }
    GUI_HWIN bar = WM_GetDialogItem(parent, widget->ID);
    if (bar == 0) {
        return -1;
    }
    // The callbacks go first, so that no update reaches the bar while its sources are being
    // released. The window itself is not deleted here.
    vmh_unregisterAllWidgetCallbacks(bar);
    const uint8_t count = numSourcesOf(widget);
    for (int i = 0; i < count; i++) {
        vmh_unregisterManagedDS(sourceOf(widget, i));
    }
    return 0;
}

// The index selects the value to clear, but the bar has a single text: among several rows with
// textID 0, the one updated last determines what is shown.
void setErrorValues(GUI_HWIN bar, int index, int textID) {
    if (textID != 0) {
        (void)setWidgetText(textID, kNoValue);
    } else {
        PROGBAR_SetText(bar, kNoValue);
    }
    PROGBAR_SetValue(bar, static_cast<unsigned>(index), 0);
}

void progbarValueChangedCb(uint8_t commandType, tDAP* dap, DataInfo* info, GUI_HWIN handle,
                           const void* widget, void* args, const sDataSourceInfo* source) {
    (void)commandType;
    (void)source;
    const int index = static_cast<int>(reinterpret_cast<uintptr_t>(args));
    ValueRow row{};
    if (!valueRowOf(static_cast<const sQorWidget*>(widget), index, &row)) {
        return;
    }
    int percent = 0;
    // The order matters: the null tests guard the accesses to info after them, and the read
    // permission is checked before the value is fetched. Any failure, including a value that
    // cannot be scaled to its limits, shows the placeholder and a bar at 0.
    if (dap == nullptr || info == nullptr ||
        vmh_hasPermission(info->Active, info->AccessLevelRead) == 0 ||
        getRelVMValue(dap, info->Min, info->Max, info->Type, &percent) != 0) {
        setErrorValues(handle, index, row.textID);
        return;
    }
    char text[kTextSize] = "";
    valueText(dap, info, row.mode, percent, text);
    if (row.textID != 0) {
        PROGBAR_SetText(handle, "");
        (void)setWidgetText(row.textID, text);
    } else {
        // Mode 0 clears the text: the bar shows its own percentage.
        PROGBAR_SetText(handle, row.mode != 0 ? text : nullptr);
    }
    PROGBAR_SetValue(handle, static_cast<unsigned>(index), percent);
}

void configProgbar(GUI_HWIN bar, int index, const sProgBarMap* map) {
    if (map->barStartColorId != 0) {
        PROGBAR_SetFlexBarStartColor(bar, static_cast<unsigned>(index),
                                     skinColor(map->barStartColorId));
    }
    if (map->barEndColorId != 0) {
        PROGBAR_SetFlexBarEndColor(bar, static_cast<unsigned>(index),
                                   skinColor(map->barEndColorId));
    }
}

void configTacho(GUI_HWIN bar, int index, const sTachoMap* map) {
    const auto i = static_cast<unsigned>(index);
    // NEEDLE_NONE sets no needle at all. The default needle has static storage, so the pointer
    // passed stays valid for the life of the widget.
    if (map->needle == NEEDLE_DEFAULT) {
        PROGBAR_SetTachoNeedle(bar, i, &defaultNeedle);
    }
    PROGBAR_SetTachoArcOffset(bar, i, map->arcOffset);
    PROGBAR_SetTachoArcWidth(bar, i, map->arcWidth);
    PROGBAR_SetTachoArcPointerOffset(bar, i, map->arcPointerOffset);
    PROGBAR_SetTachoArcPointerWidth(bar, i, map->arcPointerWidth);
    // The colour setters are skipped for id 0 instead of being called with it, which is what keeps
    // the skin's own ring colours.
    if (map->arcStartColorId != 0) {
        PROGBAR_SetTachoArcStartColor(bar, i, skinColor(map->arcStartColorId));
    }
    if (map->arcEndColorId != 0) {
        PROGBAR_SetTachoArcEndColor(bar, i, skinColor(map->arcEndColorId));
    }
    if (map->arcPointerColorId != 0) {
        PROGBAR_SetTachoArcPointerColor(bar, i, skinColor(map->arcPointerColorId));
    }
}
