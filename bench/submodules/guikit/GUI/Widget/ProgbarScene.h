#pragma once
// Bars and gauges as the panel shows them, for the golden images, the tests
// and the benchmark: the supply and extract air gauge and the flex bar.

#include "PROGBAR.h"

inline constexpr int kAirGaugeSize = 180;
inline constexpr int kAirSupplyPercent = 60;
inline constexpr int kAirExtractPercent = 45;
inline constexpr int kFlexBarPercent = 30;

// The panel's needle: six points, no frame, anchor radius 15 and frame 1, height 100.
extern const PROGBAR_Needle kPanelNeedle;

// Gives the first NumValues values of the gauge h the same value arc colours
// and arc pointer colour.
void ProgbarScene_SetArcColours(PROGBAR_Handle h, unsigned NumValues, GUI_COLOR StartColor,
                                GUI_COLOR EndColor, GUI_COLOR PointerColor);

// The air gauge: 200..340 degrees, labels and unit "%" in Lato 14 on white,
// the supply air with the needle and its value arcs, the extract air as a
// red arc pointer.
PROGBAR_Handle ProgbarScene_CreateAirGauge(int x0, int y0, WM_HWIN hParent);
// A flex bar at 30 % with a scale band of 10 in the class's defaults but on
// white with dark text (ExFlags: PROGBAR_CF_ flags).
PROGBAR_Handle ProgbarScene_CreateFlexBar(int x0, int y0, int xSize, int ySize, WM_HWIN hParent,
                                          int ExFlags);
// Deletes every window on the desktop, so that each bar frees its values,
// then shuts the kit down.
void ProgbarScene_Exit(void);
