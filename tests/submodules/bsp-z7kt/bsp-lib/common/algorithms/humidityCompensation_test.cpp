/*
 * Converts relative humidity to absolute and back at another temperature, comparing within small
 * tolerances.
 */
#include "humidityCompensation.h"

#include <gtest/gtest.h>

namespace {

TEST(HumidityCompensation, CarriesRelativeHumidityToAnotherTemperature) {
    const float absolute = relativeToAbsoluteHumidity(45.0, 23.4);
    EXPECT_NEAR(9.463, absolute, 0.001); // g/m3 at 23.4 degrees and 45 %
    EXPECT_NEAR(44.744, absoluteToRelativeHumidity(absolute, 23.5), 0.001);
    EXPECT_NEAR(45.0, absoluteToRelativeHumidity(absolute, 23.4), 1e-4);
}

TEST(HumidityCompensation, ColderAirSaturates) {
    const float absolute = relativeToAbsoluteHumidity(80.0, 25.0);
    // The result is not capped at 100: air cooled by ten degrees holds more than saturation.
    EXPECT_GT(absoluteToRelativeHumidity(absolute, 15.0), 100.0f);
}

} // namespace
