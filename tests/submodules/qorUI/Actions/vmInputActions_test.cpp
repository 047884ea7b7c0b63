// The value actions that ask the operator: value input on the keypad and
// the password login, with scripted touches over the UI fixture.
#include "KeypadScript.h"
#include "RunValueAction.h"
#include "UIaction.h"
#include "vmActions.h"
#include "vmHelper.h"
#include "vmInterface.h"
#include "vmProperties.h"
#include "vmlang.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using namespace keypad;

constexpr uint8_t kEnglish = 1;
constexpr uint8_t G_ACTIONS = 41;
constexpr uint8_t G_USER = 89;
constexpr uint16_t kTitleText = 123;
const sQorWidget kWidget{};

// Each test queues its touches first and then runs one value action against them, so the results
// come from the return code, the stored variable and what the keypad recorded in shown(), states()
// and titles().
class InputActionTest : public KeypadTest {
  protected:
    // The language has to be selected before the tests read texts. If that assertion fails, SetUp
    // returns before the keypad part is set up, and the framework skips the test body but still
    // calls TearDown.
    void SetUp() override {
        vm_testReset();
        vmLang_installHooks();
        vmLang_testReset();
        ASSERT_EQ(0, lang_SetLang(kEnglish));
        vmHelper_testReset();
        KeypadTest::SetUp();
    }
    void TearDown() override {
        KeypadTest::TearDown();
        vmHelper_testReset();
        vmLang_testReset();
    }
    // The script parameter is the running test itself. The cast to this class gives the static
    // function access to the inherited play(), and the touches must be queued before the action
    // starts.
    static int run(int code, const void* args, std::vector<Touch> touches, KeypadTest* script,
                   const sQorWidget* widget = &kWidget) {
        static_cast<InputActionTest*>(script)->play(std::move(touches));
        return runValueAction(code, args, widget);
    }
    // T must have the width of the variable, because its size goes along with the read. On a
    // failed read the test is marked failed and the caller gets a zero value.
    template <typename T> T get(uint8_t group, uint8_t function, uint16_t var) {
        T value{};
        EXPECT_EQ(0, getVMValueSized(0, group, function, var, &value, sizeof value));
        return value;
    }
    // The returned record points into m_daps, so the vector must not reallocate while a test still
    // uses an earlier source.
    sDataSourceInfo source(uint16_t var) {
        m_daps.push_back({0, G_ACTIONS, 0, var});
        return {0, 1, 65535, &m_daps.back()};
    }
    std::vector<tDAP> m_daps = std::vector<tDAP>(0);

    // Call this before the first source(). It leaves room for eight entries; growing beyond them
    // would leave dangling pointers in the records already handed out.
    void SetUpDaps() { m_daps.reserve(8); }
};

TEST_F(InputActionTest, ValuesAreEnteredOnTheKeypad) {
    SetUpDaps();
    const sDataSourceInfo toggle = source(4);
    EXPECT_EQ(1, run(CA_INPUTVMVAL, &toggle, {}, this));
    EXPECT_EQ(1, get<uint8_t>(G_ACTIONS, 0, 4)) << "a boolean toggles without dialog";

    const sDataSourceInfo tenths = source(1);
    // The long hold on backspace empties the field, so that 3 and 0 form a new number instead of
    // being appended to the old one.
    const std::vector<Touch> typeThirty = {
        {ID_BACKSPACE, kLongHold}, digit(3), digit(0), tap(ID_OK)};
    // Cancel gives -1 and keeps the stored 215. The entry 30 is then stored as 300, in tenths.
    EXPECT_EQ(-1, run(CA_INPUTVMVAL, &tenths, {tap(ID_CANCEL)}, this));
    EXPECT_EQ(215, get<int16_t>(G_ACTIONS, 0, 1));
    EXPECT_EQ(1, run(CA_INPUTVMVAL, &tenths, typeThirty, this));
    EXPECT_EQ(300, get<int16_t>(G_ACTIONS, 0, 1));

    const sDataSourceInfo halfDegrees = source(8);
    // The variable counts half degrees: the keypad opens with 21,5 and the entry 22 is stored as
    // 44.
    EXPECT_EQ(1, run(CA_INPUTVMVAL, &halfDegrees,
                     {{ID_BACKSPACE, kLongHold}, digit(2), digit(2), tap(ID_OK)}, this));
    EXPECT_EQ("21,5", shown().front());
    EXPECT_EQ(44, get<uint8_t>(G_ACTIONS, 0, 8));
}

TEST_F(InputActionTest, TextsAreEnteredOnTheKeyboardWithinTheirLengths) {
    SetUpDaps();
    const int32_t keyQ = ID_TXT_KEY_0;
    const sDataSourceInfo limited = source(7); // Min "3", Max "0x05"
    // Two letters are below the minimum of 3, so the first OK does not end the input. The third
    // letter makes the text long enough and the second OK stores "qqq".
    EXPECT_EQ(1, run(CA_INPUTVMVAL, &limited,
                     {tap(keyQ), tap(keyQ), tap(ID_TXT_OK), tap(keyQ), tap(ID_TXT_OK)}, this));
    ASSERT_GE(states().size(), 4u);
    EXPECT_FALSE(states()[2].ok);
    EXPECT_TRUE(states()[4].ok);
    char text[50] = {};
    ASSERT_EQ(0, getVMValue(0, G_ACTIONS, 0, 7, text));
    EXPECT_STREQ("qqq", text);

    // Without limits the lengths are 0..49.
    const sDataSourceInfo unlimited = source(20);
    EXPECT_EQ(1, run(CA_INPUTVMVAL, &unlimited, {tap(keyQ), tap(ID_TXT_OK)}, this));
    ASSERT_EQ(0, getVMValue(0, G_ACTIONS, 0, 20, text));
    EXPECT_STREQ("q", text);
    // With a minimum of 0 even the initial state of the keyboard can be confirmed.
    EXPECT_TRUE(states().front().ok);
}

TEST_F(InputActionTest, InputNeedsAControlAndThePermission) {
    SetUpDaps();
    const sDataSourceInfo tenths = source(1);
    // Without a widget the action fails before any input; the second call has a widget but is
    // refused for variable 11.
    EXPECT_EQ(-1, run(CA_INPUTVMVAL, &tenths, {}, this, nullptr));
    const sDataSourceInfo protectedValue = source(11);
    EXPECT_EQ(-1, run(CA_INPUTVMVAL, &protectedValue, {}, this));
}

TEST_F(InputActionTest, PasswordGrantsTheHighestMatchingLevel) {
    const tDAP level{0, G_USER, 0, 0};
    const sInputUserlevelInfo login{kTitleText, &level};
    // Turns a string of decimal digits into one touch per digit and a closing OK.
    auto code = [](const char* digits) {
        std::vector<Touch> touches;
        for (const char* c = digits; *c != '\0'; ++c) {
            touches.push_back(digit(*c - '0'));
        }
        touches.push_back(tap(ID_OK));
        return touches;
    };
    // The second entry follows a login at level 6 and yields 0, so a login can also lower the
    // level while the action still returns 1.
    const struct {
        const char* entry;
        uint8_t level;
    } cases[] = {{"86420135", 6}, {"13579024", 0}, {"10203040", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(1, run(CA_INPUTUSERLEVELPW, &login, code(c.entry), this));
        EXPECT_EQ(c.level, get<uint8_t>(G_USER, 0, 0));
        EXPECT_EQ(std::string(c.entry).size(), shown().back().size());
    }
    const uint8_t inactive = 0;
    // With level 6 inactive the same digits fall through to level 3, the next one they match.
    ASSERT_EQ(0, setVMInfo(0, G_USER, 1, 6, Active, &inactive, nullptr));
    EXPECT_EQ(1, run(CA_INPUTUSERLEVELPW, &login, code("86420135"), this));
    EXPECT_EQ(3, get<uint8_t>(G_USER, 0, 0));
    EXPECT_EQ(-1, run(CA_INPUTUSERLEVELPW, &login, {digit(1), tap(ID_CANCEL)}, this));
    EXPECT_EQ(3, get<uint8_t>(G_USER, 0, 0));
}

// The keypad's title is a language text, converted to UTF-8 once.
TEST_F(InputActionTest, LoginTitleLettersAreEncodedOnce) {
    constexpr uint16_t kPasswordText = 148; // "Lösenord"
    const tDAP level{0, G_USER, 0, 0};
    const sInputUserlevelInfo login{kPasswordText, &level};
    EXPECT_EQ(-1, run(CA_INPUTUSERLEVELPW, &login, {tap(ID_CANCEL)}, this));
    ASSERT_FALSE(titles().empty());
    // C3 B6 is the UTF-8 form of the letter; encoding it a second time would give C3 83 C2 B6.
    EXPECT_EQ("L\xC3\xB6senord", titles().front());
}

} // namespace
