#include "numberconversion.h"

#include <cmath>

namespace {

constexpr double kTenths = 10.0;
constexpr double kTenThousandths = 10000.0;
constexpr double kUnits = 1.0;

// Truncates toward zero into a 64-bit integer; out-of-range values clamp and
// NaN becomes 0, so no conversion is undefined.
int64_t truncToInt64(double x) {
    constexpr double kLimit = 9223372036854775808.0; // 2^63
    if (std::isnan(x)) {
        return 0;
    }
    if (x >= kLimit) {
        return INT64_MAX;
    }
    if (x < -kLimit) {
        return INT64_MIN;
    }
    return static_cast<int64_t>(x);
}

// The float-to-step conversion shared by every format: first without
// rounding (an invalid marker stays invalid), then with half a step added.
template <typename T> T fromFloat(float value, double scale, T invalid) {
    double x = static_cast<double>(value);
    T plain = static_cast<T>(truncToInt64(x * scale));
    if (plain == invalid) {
        return invalid;
    }
    return static_cast<T>(truncToInt64((x + 0.5 / scale) * scale));
}

} // namespace

float tTEMP2Float(tTEMP value) { return static_cast<float>(value / kTenths); }
float tHUMI2Float(tHUMI value) { return static_cast<float>(value / kUnits); }
float tPRESS2Float(tPRESS value) { return static_cast<float>(value / kTenths); }
float tCO22Float(tCO2 value) { return static_cast<float>(value / kTenths); }
float tVOC2Float(tVOC value) { return static_cast<float>(value / kTenThousandths); }
float tIAQ2Float(tIAQ value) { return static_cast<float>(value / kUnits); }

tTEMP float2tTEMP(float value) { return fromFloat<tTEMP>(value, kTenths, TEMP_INVALID); }
tHUMI float2tHUMI(float value) { return fromFloat<tHUMI>(value, kUnits, HUMI_INVALID); }
tPRESS float2tPRESS(float value) { return fromFloat<tPRESS>(value, kTenths, PRESS_INVALID); }
tCO2 float2tCO2(float value) { return fromFloat<tCO2>(value, kTenths, CO2_INVALID); }
tVOC float2tVOC(float value) { return fromFloat<tVOC>(value, kTenThousandths, VOC_INVALID); }
tIAQ float2tIAQ(float value) { return fromFloat<tIAQ>(value, kUnits, IAQ_INVALID); }
