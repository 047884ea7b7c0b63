#pragma once

#include <cstdint>

// Fixed-point sensor number formats of the board layer; each reserves one
// value as its invalid marker.
typedef int16_t tTEMP;         // 0.1 degree
typedef int32_t tTEMP_PRECISE; // 0.01 degree
typedef uint8_t tHUMI;         // 1 % relative humidity
typedef uint16_t tPRESS;       // 0.1 of the unit
typedef uint32_t tCO2;         // 0.1 of the unit
typedef uint32_t tVOC;         // 0.0001 of the unit
typedef uint16_t tIAQ;         // 1

constexpr tTEMP TEMP_INVALID = INT16_MIN;
constexpr tTEMP_PRECISE TEMP_PRECISE_INVALID = INT32_MIN;
constexpr tHUMI HUMI_INVALID = 0xFF;
constexpr tPRESS PRESS_INVALID = 0xFFFF;
constexpr tCO2 CO2_INVALID = 0xFFFFFFFF;
constexpr tVOC VOC_INVALID = 0xFFFFFFFF;
constexpr tIAQ IAQ_INVALID = 0xFFFF;

// To float: the stored steps times the step size.
float tTEMP2Float(tTEMP value);
float tHUMI2Float(tHUMI value);
float tPRESS2Float(tPRESS value);
float tCO22Float(tCO2 value);
float tVOC2Float(tVOC value);
float tIAQ2Float(tIAQ value);

// From float: rounded to the nearest step (tTEMP truncates toward zero after
// adding half a step, so negative values round up), reduced to the type's
// width. A value that already is the invalid marker stays invalid.
tTEMP float2tTEMP(float value);
tHUMI float2tHUMI(float value);
tPRESS float2tPRESS(float value);
tCO2 float2tCO2(float value);
tVOC float2tVOC(float value);
tIAQ float2tIAQ(float value);
