// The shipped copy keys of the time-programme edit screens: which switching
// points each copies, read from the generated definition.
#include "UIres/qorUIDef.h"
#include "vmActions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace {

// Variable ids of holding registers are the register number plus this offset, so register 144 is
// variable 30144.
constexpr uint16_t kHoldingOffset = 30000;
// Point k of channel c and day type t switches at holding register 64c + 16t + k.
constexpr int kChannelStride = 64;
// Four day types of 16 points fill a channel's 64 registers without a gap, so the last point of
// one channel is followed directly by the first of the next.
constexpr int kDayTypeStride = 16;
constexpr int kPoints = 16;
constexpr int kChannels = 7;

const sQorScreen* findScreen(uint8_t id) {
    for (int i = 0; i < uidef.numOfScreens; i++) {
        if (uidef.screens[i].screenID == id) {
            return &uidef.screens[i];
        }
    }
    return nullptr;
}

// Reads arg as an array of addresses and takes entry 0, so the source must hold at least one.
const tDAP& firstDap(const sDataSourceInfo* source) {
    return static_cast<const tDAP*>(source->arg)[0];
}

// (target, source) variable ids of every copy of a control's list.
using Copies = std::vector<std::pair<uint16_t, uint16_t>>;

// Collects the pairs in the order of the action list, which is the order the copies run in. Other
// actions and entries for other events are skipped.
Copies copiesOf(const sQorWidget& widget) {
    Copies copies;
    for (int i = 0; i < widget.numActions; i++) {
        const sClickInfo& entry = widget.clickActions[i];
        if (entry.EventID != 0 || entry.action != CA_COPYVMVAL) {
            continue;
        }
        const auto* args = static_cast<const sVMValInfo*>(entry.args);
        // The flags decide how value is read: with none set it points to another data source,
        // which the cast below depends on.
        EXPECT_EQ(0, args->flags);
        const tDAP& target = firstDap(args->target);
        const tDAP& source = firstDap(static_cast<const sDataSourceInfo*>(args->value));
        // The pair keeps variable ids alone, so the function group has to be checked here.
        EXPECT_EQ(1, target.FunctionGroup);
        EXPECT_EQ(1, source.FunctionGroup);
        copies.emplace_back(target.VariableId, source.VariableId);
    }
    return copies;
}

// The lists of a screen's copy keys, longest last.
std::vector<Copies> copyKeys(uint8_t screenId) {
    std::vector<Copies> keys;
    const sQorScreen* screen = findScreen(screenId);
    EXPECT_NE(nullptr, screen);
    // An absent screen is reported above, and the null test then ends the loop at once, giving an
    // empty list.
    for (int i = 0; screen != nullptr && i < screen->numOfWidgets; i++) {
        Copies copies = copiesOf(screen->widgets[i]);
        if (!copies.empty()) {
            keys.push_back(std::move(copies));
        }
    }
    return keys;
}

uint16_t point(int channel, int dayType, int k) {
    // For example, channel 6, day type 3, point 15 is 30000 + 384 + 48 + 15 = 30447, the last
    // point of all.
    return static_cast<uint16_t>(kHoldingOffset + kChannelStride * channel +
                                 kDayTypeStride * dayType + k);
}

TEST(ShippedValueScreens, ChannelScreensCopyMondayToFridayToTheOtherDays) {
    const std::vector<Copies> keys = copyKeys(26); // channel 2
    ASSERT_EQ(2u, keys.size());
    Copies weekend;
    Copies allDays;
    for (int dayType : {1, 2, 3}) {
        for (int k = 0; k < kPoints; k++) {
            allDays.emplace_back(point(2, dayType, k), point(2, 0, k));
            // Day type 3 belongs to the longer key alone, so weekend gets 32 pairs and allDays 48.
            // The vectors are compared in order, day type by day type.
            if (dayType < 3) {
                weekend.emplace_back(point(2, dayType, k), point(2, 0, k));
            }
        }
    }
    EXPECT_EQ(weekend, keys[0]);
    EXPECT_EQ(allDays, keys[1]);
    EXPECT_EQ(30144, allDays.front().first); // (1, 0, 30128 + k) to 30144 + k ...
}

// Channel 0's comfort setpoint of (day type t, point k): holding register
// kComfortSetpoints[16t + k].
uint16_t setpoint(int dayType, int k) {
    // The setpoints are scattered over the registers, so they are listed as inclusive spans and
    // flattened once. The spans add up to 64 registers, 16 for each of four day types.
    static const std::vector<uint16_t> kComfortSetpoints = [] {
        std::vector<uint16_t> registers;
        const std::pair<int, int> spans[] = {{850, 852}, {890, 933}, {967, 967},   {970, 973},
                                             {976, 976}, {980, 980}, {986, 988},   {990, 991},
                                             {993, 994}, {996, 996}, {1011, 1011}, {1036, 1036}};
        for (const auto& [first, last] : spans) {
            for (int r = first; r <= last; r++) {
                registers.push_back(static_cast<uint16_t>(r));
            }
        }
        return registers;
    }();
    // Day type 1, point 0 is index 16: 850 to 852 take indexes 0 to 2, 890 is index 3, so index 16
    // is register 903 and the variable 30903. An index past the table throws.
    return static_cast<uint16_t>(kHoldingOffset + kComfortSetpoints.at(kPoints * dayType + k));
}

// A switching point is copied whole: the comfort channel's keys carry every
// point's setpoint with its time.
TEST(ShippedValueScreens, ComfortChannelCopiesTimesWithTheirSetpoints) {
    const std::vector<Copies> keys = copyKeys(24); // channel 0
    ASSERT_EQ(2u, keys.size());
    Copies weekend;
    Copies allDays;
    for (int dayType : {1, 2, 3}) {
        for (int k = 0; k < kPoints; k++) {
            for (Copies* key : {&weekend, &allDays}) {
                if (key == &weekend && dayType == 3) {
                    continue;
                }
                // Each point adds its time and then its setpoint, and this alternation is part of
                // the expected order. That doubles the lists to 64 and 96 pairs.
                key->emplace_back(point(0, dayType, k), point(0, 0, k));
                key->emplace_back(setpoint(dayType, k), setpoint(0, k));
            }
        }
    }
    EXPECT_EQ(weekend, keys[0]);
    EXPECT_EQ(allDays, keys[1]);
}

TEST(ShippedValueScreens, CopyScreenTakesChannelZeroToEveryOtherChannel) {
    const std::vector<Copies> keys = copyKeys(31);
    ASSERT_EQ(1u, keys.size());
    // Six target channels with 16 points each make 96 copies, of day type 0 alone. The sets below
    // ignore order and would hide a duplicate, so the count is checked first.
    ASSERT_EQ(96u, keys[0].size());
    using CopySet = std::set<std::pair<uint16_t, uint16_t>>;
    CopySet expected;
    for (int channel = 1; channel < kChannels; channel++) {
        for (int k = 0; k < kPoints; k++) {
            expected.emplace(point(channel, 0, k), point(0, 0, k));
        }
    }
    EXPECT_EQ(expected, CopySet(keys[0].begin(), keys[0].end()));
    for (const auto& copy : keys[0]) {
        // The bound is 30000 + 7 * 64 = 30448, one past the last register of channel 6.
        EXPECT_LT(copy.first, point(kChannels, 0, 0)) << "no channel beyond 6";
    }
}

} // namespace
