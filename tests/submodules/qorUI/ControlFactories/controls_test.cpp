// The control registry's tables, the drawing control and the timer control,
// on rows built here with the kit on its test port.

#include "../VMHelper/EnglishVmTest.h"
#include "BUTTON.h"
#include "GUITestPort.h"
#include "UIaction.h"
#include "TEXT.h"
#include "buttonFactory.h"
#include "controls.h"
#include "drawObjectFactory.h"
#include "qorGraphFactory.h"
#include "skinHelper.h"
#include "textFactory.h"
#include "timerFactory.h"
#include "uiLoaders.h"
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

TEST(ControlRegistry, TablesFollowTheKinds) {
    EXPECT_EQ(17, OBJ_NUM_TYPES);
    EXPECT_EQ(nullptr, factories[OBJ_SUBWINDOW]);
    for (int kind : {OBJ_BUTTON, OBJ_TEXT, OBJ_DRAWING, OBJ_SUBWINDOW}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(nullptr, destroyer[kind]);
    }
    const std::set<int> withCallback = {OBJ_BMP, OBJ_LIST, OBJ_TIMER, OBJ_QORGRAPH};
    for (int kind = 0; kind < OBJ_NUM_TYPES; kind++) {
        SCOPED_TRACE(kind);
        if (withCallback.count(kind) == 0) {
            EXPECT_EQ(nullptr, callbacks[kind]);
        }
    }
    EXPECT_EQ(&createButton, factories[OBJ_BUTTON]);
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
        parentHandler() = nullptr;
        WM_DeleteWindow(m_hParent);
        skin_testReset();
        GUI_Exit();
        EnglishVmTest::TearDown();
    }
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
        GUI_SetColor(kOther);
        GUI_Exec();
        EXPECT_EQ(kOther, GUI_GetColor());
        for (auto [x, y] : c.c1At) {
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
    row.cFlags = BUTTON_CF_TOGGLE | GUI_TA_LEFT | GUI_TA_VCENTER;
    row.FontID = FontId(2);
    row.FontColorID = FontColorId(1);
    GUI_HWIN h = factories[OBJ_BUTTON](&row, m_hParent);
    ASSERT_GT(h, 0);
    char expected[64] = "";
    ASSERT_EQ(0, ui_getLDString(kEnglish, kTextId, expected, sizeof(expected)));
    ASSERT_STRNE("", expected);
    char text[64] = "";
    BUTTON_GetText(h, text, sizeof(text));
    EXPECT_STREQ(expected, text);
    EXPECT_EQ(GUI_TA_LEFT | GUI_TA_VCENTER, BUTTON_GetTextAlign(h));
    EXPECT_EQ(1, BUTTON_IsPressed(h)); // the kit's extra flags pass through
    EXPECT_EQ(getSkinFontFp(FontId(2)), BUTTON_GetFont(h));
    for (unsigned state = 0; state < 3; state++) {
        EXPECT_EQ(getSkinFontColorFp(FontColorId(1), static_cast<WidgetState>(state)),
                  BUTTON_GetTextColor(h, state));
    }
    // Elements 0-3 of the type are the faces disabled, enabled, focussed, pressed.
    const BUTTON_SKINFLEX_PROPS* sets = getSkinButtonTypeFp(ButtonTypeId(2));
    ASSERT_NE(nullptr, sets);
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
    row.numActions = 0;
    row.clickActions = reinterpret_cast<const sClickInfo*>(kLiteral);
    row.wFlags = static_cast<int32_t>(WM_CF_SHOW | WM_CF_DISABLED);
    GUI_HWIN literal = createText(&row, m_hParent);
    TEXT_GetText(literal, text, sizeof(text));
    EXPECT_STREQ("Temp. \xC2\xB0"
                 "C",
                 text);
    GUI_Exec();
    // Grey text shows its own colour and never the active state's black.
    const GUI_COLOR wanted = getSkinFontColorFp(FontColorId(1), WIDGET_DISABLED) & 0xFFFFFF;
    const GUI_COLOR active = getSkinFontColorFp(FontColorId(1), WIDGET_ACTIVE) & 0xFFFFFF;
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
    std::memset(s_long, '\xE9', sizeof(s_long) - 1);
    row.clickActions = reinterpret_cast<const sClickInfo*>(s_long);
    GUI_HWIN cut = createText(&row, m_hParent);
    TEXT_GetText(cut, text, sizeof(text));
    EXPECT_EQ(510u, std::strlen(text)); // 255 two-byte characters fill 511 bytes
}

// The actions the timers run: code and call of each exec step.
std::vector<std::pair<uintptr_t, int>>& ran() {
    static std::vector<std::pair<uintptr_t, int>> s;
    return s;
}

int recordShowPopup(const void* arg, int call, const sQorWidget*, WM_MESSAGE*, void**, GUI_HWIN) {
    ran().emplace_back(reinterpret_cast<uintptr_t>(arg), call);
    return 0;
}

class TimerTest : public ControlTest {
  protected:
    void SetUp() override {
        ControlTest::SetUp();
        m_table[CA_SHOWPOPUP][CA_STEP_EXEC] = recordShowPopup;
        uiaction_setTableForTest(m_table);
        ran().clear();
    }
    void TearDown() override {
        uiaction_setTableForTest(nullptr);
        ControlTest::TearDown();
    }
    // Routes the parent's timer messages to the timer rows, as the screens do.
    void RouteTimers(const std::vector<const sQorWidget*>& rows) {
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
    GUI_HWIN timer = -7, parent = -7;
    const sTimerInfo info = {&timer, &parent, 1000, TIMER_MODE_REPEAT};
    sQorWidget row = Row(OBJ_TIMER, &info);
    row.numActions = 1;
    row.clickActions = kShowPopup5;
    RouteTimers({&row});
    EXPECT_EQ(0, factories[OBJ_TIMER](&row, m_hParent));
    EXPECT_EQ(m_hParent, parent);
    EXPECT_NE(0, timer);
    GUITestPort_Advance(999);
    GUI_Exec();
    EXPECT_TRUE(ran().empty());
    GUITestPort_Advance(1);
    GUI_Exec();
    EXPECT_EQ((std::vector<std::pair<uintptr_t, int>>{{5, CA_CALL_NO_TOUCH}}), ran());
    GUITestPort_Advance(1000);
    GUI_Exec();
    EXPECT_EQ(2u, ran().size());
    destroyer[OBJ_TIMER](&row, m_hParent);
    EXPECT_EQ(0, timer);
    EXPECT_EQ(0, parent);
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
    EXPECT_EQ(0, timer);
    // The fast timer fires three times; the other rows ignore its messages.
    GUITestPort_Advance(300);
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
    const sTimerInfo noCells = {nullptr, &parent, 1000, 0};
    const sQorWidget broken = Row(OBJ_TIMER, &noCells);
    EXPECT_EQ(-1, createTimer(&broken, m_hParent));
}

} // namespace
