/*
 * Lets an operator choose a preset place or set latitude, longitude and time zone by hand, then
 * writes the result to up to three variables. CreateGeoDialog reads the variables into the shared
 * state dlg, matches them against the presets, builds the window and waits in execDialog.
 * Meanwhile geoDialogCallback hands released keys to onRelease, which changes dlg and refreshes
 * the controls through updateControls. The variables stay untouched until the dialog ends with
 * answer 0, when writeValues checks and writes them. Values are held as whole hundredths, so 47.50
 * is 4750.
 */
#include "geoDLG.h"

#include "BUTTON.h"
#include "DIALOG.h"
#include "TEXT.h"
#include "WINDOW.h"
#include "checkedWrite.h"
#include "decimalMark.h"
#include "numDLG.h"
#include "selectionDLG.h"
#include "screenBuilder.h"
#include "systemscreens.h"
#include "uiProbe.h"
#include "uiutils.h"
#include "vmProperties.h"
#include "vmlang.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int ID_BACK = DLG_BASE_GEO + 1;
constexpr int ID_HELP = DLG_BASE_GEO + 2;
constexpr int ID_OK = DLG_BASE_GEO + 3;
constexpr int ID_TITLE = DLG_BASE_GEO + 4;
constexpr int ID_AREA = DLG_BASE_GEO + 16;
constexpr int ID_LOCATION = DLG_BASE_GEO + 17;
// Per value from the latitude on: its up key, its display, its down key.
constexpr int ID_VALUE_0 = DLG_BASE_GEO + 18;
// Three of the four ids are used. The spare one still maps to a value in onRelease but matches
// none of its keys, so it changes nothing.
constexpr int kIdsPerValue = 4;
constexpr int kNumValues = 3;
constexpr uint8_t kTwoDecimals = 2;
constexpr double kHundred = 100.0;
// Decimal mark of the shown values where the UI definition names none.
constexpr char kValueMark = ',';
constexpr int kTextSize = VM_STRING_SIZE;
const char kNone[] = "---";

enum eGeoValue : int { GEO_LATITUDE = 0, GEO_LONGITUDE, GEO_TIMEZONE };

// Indexed by eGeoValue, so the order must match it. Each limit holds for both signs: latitude runs
// from -9000 to 9000.
const int16_t kLimits[kNumValues] = {GEODLG_LATITUDE_LIMIT, GEODLG_LONGITUDE_LIMIT,
                                     GEODLG_TIMEZONE_LIMIT};

// A value without a variable (dap null) is still shown and can be edited, but writeValues skips
// it. The default step of 1 is one hundredth.
struct GeoValue {
    const tDAP* dap = nullptr;
    int16_t value = 0;
    int16_t step = 1;
    char unit[kTextSize] = {};
};

// The area table belongs to the caller and must outlive the dialog. The two text arrays are
// allocated per opening and released by freeTexts; the strings they point to are not freed here.
struct GeoDialog {
    const sDialog* data = nullptr;
    GUI_HWIN hWin = 0;
    GeoValue values[kNumValues];
    const sGeoArea* areas = nullptr;
    uint8_t numAreas = 0;
    int selectedArea = 0;
    int selectedLocation = 0;
    const char** areaTexts = nullptr;
    const char** locationTexts = nullptr;
    dialogHelpCb getHelpTextCb = nullptr;
};

GeoDialog dlg;

const GUI_WIDGET_CREATE_INFO kDialogCreate = {
    WINDOW_CreateIndirect, "geoDialog", DLG_BASE_GEO, 0, 0, 0, 0, 0, 0, 0};

GUI_HWIN item(int id) { return WM_GetDialogItem(dlg.hWin, id); }

int upId(int v) { return ID_VALUE_0 + kIdsPerValue * v; }
int displayId(int v) { return upId(v) + 1; }
int downId(int v) { return upId(v) + 2; }

const sGeoArea& area() { return dlg.areas[dlg.selectedArea]; }

// Takes an int so that value plus step cannot overflow before the limit is applied: longitude
// 17990 with step 50 arrives as 18040 and is stored as 18000.
int16_t clampValue(int v, int value) {
    return static_cast<int16_t>(std::clamp(value, -kLimits[v], static_cast<int>(kLimits[v])));
}

// A value text of the variable in hundredths; fallback when unreadable.
int16_t hundredthsOf(const char* text, int16_t fallback) {
    int16_t value = 0;
    return convertCharPtrToValuePtr(&value, text, VMT_INT, 1, kTwoDecimals) == 0 ? value : fallback;
}

// Starts from a cleared entry, so nothing of an earlier opening survives. The three reads fail
// independently: value falls back to 0, step to 1 and unit to an empty text.
void readValue(GeoValue* v, const tDAP* dap) {
    *v = GeoValue{};
    v->dap = dap;
    if (dap == nullptr) {
        return;
    }
    char text[kTextSize] = {};
    if (getVMValueAsString(dap->UnitId, dap->FunctionGroup, dap->FunctionNr, dap->VariableId,
                           text) == 0) {
        v->value = hundredthsOf(text, 0);
    }
    char step[kTextSize] = {};
    if (getVMStepAsString(dap->UnitId, dap->FunctionGroup, dap->FunctionNr, dap->VariableId,
                          step) == 0) {
        v->step = hundredthsOf(step, 1);
    }
    if (getVMUnitString(dap->UnitId, dap->FunctionGroup, dap->FunctionNr, dap->VariableId,
                        v->unit) != 0) {
        v->unit[0] = '\0';
    }
}

// Overwrites all three values with the selected preset. In an area without locations it leaves
// them alone, so setting by hand starts from the numbers last shown.
void copyLocation() {
    if (area().locations == nullptr || dlg.selectedLocation >= area().numLocations) {
        return;
    }
    const sGeoLocation& l = area().locations[dlg.selectedLocation];
    dlg.values[GEO_LATITUDE].value = l.latitude;
    dlg.values[GEO_LONGITUDE].value = l.longitude;
    dlg.values[GEO_TIMEZONE].value = l.timezone;
}

void showValue(int v) {
    char text[kTextSize * 2] = {};
    std::snprintf(text, sizeof(text), "%.02f%s", dlg.values[v].value / kHundred,
                  dlg.values[v].unit);
    ui_localiseDecimalMark(text, kValueMark);
    setTextEncoded(item(displayId(v)), text);
}

// Brings every control in line with dlg. Location choice and hand setting exclude each other: an
// area with locations locks the value keys, one without locks the location field. A key is also
// disabled at its limit, such as the up key at latitude 9000.
void updateControls() {
    const bool hasLocations = area().numLocations > 0 && area().locations != nullptr;
    setTextEncoded(item(ID_AREA), dlg.areaTexts[dlg.selectedArea]);
    setTextEncoded(item(ID_LOCATION),
                   hasLocations ? dlg.locationTexts[dlg.selectedLocation] : kNone);
    setDialogItemEnabled(dlg.hWin, ID_LOCATION, hasLocations);
    for (int v = 0; v < kNumValues; ++v) {
        const int16_t value = dlg.values[v].value;
        setDialogItemEnabled(dlg.hWin, displayId(v), !hasLocations);
        setDialogItemEnabled(dlg.hWin, upId(v), !hasLocations && value < kLimits[v]);
        setDialogItemEnabled(dlg.hWin, downId(v), !hasLocations && value > -kLimits[v]);
        showValue(v);
    }
}

// Refills the shared array for the selected area. It is sized for the largest area, so a smaller
// one leaves old entries behind its own; readers must stay below numLocations.
void fillLocationTexts() {
    for (int i = 0; i < area().numLocations; ++i) {
        dlg.locationTexts[i] = getLDString(getActLang(), area().locations[i].strId);
    }
}

void chooseArea() {
    int chosen = -1;
    if (openTextSelectionDialog(dlg.numAreas, dlg.areaTexts, &chosen, dlg.selectedArea, "") != 0 ||
        chosen < 0 || chosen >= dlg.numAreas || chosen == dlg.selectedArea) {
        return;
    }
    // The area is switched first because the calls below work through area(). The location returns
    // to 0 since the old index may lie beyond the new area's end.
    dlg.selectedArea = chosen;
    dlg.selectedLocation = 0;
    fillLocationTexts();
    copyLocation();
}

void chooseLocation() {
    int chosen = -1;
    if (openTextSelectionDialog(area().numLocations, dlg.locationTexts, &chosen,
                                dlg.selectedLocation, "") != 0 ||
        chosen < 0 || chosen >= area().numLocations || chosen == dlg.selectedLocation) {
        return;
    }
    dlg.selectedLocation = chosen;
    copyLocation();
}

// Returns null when the dialog has no configuration row; the number dialog is then opened without
// a title text.
const char* entryTitle(int v) {
    if (dlg.data->numData == 0 || dlg.data->data == nullptr) {
        return nullptr;
    }
    const auto* config = static_cast<const sGeoDlgConfig*>(dlg.data->data);
    const uint16_t ids[kNumValues] = {config->inputLatitudeTitleStrId,
                                      config->inputLongitudeTitleStrId,
                                      config->inputTimezoneTitleStrId};
    return getLDString(getActLang(), ids[v]);
}

void enterValue(int v) {
    const int16_t min = static_cast<int16_t>(-kLimits[v]);
    const int16_t max = kLimits[v];
    const int16_t step = 1;
    char text[NUMDLG_TEXT_SIZE] = {};
    // The buffer carries the current value in and the typed text out. If that text cannot be
    // parsed, the value stays as it was.
    std::snprintf(text, sizeof(text), "%.02f", dlg.values[v].value / kHundred);
    if (CreateNumDialog(entryTitle(v), VMT_INT, &min, &max, &step, text, nullptr, kTwoDecimals,
                        NUMDLG_NORMAL) == 0) {
        (void)geoDlgParseHundredths(text, kLimits[v], &dlg.values[v].value);
    }
}

// Removes the widgets while the window handle is still valid, then ends the dialog. Result 0 leads
// to the writes; 1 leaves without them.
void finish(int result) {
    piezoClick();
    deleteScreenWidgets(dlg.data->dialogControls[0], dlg.data->numControls[0], dlg.hWin);
    GUI_EndDialog(dlg.hWin, result);
}

void onRelease(int id) {
    // Returns at once, because updateControls at the end would otherwise address widgets that
    // finish has just deleted.
    if (id == ID_BACK || id == ID_OK) {
        finish(id == ID_OK ? 0 : 1);
        return;
    }
    if (id == ID_HELP) {
        if (dlg.getHelpTextCb != nullptr) {
            uiProbe_messageBox("Help", dlg.getHelpTextCb(), "OK", nullptr, 0);
        }
        return;
    }
    if (id == ID_AREA) {
        chooseArea();
        WM_InvalidateWindow(dlg.hWin); // the nested dialog cleared the screen
    } else if (id == ID_LOCATION) {
        chooseLocation();
        WM_InvalidateWindow(dlg.hWin);
    } else if (id >= ID_VALUE_0 && id < upId(kNumValues)) {
        // Integer division finds the value: ID_VALUE_0 + 5 gives 5 / 4 = 1, the longitude, and the
        // offset 1 within its group is the display.
        const int v = (id - ID_VALUE_0) / kIdsPerValue;
        if (id == displayId(v)) {
            enterValue(v);
            WM_InvalidateWindow(dlg.hWin);
        } else if (id == upId(v) || id == downId(v)) {
            const int diff = id == upId(v) ? dlg.values[v].step : -dlg.values[v].step;
            dlg.values[v].value = clampValue(v, dlg.values[v].value + diff);
        }
    }
    updateControls();
}

void geoDialogCallback(WM_MESSAGE* pMsg) {
    switch (pMsg->MsgId) {
    case WM_INIT_DIALOG:
        // This branch reads dlg.data, so CreateGeoDialog must set it before the window is created.
        WM_Paint(pMsg->hWin);
        createWidgetsInWindow(dlg.data->dialogControls[0], dlg.data->numControls[0], pMsg->hWin,
                              DLG_BASE_GEO);
        return;
    case WM_NOTIFY_PARENT:
        if (pMsg->Data.v == WM_NOTIFICATION_RELEASED) {
            onRelease(WM_GetId(pMsg->hWinSrc));
        }
        return;
    case WM_DELETE:
        // Passes 1, the same answer as the back key, which CreateGeoDialog returns without
        // writing.
        exitDialogOnDelete(pMsg->hWin, 1);
        break;
    default:
        break;
    }
    WM_DefaultProc(pMsg);
}

// Clears the pointers after freeing, so a second call, as from the test reset after a normal
// close, does no harm.
void freeTexts() {
    free(static_cast<void*>(dlg.areaTexts));
    free(static_cast<void*>(dlg.locationTexts));
    dlg.areaTexts = nullptr;
    dlg.locationTexts = nullptr;
}

// The text for the variable, not for display: no unit and no localised mark, 4750 becoming
// "47.500000". The buffer must hold kTextSize characters.
void valueText(const GeoValue& v, char* text) {
    std::snprintf(text, kTextSize, "%f", v.value / kHundred);
}

// The operator's level and the variable's limits, as every write of the
// operator is checked. Not the step: the dialog enters any hundredth (the
// presets, the keypad with step 1); only its keys move by the step.
bool mayWrite(const GeoValue& v) {
    DataInfo info{};
    if (getVMInfo(v.dap->UnitId, v.dap->FunctionGroup, v.dap->FunctionNr, v.dap->VariableId,
                  AllProperties, &info) != 0) {
        return false;
    }
    info.Step = nullptr;
    char text[kTextSize] = {};
    valueText(v, text);
    return ui_judgeWriteText(info, text, true) == eWriteVerdict::Allowed;
}

// Writes every given variable, or none when one of them may not be written:
// a location is kept whole. False when a write was refused or failed.
bool writeValues() {
    // All variables are judged before the first write; checking and writing in one loop could
    // change the latitude and then be refused the longitude.
    for (const GeoValue& v : dlg.values) {
        if (v.dap != nullptr && !mayWrite(v)) {
            return false;
        }
    }
    bool written = true;
    for (const GeoValue& v : dlg.values) {
        if (v.dap == nullptr) {
            continue;
        }
        char text[kTextSize] = {};
        valueText(v, text);
        if (setVMValueAsString(v.dap->UnitId, v.dap->FunctionGroup, v.dap->FunctionNr,
                               v.dap->VariableId, text, nullptr) != 0) {
            // A failed write does not end the loop: the remaining variables are still written, and
            // the caller learns of it through the result.
            written = false;
        }
    }
    return written;
}

int largestLocationCount(uint8_t numAreas, const sGeoArea* areas) {
    int largest = 0;
    for (int i = 0; i < numAreas; ++i) {
        largest = std::max<int>(largest, areas[i].numLocations);
    }
    return largest;
}

} // namespace

// Parses into 64 bits so that the limit applies before narrowing: "400" becomes 40000, too large
// for int16_t, and is clamped to 18000 for the longitude.
int geoDlgParseHundredths(const char* text, int16_t limit, int16_t* value) {
    int64_t parsed = 0;
    if (text == nullptr || value == nullptr ||
        convertCharPtrToValuePtr(&parsed, text, VMT_LINT, 1, kTwoDecimals) < 0) {
        return -1;
    }
    *value = static_cast<int16_t>(std::clamp<int64_t>(parsed, -limit, limit));
    return 0;
}

void geoDlgFindPlace(uint8_t numAreas, const sGeoArea* areas, int16_t latitude, int16_t longitude,
                     int16_t zone, int* area, int* location) {
    *area = 0;
    *location = 0;
    // Index of the first area without locations, -1 until one is seen. It is used only when no
    // preset matches.
    int byHand = -1;
    for (int a = 0; areas != nullptr && a < numAreas; ++a) {
        if (areas[a].numLocations == 0 || areas[a].locations == nullptr) {
            byHand = byHand < 0 ? a : byHand;
            continue;
        }
        for (int l = 0; l < areas[a].numLocations; ++l) {
            const sGeoLocation& place = areas[a].locations[l];
            // All three values must agree exactly; one hundredth of difference means no match.
            // With duplicate presets the first one wins.
            if (place.latitude == latitude && place.longitude == longitude &&
                place.timezone == zone) {
                *area = a;
                *location = l;
                return;
            }
        }
    }
    *area = byHand < 0 ? 0 : byHand;
}

// Returns 0 when the values were accepted and written, 1 when the operator went back, and -1 when
// the dialog could not open or a write was refused or failed.
int CreateGeoDialog(const char* title, const tDAP* latitudeDap, const tDAP* longitudeDap,
                    const tDAP* timezoneDap, uint8_t numAreas, const sGeoArea* areas,
                    dialogHelpCb helpCb) {
    dlg.data = getDialogData(DLG_BASE_GEO);
    if (dlg.data == nullptr || dlg.data->numDialogs < 1 || numAreas < 1 || areas == nullptr) {
        return -1;
    }
    dlg.areas = areas;
    dlg.numAreas = numAreas;
    dlg.selectedArea = 0;
    dlg.selectedLocation = 0;
    dlg.getHelpTextCb = helpCb;
    const int largest = largestLocationCount(numAreas, areas);
    // Without a single preset in the whole table the dialog does not open.
    if (largest < 1) {
        return -1;
    }
    dlg.areaTexts = static_cast<const char**>(calloc(numAreas, sizeof(char*)));
    dlg.locationTexts =
        static_cast<const char**>(calloc(static_cast<size_t>(largest), sizeof(char*)));
    if (dlg.areaTexts == nullptr || dlg.locationTexts == nullptr) {
        freeTexts();
        return -1;
    }
    readValue(&dlg.values[GEO_LATITUDE], latitudeDap);
    readValue(&dlg.values[GEO_LONGITUDE], longitudeDap);
    readValue(&dlg.values[GEO_TIMEZONE], timezoneDap);
    // The place named is the one the stored values belong to, or none.
    geoDlgFindPlace(numAreas, areas, dlg.values[GEO_LATITUDE].value,
                    dlg.values[GEO_LONGITUDE].value, dlg.values[GEO_TIMEZONE].value,
                    &dlg.selectedArea, &dlg.selectedLocation);
    dlg.hWin = createSystemDialog(dlg.data, kDialogCreate, geoDialogCallback);
    if (dlg.hWin == 0) {
        freeTexts();
        return -1;
    }
    setTextEncoded(item(ID_TITLE), title);
    for (int i = 0; i < numAreas; ++i) {
        dlg.areaTexts[i] = getLDString(getActLang(), areas[i].strId);
    }
    // Needs the area found by geoDlgFindPlace, and must run before updateControls, which reads the
    // texts of the selected entries.
    fillLocationTexts();
    updateControls();
    const int answer = execDialog(dlg.hWin);
    GUI_Clear();
    dlg.hWin = 0;
    freeTexts();
    if (answer != 0) {
        return answer;
    }
    return writeValues() ? 0 : -1;
}

#ifdef QOR_TEST_BUILD
void geoDlg_testReset(void) {
    // Freed before the state is overwritten, or the arrays would be lost.
    freeTexts();
    dlg = GeoDialog{};
}
#endif
