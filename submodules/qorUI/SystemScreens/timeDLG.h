#pragma once
// The date and time picker: minutes, hours, day, month and year of a time
// variable, stepped with up and down keys or typed in, always within the
// variable's limits. The field logic works on Unix seconds and is usable
// without a window.

#include "systemDialogs.h"
#include "vmTypes.h"

#include <cstdint>

// Direct-entry titles of the five fields (the dialog's configuration row).
typedef struct {
    uint16_t inputMinTitleStrId;
    uint16_t inputHouTitleStrId;
    uint16_t inputDayTitleStrId;
    uint16_t inputMonTitleStrId;
    uint16_t inputYeaTitleStrId;
} sTimeDlgConfig;

// The range every time lies in: 2000-01-01 00:00:00 .. 2049-12-31 23:59:59.
inline constexpr uint32_t TIMEDLG_FIRST = 946684800;
inline constexpr uint32_t TIMEDLG_LAST = 2524607999;
// Bytes the result buffer holds at least (ten digits and the terminator).
inline constexpr int TIMEDLG_RESULT_SIZE = 11;

// Layout variants: hours and minutes; day, month and year; all five.
inline constexpr int TIMEDLG_VARIANT_TIME = 0;
inline constexpr int TIMEDLG_VARIANT_DATE = 1;
inline constexpr int TIMEDLG_VARIANT_DATETIME = 2;

// The editable fields, smallest first.
enum eTimeField : int { TF_MIN = 0, TF_HOU, TF_DAY, TF_MON, TF_YEA, TF_NUM };

// The value being edited and its limits, in Unix seconds.
typedef struct {
    uint32_t resultTime;
    uint32_t min;
    uint32_t max;
    VariableType type;
    bool unset = false; // no time yet (an unused switching point) until a field changes
} sTimeEdit;

// First and last value a field may take (years as two digits).
typedef struct {
    int first;
    int last;
} sTimeFieldRange;

// The layout variant of a type; -1 for a type that is no time.
int timeDlgVariant(VariableType type);
// A limit of the type (null: fallback) in Unix seconds, clamped into the
// whole range except for quarter hours and minutes of the day.
uint32_t timeDlgLimit(VariableType type, const void* limit, uint32_t fallback);
// Starts an edit: the decimal text of the type read without wrapping and
// clamped into the range and the limits (a max below min is taken as min);
// an empty text starts unset.
sTimeEdit timeDlgStart(VariableType type, const char* text, const void* minVal, const void* maxVal);
// The edited value as decimal text of the type (empty while unset); -1 when
// size is too small.
int timeDlgFormat(const sTimeEdit* edit, char* out, int size);
// The range of a field at the current value (days and months of their own
// month and year).
sTimeFieldRange timeDlgFieldRange(const sTimeEdit* edit, eTimeField field);
// Steps a field by diff (+1 or -1), then clamps into the limits.
void timeDlgStep(sTimeEdit* edit, eTimeField field, int diff);
// Sets a field to value, clamped into its range (quarter hours round the
// minutes down), then clamps into the limits.
void timeDlgSet(sTimeEdit* edit, eTimeField field, int value);
// The field as shown (hour 24 at the end of a day of the time-of-day types;
// years as two digits).
int timeDlgFieldValue(const sTimeEdit* edit, eTimeField field);
// Whether a field's up (diff +1) or down (-1) key can change the value.
bool timeDlgKeyEnabled(const sTimeEdit* edit, eTimeField field, int diff);

// CreateTimeDialog (systemDialogs.h) opens the picker over these.

#ifdef QOR_TEST_BUILD
// Forgets the picker's state.
void timeDlg_testReset(void);
#endif
