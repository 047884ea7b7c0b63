// Graph control: a trend graph bound to time, value and offset variables.

#include "qorGraphFactory.h"

#include "decimalMark.h"
#include "hotlinkHelper.h"
#include "listhelper.h"
#include "qorGraphFactoryHelper.h"
#include "screenCallbacks.h"
#include "screenVariable.h"
#include "skinHelper.h"
#include "stringconversion.h"
#include "timeconversion.h"
#include "uiutils.h"
#include "vmHelper.h"
#include "vmProperties.h"
#include "vmtime.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

// Notifications of the widget to its parent.
constexpr int kDatapointPicked = WM_NOTIFICATION_RELEASED;
constexpr int kSeriesChanged = WM_NOTIFICATION_SEL_CHANGED;
constexpr int kMoveStarted = 512;
constexpr int kMoveEnded = 1024;
// Unit strings are 50 bytes; their UTF-8 form needs up to two bytes a character.
constexpr int kUnitSize = 50;
constexpr int kUnitUtf8Size = 2 * kUnitSize;

#ifdef QOR_TEST_BUILD
// Read by the soak harness from its own thread.
std::atomic<int> g_loadCount{0};
#endif

// Which variable of the control a DAP is.
struct sDapRole {
    // -1 means "not in this list". Both at -1 mark a DAP that is no datapoint variable, which may
    // still be the offset.
    int timeIndex = -1;
    int valueIndex = -1;
};

// A null widget yields null options, which validOptions rejects, so callers need no separate test
// for it.
const sQorGraphOptions* optionsOf(const sQorWidget* widget) {
    return widget != nullptr ? static_cast<const sQorGraphOptions*>(widget->data) : nullptr;
}

// The creation, deletion, notification and callback paths all pass this check before using the
// options, so timeSrc and valueSrc are dereferenced elsewhere without a null test. offsetSrc is
// not covered; each user tests it itself.
bool validOptions(const sQorGraphOptions* o) {
    return o != nullptr && o->timeSrc != nullptr && o->valueSrc != nullptr &&
           o->timeSrc->numElements > 0 && o->timeSrc->numElements == o->valueSrc->numElements;
}

// Undoes the cast in createQorGraph: the callback argument is the window handle itself, not an
// address.
GUI_HWIN handleOf(void* argument) {
    return static_cast<GUI_HWIN>(reinterpret_cast<intptr_t>(argument));
}

// The options of a graph window, through its user data; null when unreadable.
const sQorGraphOptions* graphOptions(GUI_HWIN handle, qorGraphPrivate* priv) {
    // Anything but a full-size read is refused, because a partial record could hold an incomplete
    // widget pointer.
    if (handle == 0 ||
        QORGRAPH_GetUserData(handle, priv, sizeof *priv) != static_cast<int>(sizeof *priv)) {
        return nullptr;
    }
    const sQorGraphOptions* o = optionsOf(priv->widget);
    return validOptions(o) ? o : nullptr;
}

// Callers must have ruled out a negative id: the cast to 16 bits would turn -1 into 65535, the id
// of a different variable.
void writeScreenVar(int32_t svID, int16_t value) {
    (void)setVMValue(SV_UNIT, SV_FUNCTION_GROUP, SV_FUNCTION, static_cast<uint16_t>(svID), &value,
                     nullptr);
}

void writeScreenVarMax(int32_t svID, int16_t max) {
    (void)setVMInfo(SV_UNIT, SV_FUNCTION_GROUP, SV_FUNCTION, static_cast<uint16_t>(svID), Max, &max,
                    nullptr);
}

// Five datapoints give 4. An empty series gives 0 rather than -1, so the selection variable keeps
// a range of 0 to 0.
int16_t highestIndex(int count) { return static_cast<int16_t>(count > 0 ? count - 1 : 0); }

// The DAP at position index of a source; false when there is none.
bool dapAt(const sDataSourceInfo* ds, int index, tDAP* dap) {
    // Each call fetches the whole list and releases it again; the wanted DAP is copied out before
    // the free.
    tDAP* daps = nullptr;
    int count = 0;
    if (_getAllDAPs(ds, &daps, &count) != 0) {
        return false;
    }
    const bool found = index >= 0 && index < count;
    if (found) {
        *dap = daps[index];
    }
    free(daps);
    return found;
}

void updateMinMax(GUI_HWIN h, const sQorGraphOptions* o, const tDAP* dap, sDapRole role) {
    // Only element 0 of each list sets an axis, and a DAP that is the first time variable is not
    // considered for the value axis.
    const bool timeBounds = role.timeIndex == 0 && (o->varFlags & QG_VARFLAG_TIME_LIMITS) != 0;
    const bool valueBounds =
        role.timeIndex != 0 && role.valueIndex == 0 && (o->varFlags & QG_VARFLAG_VALUE_LIMITS) != 0;
    DataInfo info{};
    if ((!timeBounds && !valueBounds) ||
        getVMInfo(dap->UnitId, dap->FunctionGroup, dap->FunctionNr, dap->VariableId, AllProperties,
                  &info) != 0 ||
        info.Min == nullptr || info.Max == nullptr) {
        return;
    }
    const auto type = static_cast<VariableType>(info.Type);
    if (timeBounds) {
        // Limits of a time-of-day type are turned into times of the current day, so they hold only
        // until midnight. The reload in updateWidgetTime converts them again.
        const uint32_t midnight = _midnightOf(getMyDt());
        QORGRAPH_setMinTime(h, _convertToTime(info.Min, type, midnight, false));
        QORGRAPH_setMaxTime(h, _convertToTime(info.Max, type, midnight, false));
    } else {
        QORGRAPH_setMinValue(h, _convertToValue(info.Min, info.decimalDigit, type));
        QORGRAPH_setMaxValue(h, _convertToValue(info.Max, info.decimalDigit, type));
    }
}

void updateUnit(GUI_HWIN h, const tDAP* dap, sDapRole role) {
    char unit[kUnitUtf8Size] = {};
    // Only the first value variable supplies the unit of the graph.
    if (role.valueIndex != 0 || getVMUnitString(dap->UnitId, dap->FunctionGroup, dap->FunctionNr,
                                                dap->VariableId, unit) != 0) {
        return;
    }
    // The terminator is forced before the text is converted in place: at most 49 characters
    // remain, which need up to 98 bytes plus the terminator and so fit the 100-byte buffer.
    unit[kUnitSize - 1] = '\0';
    if (convertASCIItoUTF8(unit, kUnitUtf8Size, 0) == 0) {
        QORGRAPH_setUnitText(h, unit);
    }
}

// The value of datapoint k from value variable k, when there is one.
void loadValueOf(GUI_HWIN h, const sQorGraphOptions* o, int k) {
    tDAP valueDap{};
    // Without a readable element k the datapoint is left in place with its value not set here.
    if (k < o->valueSrc->numElements && dapAt(o->valueSrc, k, &valueDap)) {
        (void)QORGRAPH_setValueOfDp(h, static_cast<U8>(k), _getValue(&valueDap));
    }
}

// Appends datapoint k (the next one) with its time and value; false when the
// widget gave another slot.
bool appendDatapoint(GUI_HWIN h, const sQorGraphOptions* o, int k, uint32_t time) {
    const int added = QORGRAPH_addDatapoint(h);
    // The widget picks the slot itself. A slot other than k would pair the time with the wrong
    // value variable, so the addition is taken back; a negative result means there is nothing to
    // take back.
    if (added != k) {
        if (added >= 0) {
            (void)QORGRAPH_removeDatapoint(h);
        }
        return false;
    }
    // The value must be fetched now: changes to this variable that came before the datapoint
    // existed had no datapoint to go to.
    loadValueOf(h, o, k);
    (void)QORGRAPH_setTimeOfDp(h, static_cast<U8>(k), time);
    return true;
}

// A valid time k: sets datapoint k, or appends it and every valid time
// after it, so the series always runs from 0 up to the first invalid time.
void placeTime(GUI_HWIN h, const sQorGraphOptions* o, int k, uint32_t time) {
    // There are three cases. With datapoints 0 to 2 present, a time for k = 1 overwrites, and a
    // time for k = 4 is ignored because it would leave a gap. A time for k = 3 is appended, and
    // the loop then also picks up the earlier time 4, stopping at the first invalid time or at the
    // end of the list.
    const int existing = QORGRAPH_getNumExistingDps(h);
    if (k < existing) {
        (void)QORGRAPH_setTimeOfDp(h, static_cast<U8>(k), time);
        return;
    }
    if (k > existing || !appendDatapoint(h, o, k, time)) {
        return;
    }
    tDAP next{};
    for (int i = k + 1; dapAt(o->timeSrc, i, &next); i++) {
        const uint32_t t = _getTime(&next);
        if (t == QG_NO_TIME || !appendDatapoint(h, o, i, t)) {
            break;
        }
    }
}

// An invalid time k removes datapoint k and every one after it.
void removeFrom(GUI_HWIN h, int k) {
    // Datapoints can only be taken off the end, so removal repeats until k is gone: with five
    // datapoints and k = 2, three removals leave 0 and 1.
    while (QORGRAPH_existsDatapoint(h, static_cast<U8>(k)) != 0) {
        (void)QORGRAPH_removeDatapoint(h);
    }
}

// A caller that already knows one index passes it in and saves that search; the other list is
// still searched.
sDapRole roleOf(const sQorGraphOptions* o, const tDAP* dap, sDapRole known) {
    sDapRole role = known;
    if (role.timeIndex < 0) {
        role.timeIndex = _getDapIndex(o->timeSrc, dap);
    }
    if (role.valueIndex < 0) {
        role.valueIndex = _getDapIndex(o->valueSrc, dap);
    }
    return role;
}

// 1 when the DAP is one of the control's time or value variables, else 0.
int updateWidgetData(GUI_HWIN h, const sQorGraphOptions* o, const tDAP* dap, sDapRole known) {
    const sDapRole role = roleOf(o, dap, known);
    if (role.timeIndex < 0 && role.valueIndex < 0) {
        return 0;
    }
    updateMinMax(h, o, dap, role);
    updateUnit(h, dap, role);
    // A value change only updates its datapoint; the length of the series depends on the times
    // alone. The return value 1 also tells VarChangedCb not to try the DAP as an offset.
    if (role.valueIndex >= 0) {
        (void)QORGRAPH_setValueOfDp(h, static_cast<U8>(role.valueIndex), _getValue(dap));
        return 1;
    }
    const uint32_t time = _getTime(dap);
    if (time == QG_NO_TIME) {
        removeFrom(h, role.timeIndex);
    } else {
        placeTime(h, o, role.timeIndex, time);
    }
    return 1;
}

void updateWidgetOffset(GUI_HWIN h, const sQorGraphOptions* o, const tDAP* changed) {
    // The offset source is resolved afresh each time. A null changed applies the offset
    // unconditionally, as the initial load needs; otherwise only a change of the DAP the source
    // currently resolves to counts.
    tDAP current{};
    if (o->offsetSrc == nullptr || getDAPFromSource(o->offsetSrc, &current) != 0 ||
        (changed != nullptr && tDAPcmp(changed, &current) != 0)) {
        return;
    }
    QORGRAPH_setOffset(h, _getValue(&current));
}

// Loads every datapoint from scratch.
void initData(GUI_HWIN h, const sQorGraphOptions* o) {
#ifdef QOR_TEST_BUILD
    g_loadCount++;
#endif
    QORGRAPH_resetData(h);
    // The screen variables are taken back to 0 before loading, so the selection and the count do
    // not refer to datapoints of the old series meanwhile.
    if (o->scrollSvID >= 0) {
        writeScreenVarMax(o->scrollSvID, 0);
        writeScreenVar(o->scrollSvID, 0);
    }
    if (o->numDpSvID >= 0) {
        writeScreenVar(o->numDpSvID, 0);
    }
    tDAP* daps = nullptr;
    int count = 0;
    // Times come first because they create the datapoints; values can only be set on existing
    // ones. Appending already loads the values, but the second pass is still needed: it alone
    // brings in the unit and the value limits of the first value variable. If the time list cannot
    // be read, the series stays empty.
    if (_getAllDAPs(o->timeSrc, &daps, &count) == 0) {
        for (int i = 0; i < count; i++) {
            (void)updateWidgetData(h, o, &daps[i], sDapRole{i, -1});
        }
        free(daps);
        // The pointer is cleared so that the second fetch does not start from memory already
        // freed.
        daps = nullptr;
        if (_getAllDAPs(o->valueSrc, &daps, &count) == 0) {
            for (int i = 0; i < count; i++) {
                (void)updateWidgetData(h, o, &daps[i], sDapRole{-1, i});
            }
            free(daps);
        }
    }
    const int n = QORGRAPH_getNumExistingDps(h);
    if (o->numDpSvID >= 0) {
        writeScreenVar(o->numDpSvID, static_cast<int16_t>(n));
    }
    if (o->scrollSvID >= 0) {
        writeScreenVarMax(o->scrollSvID, highestIndex(n));
    }
    updateWidgetOffset(h, o, nullptr);
}

// The screen variables after a change of the series or of the selection
// variable: the count, the highest index, and the selection held within it.
void updateEditDependings(int32_t scrollSvID, int32_t numDpSvID, GUI_HWIN h) {
    if (scrollSvID < 0 && numDpSvID < 0) {
        return;
    }
    const int n = QORGRAPH_getNumExistingDps(h);
    const int active = QORGRAPH_getActiveDatapoint(h);
    if (numDpSvID >= 0) {
        writeScreenVar(numDpSvID, static_cast<int16_t>(n));
    }
    if (scrollSvID < 0) {
        return;
    }
    const int16_t max = highestIndex(n);
    writeScreenVarMax(scrollSvID, max);
    int s = getScreenVar(static_cast<uint16_t>(scrollSvID));
    // A selection outside 0 to SV_MAX_INDEX is left as it is, and the active datapoint does not
    // change.
    if (s < 0 || s > SV_MAX_INDEX) {
        return;
    }
    // With four datapoints the maximum is 3, so a selection of 6 is written back as 3 and
    // datapoint 3 becomes active. If that write returns here as a change of the variable, the
    // selection is in range and is not written again.
    if (s > max) {
        s = max;
        writeScreenVar(scrollSvID, static_cast<int16_t>(s));
    }
    if (s != active) {
        (void)QORGRAPH_setDatapointActive(h, static_cast<U8>(s));
    }
}

int dayOfMonth(uint32_t time) {
    ST_CLOCK clock{};
    toClock(time, &clock);
    return clock.day;
}

// Moves the cursor to now; the first real time and every new day load the
// datapoints again, re-basing the time-of-day types on the new midnight.
void updateWidgetTime(GUI_HWIN h, const sQorGraphOptions* o) {
    // The old cursor time must be read before it is replaced, as it is the only record of the day
    // last shown. It stays 0 if nothing could be read.
    U32 previous = 0;
    (void)QORGRAPH_getActTime(h, &previous);
    const uint32_t now = getMyDt();
    QORGRAPH_setActTime(h, now);
    // Going from 23:59 on the 31st to 00:00 on the 1st compares 1 with 31 and reloads; a later
    // minute of the same day only moves the cursor.
    if ((previous == 0 && now != 0) || dayOfMonth(now) != dayOfMonth(previous)) {
        initData(h, o);
    }
}

// True when the screen variable chooses which list element the source stands for. Its change swaps
// the variables behind the datapoints, so the caller must reload everything.
bool selectsListElement(const sDataSourceInfo* ds, uint16_t svID) {
    return (ds->dataSourceType & DS_KIND_MASK) == DS_VM_LIST && ds->svID == svID;
}

void VarChangedCb(tDAP* dap, int status, void* argument) {
    (void)status;
    const GUI_HWIN h = handleOf(argument);
    qorGraphPrivate priv{};
    const sQorGraphOptions* o = graphOptions(h, &priv);
    if (o == nullptr || dap == nullptr) {
        return;
    }
    // Clock ticks and screen variable changes arrive through this same callback, so they are
    // sorted out before the DAP is looked up in the lists.
    if (isTimeCb(dap)) {
        updateWidgetTime(h, o);
        return;
    }
    if (isScreenVarCb(dap)) {
        const uint16_t svID = dap->VariableId;
        if (selectsListElement(o->timeSrc, svID) || selectsListElement(o->valueSrc, svID)) {
            initData(h, o);
        }
        // This is not an alternative to the reload above: one screen variable may both choose the
        // list element and hold the selection, and then both steps run.
        if (o->scrollSvID >= 0 && svID == o->scrollSvID) {
            updateEditDependings(o->scrollSvID, o->numDpSvID, h);
        }
        return;
    }
    // The count and the selection are refreshed only after a datapoint variable changed, since an
    // offset alters neither.
    if (updateWidgetData(h, o, dap, sDapRole{}) == 1) {
        updateEditDependings(o->scrollSvID, o->numDpSvID, h);
    } else {
        updateWidgetOffset(h, o, dap);
    }
}

void InfoChangedCb(tDAP* dap, int status, void* argument) {
    (void)status;
    const GUI_HWIN h = handleOf(argument);
    qorGraphPrivate priv{};
    const sQorGraphOptions* o = graphOptions(h, &priv);
    if (o == nullptr || dap == nullptr) {
        return;
    }
    // A property change touches only axis limits and unit, never the datapoints. The two update
    // functions themselves ignore all but the first variable of a list.
    const sDapRole role = roleOf(o, dap, sDapRole{});
    if (role.timeIndex >= 0 || role.valueIndex >= 0) {
        updateMinMax(h, o, dap, role);
        updateUnit(h, dap, role);
    }
}

void applyOptions(GUI_HWIN h, const sQorGraphOptions* o) {
    QORGRAPH_setGraphType(h, o->graphType);
    QORGRAPH_activeDpMode(h, o->activeDpMode);
    QORGRAPH_setHighlightMode(h, o->highlightMode);
    QORGRAPH_setDrawFlags(h, o->drawFlags);
    QORGRAPH_setScaleFlags(h, o->scaleFlags);
    QORGRAPH_setRangeFactor(h, o->yLowerRangeFactor, 0);
    QORGRAPH_setRangeFactor(h, o->yUpperRangeFactor, 1);
    QORGRAPH_setMinYRange(h, o->yMinRange);
    const QORGRAPH_SKINFLEX_PROPS* skin = getSkinGraphTypeFp(o->skinType);
    // For an unknown skin type the widget keeps the properties it was created with.
    if (skin != nullptr) {
        QORGRAPH_setFlexProps(h, skin);
    }
    QORGRAPH_setOffsetMode(h, o->offsetMode);
    // The position in this array is the dimension index given to the widget: 0 frame, 1 top, 2
    // bottom, 3 left, 4 right. Reordering the entries would swap margins.
    const uint16_t margins[] = {o->frameOffset, o->topOffset, o->bottomOffset, o->leftOffset,
                                o->rightOffset};
    for (U8 i = 0; i < 5; i++) {
        QORGRAPH_setDimensions(h, margins[i], i);
    }
}

void registerSources(const sQorGraphOptions* o) {
    vmh_registerManagedDS(o->timeSrc);
    vmh_registerManagedDS(o->valueSrc);
    if (o->offsetSrc != nullptr) {
        vmh_registerManagedDS(o->offsetSrc);
    }
}

// Must mirror registerSources, including the test for the optional offset, so that each
// registration is released exactly once.
void unregisterSources(const sQorGraphOptions* o) {
    vmh_unregisterManagedDS(o->timeSrc);
    vmh_unregisterManagedDS(o->valueSrc);
    if (o->offsetSrc != nullptr) {
        vmh_unregisterManagedDS(o->offsetSrc);
    }
}

// Works in the opposite direction to updateEditDependings: here the widget's active datapoint is
// written to the screen variable. The maximum goes first, so a selection beyond the old maximum
// lies within the new one when it is written.
void synchronise(const sQorGraphOptions* o, GUI_HWIN h) {
    const int n = QORGRAPH_getNumExistingDps(h);
    if (o->numDpSvID >= 0) {
        writeScreenVar(o->numDpSvID, static_cast<int16_t>(n));
    }
    if (o->scrollSvID >= 0) {
        writeScreenVarMax(o->scrollSvID, highestIndex(n));
        writeScreenVar(o->scrollSvID, static_cast<int16_t>(QORGRAPH_getActiveDatapoint(h)));
    }
}

} // namespace

GUI_HWIN createQorGraph(const sQorWidget* widget, GUI_HWIN parent) {
    const sQorGraphOptions* o = optionsOf(widget);
    if (!validOptions(o)) {
        return -1;
    }
    // The user data holds a pointer: reserve its real size.
    const GUI_HWIN h = QORGRAPH_CreateUser(widget->xPos, widget->yPos, widget->xSize, widget->ySize,
                                           parent, widget->wFlags, widget->cFlags, widget->ID,
                                           o->timeSrc->numElements, sizeof(qorGraphPrivate));
    // Nothing has been registered at this point, so a failed creation leaves nothing to release.
    if (h == 0) {
        return 0;
    }
    WM_SetHasTrans(h);
    applyOptions(h, o);
    // Its numbers in the language's form, as every other value on the screen.
    QORGRAPH_setDecimalMark(h, ui_decimalMark('.'));
    void* argument = reinterpret_cast<void*>(static_cast<intptr_t>(h));
    cbUnion onValue{};
    onValue.varCb = VarChangedCb;
    cbUnion onInfo{};
    onInfo.varCb = InfoChangedCb;
    qorGraphPrivate priv{};
    // Both registration ids go into the user data, which is where deleteQorGraph finds them again.
    priv.varCBId = vmh_registerVMCbEx(VMH_CB_VALUE, onValue, argument);
    priv.infoCBId = vmh_registerVMCbEx(VMH_CB_PROPERTY, onInfo, argument);
    priv.widget = widget;
    (void)QORGRAPH_SetUserData(h, &priv, sizeof priv);
    registerSources(o);
    initData(h, o);
    // initData does not set the cursor; this call gives the new graph its current time.
    updateWidgetTime(h, o);
    return h;
}

GUI_HWIN deleteQorGraph(const sQorWidget* widget, GUI_HWIN parent) {
    // A null widget gives handle 0, which graphOptions refuses below.
    const GUI_HWIN h = widget != nullptr ? WM_GetDialogItem(parent, widget->ID) : 0;
    qorGraphPrivate priv{};
    // Only a graph that exists took references on its sources and callbacks.
    if (graphOptions(h, &priv) == nullptr || priv.widget != widget) {
        // Also taken when the window found belongs to another row; releasing here would drop
        // registrations this row never made.
        return 0;
    }
    // The callbacks carry the window handle, so they are removed before the window is deleted.
    // priv is a local copy, which keeps the ids at hand throughout.
    unregisterSources(optionsOf(widget));
    vmh_unregisterVMCb(priv.varCBId);
    vmh_unregisterVMCb(priv.infoCBId);
    WM_DeleteWindow(h);
    return 0;
}

void cbQorGraph(const sQorWidget* widget, const WM_MESSAGE* pMsg) {
    const sQorGraphOptions* o = optionsOf(widget);
    if (!validOptions(o) || pMsg == nullptr || pMsg->MsgId != WM_NOTIFY_PARENT) {
        return;
    }
    switch (pMsg->Data.v) {
    case kDatapointPicked:
        if (o->activeDpMode == 0) {
            piezoClick();
        }
        // The user has picked in the widget, so its selection is the one to carry over to the
        // screen variables.
        synchronise(o, pMsg->hWinSrc);
        break;
    case kSeriesChanged:
        synchronise(o, pMsg->hWinSrc);
        break;
    // The two move notifications work as a pair: the status set to 0 at the start is set to 1
    // again only by kMoveEnded.
    case kMoveStarted:
        setMHStatusEx(0, nullptr);
        break;
    case kMoveEnded:
        setMHStatusEx(1, nullptr);
        break;
    default:
        break;
    }
}

#ifdef QOR_TEST_BUILD
int qorGraph_testLoadCount(void) { return g_loadCount.load(); }
#endif
