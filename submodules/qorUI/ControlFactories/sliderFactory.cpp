// Slider control.

#include "sliderFactory.h"

#include "SLIDER.h"
#include "vmHelper.h"
#include "vmUiHelper.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Builds a slider from its row and keeps range, value and thumb in step with one variable.
// Creation styles the window and then registers sliderCallback on it; each run of the callback
// reads the variable again and takes the limits and step from its DataInfo. Deletion finds the
// window by the row's ID and removes the callbacks before it releases the source. The flex sets
// are state of the kit, so the tick size of the slider created last holds for the earlier ones
// too.
constexpr int kFlexSets[] = {SLIDER_SKINFLEX_PI_PRESSED, SLIDER_SKINFLEX_PI_UNPRESSED};

// The thumb along the shaft: the row's size, or the control's thickness
// minus the ticks, at least one pixel.
int thumbWidth(const sQorWidget* widget, const sSliderInfo* info) {
    if (info->thumbSize > 0) {
        return info->thumbSize;
    }
    const int thickness =
        (widget->cFlags & SLIDER_CF_VERTICAL) != 0 ? widget->xSize : widget->ySize;
    // A horizontal slider 30 pixels high with tickSize 8 gets a thumb of 22; ticks as thick as the
    // control leave 1.
    return std::max(1, thickness - info->tickSize);
}

// Every slider of the kit shares the flex sets.
void setSharedTickSize(int tickSize) {
    for (int set : kFlexSets) {
        SLIDER_SKINFLEX_PROPS props{};
        // The current properties are read first so that writing them back changes the tick size
        // alone and keeps the rest of the skin.
        SLIDER_GetSkinFlexProps(&props, set);
        props.TickSize = tickSize;
        SLIDER_SetSkinFlexProps(&props, set);
    }
}

// Converts the live value (isValue 1) or a limit or step (isValue 0). A null pointer gives false,
// so a variable without one of its limits ends the update in sliderCallback.
bool toDint(const void* value, VariableType type, uint8_t isValue, int32_t* target) {
    return value != nullptr &&
           setValueFromValuePtr(target, VMT_DINT, isValue, value, type, isValue) == 0;
}

// The value and its error mark; false when it cannot be read or converted.
bool readValue(const tDAP* dap, VariableType type, int32_t* value, bool* isError) {
    void* raw = vmh_allocForType(type);
    if (raw == nullptr) {
        return false;
    }
    // The error mark is looked up in the raw value of the variable's own type, not in the
    // converted number, so this has to happen before the buffer is freed.
    const bool ok = getVMValueDAP(dap, raw) == 0 && toDint(raw, type, 1, value);
    *isError = ok && ui_isErrorValue(raw, type) != 0;
    free(raw);
    return ok;
}

} // namespace

int sliderTickCount(int32_t min, int32_t max, int32_t step) {
    // 64 bits, because the full 32-bit span (4294967295) does not fit an int32_t. Limits 0 to 100
    // with step 5 give 20 ticks, with step 0 they give 100, and 0 to 1000 with step 1 is cut to
    // 127.
    const int64_t range = static_cast<int64_t>(max) - min;
    const int64_t ticks = step == 0 ? range : range / step;
    return ticks <= 0 ? 0 : static_cast<int>(std::min<int64_t>(ticks, SLIDER_MAX_TICKS));
}

GUI_HWIN createSlider(const sQorWidget* widget, GUI_HWIN parent) {
    if (widget == nullptr || widget->data == nullptr) {
        return 0;
    }
    const auto* info = static_cast<const sSliderInfo*>(widget->data);
    GUI_HWIN slider =
        SLIDER_CreateEx(widget->xPos, widget->yPos, widget->xSize, widget->ySize, parent,
                        static_cast<U32>(widget->wFlags), widget->cFlags, widget->ID);
    if (slider == 0) {
        return 0;
    }
    SLIDER_SetSkin(slider, SLIDER_DrawSkinFlex);
    setSharedTickSize(info->tickSize);
    SLIDER_SetWidth(slider, thumbWidth(widget, info));
    if (info->circleThumb != 0) {
        SLIDER_SetSkinFlexThumbType(slider, SLIDER_THUMB_CIRCLE);
    }
    // With numTicks 0 this is a placeholder until sliderCallback knows the limits and sets the
    // derived count.
    SLIDER_SetNumTicks(slider, info->numTicks);
    (void)vmh_registerManagedCallback(&info->source, sliderCallback, widget, slider, nullptr);
    return slider;
}

GUI_HWIN deleteSlider(const sQorWidget* widget, GUI_HWIN parent) {
    if (widget == nullptr || widget->data == nullptr) {
        return -1;
    }
    GUI_HWIN slider = WM_GetDialogItem(parent, widget->ID);
    if (slider == 0) {
        return -1;
    }
    vmh_unregisterAllWidgetCallbacks(slider);
    vmh_unregisterManagedDS(&static_cast<const sSliderInfo*>(widget->data)->source);
    return 0;
}

void sliderCallback(uint8_t commandType, tDAP* dap, DataInfo* info, GUI_HWIN handle,
                    const void* widget, void* args, const sDataSourceInfo* source) {
    (void)commandType;
    (void)args;
    (void)source;
    const auto* row = static_cast<const sQorWidget*>(widget);
    if (dap == nullptr || info == nullptr || row == nullptr || row->data == nullptr) {
        return;
    }
    const auto type = static_cast<VariableType>(info->Type);
    int32_t value = 0, min = 0, max = 0, step = 0;
    bool isError = false;
    // Everything is read before the first setter runs, so a failed read or conversion leaves the
    // slider as it was instead of half updated.
    if (!readValue(dap, type, &value, &isError) || !toDint(info->Min, type, 0, &min) ||
        !toDint(info->Max, type, 0, &max) || !toDint(info->Step, type, 0, &step)) {
        return;
    }
    // The range goes first so that the value is placed against the new limits, not the previous
    // ones.
    SLIDER_SetRange(handle, min, max);
    SLIDER_SetValueEx(handle, value, 0);
    const bool readable = vmh_hasPermission(info->Active, info->AccessLevelRead) != 0;
    // An unreadable or erroneous value hides just the thumb; the shaft and its ticks stay.
    SLIDER_ShowThumb(handle, readable && !isError ? 1 : 0);
    if (static_cast<const sSliderInfo*>(row->data)->numTicks == 0) {
        SLIDER_SetNumTicks(handle, sliderTickCount(min, max, step));
    }
}
