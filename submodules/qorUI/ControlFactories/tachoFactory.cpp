// Gauge control.

#include "tachoFactory.h"

namespace {

// The gauge's labels are percent of the limits (the values are 0..100).
constexpr const char* kUnitText = "%";

} // namespace

// Makes a progress bar and turns it into a gauge by changing its skin, which is why deleteTacho
// can leave the whole release to the progress bar. A caller has to treat both -1 and 0 as no
// gauge.
GUI_HWIN createTacho(const sQorWidget* widget, GUI_HWIN parent) {
    if (widget == nullptr || widget->data == nullptr) {
        return -1;
    }
    const auto* info = static_cast<const sTachoInfo*>(widget->data);
    GUI_HWIN gauge = createProgressBarEx(widget, parent, 0, info);
    if (gauge == 0) {
        return 0;
    }
    PROGBAR_SetSkin(gauge, PROGBAR_DrawSkinTacho);
    PROGBAR_SetTachoStartAngle(gauge, info->startAngle);
    PROGBAR_SetTachoEndAngle(gauge, info->endAngle);
    PROGBAR_SetTachoScaleWidth(gauge, info->scaleWidth);
    PROGBAR_SetTachoScaleMarkLength(gauge, info->scaleMarkLength);
    PROGBAR_SetTachoScaleTickLength(gauge, info->scaleTickLength);
    PROGBAR_SetTachoLabelArcWidth(gauge, info->labelArcWidth);
    PROGBAR_SetUnitText(gauge, kUnitText);
    PROGBAR_SetShowValues(gauge, info->showNumbers);
    PROGBAR_SetShowUnit(gauge, info->showUnit);
    // The pointers come last, on a gauge whose skin and scale are complete. The index is the
    // pointer's number: three sources fill pointers 0, 1 and 2.
    for (int i = 0; i < info->numSources; i++) {
        configTacho(gauge, i, &info->source[i]);
    }
    return gauge;
}

GUI_HWIN deleteTacho(const sQorWidget* widget, GUI_HWIN parent) {
    return deleteProgressBarEx(widget, parent);
}
