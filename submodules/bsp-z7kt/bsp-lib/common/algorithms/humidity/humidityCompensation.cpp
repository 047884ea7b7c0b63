#include "humidityCompensation.h"

#include <cmath>

namespace {

// Magnus coefficients over water: E(T) = 6.112 hPa x exp(17.67 T / (T + 243.5)).
constexpr double kMagnusBase = 6.112;
constexpr double kMagnusA = 17.67;
constexpr double kMagnusB = 243.5;
// Water vapour: 100 / R_w (J/(kg K)) expressed for hPa, K and g/m3.
constexpr double kVapourFactor = 2.1674;
constexpr double kZeroCelsius = 273.15;

double saturationPressure(double celsius) {
    return kMagnusBase * std::exp(kMagnusA * celsius / (celsius + kMagnusB));
}

} // namespace

float relativeToAbsoluteHumidity(double relativeHumidity, double celsius) {
    return static_cast<float>(saturationPressure(celsius) * relativeHumidity * kVapourFactor /
                              (kZeroCelsius + celsius));
}

float absoluteToRelativeHumidity(double absoluteHumidity, double celsius) {
    return static_cast<float>((kZeroCelsius + celsius) * absoluteHumidity /
                              (saturationPressure(celsius) * kVapourFactor));
}
