// The control registry's tables and the basic controls, on rows built here
// with the kit on its test port and the UI fixture's variables.

#include "../VMHelper/EnglishVmTest.h"
#include "BUTTON_Private.h"
#include "IMAGE.h"
#include "GUITestPort.h"
#include "UIaction.h"
#include "TEXT.h"
#include "bitmapFactory.h"
#include "buttonFactory.h"
#include "controls.h"
#include "drawObjectFactory.h"
#include "hotlinkHelper.h"
#include "qorGraphFactory.h"
#include "showScreen.h"
#include "skinHelper.h"
#include "textFactory.h"
#include "timerFactory.h"
#include "uiLoaders.h"
#include "vmDisplayFactory.h"
#include "vmHelper.h"
#include "vmProperties.h"
#include "vmUiHelper.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <set>
#include <vector>

namespace {

constexpr int kXSize = 480, kYSize = 272;
constexpr GUI_COLOR kC1 = 0x00204080, kC2 = 0x00C0A060;
constexpr GUI_COLOR kOther = 0x00FF00FF; // the drawing colour before a paint

// The three tables are indexed by the kind of a control, and a null entry means that the kind has
// no such step. Whoever walks the tables has to test for null before calling.
TEST(ControlRegistry, TablesFollowTheKinds) {
    EXPECT_EQ(17, OBJ_NUM_TYPES);
    EXPECT_EQ(nullptr, factories[OBJ_SUBWINDOW]);
    for (int kind : {OBJ_BUTTON, OBJ_TEXT, OBJ_DRAWING, OBJ_SUBWINDOW}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(nullptr, destroyer[kind]);
    }
    // Kinds outside this set must have no message callback, so a kind that gains one has to be
    // entered here.
    const std::set<int> withCallback = {OBJ_BMP, OBJ_LIST, OBJ_TIMER, OBJ_QORGRAPH};
    for (int kind = 0; kind < OBJ_NUM_TYPES; kind++) {
        SCOPED_TRACE(kind);
        if (withCallback.count(kind) == 0) {
            EXPECT_EQ(nullptr, callbacks[kind]);
        }
    }
    EXPECT_EQ(&createButton, factories[OBJ_BUTTON]);
    EXPECT_EQ(&createBitmap, factories[OBJ_BMP]);
    EXPECT_EQ(&deleteBitmap, destroyer[OBJ_BMP]);
    EXPECT_EQ(&cbBitmap, callbacks[OBJ_BMP]);
    EXPECT_EQ(&createVMDisplay, factories[OBJ_VMDISPLAY]);
    EXPECT_EQ(&deleteVMDisplay, destroyer[OBJ_VMDISPLAY]);
    EXPECT_EQ(&createText, factories[OBJ_TEXT]);
    EXPECT_EQ(&createDrawObject, factories[OBJ_DRAWING]);
    EXPECT_EQ(&createTimer, factories[OBJ_TIMER]);
    EXPECT_EQ(&deleteTimer, destroyer[OBJ_TIMER]);
    EXPECT_EQ(&cbTimer, callbacks[OBJ_TIMER]);
    EXPECT_EQ(&createQorGraph, factories[OBJ_QORGRAPH]);
    EXPECT_EQ(&deleteQorGraph, destroyer[OBJ_QORGRAPH]);
    EXPECT_EQ(&cbQorGraph, callbacks[OBJ_QORGRAPH]);
}

// A parent window whose messages go to a handler of the test.
std::function<void(WM_MESSAGE*)>& parentHandler() {
    static std::function<void(WM_MESSAGE*)> s;
    return s;
}

// The test's handler sees each message after the white background is painted and before the
// default handling; an empty handler is skipped.
void parentCallback(WM_MESSAGE* pMsg) {
    if (pMsg->MsgId == WM_PAINT) {
        GUI_SetBkColor(GUI_WHITE);
        GUI_Clear();
    }
    if (parentHandler()) {
        parentHandler()(pMsg);
    }
    WM_DefaultProc(pMsg);
}

// English texts, the fixture's skin and a white parent window on the kit.
class ControlTest : public EnglishVmTest {
  protected:
    void SetUp() override {
        EnglishVmTest::SetUp();
        skin_testReset();
        GUITestPort_SetTime(0);
        ASSERT_EQ(0, GUITestPort_Start32(kXSize, kYSize));
        ASSERT_EQ(0, loadSkin(0));
        m_hParent = WM_CreateWindow(0, 0, kXSize, kYSize, WM_CF_SHOW, parentCallback, 0);
        GUI_Exec();
    }
    void TearDown() override {
        // Cleared before the window is deleted, because deleting sends further messages to the
        // callback and the handler may hold addresses of rows that were locals of the finished
        // test.
        parentHandler() = nullptr;
        WM_DeleteWindow(m_hParent);
        skin_testReset();
        GUI_Exit();
        EnglishVmTest::TearDown();
    }
    // The row covers x 10..49 and y 20..49 of the parent, so (39, 29) is its last pixel in window
    // coordinates. The id is the same for each row; a test that keeps several controls in one
    // window may have to change it.
    sQorWidget Row(eWidgetType type, const void* data) const {
        sQorWidget row = {};
        row.type = type;
        row.xPos = 10;
        row.yPos = 20;
        row.xSize = 40;
        row.ySize = 30;
        row.ID = 0x200;
        row.wFlags = static_cast<int32_t>(WM_CF_SHOW);
        row.data = data;
        return row;
    }
    GUI_HWIN m_hParent = 0;
};

struct DrawCase {
    const char* name;
    sDrawObject drawing;
    std::vector<std::pair<int, int>> c1At; // window coordinates
    std::vector<std::pair<int, int>> c2At;
};

TEST_F(ControlTest, DrawingsPaintTheirTypeAndKeepTheDrawingColour) {
    const uDrawData c1 = {.colorVal = kC1};
    const uDrawData c2 = {.colorVal = kC2};
    // The points name where each colour must appear. The horizontal gradient runs from the first
    // colour in column 0 to the second in column 39, and the line joins the top left and bottom
    // right corners. No points for the first colour means that nothing may be drawn.
    const DrawCase cases[] = {
        {"filled",
         {DRAW_FILLED_RECT, DRAW_DATA_COLOR, DRAW_DATA_COLOR, c1, c2},
         {{0, 0}, {39, 29}, {20, 15}},
         {}},
        {"horizontal gradient",
         {DRAW_GRADIENT_H, DRAW_DATA_COLOR, DRAW_DATA_COLOR, c1, c2},
         {{0, 0}, {0, 29}},
         {{39, 0}, {39, 29}}},
        {"line", {DRAW_LINE, DRAW_DATA_COLOR, 0, c1, c2}, {{0, 0}, {39, 29}}, {}},
        {"unknown type", {9, DRAW_DATA_COLOR, DRAW_DATA_COLOR, c1, c2}, {}, {}},
    };
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        const sQorWidget row = Row(OBJ_DRAWING, &c.drawing);
        GUI_HWIN h = factories[OBJ_DRAWING](&row, m_hParent);
        ASSERT_GT(h, 0);
        // None of the drawings uses this colour, so a paint that leaves its own colour behind is
        // noticed after GUI_Exec.
        GUI_SetColor(kOther);
        GUI_Exec();
        EXPECT_EQ(kOther, GUI_GetColor());
        for (auto [x, y] : c.c1At) {
            // The mask drops the top byte, so only the three colour components are compared.
            EXPECT_EQ(kC1, GUI_GetPixelColor(row.xPos + x, row.yPos + y) & 0xFFFFFF);
        }
        for (auto [x, y] : c.c2At) {
            EXPECT_EQ(kC2, GUI_GetPixelColor(row.xPos + x, row.yPos + y) & 0xFFFFFF);
        }
        if (c.c1At.empty()) { // nothing drawn: the parent shows through
            EXPECT_EQ(GUI_WHITE, GUI_GetPixelColor(row.xPos, row.yPos) & 0xFFFFFF);
        }
        WM_DeleteWindow(h);
        GUI_Exec();
    }
}

TEST_F(ControlTest, DrawingTakesSkinColoursAndNeedsOptions) {
    // The type field decides which member of the union is read: DRAW_DATA_SKIN_COLOR takes colorId
    // and looks the colour up in the skin, DRAW_DATA_COLOR takes colorVal as it is.
    const sDrawObject d = {
        DRAW_FILLED_RECT, DRAW_DATA_SKIN_COLOR, 0, {.colorId = FontColorId(1)}, {.iVal = 0}};
    const sQorWidget row = Row(OBJ_DRAWING, &d);
    ASSERT_GT(createDrawObject(&row, m_hParent), 0);
    GUI_Exec();
    EXPECT_EQ(getSkinFontColorFp(FontColorId(1), WIDGET_ACTIVE) & 0xFFFFFF,
              GUI_GetPixelColor(row.xPos + 5, row.yPos + 5) & 0xFFFFFF);
    const sQorWidget bare = Row(OBJ_DRAWING, nullptr);
    EXPECT_EQ(-1, createDrawObject(&bare, m_hParent));
}

// Button set-up: what the row and its sButtonInfo make of the kit's button.
using ButtonFactoryTest = ControlTest;

// The outer frame colour the flex painter draws for the button.
GUI_COLOR frameColorOf(GUI_HWIN h) {
    // Static because the hook is a plain function pointer and its lambda can capture nothing. Only
    // the first antialiased line is kept, as later ones belong to inner parts of the button. If
    // GUI_INVALID_COLOR comes back, no such line was drawn.
    static GUI_COLOR s_color;
    s_color = GUI_INVALID_COLOR;
    GUI_TRACE_SetHook([](const GUI_TRACE_RECORD* r) {
        if (s_color == GUI_INVALID_COLOR && std::string(r->pName) == "GUI_AA_DrawLine") {
            s_color = r->Color;
        }
    });
    WM_Paint(h);
    GUI_TRACE_SetHook(nullptr);
    return s_color;
}

TEST_F(ButtonFactoryTest, InfoGivesTextFacesAndTheFlexPainter) {
    constexpr uint16_t kTextId = 101;
    const sButtonInfo info = {kTextId, ButtonTypeId(2), 3, -2, 0, 0};
    sQorWidget row = Row(OBJ_BUTTON, &info);
    // One field carries both the button's own flags and the text alignment; the checks below
    // expect the factory to take them apart.
    row.cFlags = BUTTON_CF_TOGGLE | GUI_TA_LEFT | GUI_TA_VCENTER;
    row.FontID = FontId(2);
    row.FontColorID = FontColorId(1);
    GUI_HWIN h = factories[OBJ_BUTTON](&row, m_hParent);
    ASSERT_GT(h, 0);
    char expected[64] = "";
    ASSERT_EQ(0, ui_getLDString(kEnglish, kTextId, expected, sizeof(expected)));
    // With an empty expected text the next comparison would also pass for a button that got no
    // text.
    ASSERT_STRNE("", expected);
    char text[64] = "";
    BUTTON_GetText(h, text, sizeof(text));
    EXPECT_STREQ(expected, text);
    EXPECT_EQ(GUI_TA_LEFT | GUI_TA_VCENTER, BUTTON_GetTextAlign(h));
    EXPECT_EQ(1, BUTTON_IsPressed(h)); // the kit's extra flags pass through
    EXPECT_EQ(getSkinFontFp(FontId(2)), BUTTON_GetFont(h));
    // The same number serves as the kit's button state and as WidgetState, so both numberings have
    // to agree for 0 to 2.
    for (unsigned state = 0; state < 3; state++) {
        EXPECT_EQ(getSkinFontColorFp(FontColorId(1), static_cast<WidgetState>(state)),
                  BUTTON_GetTextColor(h, state));
    }
    // Elements 0-3 of the type are the faces disabled, enabled, focussed, pressed.
    const BUTTON_SKINFLEX_PROPS* sets = getSkinButtonTypeFp(ButtonTypeId(2));
    ASSERT_NE(nullptr, sets);
    // The toggle flag lets the button start pressed, so element 3 comes first. Releasing it gives
    // element 1, and disabling the window gives element 0.
    EXPECT_EQ(sets[3].aColorFrame[0], frameColorOf(h));
    BUTTON_SetPressed(h, 0);
    EXPECT_EQ(sets[1].aColorFrame[0], frameColorOf(h));
    WM_DisableWindow(h);
    EXPECT_EQ(sets[0].aColorFrame[0], frameColorOf(h));
}

TEST_F(ButtonFactoryTest, WithoutInfoTheBitmapIsTheFace) {
    sQorWidget row = Row(OBJ_BUTTON, nullptr);
    row.bitmap = BitmapID(1);
    GUI_HWIN h = createButton(&row, m_hParent);
    ASSERT_GT(h, 0);
    EXPECT_EQ(getSkinBitmapFp(BitmapID(1), WIDGET_ACTIVE),
              BUTTON_GetBitmap(h, BUTTON_BI_UNPRESSED));
    EXPECT_EQ(GUI_INVALID_COLOR, frameColorOf(h)); // the classic face: no flex frame
    // A missing row gives 0 here, whereas createDrawObject answers missing options with -1.
    // Testing for a handle above 0 covers both.
    EXPECT_EQ(0, createButton(nullptr, m_hParent));
}

TEST_F(ButtonFactoryTest, StaticTextsShowALanguageTextOrTheirLiteral) {
    constexpr uint16_t kTextId = 101;
    sQorWidget row = Row(OBJ_TEXT, &kTextId);
    row.FontColorID = FontColorId(1);
    GUI_HWIN h = factories[OBJ_TEXT](&row, m_hParent);
    ASSERT_GT(h, 0);
    char expected[64] = "";
    ASSERT_EQ(0, ui_getLDString(kEnglish, kTextId, expected, sizeof(expected)));
    char text[600] = "";
    TEXT_GetText(h, text, sizeof(text));
    EXPECT_STREQ(expected, text);

    // The literal replaces the language text; a disabled row takes the
    // colour's disabled state.
    static const char kLiteral[] = "Temp. \xB0"
                                   "C";
    // With no actions, clickActions does not point to an action table but to the characters of the
    // literal. It wins although data still names text 101.
    row.numActions = 0;
    row.clickActions = reinterpret_cast<const sClickInfo*>(kLiteral);
    row.wFlags = static_cast<int32_t>(WM_CF_SHOW | WM_CF_DISABLED);
    GUI_HWIN literal = createText(&row, m_hParent);
    TEXT_GetText(literal, text, sizeof(text));
    // The single byte B0 becomes the UTF-8 pair C2 B0. The string is written in two pieces because
    // C is a hex digit and would otherwise be read as part of the escape.
    EXPECT_STREQ("Temp. \xC2\xB0"
                 "C",
                 text);
    GUI_Exec();
    // Grey text shows its own colour and never the active state's black.
    const GUI_COLOR wanted = getSkinFontColorFp(FontColorId(1), WIDGET_DISABLED) & 0xFFFFFF;
    const GUI_COLOR active = getSkinFontColorFp(FontColorId(1), WIDGET_ACTIVE) & 0xFFFFFF;
    // If the skin gave both states the same colour, the two pixel counts below could not differ.
    ASSERT_NE(wanted, active);
    int wantedPixels = 0, activePixels = 0;
    for (int x = 0; x < row.xSize; x++) {
        for (int y = 0; y < row.ySize; y++) {
            const GUI_COLOR c = GUI_GetPixelColor(row.xPos + x, row.yPos + y) & 0xFFFFFF;
            wantedPixels += c == wanted;
            activePixels += c == active;
        }
    }
    EXPECT_GT(wantedPixels, 0);
    EXPECT_EQ(0, activePixels);

    // A literal of 600 bytes is cut at 511 and converted inside the buffer.
    static char s_long[600];
    // The last byte of the static buffer stays 0, which makes a string of 599 bytes. Each E9 takes
    // two bytes in UTF-8, so the text grows while it is converted.
    std::memset(s_long, '\xE9', sizeof(s_long) - 1);
    row.clickActions = reinterpret_cast<const sClickInfo*>(s_long);
    GUI_HWIN cut = createText(&row, m_hParent);
    TEXT_GetText(cut, text, sizeof(text));
    // A 256th character would need 512 bytes, so the text ends after a whole character and not in
    // the middle of one.
    EXPECT_EQ(510u, std::strlen(text)); // 255 two-byte characters fill 511 bytes
}

// The actions the timers run: code and call of each exec step.
std::vector<std::pair<uintptr_t, int>>& ran() {
    static std::vector<std::pair<uintptr_t, int>> s;
    return s;
}

// The argument is a small number cast to a pointer. It is turned back into a number and never
// dereferenced.
int recordShowPopup(const void* arg, int call, const sQorWidget*, WM_MESSAGE*, void**, GUI_HWIN) {
    ran().emplace_back(reinterpret_cast<uintptr_t>(arg), call);
    return 0;
}

class TimerTest : public ControlTest {
  protected:
    void SetUp() override {
        ControlTest::SetUp();
        // The other entries stay null, so the popup action's exec step is the only one that can
        // run.
        m_table[CA_SHOWPOPUP][CA_STEP_EXEC] = recordShowPopup;
        uiaction_setTableForTest(m_table);
        ran().clear();
    }
    void TearDown() override {
        // The table is a member of this fixture and ends with it, so it is taken out of use first.
        uiaction_setTableForTest(nullptr);
        ControlTest::TearDown();
    }
    // Routes the parent's timer messages to the timer rows, as the screens do.
    void RouteTimers(const std::vector<const sQorWidget*>& rows) {
        // The lambda copies the vector but not the rows behind its pointers, which must live as
        // long as messages can arrive. Each timer message is offered to each row, and the callback
        // has to recognise whether the timer is its own.
        parentHandler() = [rows](WM_MESSAGE* pMsg) {
            if (pMsg->MsgId == WM_TIMER) {
                for (const sQorWidget* row : rows) {
                    callbacks[OBJ_TIMER](row, pMsg);
                }
            }
        };
    }
    clickActionFp m_table[CA_NUM_ACTIONS][CA_NUM_STEPS] = {};
};

const sClickInfo kShowPopup5[] = {{0, CA_SHOWPOPUP, reinterpret_cast<const void*>(5)}};

TEST_F(TimerTest, RepeatingTimerRunsItsActionsAndStartsAgain) {
    // The odd start values make it visible that creating and deleting the timer really write to
    // both cells.
    GUI_HWIN timer = -7, parent = -7;
    const sTimerInfo info = {&timer, &parent, 1000, TIMER_MODE_REPEAT};
    sQorWidget row = Row(OBJ_TIMER, &info);
    row.numActions = 1;
    row.clickActions = kShowPopup5;
    RouteTimers({&row});
    EXPECT_EQ(0, factories[OBJ_TIMER](&row, m_hParent));
    EXPECT_EQ(m_hParent, parent);
    EXPECT_NE(0, timer);
    // One millisecond short of the period nothing may run; the next one completes the 1000 and
    // runs the action once.
    GUITestPort_Advance(999);
    GUI_Exec();
    EXPECT_TRUE(ran().empty());
    GUITestPort_Advance(1);
    GUI_Exec();
    EXPECT_EQ((std::vector<std::pair<uintptr_t, int>>{{5, CA_CALL_NO_TOUCH}}), ran());
    // No new call of the factory is needed for the second run, so the callback itself must have
    // started the timer again.
    GUITestPort_Advance(1000);
    GUI_Exec();
    EXPECT_EQ(2u, ran().size());
    destroyer[OBJ_TIMER](&row, m_hParent);
    EXPECT_EQ(0, timer);
    EXPECT_EQ(0, parent);
    // A further full period after the release shows that no timer is left running; the count stays
    // at 2.
    GUITestPort_Advance(1000);
    GUI_Exec();
    EXPECT_EQ(2u, ran().size());
}

TEST_F(TimerTest, SingleShotWaitsAndOtherTimersAreIgnored) {
    GUI_HWIN timer = -7, parent = 0;
    const sTimerInfo single = {&timer, &parent, 300, 1};
    sQorWidget row = Row(OBJ_TIMER, &single);
    row.numActions = 1;
    row.clickActions = kShowPopup5;
    GUI_HWIN slowTimer = 0, slowParent = 0;
    const sTimerInfo slow = {&slowTimer, &slowParent, 1000, TIMER_MODE_REPEAT};
    sQorWidget slowRow = Row(OBJ_TIMER, &slow);
    slowRow.numActions = 1;
    slowRow.clickActions = kShowPopup5;
    GUI_HWIN fastTimer = 0, fastParent = 0;
    const sTimerInfo fast = {&fastTimer, &fastParent, 300, TIMER_MODE_REPEAT};
    sQorWidget fastRow = Row(OBJ_TIMER, &fast); // no actions
    RouteTimers({&row, &slowRow, &fastRow});
    for (const sQorWidget* r : {&row, &slowRow, &fastRow}) {
        createTimer(r, m_hParent);
    }
    // Creating a single-shot row does not start its timer, it only sets the cell from -7 to 0.
    EXPECT_EQ(0, timer);
    // The fast timer fires three times; the other rows ignore its messages.
    GUITestPort_Advance(300);
    // Three steps of 300 ms make 900, so the slow timer with its 1000 does not fall due. GUI_Exec
    // follows each step because the repeating timer starts again only when its message is handled.
    GUI_Exec();
    GUITestPort_Advance(300);
    GUI_Exec();
    GUITestPort_Advance(300);
    GUI_Exec();
    EXPECT_TRUE(ran().empty());
    for (const sQorWidget* r : {&row, &slowRow, &fastRow}) {
        deleteTimer(r, m_hParent);
    }
    EXPECT_EQ(0, slowTimer);
    EXPECT_EQ(0, fastParent);
    // The timer's handle is stored in a cell of the caller, so a row without that cell is refused
    // with -1.
    const sTimerInfo noCells = {nullptr, &parent, 1000, 0};
    const sQorWidget broken = Row(OBJ_TIMER, &noCells);
    EXPECT_EQ(-1, createTimer(&broken, m_hParent));
}

// Variables of the fixture's group 40 (function 0 is named "Supply").
constexpr tDAP kValue = {0, 40, 0, 1};      // VMT_INT, 1 decimal, unit "mm"
constexpr tDAP kProtected = {0, 40, 0, 2};  // read level 3
constexpr tDAP kInactive = {0, 40, 0, 3};   // not active
constexpr tDAP kSelector = {0, 40, 0, 4};   // VMT_BYTE 0..7
constexpr tDAP kDate = {0, 40, 0, 5};       // VMT_DATE
constexpr uint16_t kSupplyTemplate = 142;   // "Supply #value"
constexpr uint16_t kHumidityTemplate = 143; // "Humidity #value %"
constexpr uint16_t kDateTemplate = 144;     // "#D.#M.#y"
constexpr uint16_t kTwiceTemplate = 145;    // "#value and #value"
constexpr uint16_t kDueTemplate = 146;      // "Fällig #D.#M."
constexpr uint16_t kSizeTemplate = 147;     // "Größe #value"
constexpr uint16_t kNoSuchText = 999;

const BUTTON_Obj* buttonObj(GUI_HWIN h) {
    return reinterpret_cast<const BUTTON_Obj*>(WIDGET__GetObj(h, BUTTON_Callback));
}

std::string buttonText(GUI_HWIN h) {
    char text[256] = "";
    BUTTON_GetText(h, text, sizeof(text));
    return text;
}

// Reads the second line directly from the button object. A missing object or text comes back as an
// empty string, which a test cannot tell from an empty line.
std::string lowerText(GUI_HWIN h) {
    const BUTTON_Obj* obj = buttonObj(h);
    const char* text =
        obj != nullptr ? static_cast<const char*>(GUI_ALLOC_LockH(obj->hpLowerText)) : nullptr;
    return text != nullptr ? text : "";
}

// Value displays and bitmaps: their rows, the values they are told about.
class ValueControlTest : public ControlTest {
  protected:
    void SetUp() override {
        ControlTest::SetUp();
        // Bindings and cached state are global and would carry over from an earlier test, so they
        // are reset before each test and again after it.
        vmh_testReset();
        vmHelper_testReset();
        setMyUnitId(257);
    }
    void TearDown() override {
        vmh_testReset();
        setMyUnitId(0);
        ControlTest::TearDown();
    }
    // Tells the hotlink manager that the variable changed, as the UI task does.
    static void deliver(const tDAP& dap) {
        // The callback takes a non-const address, hence the copy. The variable's current state is
        // read here, so a test has to set the value before it calls deliver.
        tDAP copy = dap;
        DataInfo info{};
        ASSERT_EQ(0, getVMInfo(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId,
                               AllProperties, &info));
        vmh_managedCallback(0, &copy, &info);
    }
    static void setInt(const tDAP& dap, int16_t value) {
        ASSERT_EQ(0, setVMValueSized(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId,
                                     &value, sizeof(value), nullptr));
    }
};

struct DisplayCase {
    const char* what;
    tDAP dap;
    uint16_t templ; // 0: no template
    uint8_t flags;
    std::string expected;
};

TEST_F(ValueControlTest, ValueDisplaysFillTheirTemplate) {
    // As seconds since 1970 this is 7 March 2021, 14:05:09 UTC, which the date templates show as
    // 07.03.21 or 07.03.
    uint32_t date = 1615125909;
    ASSERT_EQ(0, setVMValueSized(0, 40, 0, 5, &date, sizeof(date), nullptr));
    // The variable has one decimal, so the raw 215 is shown as 21.5.
    setInt(kValue, 215);
    const DisplayCase cases[] = {
        {"template", kValue, kSupplyTemplate, 0, "Supply 21.5"},
        {"unit raised, fraction lowered", kValue, kSupplyTemplate,
         VMD_ADD_UNIT | VMD_HIGH_UNIT | VMD_LOW_FRACT,
         "Supply 21\xEF\x80\xAE\xEF\x80\xB5\xEE\x81\xAD\xEE\x81\xAD"},
        {"percent sign of the template", kValue, kHumidityTemplate, 0, "Humidity 21.5 %"},
        {"value twice", kValue, kTwiceTemplate, 0, "21.5 and 21.5"},
        {"no template", kValue, 0, 0, "21.5"},
        {"date template", kDate, kDateTemplate, 0, "07.03.21"},
        // Letters of a template are converted to UTF-8 once, as a date
        // pattern and around the value.
        {"date template with letters", kDate, kDueTemplate, 0, "F\xC3\xA4llig 07.03."},
        {"template with letters", kValue, kSizeTemplate, 0,
         "Gr\xC3\xB6\xC3\x9F"
         "e 21.5"},
        {"read level too high", kProtected, 0, 0, "---"},
        {"inactive", kInactive, 0, 0, "---"},
        {"missing template", kValue, kNoSuchText, 0, "---"},
    };
    for (const DisplayCase& c : cases) {
        SCOPED_TRACE(c.what);
        const sButtonInfo button = {c.templ, ButtonTypeId(0), 0, 0, 0, 0};
        const sDataSourceInfo source = {0, 1, 65535, &c.dap};
        const sVMDisplayOptions options = {source,         0, 0, -1, c.flags, 0, &button, FontId(0),
                                           FontColorId(0), 0};
        const sQorWidget row = Row(OBJ_VMDISPLAY, &options);
        GUI_HWIN h = factories[OBJ_VMDISPLAY](&row, m_hParent);
        ASSERT_GT(h, 0);
        // Until the first value is delivered the display shows the same dashes as for an
        // unreadable variable. The cases that expect --- therefore have to keep them after the
        // delivery.
        EXPECT_EQ("---", buttonText(h));
        deliver(c.dap);
        EXPECT_EQ(c.expected, buttonText(h));
        destroyer[OBJ_VMDISPLAY](&row, m_hParent);
        // This destroyer also removes the button window, so no WM_DeleteWindow follows here.
        EXPECT_EQ(0, WM_IsWindow(h));
        EXPECT_EQ(-1, vmh_getResolvedDS(&options.source, nullptr));
    }
}

TEST_F(ValueControlTest, TemplatesAreCutOnACharacterBoundary) {
    // 195 bytes and two umlauts of two bytes each make 199, which with the terminator fills the
    // 200 bytes of out. The third umlaut would have only its first byte stored, so it is dropped
    // as a whole.
    std::string templ(195, 'x');
    templ += "#value";
    char out[200];
    vmDisplayExpandTemplate(templ.c_str(), "\xC3\xA4\xC3\xA4\xC3\xA4", out); // three umlauts
    EXPECT_EQ(templ.substr(0, 195) + "\xC3\xA4\xC3\xA4", out); // 199 would split the third
    // The template is not used as a format string: #value is replaced, while the percent signs,
    // even %s, stay as they are.
    vmDisplayExpandTemplate("100% #value%s", "7", out);
    EXPECT_STREQ("100% 7%s", out);
}

TEST_F(ValueControlTest, LowerTextNamesUnitAddressAndFunction) {
    const sDataSourceInfo source = {0, 1, 65535, &kValue};
    struct Case {
        const char* what;
        FontId font;
        uint16_t height;
        int expectedHeight;
    };
    // A number is taken as the height itself. With VMD_LOWER_HEIGHT_FROM_FONT the height is that
    // of the font plus 4, or 0 if the row names no font.
    const Case cases[] = {{"fixed height", FontId(0), 20, 20},
                          {"from the font", FontId(1), VMD_LOWER_HEIGHT_FROM_FONT,
                           GUI_GetYSizeOfFont(getSkinFontFp(FontId(1))) + 4},
                          {"no font", FontId(0), VMD_LOWER_HEIGHT_FROM_FONT, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const sVMDisplayOptions options = {
            source, 0, 0, -1, VMD_LOWER_TEXT, 0, nullptr, c.font, FontColorId(1), c.height};
        sQorWidget row = Row(OBJ_VMDISPLAY, &options);
        row.ySize = 60;
        GUI_HWIN h = createVMDisplay(&row, m_hParent);
        ASSERT_GT(h, 0);
        deliver(kValue);
        EXPECT_EQ("MMI 1 / Supply", lowerText(h));
        EXPECT_EQ(c.expectedHeight, buttonObj(h)->Props.lowerTextHeight);
        for (unsigned state = 0; state < 3; state++) {
            EXPECT_EQ(getSkinFontColorFp(FontColorId(1), static_cast<WidgetState>(state)),
                      buttonObj(h)->Props.aLowerTextColor[state]);
        }
        deleteVMDisplay(&row, m_hParent);
    }
}

TEST_F(ValueControlTest, TitleControlShowsTheVariablesName) {
    // The display knows its title control only by the id 0x300, so activeScreen is set to the
    // parent that holds it, and the text is created before the value is delivered.
    activeScreen = m_hParent;
    sQorWidget title = Row(OBJ_TEXT, nullptr);
    title.ID = 0x300;
    GUI_HWIN text = createText(&title, m_hParent);
    const sDataSourceInfo source = {0, 1, 65535, &kValue};
    const sVMDisplayOptions options = {source,    0x300,          0, -1, 0, 0, nullptr,
                                       FontId(0), FontColorId(0), 0};
    const sQorWidget row = Row(OBJ_VMDISPLAY, &options);
    createVMDisplay(&row, m_hParent);
    deliver(kValue);
    char expected[150] = "";
    ASSERT_EQ(0, getVMNameByIdEx(0, 40, 0, 1, expected, sizeof(expected)));
    char shown[150] = "";
    TEXT_GetText(text, shown, sizeof(shown));
    EXPECT_STREQ(expected, shown);
    deleteVMDisplay(&row, m_hParent);
    // The global would otherwise still name the parent window after TearDown has deleted it.
    activeScreen = 0;
}

// The colour of the bitmap control's first pixel.
GUI_COLOR shownColor(const sQorWidget& row) {
    // Pending paints are carried out first, otherwise the pixel could still show the bitmap from
    // before the last delivery. The sample lies 8 pixels inside the row, the middle of the 16 x 16
    // controls used here.
    GUI_Exec();
    return GUI_GetPixelColor(row.xPos + 8, row.yPos + 8) & 0xFFFFFF;
}

// The solid colours of the fixture's bitmaps A, C and OWN (0x00BBGGRR).
constexpr GUI_COLOR kRed = 0x002828DC, kBlue = 0x00DC5028, kYellow = 0x001EC8E6;
constexpr GUI_COLOR kGreyA = 0x00646464; // A's disabled image

TEST_F(ValueControlTest, BitmapFollowsTheFirstMatchingRow) {
    constexpr BitmapID kA = BitmapID(3), kB = BitmapID(4), kC = BitmapID(5), kOwn = BitmapID(6);
    // Both entries for 5 must lead to different images, or the test could not tell which of them
    // was chosen.
    ASSERT_NE(getSkinBitmapFp(kA, WIDGET_ACTIVE), getSkinBitmapFp(kB, WIDGET_ACTIVE));
    const sValBmpMap map[] = {{5, kA}, {5, kB}, {7, kC}};
    const sBitmapInfo info = {3, map, {0, 1, 65535, &kSelector}};
    sQorWidget row = Row(OBJ_BMP, &info);
    row.xSize = row.ySize = 16;
    row.bitmap = kOwn;
    GUI_HWIN h = factories[OBJ_BMP](&row, m_hParent);
    ASSERT_GT(h, 0);
    const GUI_COLOR a = kRed, c = kBlue, own = kYellow;
    // Nothing has been delivered yet, so the row's own bitmap is shown. The same one returns for a
    // value without an entry, such as 6.
    EXPECT_EQ(own, shownColor(row));
    struct Case {
        const char* what;
        uint8_t value;
        GUI_COLOR expected;
    };
    for (const Case& k :
         {Case{"two rows of 5: the first", 5, a}, Case{"no row of 6", 6, own}, Case{"7", 7, c}}) {
        SCOPED_TRACE(k.what);
        ASSERT_EQ(0, setVMValueSized(0, 40, 0, 4, &k.value, 1, nullptr));
        deliver(kSelector);
        EXPECT_EQ(k.expected, shownColor(row));
    }
    // The variable still holds 7 from the last case, so the lookup ends at the third entry; the
    // state then picks the image for a disabled control.
    EXPECT_EQ(getSkinBitmapFp(kC, WIDGET_DISABLED),
              getVMBitmap(3, &kSelector, map, WIDGET_DISABLED));
    // Notification 11 evaluates again.
    const uint8_t five = 5;
    ASSERT_EQ(0, setVMValueSized(0, 40, 0, 4, &five, 1, nullptr));
    WM_MESSAGE msg{};
    msg.MsgId = WM_NOTIFY_PARENT;
    msg.hWinSrc = h;
    msg.Data.v = BMP_NOTIFICATION_REEVALUATE;
    // The value went from 7 to 5 without a delivery, so the control still shows C. Only this
    // message can make it change to A.
    callbacks[OBJ_BMP](&row, &msg);
    EXPECT_EQ(a, shownColor(row));
    // A disabled window shows the disabled image of the mapped bitmap.
    sQorWidget disabledRow = row;
    // The first control still exists in the same parent, so the copy gets its own id, by which the
    // destroyer can tell them apart, and its own place for the pixel check.
    disabledRow.ID = 0x202;
    disabledRow.xPos = 100;
    disabledRow.wFlags = static_cast<int32_t>(WM_CF_SHOW | WM_CF_DISABLED);
    ASSERT_GT(createBitmap(&disabledRow, m_hParent), 0);
    deliver(kSelector);
    EXPECT_EQ(kGreyA, shownColor(disabledRow));
    destroyer[OBJ_BMP](&disabledRow, m_hParent);
    // A level the user lacks shows the own bitmap.
    const sBitmapInfo locked = {1, map, {0, 1, 65535, &kProtected}};
    sQorWidget lockedRow = row;
    lockedRow.ID = 0x201;
    lockedRow.xPos = 60;
    lockedRow.data = &locked;
    ASSERT_GT(createBitmap(&lockedRow, m_hParent), 0);
    // 5 would match the only map entry in use, so the own bitmap proves that the missing read
    // level stopped the lookup and not a value without an entry.
    setInt(kProtected, 5);
    deliver(kProtected);
    EXPECT_EQ(own, shownColor(lockedRow));
    destroyer[OBJ_BMP](&lockedRow, m_hParent);
    destroyer[OBJ_BMP](&row, m_hParent);
    // Two controls were bound to this source, and it may be unknown only now that both are
    // released.
    EXPECT_EQ(-1, vmh_getResolvedDS(&info.source, nullptr));
    EXPECT_EQ(-1, vmh_getResolvedDS(&locked.source, nullptr));
}

// Equal ids in a screen and its popup: closing the popup releases only its
// own control.
TEST_F(ValueControlTest, BitmapDestroyerLooksInItsOwnWindow) {
    const sValBmpMap map[] = {{5, BitmapID(3)}};
    const sBitmapInfo info = {1, map, {0, 1, 65535, &kSelector}};
    sQorWidget row = Row(OBJ_BMP, &info);
    row.xSize = row.ySize = 16;
    row.bitmap = BitmapID(6);
    activeScreen = m_hParent;
    ASSERT_GT(createBitmap(&row, m_hParent), 0);
    GUI_HWIN popup = WM_CreateWindowAsChild(100, 100, 100, 100, m_hParent, WM_CF_SHOW, nullptr, 0);
    // The same row is created again in the popup, so two controls share id, data and source and
    // differ only in their parent window.
    ASSERT_GT(createBitmap(&row, popup), 0);
    // The window passed here decides which of the two is released. A search that started at
    // activeScreen could find the screen's control instead.
    deleteBitmap(&row, popup);
    WM_DeleteWindow(popup);
    // The screen's bitmap still follows its variable.
    const uint8_t five = 5;
    ASSERT_EQ(0, setVMValueSized(0, 40, 0, 4, &five, 1, nullptr));
    deliver(kSelector);
    // If the popup's release had taken the screen's binding along, the delivery would have changed
    // nothing and the row's own yellow bitmap would still be there.
    EXPECT_EQ(kRed, shownColor(row));
    deleteBitmap(&row, m_hParent);
    EXPECT_EQ(-1, vmh_getResolvedDS(&info.source, nullptr));
    activeScreen = 0;
}

} // namespace
