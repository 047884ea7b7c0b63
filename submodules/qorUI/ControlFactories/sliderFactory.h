#pragma once
// Slider control (OBJ_SLIDER): one variable's value within its limits. It
// writes nothing back; the row's click actions do (CA_COPYVMVAL with the
// slider as source).

#include "WM.h"
#include "hotlinkHelper.h"
#include "uiDefTypes.h"

#include <cstdint>

// Options of OBJ_SLIDER: thumbSize 0 derives the thumb from the control's
// size; numTicks 0 derives the ticks from the variable's limits and step.
typedef struct {
    sDataSourceInfo source;
    uint8_t thumbSize;
    uint8_t tickSize; // shared by every slider of the kit
    uint8_t numTicks;
    uint8_t circleThumb : 1;
} sSliderInfo;

// The most ticks the painter counts (a signed byte).
inline constexpr int SLIDER_MAX_TICKS = 127;

// 0 without options or when the slider cannot be created, else the slider.
GUI_HWIN createSlider(const sQorWidget* widget, GUI_HWIN parent);
// Releases the slider's callback and source: 0; -1 without options or when
// the slider is not found.
GUI_HWIN deleteSlider(const sQorWidget* widget, GUI_HWIN parent);
// The managed callback: range, value and thumb from the variable.
void sliderCallback(uint8_t commandType, tDAP* dap, DataInfo* info, GUI_HWIN handle,
                    const void* widget, void* args, const sDataSourceInfo* source);
// Ticks of the range at step (0: one per unit): 0 for an empty or negative
// range, at most SLIDER_MAX_TICKS.
int sliderTickCount(int32_t min, int32_t max, int32_t step);
