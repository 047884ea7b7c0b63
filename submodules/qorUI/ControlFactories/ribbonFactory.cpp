// Ribbon control.

#include "ribbonFactory.h"

#include "BUTTON.h"
#include "COMBODISPLAY.h"
#include "WINDOW.h"
#include "hotlinkHelper.h"
#include "listhelper.h"
#include "screenVariable.h"
#include "skinHelper.h"
#include "uiutils.h"
#include "vmDefLookup.h"
#include "vmHelper.h"
#include "vmHelperTask_extern.h"
#include "vmProperties.h"
#include "vmUiHelper.h"
#include "widgetProp.h"
#include "windowActions.h"
#include "stringconversion.h"

#include <cstdlib>
#include <cstring>

namespace {

// Stands for "no function selected". While it is the current unit, nothing is loaded and the
// function group and function carry no meaning.
constexpr uint16_t kNoUnit = 65535;
// Equal in number to kNoUnit but used for variable ids: it fills unused slots and is the answer of
// _getVarId past the end.
constexpr uint16_t kFreeSlot = 65535;
constexpr int8_t kNoIcon = -1;
// Tested on the icon number taken as unsigned, because the number itself is a signed byte and
// negative when this bit is set.
constexpr uint8_t kIconInvalidBit = 0x80;
constexpr int kNameSize = 150;        // a variable's name
constexpr int kValueSize = 100;       // a value text (the formatting needs 50)
constexpr int kMaxCoordinate = 32767; // the kit's 16-bit window coordinates
constexpr int kTileExtraFlags = 2;
constexpr const char* kNoText = "---";

// Source of the ribbon's record and slot arrays. They are released with free, so a replacement
// must return memory that free accepts. It must also be zeroed, since createRibbon relies on zero
// timers, counts and flags.
void* (*allocate)(size_t count, size_t size) = calloc;

// The state of one ribbon, on the heap from createRibbon to deleteRibbon; the window's user data
// holds just a pointer to it. A selection goes through selectOn, which empties the strip, then
// load, which finds the variables and builds tiles, directly or after hotlinkTimer. Later value
// reports update or add tiles through ribbonVMCallback. The record must not move while registered,
// because svSource points at svDap inside it.
struct sRibbonInfoPrivate {
    const sQorWidget* widget;
    uint16_t currentUnit;
    uint8_t currentFg;
    uint8_t currentFunc;
    // Taken from the widget's description at creation and kept across selections;
    // RIBBON_ALL_VARIABLES asks for the whole function.
    uint16_t dgId;
    int dgIndex;       // shown display group; the group count for the whole function; -1 none
    bool hotlinkAdded; // the hotlink of dgIndex was requested
    uint8_t dataCallbackId;
    sCallback* selectionCallbackId;
    sDataSourceInfo svSource;
    tDAP svDap;
    // The first numActive entries of both slot arrays are in use, and it must not exceed numSlots.
    uint16_t numActive;
    uint16_t numSlots;
    // Nonzero while a load is pending.
    WM_HTIMER hotlinkTimer;
    // Nonzero while a loaded strip is still hidden and waits to be shown.
    WM_HTIMER windowTimer;
    // Carries the tiles and is moved sideways inside the clip window to scroll them.
    GUI_HWIN innerWin;
    GUI_HWIN leftBtn;
    GUI_HWIN rightBtn;
    // Width of a tile and also the distance one click scrolls.
    uint16_t comboXSize;
    uint16_t buttonXSize;
    int comboMaxXSize;
    int comboMaxYSize;
    // What is loaded: the local or remote rows of the function, or one group.
    const FunctionGroupCfg* function;
    const FunctionGroupCfgExtern* functionExtern;
    const DisplayGroupCfg* group;
    // Tile windows and their variable ids lie in two parallel arrays, kept in definition order. An
    // insertion has to shift both alike, or updates would reach the wrong tile.
    GUI_HWIN* activeCbDp;
    uint16_t* activeVarIds;
};

const sRibbonInfo* infoOf(const sQorWidget* widget) {
    return widget != nullptr ? static_cast<const sRibbonInfo*>(widget->data) : nullptr;
}

// Yields null for a window of another kind, for unreadable user data and for a ribbon that
// deleteRibbon has already stripped of its record. Callers therefore test the result before they
// touch any state.
sRibbonInfoPrivate* recordOf(GUI_HWIN win) {
    if (getWidgetKind(win) != WIDGET_KIND_WINDOW) {
        return nullptr;
    }
    sRibbonInfoPrivate* rec = nullptr;
    if (getUserData(win, &rec, sizeof(rec)) != static_cast<int>(sizeof(rec))) {
        return nullptr;
    }
    return rec;
}

// A source alone is not enough: reports may be handled only once both slot arrays exist as well.
bool isLoaded(const sRibbonInfoPrivate& rec) {
    return (rec.function != nullptr || rec.functionExtern != nullptr || rec.group != nullptr) &&
           rec.activeCbDp != nullptr && rec.activeVarIds != nullptr;
}

// Clearing the handle makes a second call harmless and marks the timer as idle for onTimer and
// selectOn.
void deleteTimer(WM_HTIMER* timer) {
    if (*timer != 0) {
        WM_DeleteTimer(*timer);
        *timer = 0;
    }
}

// Releases the bookkeeping only, not the tile windows. It leaves numActive alone, so a caller with
// tiles present has to reset that too.
void freeSlots(sRibbonInfoPrivate& rec) {
    free(rec.activeCbDp);
    free(rec.activeVarIds);
    rec.activeCbDp = nullptr;
    rec.activeVarIds = nullptr;
    rec.numSlots = 0;
}

// Names the hotlink by the current selection and dgIndex, so it must run before either changes;
// otherwise a different hotlink would be removed. The flag keeps removals paired with requests.
void removeHotlink(sRibbonInfoPrivate& rec) {
    if (rec.hotlinkAdded) {
        vmh_remDisplayGroupHotlink(rec.currentUnit, rec.currentFg, rec.currentFunc,
                                   static_cast<uint16_t>(rec.dgIndex));
        rec.hotlinkAdded = false;
    }
}

// The variable id at a position of the loaded function or group in
// definition order; kFreeSlot past its end.
uint16_t _getVarId(const sRibbonInfoPrivate& rec, int index) {
    // A group takes precedence, and the same order is used in _getNumVars so that count and ids
    // describe the same source.
    if (rec.group != nullptr) {
        return index < rec.group->numVariableIDs ? rec.group->variableIDs[index] : kFreeSlot;
    }
    if (rec.function != nullptr) {
        const DataCfg* row = getDataCfgByIndexFromFunc(rec.function, static_cast<uint16_t>(index));
        return row != nullptr ? row->ID : kFreeSlot;
    }
    if (rec.functionExtern != nullptr) {
        const DataCfgExtern* row =
            getDataCfgByIndexFromFuncExtern(rec.functionExtern, static_cast<uint16_t>(index));
        return row != nullptr ? row->ID : kFreeSlot;
    }
    return kFreeSlot;
}

int _getNumVars(const sRibbonInfoPrivate& rec) {
    if (rec.group != nullptr) {
        return rec.group->numVariableIDs;
    }
    if (rec.function != nullptr) {
        return rec.function->nrOfDatapoints;
    }
    return rec.functionExtern != nullptr ? rec.functionExtern->nrOfDatapoints : 0;
}

// Position of a variable in definition order; -1 when not part of it.
int definitionIndex(const sRibbonInfoPrivate& rec, uint16_t varId) {
    const int count = _getNumVars(rec);
    // Scans from the front, so the cost grows with the number of variables and a repeated id
    // yields its first position.
    for (int i = 0; i < count; i++) {
        if (_getVarId(rec, i) == varId) {
            return i;
        }
    }
    return -1;
}

// Each half passes through uint16_t so that the sign bits of a negative coordinate do not spill
// into the other half. For example, pack(-10, 20) gives 0x0014FFF6.
uint32_t pack(int low, int high) {
    return static_cast<uint16_t>(low) | (static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16);
}

// The inner window's occupied extent: its left edge plus the tiles shown.
void _getRibbonRect(const sRibbonInfoPrivate& rec, uint32_t* x0y0, uint32_t* x1y1) {
    // The window is as wide as all slots, while tiles may fill fewer, so the right edge is derived
    // from numActive. It is the first pixel after the last tile: from x0 = 100, three tiles of 80
    // give 340.
    GUI_RECT r{};
    WM_GetWindowRectEx(rec.innerWin, &r);
    *x0y0 = pack(r.x0, r.y0);
    *x1y1 = pack(r.x0 + rec.numActive * rec.comboXSize, r.y1);
}

// Steps the strip (call CA_CALL_RELEASED) or only recomputes the state of
// handle (CA_CALL_CREATE) against a stop at threshold.
void stepStrip(const sRibbonInfoPrivate& rec, int delta, int threshold, int call,
               GUI_HWIN decHandle, GUI_HWIN incHandle) {
    sWinMoveInfo move{};
    move.newX = static_cast<int16_t>(delta);
    move.enableThresholdX = 1;
    move.thresholdX = static_cast<int16_t>(threshold);
    uint32_t x0y0 = 0, x1y1 = 0;
    _getRibbonRect(rec, &x0y0, &x1y1);
    moveWindowDeltaEx(rec.innerWin, x0y0, x1y1, &move, call, nullptr, decHandle, incHandle);
}

// The end buttons' states after a tile was added: each one button width
// inside the stops a click uses.
void updateButtonStates(const sRibbonInfoPrivate& rec) {
    // For a ribbon from 0 to 399 with buttons of 40, a click stops at 40 and 360. The clip window
    // spans 40 to 359, so the stops here are 80 and 320. The 1 is added because x1 is the last
    // pixel inside the window, whereas the strip's right edge is the first one outside.
    GUI_RECT clip{};
    WM_GetWindowRectEx(WM_GetParent(rec.innerWin), &clip);
    stepStrip(rec, rec.comboXSize, clip.x0 + rec.buttonXSize, CA_CALL_CREATE, 0, rec.leftBtn);
    stepStrip(rec, -rec.comboXSize, clip.x1 + 1 - rec.buttonXSize, CA_CALL_CREATE, rec.rightBtn, 0);
}

void clickEndButton(const sRibbonInfoPrivate& rec, GUI_HWIN ribbon, bool left) {
    piezoClick();
    GUI_RECT r{};
    // The left button moves the strip to the right by one tile, bringing earlier tiles into view;
    // the right button moves it to the left.
    WM_GetWindowRectEx(ribbon, &r);
    if (left) {
        stepStrip(rec, rec.comboXSize, r.x0 + rec.buttonXSize, CA_CALL_RELEASED, rec.rightBtn,
                  rec.leftBtn);
    } else {
        stepStrip(rec, -rec.comboXSize, r.x1 + 1 - rec.buttonXSize, CA_CALL_RELEASED, rec.rightBtn,
                  rec.leftBtn);
    }
}

// Looks the selected function up; dgIndex >= 0 when something was found.
void findData(sRibbonInfoPrivate& rec) {
    // Old results are cleared first so that an early return leaves nothing from the previous
    // selection. The pointers set here refer to configuration data the record does not own.
    rec.function = nullptr;
    rec.functionExtern = nullptr;
    rec.group = nullptr;
    rec.dgIndex = -1;
    const DisplayGroupCfg* groups = nullptr;
    int numGroups = 0;
    rec.function = getFunctionGroupCfg(rec.currentUnit, rec.currentFg, rec.currentFunc);
    // The local configuration is asked first, the extern one only when the function is not found
    // there.
    if (rec.function != nullptr) {
        groups = rec.function->pDisplayGroups;
        numGroups = rec.function->numOfDisplayGroups;
    } else {
        rec.functionExtern =
            getFunctionGroupCfgExtern(rec.currentUnit, rec.currentFg, rec.currentFunc);
        if (rec.functionExtern == nullptr) {
            return;
        }
        groups = rec.functionExtern->pDisplayGroups;
        numGroups = rec.functionExtern->numOfDisplayGroups;
    }
    // The whole function takes the index just past the last group: with three groups, 0 to 2 name
    // a group and 3 the function.
    if (rec.dgId == RIBBON_ALL_VARIABLES) {
        rec.dgIndex = numGroups;
        return;
    }
    // The function pointers are dropped so that only the group's variables count. If no group
    // matches, dgIndex stays -1 and nothing is loaded.
    rec.function = nullptr;
    rec.functionExtern = nullptr;
    for (int i = 0; i < numGroups && groups != nullptr; i++) {
        if (groups[i].displayGroupID == rec.dgId) {
            rec.group = &groups[i];
            rec.dgIndex = i;
            return;
        }
    }
}

void fillFromCurrentValues(sRibbonInfoPrivate& rec);

// The load: slots, hotlinks, the strip's width and the tiles of the values
// present; false when the slots could not be allocated.
bool load(sRibbonInfoPrivate& rec) {
    findData(rec);
    // Finding nothing is not a failure: the caller goes on to show an empty strip.
    if (rec.dgIndex < 0) {
        return true;
    }
    // Tiles beyond the kit's coordinate range would pile up on each other.
    int slots = _getNumVars(rec);
    // With tiles of 80 pixels 409 slots fit, as 409 x 80 = 32720; variables without a slot get no
    // tile.
    if (slots > kMaxCoordinate / rec.comboXSize) {
        slots = kMaxCoordinate / rec.comboXSize;
    }
    // At least one element is requested, because calloc may return null for a size of zero and an
    // empty function would then look like a failed allocation.
    rec.activeCbDp = static_cast<GUI_HWIN*>(allocate(slots > 0 ? slots : 1, sizeof(GUI_HWIN)));
    rec.activeVarIds = static_cast<uint16_t*>(allocate(slots > 0 ? slots : 1, sizeof(uint16_t)));
    if (rec.activeCbDp == nullptr || rec.activeVarIds == nullptr) {
        // One of the two arrays may exist at this point. freeSlots handles that, since free
        // accepts null.
        freeSlots(rec);
        rec.function = nullptr;
        rec.functionExtern = nullptr;
        rec.group = nullptr;
        rec.dgIndex = -1;
        return false;
    }
    rec.numSlots = static_cast<uint16_t>(slots);
    vmh_addDisplayGroupHotlink(rec.currentUnit, rec.currentFg, rec.currentFunc,
                               static_cast<uint16_t>(rec.dgIndex));
    // Records the request so that removeHotlink undoes it on the next selection or on deletion.
    rec.hotlinkAdded = true;
    for (int i = 0; i < slots; i++) {
        rec.activeVarIds[i] = kFreeSlot;
        rec.activeCbDp[i] = 0;
    }
    // selectOn shrank the window to width 0, and children are clipped to their parent, so it must
    // be widened for the tiles to be visible.
    WM_SetXSize(rec.innerWin, slots * rec.comboXSize);
    fillFromCurrentValues(rec);
    return true;
}

void onTimer(sRibbonInfoPrivate& rec, GUI_HWIN ribbon, WM_HTIMER timer) {
    // The test against 0 keeps a message with a zero timer from matching an idle handle. Expiry of
    // the load timer starts the show timer, and each is deleted once it has done its work.
    if (timer == rec.hotlinkTimer && timer != 0) {
        const bool loaded = load(rec);
        deleteTimer(&rec.hotlinkTimer);
        // After a failed allocation the strip stays hidden until a new selection is made.
        if (loaded) {
            rec.windowTimer = WM_CreateTimer(ribbon, 0, RIBBON_SHOW_DELAY_MS, 0);
        }
    } else if (timer == rec.windowTimer && timer != 0) {
        WM_ShowWindow(rec.innerWin);
        deleteTimer(&rec.windowTimer);
    }
}

bool isSelected(const sRibbonInfoPrivate& rec, uint16_t unit, uint8_t fg, uint8_t func) {
    // If either side has no unit, only the units are compared, so two empty selections are equal
    // whatever their other numbers are.
    if (unit == kNoUnit || rec.currentUnit == kNoUnit) {
        return unit == rec.currentUnit;
    }
    return unit == rec.currentUnit && fg == rec.currentFg && func == rec.currentFunc;
}

// Empties the strip and selects the function. A change while the ribbon is
// shown loads once the selection has settled (the load timer) and shows the
// strip a little later; the first selection of a new ribbon loads and shows
// at once, so that a screen opens with its tiles.
void selectOn(GUI_HWIN ribbon, uint16_t unit, uint8_t fg, uint8_t func, bool atOnce = false) {
    sRibbonInfoPrivate* rec = recordOf(ribbon);
    if (rec == nullptr) {
        return;
    }
    // Must come first, as it still needs the old selection and dgIndex.
    removeHotlink(*rec);
    WM_HideWindow(rec->innerWin);
    clearWindow(rec->innerWin);
    WM_SetXSize(rec->innerWin, 0);
    // Undoes the scrolling of the old selection, so the new one starts at its first tile.
    WM_MoveChildTo(rec->innerWin, 0, 0);
    // Both buttons stay disabled until updateButtonStates has tiles to judge.
    WM_DisableWindow(rec->leftBtn);
    WM_DisableWindow(rec->rightBtn);
    // A show timer left from the previous selection would reveal the strip before the new one is
    // loaded.
    deleteTimer(&rec->windowTimer);
    freeSlots(*rec);
    rec->currentUnit = unit;
    rec->currentFg = fg;
    rec->currentFunc = func;
    rec->numActive = 0;
    rec->function = nullptr;
    rec->functionExtern = nullptr;
    rec->group = nullptr;
    rec->dgIndex = -1;
    // There is nothing to load without a unit, so a pending load is dropped as well.
    if (unit == kNoUnit) {
        deleteTimer(&rec->hotlinkTimer);
    } else if (atOnce) {
        deleteTimer(&rec->hotlinkTimer);
        if (load(*rec)) {
            WM_ShowWindow(rec->innerWin);
        }
    } else if (rec->hotlinkTimer != 0) {
        // Each further change pushes the load back. It reads the selection from the record when it
        // runs, so of several quick changes only the last is loaded.
        WM_RestartTimer(rec->hotlinkTimer, RIBBON_LOAD_DELAY_MS);
    } else {
        rec->hotlinkTimer = WM_CreateTimer(ribbon, 0, RIBBON_LOAD_DELAY_MS, 0);
    }
}

void readSelection(uint16_t svID, uint16_t* unit, uint8_t* fg, uint8_t* func) {
    // Overwrites whatever a failed read left in the outputs, so that callers see a clear "no
    // function selected".
    if (getFullScreenVar(svID, unit, fg, func) != 0) {
        *unit = kNoUnit;
        *fg = 0;
        *func = 0;
    }
}

void selectBySv(GUI_HWIN ribbon, uint16_t svID, bool atOnce = false) {
    uint16_t unit = kNoUnit;
    uint8_t fg = 0, func = 0;
    readSelection(svID, &unit, &fg, &func);
    selectOn(ribbon, unit, fg, func, atOnce);
}

// A notification of the selection that names the function already selected
// (a value sent again after lost updates, a write of the same value) keeps
// the strip and its load as they are.
void ribbonSVCallback(uint8_t commandType, tDAP* dap, DataInfo* info, GUI_HWIN handle,
                      const void* widget, void* args, const sDataSourceInfo* source) {
    (void)dap, (void)info, (void)widget, (void)args;
    // Only command 0 is acted on. The selection is then read again through the registered source,
    // not taken from the DAP or info passed in.
    if (commandType != 0 || source == nullptr || source->arg == nullptr) {
        return;
    }
    const sRibbonInfoPrivate* rec = recordOf(handle);
    uint16_t unit = kNoUnit;
    uint8_t fg = 0, func = 0;
    readSelection(static_cast<const tDAP*>(source->arg)->VariableId, &unit, &fg, &func);
    if (rec != nullptr && !isSelected(*rec, unit, fg, func)) {
        selectOn(handle, unit, fg, func);
    }
}

// Moves the tiles from index on one slot up and makes room there.
void openSlot(sRibbonInfoPrivate& rec, int index) {
    // Runs from the last tile down so that no entry is overwritten before it is copied: with three
    // tiles and index 1, slot 2 goes to 3, then 1 to 2. The caller must have checked that a slot
    // is free. Until createTile fills it, the opened slot still holds the old entry.
    for (int i = rec.numActive - 1; i >= index; i--) {
        rec.activeCbDp[i + 1] = rec.activeCbDp[i];
        rec.activeVarIds[i + 1] = rec.activeVarIds[i];
        WM_MoveChildTo(rec.activeCbDp[i + 1], (i + 1) * rec.comboXSize, 0);
    }
    rec.numActive++;
}

// Fills the slot but does not count it; numActive is raised by openSlot or by the caller's
// argument.
void createTile(sRibbonInfoPrivate& rec, const sRibbonInfo& info, int index, const tDAP& dap) {
    GUI_HWIN tile =
        COMBODISPLAY_CreateEx(index * rec.comboXSize, 0, rec.comboXSize, rec.widget->ySize,
                              rec.innerWin, WM_CF_SHOW, kTileExtraFlags, rec.widget->ID);
    rec.activeCbDp[index] = tile;
    rec.activeVarIds[index] = dap.VariableId;
    COMBODISPLAY_SetAlign(tile, info.align);
    COMBODISPLAY_SetMaxBitmapDimensions(tile, rec.comboMaxXSize, rec.comboMaxYSize);
    // Gives the tile its icon, name and value at once, so it need not wait for a report.
    updateComboWidget(tile, &dap, info.numIcons, info.iconMap,
                      (info.flags & RIBBON_FLAG_LOW_FRACTIONS) != 0,
                      (info.flags & RIBBON_FLAG_HIGH_UNIT) != 0);
}

void addTile(sRibbonInfoPrivate& rec, const sRibbonInfo& info, const tDAP& dap) {
    const int order = definitionIndex(rec, dap.VariableId);
    // A reported variable may lie outside the shown group, and the strip may already be full;
    // neither gets a tile.
    if (order < 0 || rec.numActive >= rec.numSlots) {
        return;
    }
    // The tiles are in definition order: the first one that comes later.
    int index = 0;
    // A binary search by definition position. With tiles at positions 0, 2 and 5 and a new one at
    // 3, the middle tile 2 is not later, so the search moves to 5, which is, and ends at index 2.
    for (int high = rec.numActive; index < high;) {
        const int mid = (index + high) / 2;
        if (definitionIndex(rec, rec.activeVarIds[mid]) > order) {
            high = mid;
        } else {
            index = mid + 1;
        }
    }
    openSlot(rec, index);
    // Has to follow openSlot, because the strip's extent is computed from the raised numActive.
    updateButtonStates(rec);
    createTile(rec, info, index, dap);
}

bool isShowable(const tDAP& dap) {
    DataInfo props{};
    // The permission test uses the properties filled by the call before it, so it runs only when
    // that call succeeded.
    return getVMInfo(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId, AllProperties,
                     &props) == 0 &&
           vmh_hasPermission(props.Active, props.AccessLevelRead) != 0;
}

// A tile for every variable that is active and readable now, in definition
// order. The strip does not wait for the hotlinks' first reports: a large
// function sends more of them than the update queue holds.
void fillFromCurrentValues(sRibbonInfoPrivate& rec) {
    const sRibbonInfo* info = infoOf(rec.widget);
    if (info == nullptr || !isLoaded(rec)) {
        return;
    }
    const int count = _getNumVars(rec);
    // Walking in definition order lets each tile be appended without the search addTile needs.
    for (int i = 0; i < count && rec.numActive < rec.numSlots; i++) {
        const tDAP dap{rec.currentUnit, rec.currentFg, rec.currentFunc, _getVarId(rec, i)};
        if (isShowable(dap)) {
            // The old count is the new tile's index, and the count is already raised when
            // createTile runs.
            createTile(rec, *info, rec.numActive++, dap);
        }
    }
    // Once after the loop is enough, since the button states depend only on the final extent.
    updateButtonStates(rec);
}

// Background: the skin colour; one with an alpha part is not filled.
void setBackground(GUI_HWIN win, GUI_COLOR color) {
    if ((color & 0xFF000000u) != 0) {
        // Without a fill of its own the window must be marked transparent, so that the window
        // manager draws what lies behind it first.
        WINDOW_SetBkColor(win, GUI_INVALID_COLOR);
        WM_SetHasTrans(win);
    } else {
        WINDOW_SetBkColor(win, color);
    }
}

void largestIcon(const sRibbonInfo& info, int* xSize, int* ySize) {
    *xSize = 0;
    *ySize = 0;
    // Width and height are maximised separately: icons of 24x40 and 32x16 give 32x40, a size that
    // no single icon need have. Icons without a bitmap are skipped.
    for (int i = 0; i < info.numIcons && info.iconMap != nullptr; i++) {
        const GUI_BITMAP* bm = getSkinBitmapFp(info.iconMap[i].bmpId, WIDGET_ACTIVE);
        if (bm != nullptr) {
            *xSize = bm->XSize > *xSize ? bm->XSize : *xSize;
            *ySize = bm->YSize > *ySize ? bm->YSize : *ySize;
        }
    }
}

GUI_HWIN createEndButton(const sQorWidget* widget, const sRibbonInfo& info, GUI_HWIN ribbon, int x,
                         BitmapID face) {
    // The skin's flex sets by element: disabled, enabled, focussed, pressed.
    constexpr int kFaceOfElement[BUTTON_SKINFLEX_NUM_STATES] = {
        BUTTON_SKINFLEX_PI_DISABLED, BUTTON_SKINFLEX_PI_ENABLED, BUTTON_SKINFLEX_PI_FOCUSSED,
        BUTTON_SKINFLEX_PI_PRESSED};
    // Created disabled, which fits the strip that is still empty.
    GUI_HWIN btn = BUTTON_CreateEx(x, 0, info.buttonWidth, widget->ySize, ribbon,
                                   WM_CF_SHOW | WM_CF_DISABLED, 0, widget->ID);
    setButtonWidgetImage(btn, face);
    // Type 0 keeps the button's default look. For other types the skin must supply one property
    // set for each of the button states.
    const BUTTON_SKINFLEX_PROPS* sets =
        info.buttonType != 0 ? getSkinButtonTypeFp(info.buttonType) : nullptr;
    for (int element = 0; sets != nullptr && element < BUTTON_SKINFLEX_NUM_STATES; element++) {
        BUTTON_SetWidgetSkinFlexProps(btn, &sets[element], kFaceOfElement[element]);
    }
    return btn;
}

// The ribbon window, its clip window and the inner window; 0 on failure.
GUI_HWIN createWindows(const sQorWidget* widget, const sRibbonInfo& info, GUI_HWIN parent,
                       sRibbonInfoPrivate& rec) {
    const GUI_COLOR bk = getSkinFontColorFp(info.windowColorId, WIDGET_ACTIVE);
    const int stripWidth = widget->xSize - 2 * info.buttonWidth;
    // The extra bytes have room for one pointer, the address of the record that createRibbon
    // stores there.
    GUI_HWIN ribbon =
        WINDOW_CreateUser(widget->xPos, widget->yPos, widget->xSize, widget->ySize, parent,
                          static_cast<U32>(widget->wFlags) | WM_CF_MEMDEV_ON_REDRAW, widget->cFlags,
                          widget->ID, ribbonWinCallback, sizeof(sRibbonInfoPrivate*));
    if (ribbon == 0) {
        return 0;
    }
    // Lies between the end buttons and cuts off tiles that are scrolled beyond them.
    GUI_HWIN clip = WINDOW_CreateEx(info.buttonWidth, 0, stripWidth, widget->ySize, ribbon,
                                    WM_CF_SHOW | WM_CF_MEMDEV_ON_REDRAW, 0, 0, nullptr);
    // Created with width 0 and without WM_CF_SHOW; load gives it its width, and it is shown only
    // after that.
    rec.innerWin = clip != 0 ? WINDOW_CreateEx(0, 0, 0, widget->ySize, clip, WM_CF_MEMDEV_ON_REDRAW,
                                               0, 0, nullptr)
                             : 0;
    if (rec.innerWin == 0) {
        // Deleting the ribbon window also deletes its children, so the clip window needs no
        // separate call.
        WM_DeleteWindow(ribbon);
        return 0;
    }
    for (GUI_HWIN w : {ribbon, clip, rec.innerWin}) {
        setBackground(w, bk);
    }
    return ribbon;
}

} // namespace

GUI_HWIN createRibbon(const sQorWidget* widget, GUI_HWIN parent) {
    const sRibbonInfo* info = infoOf(widget);
    // A strip without room between its buttons would get windows of
    // negative width.
    if (info == nullptr || widget->xSize - 2 * info->buttonWidth <= 0) {
        return 0;
    }
    auto* rec = static_cast<sRibbonInfoPrivate*>(allocate(1, sizeof(sRibbonInfoPrivate)));
    if (rec == nullptr) {
        return 0;
    }
    GUI_HWIN ribbon = createWindows(widget, *info, parent, *rec);
    if (ribbon == 0) {
        free(rec);
        return 0;
    }
    const int stripWidth = widget->xSize - 2 * info->buttonWidth;
    // The description is kept by pointer and read again on later loads, so it has to outlive the
    // ribbon.
    rec->widget = widget;
    // A strip of 320 pixels with 4 entries gives tiles of 80. With 0 entries one tile takes the
    // full width.
    rec->comboXSize = static_cast<uint16_t>(
        info->shownEntries != 0 ? stripWidth / info->shownEntries : stripWidth);
    rec->buttonXSize = info->buttonWidth;
    largestIcon(*info, &rec->comboMaxXSize, &rec->comboMaxYSize);
    rec->leftBtn = createEndButton(widget, *info, ribbon, 0, info->leftBitmapID);
    rec->rightBtn = createEndButton(widget, *info, ribbon, widget->xSize - info->buttonWidth,
                                    info->rightBitmapID);
    rec->currentUnit = kNoUnit;
    rec->dgId = info->dgId;
    rec->dgIndex = -1;
    cbUnion cb{};
    cb.varCb = ribbonVMCallback;
    // The callback gets the widget and not the record: ribbonVMCallback finds the record through
    // the widget's ID and treats the widget as const again.
    rec->dataCallbackId = vmh_registerVMCbEx(VMH_CB_VALUE, cb, const_cast<sQorWidget*>(widget));
    rec->svDap = tDAP{SV_UNIT, SV_FUNCTION_GROUP, SV_FUNCTION, info->svID};
    // The source refers to svDap in the record itself, so a DAP on the stack would not do here.
    rec->svSource = sDataSourceInfo{DS_DAP_ARRAY, 1, SV_NONE, &rec->svDap};
    rec->selectionCallbackId =
        vmh_registerManagedCallback(&rec->svSource, ribbonSVCallback, widget, ribbon, nullptr);
    // Both callbacks are already registered, so this failure must unregister them before the
    // record they depend on is freed.
    if (setUserData(ribbon, &rec, sizeof(rec)) != static_cast<int>(sizeof(rec))) {
        vmh_unregisterVMCb(rec->dataCallbackId);
        vmh_unregisterManagedCallback(rec->selectionCallbackId);
        free(rec);
        WM_DeleteWindow(ribbon);
        return 0;
    }
    // The new window is not yet reachable through the shown screen.
    selectBySv(ribbon, info->svID, true);
    return ribbon;
}

GUI_HWIN deleteRibbon(const sQorWidget* widget, GUI_HWIN parent) {
    if (infoOf(widget) == nullptr) {
        return 0;
    }
    GUI_HWIN ribbon = WM_GetDialogItem(parent, widget->ID);
    sRibbonInfoPrivate* rec = recordOf(ribbon);
    if (rec == nullptr) {
        return 0;
    }
    // Timers and callbacks are stopped before the record is freed, so neither can reach it
    // afterwards. The window itself is not deleted here.
    deleteTimer(&rec->hotlinkTimer);
    deleteTimer(&rec->windowTimer);
    freeSlots(*rec);
    vmh_unregisterVMCb(rec->dataCallbackId);
    vmh_unregisterManagedCallback(rec->selectionCallbackId);
    // Freeing the slots left the selection, dgIndex and the flag intact, which this call still
    // needs.
    removeHotlink(*rec);
    free(rec);
    // A null pointer replaces the freed one, so messages that still reach the window find no
    // record and do no work on it.
    sRibbonInfoPrivate* none = nullptr;
    setUserData(ribbon, &none, sizeof(none));
    return 0;
}

// Takes the delayed path and does not compare with the current selection, so choosing the same
// function again empties and reloads the strip.
void setRibbonSelection(int ID, uint16_t unit, uint8_t fg, uint8_t func) {
    selectOn(findScreenControl(ID), unit, fg, func);
}

// Reads the variable once for this selection; the callback registered at creation keeps following
// the widget's own svID.
void setRibbonSelectionBySv(int ID, uint16_t svID) { selectBySv(findScreenControl(ID), svID); }

void updateComboWidget(GUI_HWIN tile, const tDAP* dap, uint8_t numIcons,
                       const sRibbonIconMap* iconMap, uint8_t lowFractDigits, uint8_t highUnit) {
    if (tile == 0 || dap == nullptr) {
        return;
    }
    const int8_t icon =
        getVMVariableIconType(dap->UnitId, dap->FunctionGroup, dap->FunctionNr, dap->VariableId);
    // Without a valid icon, or without an entry for it in the map, the tile keeps the bitmap it
    // has.
    if (icon != kNoIcon && (static_cast<uint8_t>(icon) & kIconInvalidBit) == 0) {
        for (int i = 0; i < numIcons && iconMap != nullptr; i++) {
            if (iconMap[i].iconId == icon) {
                COMBODISPLAY_SetBitmap(tile, getSkinBitmapFp(iconMap[i].bmpId, WIDGET_ACTIVE));
                break;
            }
        }
    }
    char name[kNameSize] = "";
    // The conversion works in place and runs only if the name was read; when either step fails,
    // the placeholder is shown.
    if (getVMNameByIdEx(dap->UnitId, dap->FunctionGroup, dap->FunctionNr, dap->VariableId, name,
                        kNameSize) != 0 ||
        convertASCIItoUTF8(name, kNameSize, 0) != 0) {
        std::strcpy(name, kNoText);
    }
    COMBODISPLAY_SetText(tile, COMBODISPLAY_HEADER, name);
    char value[kValueSize] = "";
    // A failed formatting shows the placeholder too, so an old value does not remain on the tile.
    if (ui_getVMValueAsStringEx(dap->UnitId, dap->FunctionGroup, dap->FunctionNr, dap->VariableId,
                                value, 0, 1, 0, -1, lowFractDigits, highUnit, 0, nullptr) != 0) {
        std::strcpy(value, kNoText);
    }
    COMBODISPLAY_SetText(tile, COMBODISPLAY_FOOTER, value);
}

void ribbonWinCallback(WM_MESSAGE* pMsg) {
    sRibbonInfoPrivate* rec = nullptr;
    switch (pMsg->MsgId) {
    case WM_TIMER:
        rec = recordOf(pMsg->hWin);
        if (rec != nullptr) {
            onTimer(*rec, pMsg->hWin, pMsg->Data.v);
            // A handled timer message ends here; without a record it goes on to the default
            // procedure.
            return;
        }
        break;
    case WM_NOTIFY_PARENT:
        rec = recordOf(pMsg->hWin);
        // Only the release of an end button scrolls. Other notifications are consumed without
        // effect and do not reach the default procedure.
        if (rec != nullptr && pMsg->Data.v == WM_NOTIFICATION_RELEASED &&
            (pMsg->hWinSrc == rec->leftBtn || pMsg->hWinSrc == rec->rightBtn)) {
            clickEndButton(*rec, pMsg->hWin, pMsg->hWinSrc == rec->leftBtn);
        }
        return;
    default:
        break;
    }
    WM_DefaultProc(pMsg);
}

void ribbonVMCallback(tDAP* dap, int status, void* argument) {
    const auto* widget = static_cast<const sQorWidget*>(argument);
    const sRibbonInfo* info = infoOf(widget);
    if (dap == nullptr || status == 0 || info == nullptr) {
        return;
    }
    // The lookup goes through the shown screen, so a report is dropped when the ribbon is not
    // found there.
    sRibbonInfoPrivate* rec = recordOf(findScreenControl(widget->ID));
    // Reports for other functions, or arriving between a selection and its load, must not create
    // tiles in this strip.
    if (rec == nullptr || !isLoaded(*rec) || dap->UnitId != rec->currentUnit ||
        dap->FunctionGroup != rec->currentFg || dap->FunctionNr != rec->currentFunc) {
        return;
    }
    // A variable that already has a tile is only refreshed, which also keeps one variable from
    // getting two tiles.
    for (int i = 0; i < rec->numActive; i++) {
        if (rec->activeVarIds[i] == dap->VariableId) {
            updateComboWidget(rec->activeCbDp[i], dap, info->numIcons, info->iconMap,
                              (info->flags & RIBBON_FLAG_LOW_FRACTIONS) != 0,
                              (info->flags & RIBBON_FLAG_HIGH_UNIT) != 0);
            return;
        }
    }
    // Reached by a variable that had no tile when the strip was loaded; it is inserted at its
    // place in definition order.
    addTile(*rec, *info, *dap);
}

#ifdef QOR_TEST_BUILD
// Passing null restores calloc, so a test can undo its replacement.
void ribbon_setAllocatorForTest(void* (*allocator)(size_t count, size_t size)) {
    allocate = allocator != nullptr ? allocator : calloc;
}
#endif
