// The keyboard dialog, driven by scripted touches.
#include "KeypadScript.h"
#include "showScreen.h"
#include "txtDLG.h"
#include "vmlang.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace keypad;

constexpr int32_t KEY_Q = ID_TXT_KEY_0;
constexpr int32_t KEY_A = ID_TXT_KEY_0 + 10;
constexpr int32_t KEY_B = ID_TXT_KEY_0 + 23;
// The id is the same as KEY_Q's; the layout shown when the touch lands decides the character, so
// tests tap ID_TXT_LAYOUT first to get an umlaut.
constexpr int32_t KEY_AE = ID_TXT_KEY_0; // first key of the umlaut layout
const char kAeUtf8[] = "\xC3\xA4";

class TextDialogTest : public KeypadTest {
  protected:
    // The language index is a global that tests overwrite, so it is saved here and put back in
    // TearDown even when a test moved it to a language without keys.
    void SetUp() override {
        KeypadTest::SetUp();
        m_savedLang = currentLangIndex;
        currentLangIndex = kKeyboardLanguage;
    }
    void TearDown() override {
        currentLangIndex = m_savedLang;
        KeypadTest::TearDown();
    }
    // The touches must be scripted before the dialog is created, because CreateTxtDialog returns
    // only with the answer: 0 for OK, -1 for cancel or a failed opening. The result buffer carries
    // the starting text in and the confirmed text out.
    int run(uint8_t minLen, uint8_t maxLen, char* result, std::vector<Touch> touches) {
        play(std::move(touches));
        return CreateTxtDialog("t", minLen, maxLen, result);
    }
    uint8_t m_savedLang = 0;
};

std::vector<Touch> repeat(int times, std::vector<Touch> touches) {
    std::vector<Touch> all;
    for (int i = 0; i < times; ++i) {
        all.insert(all.end(), touches.begin(), touches.end());
    }
    return all;
}

TEST_F(TextDialogTest, OkFollowsTheLengthLimits) {
    char result[TXTDLG_TEXT_SIZE] = {};
    // One tap more than the maximum of 5, so the sixth has to be ignored.
    std::vector<Touch> touches = repeat(6, {tap(KEY_Q)});
    touches.push_back(tap(ID_TXT_OK));
    EXPECT_EQ(0, run(3, 5, result, touches));
    EXPECT_STREQ("qqqqq", result);
    // Snapshot n shows the dialog after n touches, s[0] being the freshly opened one. So s[2]
    // holds "qq", below the minimum of 3, and s[6] shows that the sixth tap added nothing to the
    // five characters.
    const std::vector<Snapshot>& s = states();
    ASSERT_GE(s.size(), 6u);
    EXPECT_FALSE(s[2].ok) << "two characters";
    EXPECT_TRUE(s[3].ok) << "three characters";
    EXPECT_TRUE(s[4].firstKey);
    EXPECT_FALSE(s[5].firstKey) << "five characters: no key takes more";
    EXPECT_EQ("qqqqq", s[6].entry);
}

TEST_F(TextDialogTest, NoMaximumAllowsAnEmptyText) {
    char result[TXTDLG_TEXT_SIZE] = "x";
    // A maximum of 0 also switches off the minimum of 3: the delete empties "x" and OK is still
    // accepted.
    EXPECT_EQ(0, run(3, 0, result, {tap(ID_TXT_DELETE), tap(ID_TXT_OK)}));
    EXPECT_STREQ("", result);
}

TEST_F(TextDialogTest, EmptyLayoutsLeaveSpaceDeleteAndSwitching) {
    currentLangIndex = kEmptyKeyboardLanguage;
    char result[TXTDLG_TEXT_SIZE] = {};
    // The space key works without a letter layout. The group key then switches to a layout where
    // the id of KEY_Q enters "1", which gives " 1".
    EXPECT_EQ(
        0, run(0, 0, result, {tap(ID_TXT_SPACE), tap(ID_TXT_GROUP), tap(KEY_Q), tap(ID_TXT_OK)}));
    EXPECT_STREQ(" 1", result);
    EXPECT_FALSE(states().front().firstKey);
}

TEST_F(TextDialogTest, CharactersNotBytesLimitTheEntry) {
    char result[TXTDLG_TEXT_SIZE] = {};
    // The umlaut layout lasts for one key, so each umlaut needs its own layout tap. 49 pairs make
    // 98 touches, which is why s[98] is the full entry and s[99] the one after the extra KEY_A.
    std::vector<Touch> touches = repeat(49, {tap(ID_TXT_LAYOUT), tap(KEY_AE)});
    touches.push_back(tap(KEY_A));
    touches.push_back(tap(ID_TXT_OK));
    EXPECT_EQ(0, run(0, 0, result, touches));
    const std::vector<Snapshot>& s = states();
    ASSERT_GE(s.size(), 100u);
    std::string umlauts;
    for (int i = 0; i < 49; ++i) {
        umlauts += kAeUtf8;
    }
    EXPECT_EQ(umlauts, s[98].entry) << "49 umlauts take 98 bytes";
    EXPECT_FALSE(s[98].firstKey) << "49 characters: no key takes more";
    EXPECT_EQ(umlauts, s[99].entry);
    // The entry is UTF-8 with two bytes per umlaut, the result 8-bit with one, so 98 bytes come
    // back as 49.
    EXPECT_EQ(std::string(49, '\xE4'), result);
}

struct KeptTextCase {
    const char* name;
    std::string start; // 8-bit
    std::vector<Touch> touches;
    int answer;
    std::string result;
};

// The caller's text reaches the entry whole and comes back whole, and the
// caller's buffer changes only on OK.
TEST_F(TextDialogTest, TheCallersTextIsKeptWhole) {
    // 1 + 47 + 1 characters fill the entry to its limit of 49, yet take 51 bytes as UTF-8; a limit
    // counted in bytes would cut the text.
    const std::string twoUmlauts = "\xE4" + std::string(47, 'x') + "\xF6"; // 49 characters
    const KeptTextCase cases[] = {
        {"30 umlauts confirmed",
         std::string(30, '\xE4'),
         {tap(ID_TXT_OK)},
         0,
         std::string(30, '\xE4')},
        {"49 characters, two umlauts", twoUmlauts, {tap(ID_TXT_OK)}, 0, twoUmlauts},
        {"full entry takes no key", twoUmlauts, {tap(KEY_A), tap(ID_TXT_OK)}, 0, twoUmlauts},
        {"cancel leaves the buffer",
         std::string(30, '\xE4'),
         {tap(KEY_A), tap(ID_TXT_CANCEL)},
         -1,
         std::string(30, '\xE4')},
        {"one deleted",
         twoUmlauts,
         {tap(ID_TXT_DELETE), tap(ID_TXT_OK)},
         0,
         twoUmlauts.substr(0, 48)},
    };
    for (const KeptTextCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new zeroed buffer for each case: the copy below brings no terminator, so the zeros
        // behind it end the string.
        char result[TXTDLG_TEXT_SIZE] = {};
        std::memcpy(result, c.start.data(), c.start.size());
        EXPECT_EQ(c.answer, run(0, 0, result, c.touches));
        EXPECT_EQ(c.result, std::string(result));
    }
}

TEST_F(TextDialogTest, DeleteRemovesWholeCharactersAndClearsWhenHeld) {
    char result[TXTDLG_TEXT_SIZE] = {};
    EXPECT_EQ(-1, run(0, 0, result,
                      {tap(KEY_A),
                       tap(ID_TXT_LAYOUT),
                       tap(KEY_AE),
                       tap(ID_TXT_DELETE),
                       tap(KEY_B),
                       {ID_TXT_DELETE, kLongHold},
                       tap(ID_TXT_CANCEL)}));
    // Snapshot 3 has "a" and the umlaut. The short delete must take both bytes of the umlaut,
    // since removing one would leave a broken UTF-8 sequence after the "a". The long hold then
    // clears "ab" in one touch.
    const std::vector<Snapshot>& s = states();
    ASSERT_GE(s.size(), 7u);
    EXPECT_EQ(std::string("a") + kAeUtf8, s[3].entry);
    EXPECT_EQ("a", s[4].entry);
    EXPECT_EQ("ab", s[5].entry) << "the one-shot layout went back to the letters";
    EXPECT_EQ("", s[6].entry);
}

TEST_F(TextDialogTest, OkConvertsBackToEightBitText) {
    char result[TXTDLG_TEXT_SIZE] = {};
    EXPECT_EQ(0, run(0, 0, result, {tap(ID_TXT_LAYOUT), tap(KEY_AE), tap(KEY_B), tap(ID_TXT_OK)}));
    // Three bytes are compared so that the terminator directly after the two characters is checked
    // too.
    EXPECT_EQ(0, std::memcmp("\xE4\x62\x00", result, 3));
    char kept[TXTDLG_TEXT_SIZE] = "__KOMBALT__";
    EXPECT_EQ(0, run(0, 0, kept, {tap(ID_TXT_OK)}));
    EXPECT_STREQ("__KOMBALT__", kept);
}

TEST_F(TextDialogTest, OpeningFailsWithoutKeyboardOrResult) {
    EXPECT_EQ(-1, CreateTxtDialog("t", 0, 0, nullptr));
    currentLangIndex = 5; // no keyboard row
    char result[TXTDLG_TEXT_SIZE] = {};
    EXPECT_EQ(-1, CreateTxtDialog("t", 0, 0, result));
    // Each cause is undone before the next one is set, so every -1 below has a single reason.
    currentLangIndex = kKeyboardLanguage;
    activeScreen = -1; // no parent window: the kit refuses the dialog
    EXPECT_EQ(-1, CreateTxtDialog("t", 0, 0, result));
    // A refused dialog must not stay behind as the modal window, where it would keep input from
    // the screen.
    EXPECT_EQ(0, WM_GetModal());
    activeScreen = 0;
    m_app.dialogs.textDlgInfo = nullptr;
    EXPECT_EQ(-1, CreateTxtDialog("t", 0, 0, result));
}

} // namespace
