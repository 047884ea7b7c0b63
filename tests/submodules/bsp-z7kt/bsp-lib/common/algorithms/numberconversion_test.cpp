#include "numberconversion.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct TempCase {
    float in;
    tTEMP out;
};
const TempCase kTempCases[] = {
    {21.96f, 220},
    {-1.26f, -12}, // truncation toward zero: negative values round up
    {-3276.8f, TEMP_INVALID},
    {1e30f, -1}, // clamped to the 64-bit range, then reduced to 16 bits
};

TEST(NumberConversion, FloatToTemp) {
    for (const auto& c : kTempCases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(c.out, float2tTEMP(c.in));
    }
}

struct HumiCase {
    float in;
    tHUMI out;
};
const HumiCase kHumiCases[] = {
    {254.6f, 255}, // through rounding
    {255.2f, 255}, // invalid before rounding
    {45.4f, 45},
    {-5.0f, 252}, // -4.5 truncates to -4, reduced to 8 bits
};

TEST(NumberConversion, FloatToHumidity) {
    for (const auto& c : kHumiCases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(c.out, float2tHUMI(c.in));
    }
    EXPECT_EQ(0, float2tHUMI(std::numeric_limits<float>::quiet_NaN()));
}

TEST(NumberConversion, OtherFormatsRoundTrip) {
    EXPECT_FLOAT_EQ(21.9f, tTEMP2Float(219));
    EXPECT_EQ(10133, float2tPRESS(tPRESS2Float(10133)));
    EXPECT_EQ(4125u, float2tCO2(tCO22Float(4125)));
    EXPECT_EQ(12345u, float2tVOC(tVOC2Float(12345)));
    EXPECT_EQ(77, float2tIAQ(tIAQ2Float(77)));
    EXPECT_EQ(VOC_INVALID, float2tVOC(-0.0002f)); // -1 step reduced to 32 bits is the marker
}

} // namespace
