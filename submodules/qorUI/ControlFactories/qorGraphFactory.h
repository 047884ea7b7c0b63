#pragma once
// Graph control (OBJ_QORGRAPH): a trend graph bound to a list of time
// variables and a list of value variables of equal length (element i of each
// is datapoint i) and optionally an offset variable. It loads every
// datapoint when created, follows each change of those variables, re-bases
// the time-of-day types at every change of day, and keeps two screen
// variables in step with the number of datapoints and the selected one.
// UI task only.

#include "QORGRAPH.h"
#include "WM.h"
#include "uiDefTypes.h"

#include <cstdint>

// The option record of an OBJ_QORGRAPH row.
typedef struct {
    const sDataSourceInfo* timeSrc;
    const sDataSourceInfo* valueSrc;
    const sDataSourceInfo* offsetSrc; // may be null
    uint8_t offsetMode;               // 0 offset on every datapoint, 1 on the active one
    int32_t scrollSvID;               // screen variable of the selected datapoint; -1 none
    int32_t numDpSvID;                // screen variable of the number of datapoints; -1 none
    uint8_t graphType;                // QORGRAPH_TYPE_*
    GraphTypeId skinType;             // the skin's colour and font set
    uint8_t activeDpMode;
    uint8_t highlightMode;
    uint8_t varFlags; // QG_VARFLAG_*
    uint8_t drawFlags;
    uint8_t scaleFlags;
    uint16_t frameOffset, topOffset, bottomOffset, leftOffset, rightOffset;
    uint8_t yLowerRangeFactor, yUpperRangeFactor;
    uint32_t yMinRange;
} sQorGraphOptions;

// varFlags: the value axis spans the Min and Max properties of the first
// value variable; the time axis those of the first time variable.
inline constexpr uint8_t QG_VARFLAG_VALUE_LIMITS = 0x02;
inline constexpr uint8_t QG_VARFLAG_TIME_LIMITS = 0x08;

// The user data of a graph control's widget.
typedef struct {
    uint8_t varCBId;  // value-change registration
    uint8_t infoCBId; // property-change registration
    const sQorWidget* widget;
} qorGraphPrivate;

// The graph of the row in parent, loaded; -1 for missing options or sources
// of different or zero lengths, 0 when the widget cannot be created.
GUI_HWIN createQorGraph(const sQorWidget* widget, GUI_HWIN parent);
// Releases the row's sources and callbacks and deletes its graph. Returns 0.
GUI_HWIN deleteQorGraph(const sQorWidget* widget, GUI_HWIN parent);
// The parent's notifications of the graph: a picked datapoint (with the
// click sound in activeDpMode 0) or a changed series or selection update the
// screen variables.
void cbQorGraph(const sQorWidget* widget, const WM_MESSAGE* pMsg);

#ifdef QOR_TEST_BUILD
// Test builds: the number of complete loads of any graph so far.
int qorGraph_testLoadCount(void);
#endif
