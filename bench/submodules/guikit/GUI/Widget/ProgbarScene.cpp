// Bars and gauges as the panel shows them.

#include "ProgbarScene.h"

#include "GUI_FontLato.h"

namespace {

const GUI_POINT kPanelNeedleDots[] = {{-1, 0}, {-1, 76}, {0, 78}, {1, 78}, {2, 76}, {2, 0}};

// The panel skin's gauge colours (0x00BBGGRR).
constexpr GUI_COLOR kWhite = 0x00FFFFFF;
constexpr GUI_COLOR kText = 0x003E3E3E;
constexpr GUI_COLOR kBlue = 0x00CF8C63;
constexpr GUI_COLOR kLightGrey = 0x00D1D1D1;
constexpr GUI_COLOR kGrey = 0x00AFAFAF;
constexpr GUI_COLOR kRed = 0x007272D9;

constexpr int kSupply = 0;
constexpr int kExtract = 1;

constexpr int kValues = 2;

// The panel skin's gauge colours, as a new gauge takes them from the defaults.
void setPanelColours(PROGBAR_Handle h) {
    PROGBAR_SKINTACHO_PROPS props;
    PROGBAR_GetSkinTachoProps(h, &props);
    props.bkColor = kWhite;
    props.labelTextColor = kText;
    props.labelFont = &GUI_FontLato_REGULAR_14px;
    props.unitTextColor = kText;
    props.unitFont = &GUI_FontLato_REGULAR_14px;
    props.arcStartColor = kBlue;
    props.arcEndColor = kLightGrey;
    props.arcPointerColor = kText;
    props.anchorColor = kText;
    props.needleOuterColor = kText;
    props.anchorFrameColor = kGrey;
    props.needleInnerColor = kRed;
    PROGBAR_SetSkinTachoProps(h, &props);
    ProgbarScene_SetArcColours(h, kValues, props.arcStartColor, props.arcEndColor,
                               props.arcPointerColor);
}

} // namespace

const PROGBAR_Needle kPanelNeedle = {kPanelNeedleDots, 6, 0, 15, 1, 100};

void ProgbarScene_SetArcColours(PROGBAR_Handle h, unsigned NumValues, GUI_COLOR StartColor,
                                GUI_COLOR EndColor, GUI_COLOR PointerColor) {
    for (unsigned i = 0; i < NumValues; ++i) {
        PROGBAR_SetTachoArcStartColor(h, i, StartColor);
        PROGBAR_SetTachoArcEndColor(h, i, EndColor);
        PROGBAR_SetTachoArcPointerColor(h, i, PointerColor);
    }
}

PROGBAR_Handle ProgbarScene_CreateAirGauge(int x0, int y0, WM_HWIN hParent) {
    PROGBAR_Handle h = PROGBAR_CreateEx(x0, y0, kAirGaugeSize, kAirGaugeSize, hParent, WM_CF_SHOW,
                                        PROGBAR_CF_SHOW_VALUES | PROGBAR_CF_SHOW_UNIT, 0, kValues);
    PROGBAR_SetSkin(h, PROGBAR_DrawSkinTacho);
    setPanelColours(h);
    PROGBAR_SetUnitText(h, "%");
    PROGBAR_SetTachoNeedle(h, kSupply, &kPanelNeedle);
    PROGBAR_SetTachoArcStartColor(h, kSupply, kBlue);
    PROGBAR_SetTachoArcEndColor(h, kSupply, kGrey);
    // The extract air is only its arc pointer: its value arcs would hide
    // the supply air's.
    PROGBAR_SetTachoArcStartColor(h, kExtract, GUI_TRANSPARENT);
    PROGBAR_SetTachoArcEndColor(h, kExtract, GUI_TRANSPARENT);
    PROGBAR_SetTachoArcPointerColor(h, kExtract, kRed);
    PROGBAR_SetValue(h, kSupply, kAirSupplyPercent);
    PROGBAR_SetValue(h, kExtract, kAirExtractPercent);
    return h;
}

PROGBAR_Handle ProgbarScene_CreateFlexBar(int x0, int y0, int xSize, int ySize, WM_HWIN hParent,
                                          int ExFlags) {
    PROGBAR_Handle h = PROGBAR_CreateEx(x0, y0, xSize, ySize, hParent, WM_CF_SHOW, ExFlags, 0, 1);
    PROGBAR_SetSkin(h, PROGBAR_DrawSkinFlex);
    // The class's grey background and white text hide the scale and the
    // text: the panel's white background and dark text show them.
    PROGBAR_SKINFLEX_PROPS props;
    PROGBAR_GetSkinFlexProps(h, &props);
    props.BkColor = kWhite;
    props.ColorText = kText;
    PROGBAR_SetSkinFlexProps(h, &props);
    PROGBAR_SetValue(h, 0, kFlexBarPercent);
    return h;
}

void ProgbarScene_Exit(void) {
    for (WM_HWIN h = WM_GetFirstChild(WM_GetDesktopWindow()); h != 0;
         h = WM_GetFirstChild(WM_GetDesktopWindow())) {
        WM_DeleteWindow(h);
    }
    GUI_Exit();
}
