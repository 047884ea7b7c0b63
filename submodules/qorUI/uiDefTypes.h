#pragma once
// Records of the compiled-in UI definition and skins. The generator writes
// the tables (see docs/ui-definition.md for the symbols it provides); the UI
// reads them only. Counts give the length of the array beside them; pointers
// point into other compiled-in records.

#include "BUTTON.h"
#include "GUI.h"
#include "PROGBAR.h"
#include "QORGRAPH.h"
#include "SLIDER.h"
#include "WIDGET.h"
#include "controls.h"
#include "vmInterface.h"
#include "vmTypes.h"

#include <cstdint>

// Data version of definitions and skins that this UI reads.
inline constexpr uint8_t QOR_UI_DATA_VERSION = 4;
// Length of the version tags, terminator included.
inline constexpr int QOR_UI_VERSION_SIZE = 10;

// Skin ids. The generator defines the members with the skin
// (UIres/skins/skinIds.h); every skin of a build uses the same ids.
enum FontId : uint8_t;       // FNT_VOID 0 .. FNT_END 255
enum FontColorId : uint8_t;  // FNTC_VOID 0 .. FNTC_END 255
enum BitmapID : uint16_t;    // BM_VOID 0 .. BM_END 65535
enum ButtonTypeId : uint8_t; // BTN_VOID 0 ..
enum GraphTypeId : uint8_t;  // GRAPH_VOID 0, GRAPH_DEF 1, GRAPH_DIS 2, GRAPH_DIAGR 3

// Click-action codes of an action entry with EventID 0 or above.
enum eClickAction : uint32_t {
    CA_INCVMVAL = 0,
    CA_DECVMVAL = 1,
    CA_INPUTVMVAL = 2,
    CA_SETVMVAL = 3,
    CA_COPYVMVAL = 4,
    CA_SETVMDEFAULT = 5,
    CA_INCVMINFO = 6,
    CA_DECVMINFO = 7,
    CA_SETVMINFO = 8,
    CA_COPYVMINFO = 9,
    CA_GETACTDATE = 10,
    CA_INPUTUSERLEVELPW = 11,
    CA_INPUTTIME = 12,
    CA_INPUTGEOLOCATION = 13,
    CA_CALCVMVAL = 14,
    CA_VMHELP = 15,
    CA_INCSCREENVAR = 16,
    CA_DECSCREENVAR = 17,
    CA_INPUTSCREENVAR = 18,
    CA_SETSV = 19,
    CA_SHOWSCREEN = 20,
    CA_PREVSCREEN = 21,
    CA_SCREENHELP = 22,
    CA_SHOWPOPUP = 23,
    CA_ENDPOPUP = 24,
    CA_POPUPHELP = 25,
    CA_WINMOVE = 26,
    CA_WINMOVEDELTA = 27,
    CA_SHOWCONTROL = 28,
    CA_HIDECONTROL = 29,
    CA_ENABLECONTROL = 30,
    CA_DISABLECONTROL = 31,
    CA_SETCONTROLBMP = 32,
    CA_SETCONTROLCOLOR = 33,
    CA_SETCONTROLTXT = 34,
    CA_SETCONTROLPRESSED = 35,
    CA_STARTTIMER = 36,
    CA_RESETTIMER = 37,
    CA_STOPTIMER = 38,
    CA_SHOWALARMS = 39,
    CA_SAVEBUSCONFIG = 40,
    CA_SETSELECTIONFRAME = 41,
    CA_INCPOS = 42,
    CA_DECPOS = 43,
    CA_INVALID = 0xFFFFFFFF,
};

// One entry of an action list. action holds an eClickAction code or, for
// EventID -1 (nested), -2 (on success) and -3 (on failure), the address of
// another list whose length is in args; integer args travel in the pointer.
typedef struct {
    int32_t EventID;
    uintptr_t action;
    const void* args;
} sClickInfo;

// Data source of a control, an action or a VM event.
typedef struct {
    uint8_t dataSourceType; // low 4 bits the kind, bit 7 only entries the user may access
    uint8_t numElements;    // DAPs of the array, or variable ids of the VM list
    uint16_t svID;          // screen variable that selects the element; 65535 none
    const void* arg;        // tDAP[numElements] or sListData
} sDataSourceInfo;

// A VM list as a data source.
typedef struct {
    uint16_t svID;  // screen variable that selects the variable id
    uint8_t listID; // list template
    union {
        uint16_t varID;           // one variable id
        const uint16_t* varArray; // several
    } varData;
} sListData;

// One comparison of a VM event's condition; mask and value have the
// variable's own type.
typedef struct {
    eVMCompareOp cmp;
    const void* bitmask; // null: none
    const void* value;
} sCmpData;

// One condition: a data source and its comparisons.
typedef struct {
    int32_t numOfCmpData;
    const sDataSourceInfo* source;
    const sCmpData* cmpData;
    uint8_t cmpCondition; // 0 OR, 1 AND over the comparisons
} sVmEventInfo;

// Conditional actions on variable values.
typedef struct {
    int32_t numClickActions;
    const void* arg; // the sClickInfo list
    int32_t numEventInfos;
    const sVmEventInfo* info;
    uint8_t evtCondition; // 0 OR, 1 AND over the conditions
} sVmEvent;

// One control of a screen, popup, container or dialog.
typedef struct sQorWidget {
    eWidgetType type;
    int16_t xPos;
    int16_t yPos;
    uint16_t xSize;
    uint16_t ySize;
    uint8_t numActions;
    const sClickInfo* clickActions;
    FontId FontID;
    FontColorId FontColorID;
    BitmapID bitmap;
    int32_t ID; // window id of the created control
    int32_t wFlags;
    int32_t cFlags;
    const void* data; // option record of the control kind
} sQorWidget;

// Lists whose emptiness hides a screen.
typedef struct {
    uint8_t numListIDs;
    const uint8_t* listIDs;
} sUsedLists;

typedef struct {
    uint8_t accessLvl; // user level needed; 0 everyone
    uint8_t screenID;
    uint16_t titleStringId;
    uint16_t descriptionStringId;
    uint16_t numOfWidgets;
    uint16_t numOfVMEvents;
    const sQorWidget* widgets;
    const sVmEvent* events;
    const sUsedLists* lists; // may be null
} sQorScreen;

// flags: bit 0 modal, bit 1 transparent background.
typedef struct {
    uint8_t popupID;
    uint8_t flags;
    uint16_t titleStringId;
    uint16_t descriptionStringId;
    GUI_RECT winRect; // x0, y0 position in the screen; x1, y1 width and height
    const sQorWidget* widgets;
    int32_t numWidgets;
    const sVmEvent* events;
    int32_t numEvents;
} sQorPopup;

// Layout record of a system dialog; defined with the dialog frame.
struct sDialog;

typedef struct {
    const sDialog* numDlgInfo;
    const sDialog* textDlgInfo;
    const sDialog* timeDlgInfo;
    const sDialog* selectionDlgInfo;
    const sDialog* geoDlgInfo;
    const sDialog* errorCollDlgInfo;
    const sDialog* eventDlgInfo;
    const sDialog* helpDlgInfo;
} sQorDialogs;

// Entries of the screen saver's lists; 255 none.
inline constexpr int SCREENSAVER_NUM_ENTRIES = 10;

typedef struct {
    uint8_t screens[SCREENSAVER_NUM_ENTRIES];
    uint8_t popups[SCREENSAVER_NUM_ENTRIES];
} sQorScreenSaverCfg;

// Language text ids that date formatting and the reset question use.
typedef struct {
    sQorScreenSaverCfg screensaverCfg;
    uint16_t daytimeStrIds[2]; // AM, PM
    uint16_t shortMonthNameStrIds[12];
    uint16_t longMonthNameStrIds[12];
    uint16_t shortDayNameStrIds[7]; // Monday first
    uint16_t longDayNameStrIds[7];
    uint16_t resetBoxTitleStrId;
    uint16_t resetBoxTextStrId;
    uint16_t resetBoxAcceptStrId;
    uint16_t resetBoxDeclineStrId;
    uint16_t decimalMarkStrId; // the language's decimal mark ("," or "."); 0: "."
} sQorGlobalConfig;

// The application's UI definition.
typedef struct {
    uint8_t appDVersion;
    uint8_t numOfScreens;
    uint8_t numOfPopups;
    uint8_t appDefaultScreen;
    uint8_t appDefaultSkin;
    uint8_t appDefaultLang;
    void (*initUIDef)(void);   // may be null
    const sQorScreen* screens; // sorted by screenID
    const sQorPopup* popups;   // sorted by popupID
    sQorDialogs dialogs;
    sQorGlobalConfig config;
    char appVersion[QOR_UI_VERSION_SIZE]; // equals the variable definition's tag
} sQorApp;

// Defaults a skin pushes into the kit when it becomes active.
typedef struct {
    GUI_COLOR defDesktopColor;
    GUI_COLOR defWindowBkColor;
    const GUI_FONT* defFont;
    GUI_COLOR defEffectColor[WIDGET_EFFECT_NUM_COLORS];
    const WIDGET_EFFECT* defEffect;
    GUI_COLOR text_defTextColor;
    GUI_COLOR text_defBkColor;
    const GUI_FONT* text_defFont;
    GUI_COLOR edit_defTextColor;
    GUI_COLOR edit_defBkColor;
    const GUI_FONT* edit_defFont;
    int32_t edit_defBorder;
    BUTTON_SKINFLEX_PROPS btn_defFlexProps[BUTTON_SKINFLEX_NUM_STATES]; // kit states reversed
    GUI_COLOR btn_defTextColor[3]; // disabled, unpressed, pressed
    GUI_COLOR btn_defBkColor[3];
    const GUI_FONT* btn_defFont;
    WIDGET_DRAW_ITEM_FUNC* btn_defSkin;
    GUI_COLOR listb_defBkColor_unsel;
    GUI_COLOR listb_defBkColor_sel;
    GUI_COLOR listb_defBkColor_selfoc;
    GUI_COLOR listb_defBkColor_dis;
    GUI_COLOR listb_defTextColor_unsel;
    GUI_COLOR listb_defTextColor_sel;
    GUI_COLOR listb_defTextColor_selfoc;
    GUI_COLOR listb_defTextColor_dis;
    int32_t listb_defScrollSpacing;
    int32_t listb_defTextSpacing;
    const GUI_FONT* listb_defFont;
    GUI_COLOR scroll_defThumbColor;
    GUI_COLOR scroll_defShaftColor;
    GUI_COLOR scroll_defArrowColor;
    int32_t scroll_defWidth;
    GUI_COLOR combo_defBkColor;
    GUI_COLOR combo_defHeaderTextColor;
    GUI_COLOR combo_defFooterTextColor;
    const GUI_FONT* combo_defHeaderFont;
    const GUI_FONT* combo_defFooterFont;
    GUI_COLOR framewin_defTitleBarColor_foc;
    GUI_COLOR framewin_defTitleBarColor_unfoc;
    GUI_COLOR framewin_defTitleTextColor_foc;
    GUI_COLOR framewin_defTitleTextColor_unfoc;
    const GUI_FONT* framewin_defTitleFont;
    GUI_COLOR framewin_defClientColor;
    int32_t framewin_defBorderSize;
    QORGRAPH_SKINFLEX_PROPS mGraph_defProps;
    PROGBAR_SKINFLEX_PROPS progbar_defFlexProps[1];
    PROGBAR_SKINTACHO_PROPS progbar_defTachoProps[1];
    WIDGET_DRAW_ITEM_FUNC* progbar_defSkin;
    SLIDER_SKINFLEX_PROPS slider_defFlexProps[2];
} widgetSkinData;

// Variants of a skin colour or bitmap: the states of a widget.
inline constexpr int SKIN_NUM_STATES = 3;

// One skin.
typedef struct {
    uint32_t appDVersion;
    uint8_t numFontColors;
    uint8_t numFonts;
    uint16_t numBitmaps;
    uint8_t numButtonTypes;
    uint8_t numGraphTypes;
    const GUI_COLOR* fontColorData;                 // numFontColors x 3, by id then state
    const GUI_FONT* const* fontData;                // numFonts; entry 0 null
    const GUI_BITMAP* const* bitmapData;            // numBitmaps x 3, by id then state
    const BUTTON_SKINFLEX_PROPS* const* buttonData; // four sets each; entry 0 null
    const QORGRAPH_SKINFLEX_PROPS* const* graphData;
    const widgetSkinData* widgetData; // may be null
    char appVersion[QOR_UI_VERSION_SIZE];
} sSkinData;
