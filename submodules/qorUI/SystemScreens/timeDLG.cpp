/*
 * Edits a date, a time or both in a modal picker, holding the value as Unix seconds whatever the
 * variable's type. timeDlgStart turns the text and limits into an sTimeEdit, the step and set
 * functions change it and clamp it back into the limits, and timeDlgFormat writes it out in the
 * type's own unit. The window part keeps one static dialog state: each released key changes the
 * edit and refreshes the displays and the up and down keys. CreateTimeDialog ties both parts
 * together and rewrites the caller's text only after OK.
 */
#include "timeDLG.h"

#include "BUTTON.h"
#include "DIALOG.h"
#include "TEXT.h"
#include "WINDOW.h"
#include "numDLG.h"
#include "uiLoaders.h"
#include "selectionDLG.h"
#include "screenBuilder.h"
#include "systemscreens.h"
#include "timeconversion.h"
#include "uiProbe.h"
#include "uiutils.h"
#include "vmlang.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// ---------------------------------------------------------------------------
// Field logic on Unix seconds
// ---------------------------------------------------------------------------

namespace {

constexpr int64_t kMinute = 60;
constexpr int64_t kQuarterHour = 900;
constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 86400;
constexpr int kQuarterMinutes = 15;
constexpr int kMonths = 12;
constexpr int kCentury = 100;
constexpr int kLastMinute = 59;
constexpr int kLastHour = 23;
// Hour shown at the end of the day (24:00) of the time-of-day types.
constexpr int kEndOfDayHour = 24;
// Midnight after the first day, which the time-of-day types show as 24:00 instead of 00:00.
constexpr uint32_t kEndOfFirstDay = TIMEDLG_FIRST + kDay;

bool isDayNumberType(VariableType type) { return type == VMT_WORD || type == VMT_UINT; }

bool isTimeOfDayType(VariableType type) {
    return type == VMT_TOD || type == VMT_WPTIME || type == VMT_TEMTIME;
}

// Quarter hours and minutes of the day keep their own range.
bool clampsToRange(VariableType type) { return type != VMT_WPTIME && type != VMT_TEMTIME; }

// lo must not exceed hi, as std::clamp requires; timeDlgStart ensures this for the edit's limits.
uint32_t clampTo(int64_t v, int64_t lo, int64_t hi) {
    return static_cast<uint32_t>(std::clamp(v, lo, hi));
}

// Unix seconds of a value of the type, in 64 bits (no wrap for any input).
int64_t toSeconds(VariableType type, uint64_t value) {
    // Capping the value at INT64_MAX / 86400 keeps the largest multiplication below, days to
    // seconds, inside 64 bits. Quarter hour 34, for example, becomes 34 * 900 = 30600 seconds
    // after TIMEDLG_FIRST, which is 08:30.
    const uint64_t big = static_cast<uint64_t>(INT64_MAX) / kDay;
    const int64_t v = static_cast<int64_t>(std::min(value, big));
    if (isDayNumberType(type)) {
        return (v - TIMECONV_DAY_1970) * kDay;
    }
    switch (type) {
    case VMT_TOD:
        return TIMEDLG_FIRST + v;
    case VMT_WPTIME:
        return TIMEDLG_FIRST + v * kQuarterHour;
    case VMT_TEMTIME:
        return TIMEDLG_FIRST + v * kMinute;
    default:
        return v;
    }
}

// Reads as many bytes as the type occupies, so a narrow variable is not read past its end. memcpy
// makes the wider reads independent of the pointer's alignment.
uint64_t readLimit(VariableType type, const void* limit) {
    switch (getSizeOfType(type, 0)) {
    case 1:
        return *static_cast<const uint8_t*>(limit);
    case 2: {
        uint16_t v = 0;
        std::memcpy(&v, limit, sizeof(v));
        return v;
    }
    default: {
        uint32_t v = 0;
        std::memcpy(&v, limit, sizeof(v));
        return v;
    }
    }
}

ST_CLOCK clockOf(uint32_t t) {
    ST_CLOCK c{};
    toClock(t, &c);
    return c;
}

int64_t secondsOfDay(const ST_CLOCK& c) { return c.hou * kHour + c.min * kMinute + c.sec; }

// The day's number within its month of the seconds t.
int dayOf(int64_t t) { return clockOf(static_cast<uint32_t>(t)).day; }

// Midnight of day 1 of the month (1..12) of the two-digit year.
int64_t monthStart(int month, int year) {
    ST_CLOCK c{};
    c.day = 1;
    c.mon = static_cast<uint8_t>(month);
    c.yea = static_cast<uint8_t>(year);
    return toUnixTimeStamp(&c);
}

// The end is exclusive: midnight of day 1 of the following month. December moves on to January of
// the next two-digit year, and 99 wraps to 0.
int64_t monthEnd(int month, int year) {
    return month == kMonths ? monthStart(1, (year + 1) % kCentury) : monthStart(month + 1, year);
}

// The days of the month that lie within the limits. With a maximum on 20 April and an earlier
// minimum year, April of the maximum's year gives 1 to 20. The month must overlap the limits, so
// setDate clamps the month before asking for its days.
sTimeFieldRange daysOf(const sTimeEdit* e, int month, int year) {
    const ST_CLOCK r = clockOf(e->resultTime);
    const int64_t lastDay = monthEnd(month, year) - kDay + secondsOfDay(r);
    const int64_t first = std::max<int64_t>(monthStart(month, year), e->min);
    return {dayOf(first), dayOf(std::min<int64_t>(lastDay, e->max))};
}

// A limit narrows the months just in its own year. For limits from March 2023 to June 2025, year
// 23 gives 3 to 12, year 24 gives 1 to 12 and year 25 gives 1 to 6.
sTimeFieldRange monthsOf(const sTimeEdit* e, int year) {
    const ST_CLOCK lo = clockOf(e->min);
    const ST_CLOCK hi = clockOf(e->max);
    return {lo.yea < year ? 1 : lo.mon, hi.yea > year ? kMonths : hi.mon};
}

void clampIntoLimits(sTimeEdit* e) { e->resultTime = clampTo(e->resultTime, e->min, e->max); }

// Rebuilds the value from a clock whose month or year changed: the month
// into the year's months, the day into the month's days.
void setDate(sTimeEdit* e, ST_CLOCK c) {
    const sTimeFieldRange months = monthsOf(e, c.yea);
    c.mon = static_cast<uint8_t>(std::clamp<int>(c.mon, months.first, months.last));
    const sTimeFieldRange days = daysOf(e, c.mon, c.yea);
    c.day = static_cast<uint8_t>(std::clamp<int>(c.day, days.first, days.last));
    e->resultTime = toUnixTimeStamp(&c);
}

int fieldOf(const ST_CLOCK& c, eTimeField field) {
    switch (field) {
    case TF_MIN:
        return c.min;
    case TF_HOU:
        return c.hou;
    case TF_DAY:
        return c.day;
    case TF_MON:
        return c.mon;
    default:
        return c.yea;
    }
}

} // namespace

// The variant is also the test for a supported type: -1 makes timeDlgLimit use its fallback and
// CreateTimeDialog fail.
int timeDlgVariant(VariableType type) {
    switch (type) {
    case VMT_WORD:
    case VMT_UINT:
    case VMT_DATE:
        return TIMEDLG_VARIANT_DATE;
    case VMT_DWORD:
    case VMT_UDINT:
    case VMT_DT:
        return TIMEDLG_VARIANT_DATETIME;
    case VMT_TOD:
    case VMT_WPTIME:
    case VMT_TEMTIME:
        return TIMEDLG_VARIANT_TIME;
    default:
        return -1;
    }
}

uint32_t timeDlgLimit(VariableType type, const void* limit, uint32_t fallback) {
    if (limit == nullptr || timeDlgVariant(type) < 0) {
        return fallback;
    }
    const int64_t t = toSeconds(type, readLimit(type, limit));
    return clampsToRange(type) ? clampTo(t, TIMEDLG_FIRST, TIMEDLG_LAST)
                               : clampTo(t, 0, UINT32_MAX);
}

sTimeEdit timeDlgStart(VariableType type, const char* text, const void* minVal,
                       const void* maxVal) {
    sTimeEdit e{};
    e.type = type;
    e.min = timeDlgLimit(type, minVal, TIMEDLG_FIRST);
    // A maximum below the minimum is raised to it, leaving a single allowed value and keeping the
    // later clamps valid.
    e.max = std::max(e.min, timeDlgLimit(type, maxVal, TIMEDLG_LAST));
    // strtoull sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise be taken for this conversion's.
    errno = 0;
    uint64_t value = text != nullptr ? std::strtoull(text, nullptr, 10) : 0;
    if (errno == ERANGE) {
        value = UINT64_MAX;
    }
    const int64_t t = toSeconds(type, value);
    e.resultTime =
        clampsToRange(type) ? clampTo(t, TIMEDLG_FIRST, TIMEDLG_LAST) : clampTo(t, 0, UINT32_MAX);
    clampIntoLimits(&e);
    // An empty text still leaves a usable resultTime, namely 0 converted and clamped, and the
    // first step or entry starts from there.
    e.unset = text == nullptr || text[0] == '\0';
    return e;
}

int timeDlgFormat(const sTimeEdit* e, char* out, int size) {
    if (e->unset) {
        if (size < 1) {
            return -1;
        }
        out[0] = '\0';
        return 0;
    }
    // Subtracting at most resultTime itself gives 0 rather than a wrapped number for a value
    // before TIMEDLG_FIRST.
    const uint32_t sinceStart = e->resultTime - std::min(e->resultTime, TIMEDLG_FIRST);
    unsigned value = e->resultTime;
    if (isDayNumberType(e->type)) {
        const ST_CLOCK c = clockOf(e->resultTime);
        value = toDays(&c);
    } else if (e->type == VMT_TOD) {
        value = sinceStart;
    } else if (e->type == VMT_WPTIME) {
        // Division drops an incomplete quarter: 08:37 is 31020 seconds, and 31020 / 900 gives 34,
        // which reads back as 08:30.
        value = static_cast<uint16_t>(sinceStart / kQuarterHour);
    } else if (e->type == VMT_TEMTIME) {
        value = static_cast<uint16_t>(sinceStart / kMinute);
    }
    const int n = std::snprintf(out, static_cast<size_t>(size), "%u", value);
    // snprintf returns the length it needed, so n equal to size already means that the last digit
    // was cut off.
    return n >= 0 && n < size ? 0 : -1;
}

sTimeFieldRange timeDlgFieldRange(const sTimeEdit* e, eTimeField field) {
    const int64_t r = e->resultTime;
    const ST_CLOCK c = clockOf(e->resultTime);
    const ST_CLOCK lo = clockOf(e->min);
    const ST_CLOCK hi = clockOf(e->max);
    switch (field) {
    case TF_MIN: {
        // A limit's minutes apply when the value has reached the limit's hour. With a maximum of
        // 14:20 on the same day, 14:10 allows minutes 0 to 20, while 13:50 allows 0 to 59 although
        // the maximum is less than an hour away.
        const bool atMax = r + kHour > e->max && c.hou >= hi.hou && c.day >= hi.day;
        const bool atMin = r - kHour < e->min && c.hou <= lo.hou && c.day <= lo.day;
        return {atMin ? lo.min : 0, atMax ? hi.min : kLastMinute};
    }
    case TF_HOU: {
        const bool atMax = r + kDay > e->max && c.day >= hi.day;
        const bool atMin = r - kDay < e->min && c.day <= lo.day;
        return {atMin ? lo.hou : 0, atMax ? hi.hou : kLastHour};
    }
    case TF_DAY:
        return daysOf(e, c.mon, c.yea);
    case TF_MON:
        return monthsOf(e, c.yea);
    default:
        return {lo.yea, hi.yea};
    }
}

// Minutes, hours and days are added as seconds, so they carry into the larger fields: 10:59 plus
// one minute is 11:00. Months and years differ in length and go through setDate instead.
void timeDlgStep(sTimeEdit* e, eTimeField field, int diff) {
    e->unset = false;
    const int64_t r = e->resultTime;
    ST_CLOCK c = clockOf(e->resultTime);
    switch (field) {
    case TF_MIN:
        e->resultTime =
            clampTo(r + diff * (e->type == VMT_WPTIME ? kQuarterHour : kMinute), 0, UINT32_MAX);
        break;
    case TF_HOU:
        e->resultTime = clampTo(r + diff * kHour, 0, UINT32_MAX);
        break;
    case TF_DAY:
        e->resultTime = clampTo(r + diff * kDay, 0, UINT32_MAX);
        break;
    case TF_MON: {
        int month = c.mon + diff;
        int year = c.yea;
        // Wrapping goes straight to month 1 or 12, which fits a diff of +1 or -1. December 24 plus
        // one becomes January 25.
        if (month > kMonths) {
            month = 1;
            year = (year + 1) % kCentury;
        } else if (month < 1) {
            month = kMonths;
            year = (year + kCentury - 1) % kCentury;
        }
        c.mon = static_cast<uint8_t>(month);
        c.yea = static_cast<uint8_t>(year);
        setDate(e, c);
        break;
    }
    default: {
        int year = c.yea + diff;
        if (year < 0) {
            year += kCentury;
        }
        c.yea = static_cast<uint8_t>(std::clamp(year, static_cast<int>(clockOf(e->min).yea),
                                                static_cast<int>(clockOf(e->max).yea)));
        // setDate also settles leap days: 29 February 2024 plus one year becomes 28 February 2025.
        setDate(e, c);
        break;
    }
    }
    // Catches steps that overshoot: with a maximum of 14:20, one hour up from 13:50 gives 14:50
    // and ends at 14:20.
    clampIntoLimits(e);
}

void timeDlgSet(sTimeEdit* e, eTimeField field, int value) {
    e->unset = false;
    // The range comes from the value before the change, so a typed day is limited to the days of
    // the month now shown.
    const sTimeFieldRange range = timeDlgFieldRange(e, field);
    if (field == TF_MIN && e->type == VMT_WPTIME) {
        // Quarter-hour types hold multiples of 15 minutes: 37 - 37 % 15 gives 30.
        value -= value % kQuarterMinutes;
    }
    const uint8_t v = static_cast<uint8_t>(std::clamp(value, range.first, range.last));
    ST_CLOCK c = clockOf(e->resultTime);
    switch (field) {
    case TF_MIN:
        c.min = v;
        break;
    case TF_HOU:
        c.hou = v;
        break;
    case TF_DAY:
        c.day = v;
        break;
    case TF_MON:
        c.mon = v;
        break;
    default:
        c.yea = v;
        break;
    }
    if (field == TF_MON || field == TF_YEA) {
        setDate(e, c);
    } else {
        e->resultTime = toUnixTimeStamp(&c);
    }
    // Each field can be in range while the whole is not. With a maximum of 14:20, setting hour 14
    // on 10:45 gives 14:45, which is pulled back to 14:20.
    clampIntoLimits(e);
}

// The clock reads hour 0 of the next day at the end of the first day; the time-of-day types report
// 24 there.
int timeDlgFieldValue(const sTimeEdit* e, eTimeField field) {
    if (field == TF_HOU && isTimeOfDayType(e->type) && e->resultTime == kEndOfFirstDay) {
        return kEndOfDayHour;
    }
    return fieldOf(clockOf(e->resultTime), field);
}

bool timeDlgKeyEnabled(const sTimeEdit* e, eTimeField field, int diff) {
    const uint32_t limit = diff > 0 ? e->max : e->min;
    if (diff > 0 ? e->resultTime >= limit : e->resultTime <= limit) {
        return false;
    }
    const ST_CLOCK c = clockOf(e->resultTime);
    const ST_CLOCK l = clockOf(limit);
    // Compares this field and the larger ones with the limit. At 14:10 with a maximum of 14:20 on
    // the same day, the hour's up key is off because hour, day, month and year all match, but the
    // minutes' up key stays on.
    for (int f = field; f < TF_NUM; ++f) {
        if (fieldOf(c, static_cast<eTimeField>(f)) != fieldOf(l, static_cast<eTimeField>(f))) {
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// The picker window
// ---------------------------------------------------------------------------

namespace {

constexpr int ID_BACK = DLG_BASE_TIME + 1;
constexpr int ID_HELP = DLG_BASE_TIME + 2;
constexpr int ID_OK = DLG_BASE_TIME + 3;
constexpr int ID_TITLE = DLG_BASE_TIME + 4;
// Per field from the minutes on: its display, its up key, its down key.
constexpr int ID_FIELD_0 = DLG_BASE_TIME + 16;
constexpr int kIdsPerField = 3;
constexpr int kYearBase = 2000;
const char kNoValue[] = "--";

// The state of the one open picker, shared with the window callback. The month names are pointers
// to language texts that loadMonthNames looks up.
struct TimeDialog {
    const sDialog* data = nullptr;
    GUI_HWIN hWin = 0;
    int variant = 0;
    sTimeEdit edit{};
    dialogHelpCb getHelpTextCb = nullptr;
    const char* monthTextShortPtr[kMonths] = {};
    const char* monthTextLongPtr[kMonths] = {};
};

TimeDialog dlg;

const GUI_WIDGET_CREATE_INFO kDialogCreate = {
    WINDOW_CreateIndirect, "timeDialog", DLG_BASE_TIME, 0, 0, 0, 0, 0, 0, 0};

// Field number 2 has its display at offset 16 + 3 * 2 = 22 from the dialog's base, its up key at
// 23 and its down key at 24. onRelease reverses this calculation.
int displayId(eTimeField f) { return ID_FIELD_0 + kIdsPerField * f; }

GUI_HWIN item(int id) { return WM_GetDialogItem(dlg.hWin, id); }

const sTimeDlgConfig* config() {
    return dlg.data->numData > 0 ? static_cast<const sTimeDlgConfig*>(dlg.data->data) : nullptr;
}

// The language text of a configured title id; null without configuration.
const char* fieldTitle(eTimeField f) {
    const sTimeDlgConfig* c = config();
    if (c == nullptr) {
        return nullptr;
    }
    // The order must follow eTimeField, since the field is the index.
    const uint16_t ids[TF_NUM] = {c->inputMinTitleStrId, c->inputHouTitleStrId,
                                  c->inputDayTitleStrId, c->inputMonTitleStrId,
                                  c->inputYeaTitleStrId};
    return getLDString(getActLang(), ids[f]);
}

// Dereferences Application without a check; CreateTimeDialog calls this after getDialogData has
// returned a record, which needs Application to be set.
void loadMonthNames() {
    const sQorGlobalConfig& global = Application->config;
    for (int m = 0; m < kMonths; ++m) {
        dlg.monthTextShortPtr[m] = getLDString(getActLang(), global.shortMonthNameStrIds[m]);
        dlg.monthTextLongPtr[m] = getLDString(getActLang(), global.longMonthNameStrIds[m]);
    }
}

// A field without a display in the current layout is skipped, so callers can go through all fields
// for each variant.
void showField(eTimeField f, bool valid) {
    const GUI_HWIN h = item(displayId(f));
    if (h == 0) {
        return;
    }
    char text[8] = {};
    const int v = timeDlgFieldValue(&dlg.edit, f);
    if (!valid) {
        setTextEncoded(h, kNoValue);
        return;
    }
    if (f == TF_MON) {
        const char* name = v >= 1 && v <= kMonths ? dlg.monthTextShortPtr[v - 1] : nullptr;
        setTextEncoded(h, name != nullptr ? name : kNoValue);
        return;
    }
    std::snprintf(text, sizeof(text), f == TF_YEA ? "20%02d" : "%02d", v);
    setTextEncoded(h, text);
}

// The edited value in the variable's own type is its invalid marker.
bool showsErrorValue() {
    char text[TIMEDLG_RESULT_SIZE] = {};
    uint32_t raw = 0;
    if (timeDlgFormat(&dlg.edit, text, sizeof(text)) != 0 ||
        convertCharPtrToValuePtr(&raw, text, dlg.edit.type, 1, 0) != 0) {
        return true;
    }
    return isErrorValue(&raw, dlg.edit.type) != 0;
}

void updateDisplays() {
    // An unset or invalid value shows dashes in each field, but the keys below still follow
    // resultTime, so stepping can leave that state.
    const bool valid = !dlg.edit.unset && !showsErrorValue();
    for (int f = 0; f < TF_NUM; ++f) {
        const auto field = static_cast<eTimeField>(f);
        showField(field, valid);
        setDialogItemEnabled(dlg.hWin, displayId(field) + 1,
                             timeDlgKeyEnabled(&dlg.edit, field, +1));
        setDialogItemEnabled(dlg.hWin, displayId(field) + 2,
                             timeDlgKeyEnabled(&dlg.edit, field, -1));
    }
}

// The long names of the months the current year allows, chosen by list.
void chooseMonth() {
    const sTimeFieldRange months = timeDlgFieldRange(&dlg.edit, TF_MON);
    const char* names[kMonths] = {};
    // List positions count from the first allowed month. With months 3 to 6 there are 4 entries,
    // entry 0 is March, and choosing entry 2 sets month 3 + 2 = 5.
    const int count = months.last - months.first + 1;
    for (int i = 0; i < count; ++i) {
        names[i] = dlg.monthTextLongPtr[months.first - 1 + i];
    }
    int chosen = -1;
    const int current = timeDlgFieldValue(&dlg.edit, TF_MON) - months.first;
    if (openTextSelectionDialog(count, names, &chosen, current, fieldTitle(TF_MON)) == 0 &&
        chosen >= 0 && chosen < count) {
        timeDlgSet(&dlg.edit, TF_MON, months.first + chosen);
    }
}

// A number typed on the keypad within the field's range.
void enterField(eTimeField f) {
    const sTimeFieldRange range = timeDlgFieldRange(&dlg.edit, f);
    // Years are typed with four digits but edited with two: limits 23 to 25 become 2023 to 2025,
    // and a typed 2024 is set as 24.
    const int offset = f == TF_YEA ? kYearBase : 0;
    const uint16_t min = static_cast<uint16_t>(range.first + offset);
    const uint16_t max = static_cast<uint16_t>(range.last + offset);
    const uint16_t step = 1;
    char text[NUMDLG_TEXT_SIZE] = {};
    const int v = timeDlgFieldValue(&dlg.edit, f);
    std::snprintf(text, sizeof(text), f == TF_YEA ? "20%02d" : "%d", v);
    if (CreateNumDialog(fieldTitle(f), VMT_UINT, &min, &max, &step, text, nullptr, 0,
                        NUMDLG_NORMAL) == 0) {
        timeDlgSet(&dlg.edit, f, std::atoi(text) - offset);
    }
}

void finish(int result) {
    piezoClick();
    // The controls go first, while the window still exists, because GUI_EndDialog deletes it. The
    // variant must still be the one they were created with.
    deleteScreenWidgets(dlg.data->dialogControls[dlg.variant], dlg.data->numControls[dlg.variant],
                        dlg.hWin);
    GUI_EndDialog(dlg.hWin, result);
}

// The layout may create the help key hidden: it shows, enabled, only where
// there is help to show.
void showHelpKey(bool help) {
    setDialogItemEnabled(dlg.hWin, ID_HELP, help);
    if (help && item(ID_HELP) != 0) {
        WM_ShowWindow(item(ID_HELP));
    }
}

void onRelease(int id) {
    if (id == ID_BACK) {
        finish(1);
        return;
    }
    if (id == ID_OK) {
        finish(0);
        return;
    }
    if (id == ID_HELP) {
        if (dlg.getHelpTextCb != nullptr) {
            uiProbe_messageBox("Help", dlg.getHelpTextCb(), "OK", nullptr, 0);
        }
        return;
    }
    // Other controls, such as the title, lie outside the field ids and must not be decoded as a
    // field.
    if (id < ID_FIELD_0 || id >= displayId(TF_NUM)) {
        return;
    }
    // Offset 20 from the dialog's base, for example, gives (20 - 16) / 3 = field 1 and 4 % 3 =
    // role 1, its up key. Role 0 is the display and role 2 the down key.
    const auto field = static_cast<eTimeField>((id - ID_FIELD_0) / kIdsPerField);
    const int role = (id - ID_FIELD_0) % kIdsPerField;
    if (role == 0) {
        if (field == TF_MON) {
            chooseMonth();
        } else {
            enterField(field);
        }
        // The nested dialog cleared the screen on its way out.
        WM_InvalidateWindow(dlg.hWin);
    } else {
        timeDlgStep(&dlg.edit, field, role == 1 ? +1 : -1);
        piezoClick();
    }
    // Refreshes all fields, since one change can carry into others and switch any of the up and
    // down keys.
    updateDisplays();
}

void timeDialogCallback(WM_MESSAGE* pMsg) {
    switch (pMsg->MsgId) {
    case WM_INIT_DIALOG:
        WM_Paint(pMsg->hWin);
        // Uses the message's window, as this message arrives during creation, before
        // CreateTimeDialog has stored the handle in dlg.hWin.
        createWidgetsInWindow(dlg.data->dialogControls[dlg.variant],
                              dlg.data->numControls[dlg.variant], pMsg->hWin, DLG_BASE_TIME);
        return;
    case WM_NOTIFY_PARENT:
        if (pMsg->Data.v == WM_NOTIFICATION_RELEASED) {
            onRelease(WM_GetId(pMsg->hWinSrc));
        }
        return;
    case WM_DELETE:
        // A window deleted without an answer ends the modal run with 1, the same as back, so the
        // caller's text stays as it was.
        exitDialogOnDelete(pMsg->hWin, 1);
        break;
    default:
        break;
    }
    WM_DefaultProc(pMsg);
}

// The dialog's layout has the variant and its controls.
bool hasVariant(const sDialog* data, int variant) {
    return data->numDialogs > variant && data->numControls != nullptr &&
           data->dialogControls != nullptr && data->dialogControls[variant] != nullptr;
}

} // namespace

int CreateTimeDialog(const char* title, VariableType varType, const void* minVal,
                     const void* maxVal, char* result, dialogHelpCb helpCb) {
    dlg.data = getDialogData(DLG_BASE_TIME);
    dlg.variant = timeDlgVariant(varType);
    // A negative variant must be rejected before hasVariant, which uses it as an index.
    if (dlg.data == nullptr || result == nullptr || dlg.variant < 0 ||
        !hasVariant(dlg.data, dlg.variant)) {
        return -1;
    }
    dlg.getHelpTextCb = helpCb;
    dlg.edit = timeDlgStart(varType, result, minVal, maxVal);
    dlg.hWin = createSystemDialog(dlg.data, kDialogCreate, timeDialogCallback);
    if (dlg.hWin == 0) {
        return -1;
    }
    if (dlg.data->numData > 0 && dlg.data->data != nullptr) {
        loadMonthNames();
    }
    setTextEncoded(item(ID_TITLE), title);
    showHelpKey(helpCb != nullptr);
    // The title, help key and displays are found through dlg.hWin, so they are filled after
    // creation and before the modal loop starts.
    updateDisplays();
    const int answer = execDialog(dlg.hWin, dlg.variant);
    GUI_Clear();
    dlg.hWin = 0;
    if (answer != 0) {
        return answer;
    }
    // result needs room for TIMEDLG_RESULT_SIZE bytes. An unset edit writes an empty text and
    // still answers 0.
    return timeDlgFormat(&dlg.edit, result, TIMEDLG_RESULT_SIZE) == 0 ? 0 : -1;
}

#ifdef QOR_TEST_BUILD
void timeDlg_testReset(void) { dlg = TimeDialog{}; }
#endif
