// QORGRAPH widget: the object, its datapoint operations and the touch.

#include "QORGRAPH_Private.h"

#include <algorithm>
#include <iterator>

namespace {

using qorgraph::Series;

// Keeps the trend graph's state: a property block, scalar settings and two parallel slot arrays,
// hTime and hValue, reached through times() and values(). A public call takes the GUI lock, turns
// the handle into the object with QORGRAPH__GetObj and reads or changes a field; a change marks
// the window for repaint. Changes to the times, the current time or the mode then run
// updateActiveDp, which asks qorgraph::_calcActiveDp for the active slot, and the parent is
// notified when it moved. Window messages enter through QORGRAPH_Callback, and painting reads the
// same state through the view built by QORGRAPH__GetSeries.
U32* times(const QORGRAPH_Obj* p) { return static_cast<U32*>(GUI_ALLOC_LockH(p->hTime)); }
I32* values(const QORGRAPH_Obj* p) { return static_cast<I32*>(GUI_ALLOC_LockH(p->hValue)); }

// Both blocks must be there before slots are used: with numDataPoints 0 neither is allocated, and
// one allocation can fail without the other.
bool hasArrays(const QORGRAPH_Obj* p) { return times(p) != nullptr && values(p) != nullptr; }

// A pending slot counts as existing, since the test is for QORGRAPH_TIME_ABSENT alone. The bounds
// are checked before the array is read.
bool exists(const QORGRAPH_Obj* p, int dp) {
    const U32* t = times(p);
    return t != nullptr && dp >= 0 && dp < p->maxNumOfDp && t[dp] != QORGRAPH_TIME_ABSENT;
}

// Trims absent slots from the end, so times {10, 20, absent, absent} give 2, and a graph without a
// time array gives 0. This equals the series length because slots are filled from the front and
// removed from the back.
int numExisting(const QORGRAPH_Obj* p) {
    const U32* t = times(p);
    int n = t != nullptr ? p->maxNumOfDp : 0;
    while (n > 0 && t[n - 1] == QORGRAPH_TIME_ABSENT) {
        n--;
    }
    return n;
}

// Empties slot from and those after it, writing time and value together so that the two arrays
// stay in step. Nothing is touched when either array is missing.
void clearSlots(QORGRAPH_Obj* p, int from, I32 value) {
    U32* t = times(p);
    I32* v = values(p);
    for (int i = from; t != nullptr && v != nullptr && i < p->maxNumOfDp; i++) {
        t[i] = QORGRAPH_TIME_ABSENT;
        v[i] = value;
    }
}

int graphWidth(WM_HWIN h) { return WM_GetWindowSizeX(h); }
int graphHeight(WM_HWIN h) { return WM_GetWindowSizeY(h); }

// Recomputes the active datapoint for a touch at x (-1: none); true when it changed.
bool updateActiveDp(WM_HWIN h, QORGRAPH_Obj* p, int x) {
    if (!hasArrays(p)) {
        return false;
    }
    qorgraph::Area area = qorgraph::_graphArea(p->Props, graphWidth(h), graphHeight(h));
    // In activeDpMode 0 an x of -1 gives back the present activeDp, so a recalculation without a
    // touch leaves the earlier choice alone.
    int active = qorgraph::_calcActiveDp(QORGRAPH__GetSeries(p), area, x);
    if (active == p->activeDp) {
        return false;
    }
    p->activeDp = static_cast<U8>(active);
    return true;
}

void notifySelChanged(WM_HWIN h) {
    WM_InvalidateWindow(h);
    WM_NotifyParent(h, WM_NOTIFICATION_SEL_CHANGED);
}

// Follow-up to a changed time or mode: in mode 1 the active datapoint depends on the stored times,
// in mode 0 it stays as it is. The parent hears nothing when the index is unchanged.
void recalcAndNotify(WM_HWIN h, QORGRAPH_Obj* p) {
    if (updateActiveDp(h, p, -1)) {
        notifySelChanged(h);
    }
}

// Writes through a pointer, so it serves struct fields and array slots alike; storing an equal
// value costs no repaint.
template <typename T> void storeAndInvalidate(WM_HWIN h, T* pField, T value) {
    if (*pField != value) {
        *pField = value;
        WM_InvalidateWindow(h);
    }
}

template <typename T> void storeAlwaysInvalidate(WM_HWIN h, T* pField, T value) {
    *pField = value;
    WM_InvalidateWindow(h);
}

// A field of the graph's object or properties: stored, invalidating when it
// changed (or always); read as 0 for a window that is no graph.
template <typename T> void setObjField(WM_HWIN h, T QORGRAPH_Obj::*field, T value) {
    if (QORGRAPH_Obj* p = QORGRAPH__GetObj(h)) {
        storeAndInvalidate(h, &(p->*field), value);
    }
}

template <typename T> void setPropField(WM_HWIN h, T QORGRAPH_PROPS::*field, T value, bool always) {
    if (QORGRAPH_Obj* p = QORGRAPH__GetObj(h)) {
        if (always) {
            storeAlwaysInvalidate(h, &(p->Props.*field), value);
        } else {
            storeAndInvalidate(h, &(p->Props.*field), value);
        }
    }
}

template <typename T> T getObjField(WM_HWIN h, T QORGRAPH_Obj::*field) {
    const QORGRAPH_Obj* p = QORGRAPH__GetObj(h);
    return p != nullptr ? p->*field : T{};
}

// Sets the time of an existing or taken slot: invalidates on change, then
// the active datapoint follows.
void storeTime(WM_HWIN h, QORGRAPH_Obj* p, int dp, U32 time) {
    // times(p) must not be null and dp must be below maxNumOfDp here; both callers check that
    // first. The store comes before the recalculation, which reads the array.
    storeAndInvalidate(h, &times(p)[dp], time);
    recalcAndNotify(h, p);
}

// Compares member by member instead of by bytes, so padding cannot count as a difference. Fonts
// are equal when their pointers are, whatever they point to.
bool sameFlexProps(const QORGRAPH_SKINFLEX_PROPS& a, const QORGRAPH_SKINFLEX_PROPS& b) {
    return a.BkColor == b.BkColor && a.GraphColor[0] == b.GraphColor[0] &&
           a.GraphColor[1] == b.GraphColor[1] && a.GraphTxtColor[0] == b.GraphTxtColor[0] &&
           a.GraphTxtColor[1] == b.GraphTxtColor[1] && a.XScaleColor == b.XScaleColor &&
           a.YScaleColor == b.YScaleColor && a.CursorColor == b.CursorColor &&
           a.GridColor == b.GridColor && a.graphFont == b.graphFont &&
           a.xScaleFont == b.xScaleFont && a.yScaleFont == b.yScaleFont;
}

void onPointer(WM_HWIN h, const WM_MESSAGE* pMsg) {
    QORGRAPH_Obj* p = QORGRAPH__GetObj(h);
    int x = 0, y = 0;
    switch (WIDGET__GetPointer(pMsg, &x, &y)) {
    case WIDGET_POINTER_PRESS:
        // WIDGET_STATE_USER0 marks a press in progress on this graph; without it the release case
        // picks nothing.
        p->Widget.State |= WIDGET_STATE_USER0;
        break;
    case WIDGET_POINTER_LEFT:
        // Leaving the graph cancels the press, so a release that follows does not pick a
        // datapoint.
        p->Widget.State &= static_cast<U16>(~WIDGET_STATE_USER0);
        break;
    case WIDGET_POINTER_RELEASE: {
        // The flag is read before it is cleared, and cleared whether or not a datapoint is picked,
        // so one press gives at most one pick.
        bool wasPressed = (p->Widget.State & WIDGET_STATE_USER0) != 0;
        p->Widget.State &= static_cast<U16>(~WIDGET_STATE_USER0);
        qorgraph::Area area = qorgraph::_graphArea(p->Props, graphWidth(h), graphHeight(h));
        // updateActiveDp stands last because it changes activeDp: the tests before it must be able
        // to stop that when the press began elsewhere, the mode is not 0 or the margins leave no
        // drawing area.
        if (wasPressed && p->Props.activeDpMode == 0 && qorgraph::hasArea(area) &&
            updateActiveDp(h, p, x)) {
            WM_InvalidateWindow(h);
            // RELEASED instead of SEL_CHANGED lets the parent tell a touch from a change made by
            // the program.
            WM_NotifyParent(h, WM_NOTIFICATION_RELEASED);
        }
        break;
    }
    default:
        break;
    }
}

// The object owns three blocks, the two slot arrays and the unit text, and they go with the
// window.
void onDelete(WM_HWIN h) {
    QORGRAPH_Obj* p = QORGRAPH__GetObj(h);
    GUI_ALLOC_FreePtr(&p->hTime);
    GUI_ALLOC_FreePtr(&p->hValue);
    GUI_ALLOC_FreePtr(&p->hUnitText);
}

void initObj(QORGRAPH_Obj* p, U8 numDataPoints) {
    p->Props = QORGRAPH__DefaultProps;
    p->maxNumOfDp = numDataPoints;
    p->activeDp = 0;
    // These markers leave both axes automatic until the program sets bounds.
    p->minValue = p->maxValue = QORGRAPH_NO_VALUE;
    p->minTime = p->maxTime = QORGRAPH_TIME_ABSENT;
    p->offsetVal = 0;
    p->offsetMode = 0;
    p->actTime = 0;
    p->hUnitText = 0;
    p->decimalMark = '.';
    // The handles are zeroed before the early return, so a graph without slots reports missing
    // arrays instead of using stray handles.
    p->hTime = p->hValue = 0;
    if (numDataPoints == 0) {
        return;
    }
    p->hValue = GUI_ALLOC_AllocZero(static_cast<I32>(numDataPoints * sizeof(I32)));
    p->hTime = GUI_ALLOC_AllocZero(static_cast<I32>(numDataPoints * sizeof(U32)));
    // Zeroed memory would read as existing datapoints at time 0, so the slots have to be marked
    // absent first.
    clearSlots(p, 0, 0);
    if (U32* t = times(p)) {
        // Makes datapoint 0 exist, so activeDp 0 refers to a real slot from the start.
        t[0] = 0;
    }
}

} // namespace

// Passing QORGRAPH_Callback ties the cast to windows of this class. Callers take null as "no
// graph" and return their neutral result.
QORGRAPH_Obj* QORGRAPH__GetObj(WM_HWIN hObj) {
    return reinterpret_cast<QORGRAPH_Obj*>(WIDGET__GetObj(hObj, QORGRAPH_Callback));
}

// Builds a view that points into the object's own Props and arrays, so it must not outlive the
// graph. Both array pointers are null unless both arrays exist, which lets readers test pTime
// alone.
Series QORGRAPH__GetSeries(const QORGRAPH_Obj* p) {
    const U32* t = times(p);
    const I32* v = values(p);
    bool arrays = t != nullptr && v != nullptr;
    return Series{&p->Props,    arrays ? t : nullptr, arrays ? v : nullptr, p->maxNumOfDp,
                  p->minTime,   p->maxTime,           p->minValue,          p->maxValue,
                  p->offsetVal, p->offsetMode,        p->activeDp,          p->actTime};
}

void QORGRAPH_Callback(WM_MESSAGE* pMsg) {
    GUI_LockGuard lock;
    static const WIDGET_CLASS kClass = {QORGRAPH_Callback, QORGRAPH__Paint, onPointer, onDelete};
    // These two messages end here and do not reach WIDGET__Dispatch.
    if (pMsg->MsgId == WM_PRE_PAINT || pMsg->MsgId == WM_POST_PAINT) {
        return;
    }
    WIDGET__Dispatch(pMsg, &kClass);
}

QORGRAPH_Handle QORGRAPH_CreateUser(int x0, int y0, int xSize, int ySize, WM_HWIN hParent,
                                    U32 WinFlags, int ExFlags, int Id, U8 numDataPoints,
                                    int NumExtraBytes) {
    GUI_LockGuard lock;
    (void)ExFlags;
    WM_HWIN h = WIDGET__Create(x0, y0, xSize, ySize, hParent, WinFlags, QORGRAPH_Callback,
                               static_cast<int>(sizeof(QORGRAPH_Obj)), NumExtraBytes, Id,
                               WIDGET_STATE_FOCUSSABLE);
    // A failed creation yields no object; the handle is then returned as it came.
    if (QORGRAPH_Obj* p = QORGRAPH__GetObj(h)) {
        initObj(p, numDataPoints);
    }
    return h;
}

QORGRAPH_Handle QORGRAPH_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN hParent,
                                  U32 WinFlags, int ExFlags, int Id, U8 numDataPoints) {
    GUI_LockGuard lock;
    // QORGRAPH_CreateUser takes the lock again, so the lock must be one that its holder can take
    // twice. Other calls here nest in the same way, such as QORGRAPH_setValue.
    return QORGRAPH_CreateUser(x0, y0, xSize, ySize, hParent, WinFlags, ExFlags, Id, numDataPoints,
                               0);
}

int QORGRAPH_SetUserData(QORGRAPH_Handle hObj, const void* pSrc, int NumBytes) {
    GUI_LockGuard lock;
    // The class is checked first, so the extra bytes of some other kind of window are not touched
    // through this call.
    return QORGRAPH__GetObj(hObj) != nullptr ? WM_SetUserData(hObj, pSrc, NumBytes) : 0;
}

int QORGRAPH_GetUserData(QORGRAPH_Handle hObj, void* pDest, int NumBytes) {
    GUI_LockGuard lock;
    return QORGRAPH__GetObj(hObj) != nullptr ? WM_GetUserData(hObj, pDest, NumBytes) : 0;
}

void QORGRAPH_setFlexProps(QORGRAPH_Handle hObj, const QORGRAPH_SKINFLEX_PROPS* pProps) {
    GUI_LockGuard lock;
    QORGRAPH_Obj* p = QORGRAPH__GetObj(hObj);
    if (p != nullptr && pProps != nullptr && !sameFlexProps(p->Props.flexProps, *pProps)) {
        p->Props.flexProps = *pProps;
        WM_InvalidateWindow(hObj);
    }
}

void QORGRAPH_getFlexProps(QORGRAPH_Handle hObj, QORGRAPH_SKINFLEX_PROPS* pProps) {
    GUI_LockGuard lock;
    const QORGRAPH_Obj* p = QORGRAPH__GetObj(hObj);
    // Without a graph the caller's struct keeps its old contents, and no result tells the caller
    // so.
    if (p != nullptr && pProps != nullptr) {
        *pProps = p->Props.flexProps;
    }
}

void QORGRAPH_resetData(QORGRAPH_Handle hObj) {
    GUI_LockGuard lock;
    QORGRAPH_Obj* p = QORGRAPH__GetObj(hObj);
    if (p == nullptr) {
        return;
    }
    // Datapoint 0 goes too, unlike at creation: the series stays empty until QORGRAPH_addDatapoint
    // or QORGRAPH_setTime fills slot 0.
    clearSlots(p, 0, 0);
    p->activeDp = 0;
    p->offsetVal = 0;
    // The result is not needed, because the notification below goes out in either case.
    updateActiveDp(hObj, p, -1);
    notifySelChanged(hObj);
}

int QORGRAPH_addDatapoint(QORGRAPH_Handle hObj) {
    GUI_LockGuard lock;
    QORGRAPH_Obj* p = QORGRAPH__GetObj(hObj);
    U32* t = p != nullptr ? times(p) : nullptr;
    if (t == nullptr) {
        return -1;
    }
    for (int i = 0; i < p->maxNumOfDp; i++) {
        if (t[i] == QORGRAPH_TIME_ABSENT) {
            // Pending has to be written before the slot is made active, because
            // QORGRAPH_setDatapointActive refuses an absent one.
            t[i] = QORGRAPH_TIME_PENDING;
            // In modes other than 0 this returns -1 and the active datapoint stays where the mode
            // puts it; the new index is returned all the same.
            QORGRAPH_setDatapointActive(hObj, static_cast<U8>(i));
            return i;
        }
    }
    return -1;
}

U8 QORGRAPH_removeDatapoint(QORGRAPH_Handle hObj) {
    GUI_LockGuard lock;
    QORGRAPH_Obj* p = QORGRAPH__GetObj(hObj);
    if (p == nullptr) {
        return 0;
    }
    // With three datapoints last is 2: slot 2 is cleared, and 2 is also the number left. On an
    // empty series the max keeps last at 0 instead of -1.
    int last = std::max(numExisting(p) - 1, 0);
    clearSlots(p, last, QORGRAPH_NO_VALUE);
    // If the active datapoint was the one removed, the choice moves to the new last one, or to 0
    // when none is left.
    if (p->activeDp >= last) {
        p->activeDp = static_cast<U8>(std::max(last - 1, 0));
    }
    notifySelChanged(hObj);
    return static_cast<U8>(last);
}

int QORGRAPH_existsDatapoint(QORGRAPH_Handle hObj, U8 actDp) {
    GUI_LockGuard lock;
    const QORGRAPH_Obj* p = QORGRAPH__GetObj(hObj);
    return p != nullptr && exists(p, actDp) ? 1 : 0;
}

U8 QORGRAPH_getNumExistingDps(QORGRAPH_Handle hObj) {
    GUI_LockGuard lock;
    const QORGRAPH_Obj* p = QORGRAPH__GetObj(hObj);
    return p != nullptr ? static_cast<U8>(numExisting(p)) : 0;
}

int QORGRAPH_setDatapointActive(QORGRAPH_Handle hObj, U8 actDp) {
    GUI_LockGuard lock;
    QORGRAPH_Obj* p = QORGRAPH__GetObj(hObj);
    if (p == nullptr || p->Props.activeDpMode != 0 || !exists(p, actDp)) {
        return -1;
    }
    // Choosing the datapoint that is already active succeeds without a repaint or a notification.
    if (p->activeDp != actDp) {
        p->activeDp = actDp;
        notifySelChanged(hObj);
    }
    return 0;
}

U8 QORGRAPH_getActiveDatapoint(QORGRAPH_Handle hObj) {
    GUI_LockGuard lock;
    return getObjField(hObj, &QORGRAPH_Obj::activeDp);
}

void QORGRAPH_setValue(QORGRAPH_Handle hObj, I32 value) {
    GUI_LockGuard lock;
    const QORGRAPH_Obj* p = QORGRAPH__GetObj(hObj);
    if (p != nullptr) {
        QORGRAPH_setValueOfDp(hObj, p->activeDp, value);
    }
}

I32 QORGRAPH_getValue(QORGRAPH_Handle hObj) {
    GUI_LockGuard lock;
    const QORGRAPH_Obj* p = QORGRAPH__GetObj(hObj);
    return p != nullptr ? QORGRAPH_getValueOfDp(hObj, p->activeDp) : 0;
}

int QORGRAPH_setValueOfDp(QORGRAPH_Handle hObj, U8 dp, I32 value) {
    GUI_LockGuard lock;
    QORGRAPH_Obj* p = QORGRAPH__GetObj(hObj);
    if (p == nullptr) {
        return 0;
    }
    I32* v = values(p);
    // A valid index is enough here; the datapoint need not exist, so a value may be stored before
    // its time.
    if (v == nullptr || dp >= p->maxNumOfDp) {
        return -1;
    }
    storeAndInvalidate(hObj, &v[dp], value);
    return 0;
}

I32 QORGRAPH_getValueOfDp(QORGRAPH_Handle hObj, U8 dp) {
    GUI_LockGuard lock;
    const QORGRAPH_Obj* p = QORGRAPH__GetObj(hObj);
    if (p == nullptr) {
        return 0;
    }
    // Hides what an absent slot still holds, such as the 0 written by a reset.
    return exists(p, dp) && values(p) != nullptr ? values(p)[dp] : QORGRAPH_NO_VALUE;
}

int QORGRAPH_setTime(QORGRAPH_Handle hObj, U32 time) {
    GUI_LockGuard lock;
    QORGRAPH_Obj* p = QORGRAPH__GetObj(hObj);
    if (p == nullptr) {
        return 0;
    }
    // Unlike QORGRAPH_setTimeOfDp this does not ask whether the slot exists, so after a reset it
    // brings datapoint 0 into being. QORGRAPH_TIME_ABSENT is refused as a time because it would
    // end the series at this slot.
    if (time == QORGRAPH_TIME_ABSENT || times(p) == nullptr || p->activeDp >= p->maxNumOfDp) {
        return -1;
    }
    storeTime(hObj, p, p->activeDp, time);
    return 0;
}

U32 QORGRAPH_getTime(QORGRAPH_Handle hObj) {
    GUI_LockGuard lock;
    const QORGRAPH_Obj* p = QORGRAPH__GetObj(hObj);
    return p != nullptr ? QORGRAPH_getTimeOfDp(hObj, p->activeDp) : 0;
}

int QORGRAPH_setTimeOfDp(QORGRAPH_Handle hObj, U8 dp, U32 time) {
    GUI_LockGuard lock;
    QORGRAPH_Obj* p = QORGRAPH__GetObj(hObj);
    if (p == nullptr) {
        return 0;
    }
    // A time written past the end could leave an absent slot in between, where seriesLength stops,
    // and the datapoint would stay hidden.
    if (time == QORGRAPH_TIME_ABSENT || !exists(p, dp)) {
        return -1;
    }
    storeTime(hObj, p, dp, time);
    return 0;
}

U32 QORGRAPH_getTimeOfDp(QORGRAPH_Handle hObj, U8 dp) {
    GUI_LockGuard lock;
    const QORGRAPH_Obj* p = QORGRAPH__GetObj(hObj);
    if (p == nullptr) {
        return 0;
    }
    const U32* t = times(p);
    // An absent slot needs no test of its own, as its stored time already is QORGRAPH_TIME_ABSENT.
    return t != nullptr && dp < p->maxNumOfDp ? t[dp] : QORGRAPH_TIME_ABSENT;
}

void QORGRAPH_setOffset(QORGRAPH_Handle hObj, I32 offset) {
    GUI_LockGuard lock;
    setObjField(hObj, &QORGRAPH_Obj::offsetVal, offset);
}

I32 QORGRAPH_getOffset(QORGRAPH_Handle hObj) {
    GUI_LockGuard lock;
    return getObjField(hObj, &QORGRAPH_Obj::offsetVal);
}

void QORGRAPH_setOffsetMode(QORGRAPH_Handle hObj, U8 mode) {
    GUI_LockGuard lock;
    // Any nonzero mode is stored as 1, so a mode of 5 reads back as 1.
    setObjField(hObj, &QORGRAPH_Obj::offsetMode, static_cast<U8>(mode != 0 ? 1 : 0));
}

U8 QORGRAPH_getOffsetMode(QORGRAPH_Handle hObj) {
    GUI_LockGuard lock;
    return getObjField(hObj, &QORGRAPH_Obj::offsetMode);
}

void QORGRAPH_setMinValue(QORGRAPH_Handle hObj, I32 value) {
    GUI_LockGuard lock;
    setObjField(hObj, &QORGRAPH_Obj::minValue, value);
}

void QORGRAPH_setMaxValue(QORGRAPH_Handle hObj, I32 value) {
    GUI_LockGuard lock;
    setObjField(hObj, &QORGRAPH_Obj::maxValue, value);
}

void QORGRAPH_setMinTime(QORGRAPH_Handle hObj, U32 time) {
    GUI_LockGuard lock;
    // The time bounds do not recalculate the active datapoint: mode 1 compares stored times with
    // actTime, and mode 0 keeps the earlier choice.
    setObjField(hObj, &QORGRAPH_Obj::minTime, time);
}

void QORGRAPH_setMaxTime(QORGRAPH_Handle hObj, U32 time) {
    GUI_LockGuard lock;
    setObjField(hObj, &QORGRAPH_Obj::maxTime, time);
}

void QORGRAPH_setActTime(QORGRAPH_Handle hObj, U32 time) {
    GUI_LockGuard lock;
    QORGRAPH_Obj* p = QORGRAPH__GetObj(hObj);
    if (p == nullptr) {
        return;
    }
    bool changed = p->actTime != time;
    p->actTime = time;
    // updateActiveDp stands left of the || so that it runs even when the time changed; the other
    // way round, a changed time would skip it. actTime is stored before, since mode 1 reads it.
    if (updateActiveDp(hObj, p, -1) || changed) {
        notifySelChanged(hObj);
    }
}

int QORGRAPH_getActTime(QORGRAPH_Handle hObj, U32* pTime) {
    GUI_LockGuard lock;
    const QORGRAPH_Obj* p = QORGRAPH__GetObj(hObj);
    if (p == nullptr || pTime == nullptr) {
        return -1;
    }
    *pTime = p->actTime;
    return 0;
}

void QORGRAPH_setUnitText(QORGRAPH_Handle hObj, const char* s) {
    GUI_LockGuard lock;
    QORGRAPH_Obj* p = QORGRAPH__GetObj(hObj);
    // The address of the handle goes in so that the object's own handle can be updated; a result
    // of 0 or less causes no repaint.
    if (p != nullptr && GUI__SetText(&p->hUnitText, s) > 0) {
        WM_InvalidateWindow(hObj);
    }
}

void QORGRAPH_setDecimalMark(QORGRAPH_Handle hObj, char mark) {
    GUI_LockGuard lock;
    QORGRAPH_Obj* p = QORGRAPH__GetObj(hObj);
    if (p != nullptr && p->decimalMark != mark) {
        p->decimalMark = mark;
        WM_InvalidateWindow(hObj);
    }
}

void QORGRAPH_setGraphType(QORGRAPH_Handle hObj, U8 type) {
    GUI_LockGuard lock;
    setPropField(hObj, &QORGRAPH_PROPS::graphType, type, false);
}

void QORGRAPH_setHighlightMode(QORGRAPH_Handle hObj, U8 mode) {
    GUI_LockGuard lock;
    setPropField(hObj, &QORGRAPH_PROPS::highlightMode, mode, false);
}

void QORGRAPH_activeDpMode(QORGRAPH_Handle hObj, U8 mode) {
    GUI_LockGuard lock;
    if (QORGRAPH_Obj* p = QORGRAPH__GetObj(hObj)) {
        storeAndInvalidate(hObj, &p->Props.activeDpMode, mode);
        // Switching to mode 1 or higher can move the active datapoint at once, while switching to
        // 0 keeps the present one.
        recalcAndNotify(hObj, p);
    }
}

void QORGRAPH_setDrawFlags(QORGRAPH_Handle hObj, U8 flags) {
    GUI_LockGuard lock;
    setPropField(hObj, &QORGRAPH_PROPS::drawFlags, flags, true);
}

void QORGRAPH_setScaleFlags(QORGRAPH_Handle hObj, U8 flags) {
    GUI_LockGuard lock;
    setPropField(hObj, &QORGRAPH_PROPS::scaleFlags, flags, true);
}

void QORGRAPH_setDimensions(QORGRAPH_Handle hObj, U16 value, U8 index) {
    GUI_LockGuard lock;
    QORGRAPH_Obj* p = QORGRAPH__GetObj(hObj);
    if (p == nullptr) {
        return;
    }
    // The order of this table is the meaning of index, so index 3 writes leftOffset. An index of 5
    // or more writes nothing but still repaints.
    U16* const fields[] = {&p->Props.frameOffset, &p->Props.topOffset, &p->Props.bottomOffset,
                           &p->Props.leftOffset, &p->Props.rightOffset};
    if (index < std::size(fields)) {
        *fields[index] = value;
    }
    WM_InvalidateWindow(hObj);
}

void QORGRAPH_setRangeFactor(QORGRAPH_Handle hObj, U8 value, U8 index) {
    GUI_LockGuard lock;
    QORGRAPH_Obj* p = QORGRAPH__GetObj(hObj);
    if (p == nullptr) {
        return;
    }
    // A factor of 150 is stored as 100. Other indexes than 0 and 1 store nothing, yet the window
    // is repainted.
    value = std::min(value, QORGRAPH_MAX_RANGE_FACTOR);
    if (index == 0) {
        p->Props.yLowerRangeFactor = value;
    } else if (index == 1) {
        p->Props.yUpperRangeFactor = value;
    }
    WM_InvalidateWindow(hObj);
}

void QORGRAPH_setMinYRange(QORGRAPH_Handle hObj, U32 range) {
    GUI_LockGuard lock;
    // A range of 3 is stored as 10, which keeps the value axis from shrinking to nothing when the
    // datapoints are equal.
    setPropField(hObj, &QORGRAPH_PROPS::yMinRange, std::max(range, QORGRAPH_MIN_Y_RANGE), true);
}
