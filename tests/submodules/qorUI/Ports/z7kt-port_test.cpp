// The first-run factory-reset question against fakes of the calibration,
// the message box, the language texts, the watchdog and persistence.

#include "z7kt-port.h"

#include "PortFakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

class FirstRunTest : public ::testing::Test {
  protected:
    // The fakes are shared state, so each test starts from a reset and sets only what it needs.
    void SetUp() override { portFakesReset(); }
};

TEST_F(FirstRunTest, AsksNothingWithoutACalibration) {
    portFakes().calibrated = 0;
    EXPECT_EQ(0, checkFirstRun(1234));
    EXPECT_TRUE(portFakes().events.empty());
}

TEST_F(FirstRunTest, AsksWithFallbackTextsWhileTheOperatorDecides) {
    PortFakes& f = portFakes();
    f.calibrated = 1;
    // Empty texts count as missing, so each of the four is replaced by its built-in English one.
    f.texts = {{49, ""}, {50, ""}, {51, ""}, {52, ""}};
    struct Case {
        int answer;
        std::vector<std::string> events;
    };
    // Answer 0 confirms and answer 1 declines. The status returns to 0 before the reset is queued,
    // and checkFirstRun returns 0 either way.
    const Case cases[] = {
        {0, {"status 1", "box", "status 0", "reset"}},
        {1, {"status 1", "box", "status 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        f.events.clear();
        f.boxAnswer = c.answer;
        EXPECT_EQ(0, checkFirstRun(0));
        const std::vector<std::string> box = {"Reset", "Reset Device to Factory-Settings?", "Yes",
                                              "No"};
        EXPECT_EQ(box, f.box);
        EXPECT_EQ(c.events, f.events);
    }
    // Unlike events, this counter is not cleared between the cases, so 1 means that only the
    // confirmed case queued a reset.
    EXPECT_EQ(1, f.resetsQueued);
}

TEST_F(FirstRunTest, TakesTheTextsOfTheActiveLanguage) {
    PortFakes& f = portFakes();
    f.calibrated = 1;
    f.texts = {{49, "Zurücksetzen"}, {50, "Werkseinstellungen?"}, {51, "Ja"}, {52, "Nein"}};
    EXPECT_EQ(0, checkFirstRun(0));
    const std::vector<std::string> box = {"Zurücksetzen", "Werkseinstellungen?", "Ja", "Nein"};
    EXPECT_EQ(box, f.box);
    // boxAnswer keeps its value from portFakesReset(), which must not confirm the reset.
    EXPECT_EQ(0, f.resetsQueued);
}

TEST_F(FirstRunTest, TakesTheTextIdsFromTheUiDefinition) {
    PortFakes& f = portFakes();
    f.calibrated = 1;
    const uint16_t ids[4] = {1049, 1050, 1051, 1052};
    std::copy(std::begin(ids), std::end(ids), f.resetTextIds);
    // Text 49 is present but wrong, so the test fails if the default ID is used despite the
    // defined ones.
    f.texts = {{49, "wrong"}, {1049, "Title"}, {1050, "Question"}, {1051, "Go"}, {1052, "Stop"}};
    EXPECT_EQ(0, checkFirstRun(0));
    const std::vector<std::string> box = {"Title", "Question", "Go", "Stop"};
    EXPECT_EQ(box, f.box);
}

TEST_F(FirstRunTest, CutsLongTextsAtWholeCharacters) {
    PortFakes& f = portFakes();
    f.calibrated = 1;
    std::string title;
    for (int i = 0; i < 60; i++) {
        title += "ä"; // two bytes each
    }
    f.texts = {{49, title}, {50, std::string(150, 'q')}};
    EXPECT_EQ(0, checkFirstRun(0));
    // The title is 120 bytes long. 48 bytes hold 24 whole characters; a 49th would be the first
    // half of the next one.
    EXPECT_EQ(48u, f.box[0].size());
    EXPECT_EQ(title.substr(0, 48), f.box[0]);
    EXPECT_EQ(std::string(99, 'q'), f.box[1]);
}

// The size includes the terminator. With size 5 only four text bytes fit, two of them from the
// three-byte character, so it is dropped whole; size 6 holds it. Null and empty sources both give
// the fallback.
TEST(PortCopyText, NeverSplitsACharacter) {
    struct Case {
        const char* src;
        int size;
        const char* expected;
    };
    const Case cases[] = {
        {"abc", 4, "abc"},
        {"abcd", 4, "abc"},
        {"ab\xE2\x82\xAC", 5, "ab"}, // a three-byte character that does not fit
        {"ab\xE2\x82\xAC", 6, "ab\xE2\x82\xAC"},
        {"", 4, "No"},
        {nullptr, 4, "No"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        char out[8];
        // The filler makes a missing terminator visible, since the comparison would run on into
        // the x bytes.
        std::memset(out, 'x', sizeof(out));
        portCopyText(out, c.size, c.src, "No");
        EXPECT_STREQ(c.expected, out);
    }
}

} // namespace
