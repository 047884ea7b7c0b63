// Bar control.

#include "progressBarFactory.h"

// The shared helper creates the bar and registers its callbacks first; what follows only styles
// the bar. Source row i is passed as bar index i, the same index the value callback receives.
GUI_HWIN createProgressBar(const sQorWidget* widget, GUI_HWIN parent) {
    if (widget == nullptr || widget->data == nullptr) {
        return -1;
    }
    const auto* info = static_cast<const sProgBarInfo*>(widget->data);
    GUI_HWIN bar = createProgressBarEx(widget, parent, 0, info);
    if (bar == 0) {
        return 0;
    }
    PROGBAR_SetFlexScaleWidth(bar, info->scaleWidth);
    for (int i = 0; i < info->numSources; i++) {
        configProgbar(bar, i, &info->source[i]);
    }
    return bar;
}

GUI_HWIN deleteProgressBar(const sQorWidget* widget, GUI_HWIN parent) {
    return deleteProgressBarEx(widget, parent);
}
