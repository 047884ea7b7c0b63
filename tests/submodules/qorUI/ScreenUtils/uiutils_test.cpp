// The shared utilities: percentages, alarm levels, names, text replacement,
// button bitmaps and texts, window clearing and the sounds. The buttons are
// the kit's; the utilities' text and bitmap setters are recorders.

#include "../VMHelper/EnglishVmTest.h"
#include "BUTTON.h"
#include "GUITestPort.h"
#include "TEXT.h"
#include "bsp.h"
#include "skinHelper.h"
#include "uiLoaders.h"
#include "uiutils.h"
#include "vmInterface.h"
#include "vmlang.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct BitmapCall {
    unsigned slot;
    const GUI_BITMAP* bitmap;
    int x;
    int y;
};
// Calls are kept in order and pile up until a test clears them; the fixture empties the list after
// the skin is loaded.
std::vector<BitmapCall> g_bitmapCalls;
std::string g_buttonText;

// Recorders of the button's text and bitmap setters.
int recordButtonText(GUI_HWIN, const char* s) {
    g_buttonText = s;
    return 0;
}
void recordButtonBitmap(GUI_HWIN, unsigned Index, const GUI_BITMAP* pBitmap, int x, int y) {
    g_bitmapCalls.push_back({Index, pBitmap, x, y});
}

constexpr uint8_t G_VALUES = 10;
constexpr uint8_t G_LIMITS = 41; // function 0: targets of the value actions
constexpr uint16_t V_LINT = 10;
constexpr uint8_t G_SOUND = 80;
constexpr uint8_t F_SOUND = 7;
constexpr uint16_t V_CLICK = 4;
constexpr uint16_t V_ALARM = 5;

// Commands with their arguments in the order sent. Tests compare the whole sequence, so an extra
// or misplaced command fails too.
std::vector<std::pair<uint8_t, uint32_t>> g_piezo;
int recordPiezo(uint8_t cmd, uint32_t arg) {
    g_piezo.emplace_back(cmd, arg);
    return 1;
}
using Piezo = std::vector<std::pair<uint8_t, uint32_t>>;

// Routes the sound commands to recordPiezo for the length of a test. TearDown resets the utilities
// while the recorder is still in place and only then restores PIEZO_Ioctl, so the reset cannot
// reach the real driver and later tests find the usual setter.
class UtilsTest : public EnglishVmTest {
  protected:
    void SetUp() override {
        EnglishVmTest::SetUp();
        g_piezo.clear();
        uiutils_piezoIoctl = recordPiezo;
        uiutils_testReset();
    }
    void TearDown() override {
        uiutils_testReset();
        uiutils_piezoIoctl = PIEZO_Ioctl;
        EnglishVmTest::TearDown();
    }
};

// ---------------------------------------------------------------------------
// Numbers and names
// ---------------------------------------------------------------------------

struct RelCase {
    int16_t value;
    int16_t min;
    int16_t max;
    int percent;
};

// The percentage is rounded to the nearest whole number: 1 of 3 gives 33 and 2 of 3 gives 67.
// Values outside the limits are clamped, so -5 gives 0 and 500 gives 100. Equal limits (7, 7)
// would divide by zero and have to give 0.
TEST_F(UtilsTest, PercentBetweenLimits) {
    const tDAP dap = {0, G_VALUES, 1, 0}; // a VMT_INT
    const RelCase cases[] = {{55, 0, 110, 50}, {1, 0, 3, 33},      {-5, 0, 110, 0},
                             {2, 0, 3, 67},    {500, 0, 110, 100}, {7, 7, 7, 0}};
    for (const RelCase& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_EQ(0, setVMValueDAP(&dap, &c.value, nullptr));
        // Starts at a value no case expects, so a call that returns 0 without writing the result
        // fails, even where 0 is expected.
        int percent = -1;
        EXPECT_EQ(0, getRelVMValue(&dap, &c.min, &c.max, VMT_INT, &percent));
        EXPECT_EQ(c.percent, percent);
    }
    int percent = 0;
    const int16_t limit = 0;
    const tDAP unknown = {0, G_VALUES, 1, 999};
    // Failures are reported by the return value: first a variable that does not exist, then a
    // missing limit.
    EXPECT_EQ(-1, getRelVMValue(&unknown, &limit, &limit, VMT_INT, &percent));
    EXPECT_EQ(-1, getRelVMValue(&dap, nullptr, &limit, VMT_INT, &percent));
}

struct WideRelCase {
    int64_t value;
    int64_t min;
    int64_t max;
    int percent;
};

// The span from lo to hi is 2^64 - 1 and overflows int64_t, so the difference cannot be taken in
// signed arithmetic. For hi / 2 the distance from lo is about 2^63 + 2^62, three quarters of the
// span, hence 75. The narrow ranges at both ends, such as hi - 1 to hi, need exact integers: a
// double cannot tell these neighbours apart.
TEST_F(UtilsTest, PercentOverTheFull64BitRange) {
    const tDAP dap = {0, G_LIMITS, 0, V_LINT};
    constexpr int64_t lo = INT64_MIN;
    constexpr int64_t hi = INT64_MAX;
    const WideRelCase cases[] = {
        {lo, lo, hi, 0},       {hi, lo, hi, 100},        {0, lo, hi, 50},  {hi / 2, lo, hi, 75},
        {hi, hi - 1, hi, 100}, {lo + 1, lo, lo + 2, 50}, {-1, lo, 0, 100}, {0, -1, hi, 0}};
    for (const WideRelCase& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_EQ(0, setVMValueDAP(&dap, &c.value, nullptr));
        int percent = -1;
        EXPECT_EQ(0, getRelVMValue(&dap, &c.min, &c.max, VMT_LINT, &percent));
        EXPECT_EQ(c.percent, percent);
    }
}

// The answer is the category's level plus one, so 0, 1 and 3 become 1, 2 and 4. Level 4 has no
// such successor and answers 0, as does the unknown category 9.
TEST_F(UtilsTest, AlarmLevelsOfTheCategories) {
    // The fixture's categories 0-3 have the levels 0, 1, 3 and 4.
    EXPECT_EQ(1, getErrorLevel(0, 0));
    EXPECT_EQ(2, getErrorLevel(0, 1));
    EXPECT_EQ(4, getErrorLevel(0, 2));
    EXPECT_EQ(0, getErrorLevel(0, 3));
    EXPECT_EQ(0, getErrorLevel(0, 9));
}

TEST_F(UtilsTest, NameTextIds) {
    EXPECT_EQ(101, getFunctionGroupStringId(0, G_VALUES));
    EXPECT_EQ(105, getFunctionStringId(0, G_VALUES, 0));
    // An unknown unit, function or group answers -1, which cannot be mistaken for a text id.
    EXPECT_EQ(-1, getFunctionStringId(65535, G_VALUES, 0));
    EXPECT_EQ(-1, getFunctionGroupStringId(65535, G_VALUES));
    EXPECT_EQ(-1, getFunctionStringId(0, G_VALUES, 99));
    EXPECT_EQ(-1, getFunctionGroupStringId(0, 99));
}

// ---------------------------------------------------------------------------
// Text replacement
// ---------------------------------------------------------------------------

std::string takeString(char* s) {
    // Takes ownership of a heap string and frees it, so a result can be compared in one
    // expression. A null result becomes "(null)" because std::string cannot be built from a null
    // pointer; free accepts null.
    std::string out = s != nullptr ? s : "(null)";
    free(s);
    return out;
}

TEST(TextReplace, ReplacesEveryOccurrence) {
    EXPECT_EQ("a%%b%%", takeString(str_replace("a%b%", "%", "%%")));
    // A null replacement removes the matches.
    EXPECT_EQ("ab", takeString(str_replace("a%b%", "%", nullptr)));
    // Matches are taken from the left without overlap: the first "aa" is replaced and one "a"
    // remains. The replacement itself contains no "aa" to match again.
    EXPECT_EQ("xyx", takeString(str_replace("aaa", "aa", "xyx")).substr(0, 3));
    // An empty search text would match everywhere without advancing, so it is refused with null,
    // like a null source.
    EXPECT_EQ("(null)", takeString(str_replace("abc", "", "x")));
    EXPECT_EQ("(null)", takeString(str_replace(nullptr, "a", "x")));
}

TEST(TextReplace, OnlyTheCodesFormatIsAFormat) {
    char* out = nullptr;
    // The lone % in the text must survive: only "%d" may be interpreted, and 45 goes in for
    // #value. Each call hands out a new string, which takeString frees before out is reused.
    replVarWithText(&out, "Humidity % #value", "#value", "%d", 0, 45);
    EXPECT_EQ("Humidity % 45", takeString(out));

    // %s and %n come from the text. Were they passed to a printf function, it would read arguments
    // that were not given, and %n would write through one.
    replVarWithText(&out, "#v of #v %s%n", "#v", "%d", 0, 7);
    EXPECT_EQ("7 of 7 %s%n", takeString(out));

    // The result is limited to 199 characters, so the value at position 300 is cut off along with
    // the last 101 x.
    std::string longText(300, 'x');
    replVarWithText(&out, (longText + "#v").c_str(), "#v", "%d", 0, 1);
    EXPECT_EQ(std::string(199, 'x'), takeString(out));
}

// ---------------------------------------------------------------------------
// Windows
// ---------------------------------------------------------------------------

class WindowTest : public UtilsTest {
  protected:
    // The GUI has to run before the skin is loaded. The recorders are emptied and installed last,
    // so a test starts with no calls on record.
    void SetUp() override {
        UtilsTest::SetUp();
        skin_testReset();
        ASSERT_EQ(0, GUITestPort_Start32(480, 272));
        ASSERT_EQ(0, loadSkin(0));
        g_bitmapCalls.clear();
        g_buttonText.clear();
        uiButtonSetters = {recordButtonText, recordButtonBitmap};
    }
    // Undoes SetUp in reverse: the kit's setters come back first, the skin is reset while the GUI
    // still runs, and the VM fixture goes last.
    void TearDown() override {
        uiButtonSetters = uiutils_kitButtonSetters();
        skin_testReset();
        GUI_Exit();
        UtilsTest::TearDown();
    }
    WM_HWIN button(int xSize, int ySize) {
        return BUTTON_CreateEx(0, 0, xSize, ySize, 0, WM_CF_SHOW, 0, 1);
    }
};

TEST_F(WindowTest, ButtonBitmapsByAlignment) {
    const GUI_BITMAP* logo = getSkinBitmapFp(static_cast<BitmapID>(1), WIDGET_ACTIVE);
    ASSERT_NE(nullptr, logo);
    const int w = logo->XSize;
    const int h = logo->YSize;
    // Leaves 50 spare pixels across and 40 down whatever size the shipped bitmap has, so the
    // expected positions do not depend on it.
    WM_HWIN btn = button(50 + w, 40 + h);

    setButtonBmpEx(btn, static_cast<BitmapID>(1), GUI_TA_HCENTER | GUI_TA_VCENTER, 50 + w, 40 + h,
                   0, 0);
    ASSERT_EQ(3u, g_bitmapCalls.size());
    // Centring halves the spare space: 50 / 2 = 25 and 40 / 2 = 20. One call is made for each of
    // the three button states, the disabled one last.
    EXPECT_EQ(25, g_bitmapCalls[0].x);
    EXPECT_EQ(20, g_bitmapCalls[0].y);
    EXPECT_EQ(BUTTON_BI_DISABLED, g_bitmapCalls[2].slot);

    g_bitmapCalls.clear();
    // No size is passed here, so it comes from the button itself. Right and bottom alignment use
    // all the spare space and the offsets are added: 50 + 2 = 52 and 40 + 3 = 43.
    setButtonBmp(btn, static_cast<BitmapID>(1), GUI_TA_RIGHT | GUI_TA_BOTTOM, 2, 3);
    ASSERT_EQ(3u, g_bitmapCalls.size());
    EXPECT_EQ(52, g_bitmapCalls[0].x);
    EXPECT_EQ(43, g_bitmapCalls[0].y);

    g_bitmapCalls.clear();
    // An id without a bitmap still sets all three slots, each to null.
    setButtonWidgetImage(btn, static_cast<BitmapID>(2)); // an empty id
    ASSERT_EQ(3u, g_bitmapCalls.size());
    for (const BitmapCall& call : g_bitmapCalls) {
        EXPECT_EQ(nullptr, call.bitmap);
    }
}

TEST_F(WindowTest, TextsAreSetInUtf8) {
    WM_HWIN text = TEXT_CreateEx(0, 0, 100, 20, WM_GetDesktopWindow(), WM_CF_SHOW, 0, 1, "");
    // The literal is split because a hex escape takes every hex digit that follows: "\xB0C" would
    // be read as one escape. The single byte B0 becomes the two bytes C2 B0.
    setTextEncoded(text, "25 \xB0"
                         "C");
    char out[4700] = {};
    TEXT_GetText(text, out, sizeof out);
    EXPECT_STREQ("25 \xC2\xB0"
                 "C",
                 out);

    // The text is cut at 1536 characters; out is large enough that the limit seen is not its own.
    std::string longText(2000, 'y');
    setTextEncoded(text, longText.c_str());
    TEXT_GetText(text, out, sizeof out);
    EXPECT_EQ(std::string(1536, 'y'), out);

    // A button's text goes through uiButtonSetters, so it shows up in the recorder and not in the
    // widget.
    setTextEncoded(button(40, 40), "\xE9");
    EXPECT_EQ("\xC3\xA9", g_buttonText);
    WM_HWIN plain = WM_CreateWindow(0, 0, 10, 10, WM_CF_SHOW, nullptr, 0);
    // Drops the text of the button above; otherwise it would hide that a plain window and a zero
    // handle set nothing.
    g_buttonText.clear();
    setTextEncoded(plain, "x");
    setTextEncoded(0, "x");
    EXPECT_EQ("", g_buttonText);
}

TEST_F(WindowTest, ClearWindowDeletesEveryChild) {
    WM_HWIN parent = WM_CreateWindow(0, 0, 100, 100, WM_CF_SHOW, nullptr, 0);
    // Each child gets a child of its own, so clearing also has to cope with nested windows.
    for (int i = 0; i < 3; ++i) {
        WM_HWIN child = WM_CreateWindowAsChild(0, 0, 10, 10, parent, WM_CF_SHOW, nullptr, 0);
        (void)WM_CreateWindowAsChild(0, 0, 5, 5, child, WM_CF_SHOW, nullptr, 0);
    }
    clearWindow(parent);
    EXPECT_EQ(0, WM_GetFirstChild(parent));
    EXPECT_TRUE(WM_IsWindow(parent));
}

// ---------------------------------------------------------------------------
// Sounds
// ---------------------------------------------------------------------------

TEST_F(UtilsTest, ClickFollowsItsSetting) {
    const Piezo click = {{PIEZO_MODE_CLICK, 0}, {PIEZO_SETONTIME, 5}, {PIEZO_EXEC, 0}};
    const uint8_t on = 1;
    const uint8_t off = 0;
    // The setting is written before initPiezoEnable, which picks up its value.
    ASSERT_EQ(0, setVMValueSized(0, G_SOUND, F_SOUND, V_CLICK, &on, 1, nullptr));
    initPiezoEnable();
    piezoClick();
    EXPECT_EQ(click, g_piezo);

    g_piezo.clear();
    // initPiezoEnable is not called again: a later change has to take effect by itself. The click
    // then still selects its mode but starts no sound.
    ASSERT_EQ(0, setVMValueSized(0, G_SOUND, F_SOUND, V_CLICK, &off, 1, nullptr));
    piezoClick();
    EXPECT_EQ(Piezo({{PIEZO_MODE_CLICK, 0}}), g_piezo);
}

// Without initPiezoEnable or written settings the defaults count: clicks are on, the alarm is off.
TEST_F(UtilsTest, MissingSettingsClickAndStaySilent) {
    piezoClick();
    EXPECT_EQ(Piezo({{PIEZO_MODE_CLICK, 0}, {PIEZO_SETONTIME, 5}, {PIEZO_EXEC, 0}}), g_piezo);
    g_piezo.clear();
    piezoAlarm();
    EXPECT_TRUE(g_piezo.empty());
}

TEST_F(UtilsTest, ToneAndAlarm) {
    piezoScream();
    EXPECT_EQ(
        Piezo({{PIEZO_MODE_TONE, 0}, {PIEZO_SETONTIME, 5}, {PIEZO_SETFREQ, 5000}, {PIEZO_EXEC, 0}}),
        g_piezo);

    g_piezo.clear();
    const uint8_t on = 1;
    ASSERT_EQ(0, setVMValueSized(0, G_SOUND, F_SOUND, V_ALARM, &on, 1, nullptr));
    initPiezoEnable();
    // The second call finds the alarm running and sends nothing, so the sequence is recorded once.
    // The alarm sets an on time of 0, where the single tone above uses 5.
    piezoAlarm();
    piezoAlarm();
    EXPECT_EQ(
        Piezo({{PIEZO_MODE_TONE, 0}, {PIEZO_SETFREQ, 5000}, {PIEZO_SETONTIME, 0}, {PIEZO_EXEC, 0}}),
        g_piezo);
    g_piezo.clear();
    piezoAlarmStop();
    EXPECT_EQ(Piezo({{PIEZO_MODE_CLICK, 0}}), g_piezo);

    g_piezo.clear();
    const uint8_t off = 0;
    ASSERT_EQ(0, setVMValueSized(0, G_SOUND, F_SOUND, V_ALARM, &off, 1, nullptr));
    // The alarm was stopped before, so the silence comes from the setting and not from an alarm
    // that is already running.
    piezoAlarm();
    EXPECT_TRUE(g_piezo.empty());
}

} // namespace
