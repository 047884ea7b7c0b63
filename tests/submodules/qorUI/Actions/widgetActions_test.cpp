// The widget-property layer and the control, window, position and timer
// actions on controls of every kit class added to the shown screen of the UI
// fixture.

#include "BUTTON.h"
#include "IMAGE.h"
#include "LISTBOX.h"
#include "PROGBAR.h"
#include "PiezoCounter.h"
#include "QORGRAPH.h"
#include "SLIDER.h"
#include "TEXT.h"
#include "UiHarness.h"
#include "WINDOW.h"
#include "WM_Intern.h"
#include "brennickActions.h"
#include "posActions.h"
#include "screenVarActions.h"
#include "showScreen.h"
#include "skinHelper.h"
#include "UIres/skins/skinIds.h"
#include "timerAction.h"
#include "widgetProp.h"
#include "windowActions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Success and failure of an action are told apart by its sound: the tests expect a click after
// success and a scream after failure.
int g_clicks = 0;
int g_screams = 0;

// Every sound other than Click is counted as a scream.
void countSound(PiezoSound sound) { (sound == PiezoSound::Click ? g_clicks : g_screams)++; }

// Calls of the list box and gauge that leave no readable trace, recorded.
std::vector<std::string> g_calls;

// Stands in for the list box call and keeps only the status, since the tests compare whole strings
// in g_calls.
void recordSelectionFrame(GUI_HWIN, int status) {
    g_calls.push_back("SetSeparator " + std::to_string(status));
}
// Writes the arc index and the colour as decimal numbers, so expected strings must be built with
// std::to_string as well.
void recordArcStartColor(GUI_HWIN, unsigned Index, GUI_COLOR Color) {
    g_calls.push_back("ArcStart " + std::to_string(Index) + " " + std::to_string(Color));
}

constexpr int kButton = 8400;
constexpr int kText = 8401;
constexpr int kImage = 8402;
constexpr int kWindow = 8403;
constexpr int kListBox = 8404;
constexpr int kSlider = 8405;
constexpr int kBar = 8406;
constexpr int kGraph = 8407;
// Has an ID like the other controls, so a lookup finds it, but its kind cannot be determined.
constexpr int kBare = 8408; // a window without callback
// No control of the fixture has this ID; lookups with it must fail.
constexpr int kMissing = 9999;

int g_windowNotes = 0;
int g_lastNote = 0;
int g_timerMessages = 0;

// Counts notifications and timer messages instead of passing them on, and leaves the rest to the
// default procedure so that the window still behaves normally. Only the code of the latest
// notification is kept.
void windowCallback(WM_MESSAGE* pMsg) {
    if (pMsg->MsgId == WM_NOTIFY_PARENT) {
        g_windowNotes++;
        g_lastNote = pMsg->Data.v;
    } else if (pMsg->MsgId == WM_TIMER) {
        g_timerMessages++;
    } else {
        WM_DefaultProc(pMsg);
    }
}

// Some actions take a control ID directly in the argument pointer. The value is never
// dereferenced; widening to intptr_t first keeps the conversion at pointer size.
const void* intArg(int id) { return reinterpret_cast<const void*>(static_cast<intptr_t>(id)); }

// Puts one control of each kind on the active screen and runs actions on them through release().
// The counters, g_calls and windowActionKitCalls are global, so SetUp resets or replaces them for
// each test and TearDown puts the kit calls back.
class WidgetActions : public ::testing::Test {
  protected:
    // The recorders and the sound counter are installed before the UI starts. The controls come
    // after it, because they need activeScreen as their parent.
    void SetUp() override {
        g_calls.clear();
        windowActionKitCalls = {recordSelectionFrame, recordArcStartColor};
        g_clicks = 0;
        g_screams = 0;
        piezoCounterInstall(countSound);
        g_windowNotes = 0;
        g_timerMessages = 0;
        ASSERT_EQ(0, ui.startUi());
        ASSERT_GT(activeScreen, 0);
        // The last argument reserves 8 extra bytes in the button, enough for the pointer that the
        // user data test stores there.
        button = BUTTON_CreateUser(10, 10, 80, 30, activeScreen, WM_CF_SHOW, 0, kButton, 8);
        BUTTON_SetText(button, "OK");
        text = TEXT_CreateEx(100, 10, 80, 30, activeScreen, WM_CF_SHOW, 0, kText, "T");
        image = IMAGE_CreateEx(200, 10, 40, 40, activeScreen, WM_CF_SHOW, 0, kImage);
        window =
            WINDOW_CreateEx(300, 10, 40, 40, activeScreen, WM_CF_SHOW, 0, kWindow, windowCallback);
        static const char* const items[] = {"item 0", "item 1", "item 2",
                                            "item 3", "item 4", nullptr};
        listBox = LISTBOX_CreateEx(0, 100, 80, 100, activeScreen, WM_CF_SHOW, 0, kListBox, items);
        // Selecting the fourth row makes the index 3 and the text "item 3" known values, with one
        // more row below it for the step forward.
        LISTBOX_SetSel(listBox, 3);
        slider = SLIDER_CreateEx(100, 100, 100, 20, activeScreen, WM_CF_SHOW, 0, kSlider);
        SLIDER_SetValue(slider, 42);
        bar = PROGBAR_CreateEx(220, 100, 60, 60, activeScreen, WM_CF_SHOW, 0, kBar, 1);
        graph = QORGRAPH_CreateEx(300, 100, 100, 60, activeScreen, WM_CF_SHOW, 0, kGraph, 4);
        bare = bareWindow(kBare);
        // Lets the window manager handle the messages of the new controls before a test looks at
        // them.
        ui.pump();
    }
    // The bar and the graph keep their values on the C heap until deleted.
    void TearDown() override {
        // These two are deleted while ui still exists, since members are destroyed only after
        // TearDown.
        WM_DeleteWindow(bar);
        WM_DeleteWindow(graph);
        piezoCounterUninstall();
        // Puts the regular kit calls back, so that later tests do not write into g_calls.
        windowActionKitCalls = windowActions_kitCalls();
    }
    // The window gets a null callback. The create call has no parameter for an ID, so it is
    // written into the window object afterwards; without it WM_GetDialogItem could not find the
    // window.
    static GUI_HWIN bareWindow(int id) {
        const GUI_HWIN h =
            WM_CreateWindowAsChild(0, 100, 20, 20, activeScreen, WM_CF_SHOW, nullptr, 0);
        WM__GetObj(h)->Id = id;
        return h;
    }
    // One entry run as the release of a touch: the list's result.
    static int release(int code, const void* args) {
        // Builds a list with a single entry and a released notification as its trigger. The tests
        // see 1 for most successful actions, 0 for the position steps and -1 for failures.
        const sClickInfo entry{0, static_cast<uintptr_t>(code), args};
        WM_MESSAGE msg{};
        msg.MsgId = WM_NOTIFY_PARENT;
        msg.Data.v = WM_NOTIFICATION_RELEASED;
        return execCAs(1, &entry, CA_CALL_RELEASED, nullptr, 0, &msg, 1);
    }
    // Reads the expected colour from the active skin, so the tests do not depend on fixed colour
    // values.
    static GUI_COLOR skinColor(FontColorId id, int state) {
        return getSkinFontColorFp(id, static_cast<WidgetState>(state));
    }

    UiHarness ui;
    GUI_HWIN button = 0, text = 0, image = 0, window = 0, listBox = 0, slider = 0, bar = 0,
             graph = 0, bare = 0;
};

// ---------------------------------------------------------------------------
// The rows of these actions in the action table
// ---------------------------------------------------------------------------

struct TableRow {
    // A null pointer in the other columns means that the action must have no function for that
    // step; it is compared like any other value.
    int code;
    clickActionFp exec, prepare, end, init;
};
// Each row lists the code, then exec, prepare, end and init. The end function is given once
// because it is expected in two cells of the table.
const TableRow kRows[] = {
    {CA_INPUTTIME, ca_inputtime_exec, nullptr, nullptr, ca_inputtime_init},
    {CA_INPUTGEOLOCATION, ca_inputgeolocation_exec, ca_inputgeolocation_prepare, nullptr,
     ca_inputgeolocation_init},
    {CA_INCSCREENVAR, ca_incscreenvar_exec, ca_incscreenvar_prepare, nullptr, ca_incscreenvar_init},
    {CA_DECSCREENVAR, ca_decscreenvar_exec, ca_decscreenvar_prepare, nullptr, ca_decscreenvar_init},
    {CA_INPUTSCREENVAR, ca_inputscreenvar_exec, ca_inputscreenvar_prepare, nullptr,
     ca_inputscreenvar_init},
    {CA_SETSV, ca_setsv_exec, ca_setsv_prepare, ca_setsv_end, ca_setsv_init},
    {CA_SHOWALARMS, ca_showalarms_exec, nullptr, nullptr, nullptr},
    {CA_SAVEBUSCONFIG, ca_savebusconfig_exec, ca_savebusconfig_prepare, ca_savebusconfig_end,
     ca_savebusconfig_init},
    {CA_WINMOVE, ca_winmove_exec, ca_winmove_prepare, nullptr, nullptr},
    {CA_WINMOVEDELTA, ca_winmovedelta_exec, ca_winmovedelta_prepare, ca_winmovedelta_end,
     ca_winmovedelta_init},
    {CA_SHOWCONTROL, ca_showcontrol_exec, ca_showcontrol_prepare, nullptr, nullptr},
    {CA_HIDECONTROL, ca_hidecontrol_exec, ca_hidecontrol_prepare, nullptr, nullptr},
    {CA_ENABLECONTROL, ca_enablecontrol_exec, ca_enablecontrol_prepare, nullptr, nullptr},
    {CA_DISABLECONTROL, ca_disablecontrol_exec, ca_disablecontrol_prepare, nullptr, nullptr},
    {CA_SETCONTROLBMP, ca_setcontrolbmp_exec, ca_setcontrolbmp_prepare, nullptr, nullptr},
    {CA_SETCONTROLCOLOR, ca_setcontrolcolor_exec, ca_setcontrolcolor_prepare, nullptr, nullptr},
    {CA_SETCONTROLTXT, ca_setcontroltxt_exec, ca_setcontroltxt_prepare, nullptr, nullptr},
    {CA_SETCONTROLPRESSED, ca_setcontrolpressed_exec, ca_setcontrolpressed_prepare, nullptr,
     nullptr},
    {CA_STARTTIMER, ca_starttimer_exec, ca_starttimer_prepare, nullptr, nullptr},
    {CA_RESETTIMER, ca_resettimer_exec, ca_resettimer_prepare, nullptr, nullptr},
    {CA_STOPTIMER, ca_stoptimer_exec, ca_stoptimer_prepare, nullptr, nullptr},
    {CA_SETSELECTIONFRAME, ca_setselectionframe_exec, ca_setselectionframe_prepare, nullptr,
     nullptr},
    {CA_INCPOS, ca_incpos_exec, ca_incpos_prepare, nullptr, nullptr},
    {CA_DECPOS, ca_decpos_exec, ca_decpos_prepare, nullptr, nullptr},
};

// Covers all codes from 0 to CA_NUM_ACTIONS - 1, including those without a row in kRows.
TEST(WidgetActionTable, EveryActionCodeHasAnExecCell) {
    for (int code = 0; code < CA_NUM_ACTIONS; code++) {
        SCOPED_TRACE(code);
        EXPECT_NE(nullptr, clickActions[code][CA_STEP_EXEC]);
    }
}

TEST(WidgetActionTable, RowsHoldTheirActionsAndEndOnFailureEqualsEnd) {
    // Guards against a row being dropped from the list unnoticed; adding a row means raising this
    // number.
    EXPECT_EQ(24u, std::size(kRows));
    for (const TableRow& row : kRows) {
        SCOPED_TRACE(row.code);
        const clickActionFp* cells = clickActions[row.code];
        EXPECT_EQ(row.exec, cells[CA_STEP_EXEC]);
        EXPECT_EQ(row.prepare, cells[CA_STEP_PREPARE]);
        EXPECT_EQ(row.end, cells[CA_STEP_END]);
        // The cleanup after a failure must be the same function as the normal end, or null where
        // the action has no end step.
        EXPECT_EQ(row.end, cells[CA_STEP_END_ON_FAILURE]);
        EXPECT_EQ(row.init, cells[CA_STEP_INIT]);
    }
}

// ---------------------------------------------------------------------------
// Widget-property layer
// ---------------------------------------------------------------------------

TEST_F(WidgetActions, TellsKindsApartByTheirClassCallback) {
    // Both a zero handle and a window without a class callback give WIDGET_KIND_NONE, so callers
    // need no separate check for zero.
    const std::pair<GUI_HWIN, eWidgetKind> cases[] = {
        {0, WIDGET_KIND_NONE},          {bare, WIDGET_KIND_NONE},     {button, WIDGET_KIND_BUTTON},
        {text, WIDGET_KIND_TEXT},       {image, WIDGET_KIND_IMAGE},   {window, WIDGET_KIND_WINDOW},
        {listBox, WIDGET_KIND_LISTBOX}, {slider, WIDGET_KIND_SLIDER}, {bar, WIDGET_KIND_PROGBAR},
        {graph, WIDGET_KIND_QORGRAPH},
    };
    for (const auto& [handle, kind] : cases) {
        SCOPED_TRACE(handle);
        EXPECT_EQ(kind, getWidgetKind(handle));
    }
}

// The Ex function takes a handle and the other one looks up an ID. A zero handle, a kind without
// text and an unknown ID all give -1.
TEST_F(WidgetActions, SetsTextsOnlyOnButtonsAndTexts) {
    EXPECT_EQ(-1, setWidgetTextEx(0, "x"));
    EXPECT_EQ(-1, setWidgetTextEx(image, "x"));
    EXPECT_EQ(1, setWidgetText(kText, "Hi"));
    char shown[20] = {};
    EXPECT_EQ(0, getWidgetText(text, shown, sizeof(shown)));
    EXPECT_STREQ("Hi", shown);
    EXPECT_EQ(-1, setWidgetText(kMissing, "Hi"));
}

TEST_F(WidgetActions, SetsTheButtonColourOfTheNamedState) {
    EXPECT_EQ(1, setWidgetFontColorEx(button, 0x00123456, WIDGET_DISABLED));
    EXPECT_EQ(0x00123456u, BUTTON_GetTextColor(button, BUTTON_CI_DISABLED));
    // Only the named state may change; a setter that coloured all states would fail here.
    EXPECT_NE(0x00123456u, BUTTON_GetTextColor(button, BUTTON_CI_UNPRESSED));
    EXPECT_EQ(1, setWidgetFontColorEx(button, 0x00654321, 7)); // unknown state: state 0
    EXPECT_EQ(0x00654321u, BUTTON_GetTextColor(button, BUTTON_CI_UNPRESSED));
    EXPECT_EQ(1, setWidgetFontColorEx(text, 0x00123456, 0));
    EXPECT_EQ(1, setWidgetFontColorEx(image, 0x00123456, 0)); // other kinds: nothing
    // A known kind without a font colour, such as the image, is accepted without effect, but a
    // window of no known kind is an error.
    EXPECT_EQ(-1, setWidgetFontColorEx(bare, 0x00123456, 0));
}

TEST_F(WidgetActions, SetsTheSkinBitmapsOfAButton) {
    EXPECT_EQ(1, setWidgetBitmapEx(button, BM_LOGO));
    // One skin bitmap ID supplies a separate bitmap for each of the three button states, and the
    // state number serves as index on both sides.
    for (unsigned state = 0; state < 3; state++) {
        SCOPED_TRACE(state);
        EXPECT_EQ(getSkinBitmapFp(BM_LOGO, static_cast<WidgetState>(state)),
                  BUTTON_GetBitmap(button, state));
    }
    // An image is accepted here although only buttons take skin bitmaps, while a zero handle or an
    // unknown ID fails.
    EXPECT_EQ(1, setWidgetBitmapEx(image, BM_LOGO));
    EXPECT_EQ(-1, setWidgetBitmapEx(0, BM_LOGO));
    EXPECT_EQ(-1, setWidgetBitmap(kMissing, BM_LOGO));
}

// The return code separates two failures: -2 for a known kind that has no text or value to offer,
// and -1 for a handle of no known kind. For a list box the text is the selected row and the value
// is its index.
TEST_F(WidgetActions, ReadsTextsAndValuesByKind) {
    char shown[20] = {};
    EXPECT_EQ(0, getWidgetText(button, shown, sizeof(shown)));
    EXPECT_STREQ("OK", shown);
    EXPECT_EQ(0, getWidgetText(listBox, shown, sizeof(shown)));
    EXPECT_STREQ("item 3", shown);
    EXPECT_EQ(-2, getWidgetText(slider, shown, sizeof(shown)));
    EXPECT_EQ(-1, getWidgetText(bare, shown, sizeof(shown)));

    int value = 0;
    EXPECT_EQ(0, getWidgetValue(listBox, &value));
    EXPECT_EQ(3, value);
    EXPECT_EQ(0, getWidgetValue(slider, &value));
    EXPECT_EQ(42, value);
    EXPECT_EQ(-2, getWidgetValue(button, &value));
    EXPECT_EQ(-1, getWidgetValue(0, &value));

    EXPECT_EQ(3, getWidgetSelection(listBox));
    EXPECT_EQ(-2, getWidgetSelection(slider));
}

// Both calls return the number of bytes copied. Comparing with sizeof shows that no part of the
// pointer was cut off, on 32-bit as well as 64-bit builds.
TEST_F(WidgetActions, KeepsAWholePointerInAButtonsUserData) {
    void* const stored = &g_calls;
    ASSERT_EQ(static_cast<int>(sizeof(stored)), setUserData(button, &stored, sizeof(stored)));
    void* read = nullptr;
    ASSERT_EQ(static_cast<int>(sizeof(read)), getUserData(button, &read, sizeof(read)));
    EXPECT_EQ(stored, read);
    // A window of no known kind is reported with -1; the test below covers a known kind that keeps
    // no user data.
    EXPECT_EQ(-1, getUserData(bare, &read, sizeof(read)));
}

using WidgetActionsDeathTest = WidgetActions;

// The threadsafe style starts the test program anew for the dying statement instead of only
// forking. The expected text is part of the assertion message, so renaming retval would break this
// test, as would a build without assertions.
TEST_F(WidgetActionsDeathTest, UserDataOfAForeignKindStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    void* read = nullptr;
    EXPECT_DEATH((void)getUserData(image, &read, sizeof(read)), "retval >= 0");
}

// ---------------------------------------------------------------------------
// Control actions
// ---------------------------------------------------------------------------

TEST_F(WidgetActions, ShowsHidesAndDisablesControls) {
    EXPECT_EQ(1, release(CA_HIDECONTROL, intArg(kText)));
    EXPECT_FALSE(WM_IsVisible(text));
    EXPECT_EQ(1, release(CA_SHOWCONTROL, intArg(kText)));
    EXPECT_TRUE(WM_IsVisible(text));
    EXPECT_EQ(1, release(CA_DISABLECONTROL, intArg(kButton)));
    EXPECT_FALSE(WM_IsEnabled(button));
    EXPECT_EQ(1, release(CA_ENABLECONTROL, intArg(kButton)));
    EXPECT_TRUE(WM_IsEnabled(button));
    // One click for each of the four successful actions.
    EXPECT_EQ(4, g_clicks);
}

// The records name a control that does not exist, and the last case passes no record at all. Both
// must end with -1 before any click is heard.
TEST_F(WidgetActions, ActionsOnAMissingControlFailBeforeChangingAnything) {
    const sBitmapPropInfo bitmap{kMissing, BM_LOGO};
    const sFontColorPropInfo color{kMissing, FNTC_ACCENT, 0};
    const sTextPropInfo textInfo{kMissing, 0, "x"};
    const sSetControlPressedInfo pressed{kMissing, 1};
    const sWinMoveInfo move{kMissing, 5, 6, 0, 0, 0, 0, 0, 0};
    const std::pair<int, const void*> cases[] = {
        {CA_SHOWCONTROL, intArg(kMissing)},
        {CA_HIDECONTROL, intArg(kMissing)},
        {CA_ENABLECONTROL, intArg(kMissing)},
        {CA_DISABLECONTROL, intArg(kMissing)},
        {CA_SETCONTROLBMP, &bitmap},
        {CA_SETCONTROLCOLOR, &color},
        {CA_SETCONTROLTXT, &textInfo},
        {CA_SETCONTROLPRESSED, &pressed},
        {CA_INCPOS, intArg(kMissing)},
        {CA_DECPOS, intArg(kMissing)},
        {CA_WINMOVE, &move},
        {CA_WINMOVEDELTA, &move},
        {CA_SETCONTROLTXT, nullptr},
    };
    int expectedScreams = 0;
    for (const auto& [code, args] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(-1, release(code, args));
        // The scream count is checked after each case, so a missing or doubled sound is reported
        // with the action code that caused it.
        EXPECT_EQ(++expectedScreams, g_screams);
    }
    EXPECT_EQ(0, g_clicks);
}

// Texts accept only property 0. For a button, property 0 colours all three states, each with the
// skin colour of that state. A window has no rule and returns 1 unchanged, but a control of no
// known kind gives -1.
TEST_F(WidgetActions, ColoursEachKindByItsRule) {
    const sFontColorPropInfo textProp0{kText, FNTC_ACCENT, 0};
    const sFontColorPropInfo textProp1{kText, FNTC_ACCENT, 1};
    const sFontColorPropInfo buttonProp0{kButton, FNTC_TEXT, 0};
    EXPECT_EQ(1, release(CA_SETCONTROLCOLOR, &textProp0));
    EXPECT_EQ(-1, release(CA_SETCONTROLCOLOR, &textProp1));
    EXPECT_EQ(1, release(CA_SETCONTROLCOLOR, &buttonProp0));
    for (unsigned state = 0; state < 3; state++) {
        SCOPED_TRACE(state);
        EXPECT_EQ(skinColor(FNTC_TEXT, static_cast<int>(state)),
                  BUTTON_GetTextColor(button, state));
    }
    const sFontColorPropInfo bareProp0{kBare, FNTC_TEXT, 0};
    EXPECT_EQ(-1, release(CA_SETCONTROLCOLOR, &bareProp0));
    const sFontColorPropInfo windowProp3{kWindow, FNTC_TEXT, 3};
    EXPECT_EQ(1, release(CA_SETCONTROLCOLOR, &windowProp3)); // other kinds: nothing
}

// For a graph the property number selects one colour word of its skin properties: 5 is the X
// scale, and 9 lies past the last word and is refused.
TEST_F(WidgetActions, ColoursTheNamedWordOfATrendGraph) {
    const sFontColorPropInfo xScale{kGraph, FNTC_ACCENT, 5};
    const sFontColorPropInfo beyond{kGraph, FNTC_TEXT, 9};
    QORGRAPH_SKINFLEX_PROPS before{};
    QORGRAPH_getFlexProps(graph, &before);
    EXPECT_EQ(1, release(CA_SETCONTROLCOLOR, &xScale));
    QORGRAPH_SKINFLEX_PROPS after{};
    QORGRAPH_getFlexProps(graph, &after);
    EXPECT_EQ(skinColor(FNTC_ACCENT, 0), after.XScaleColor);
    // The neighbouring colour must stay as it was, which would catch an index that is off by one.
    EXPECT_EQ(before.YScaleColor, after.YScaleColor);
    EXPECT_EQ(-1, release(CA_SETCONTROLCOLOR, &beyond));
    // Here before is filled again with the state after the refused call, and the whole structure
    // must equal the one read earlier.
    QORGRAPH_getFlexProps(graph, &before);
    EXPECT_EQ(0, std::memcmp(&before, &after, sizeof(after)));
}

// The arc colour cannot be read back from the gauge, so the recorder shows whether the call was
// made. Property 1 returns 1 without a call.
TEST_F(WidgetActions, ColoursAGaugeOnlyByItsFirstArc) {
    const sFontColorPropInfo prop0{kBar, FNTC_ACCENT, 0};
    const sFontColorPropInfo prop1{kBar, FNTC_ACCENT, 1};
    PROGBAR_SetSkin(bar, PROGBAR_DrawSkinTacho);
    EXPECT_EQ(1, release(CA_SETCONTROLCOLOR, &prop1));
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(1, release(CA_SETCONTROLCOLOR, &prop0));
    EXPECT_EQ(std::vector<std::string>{"ArcStart 0 " + std::to_string(skinColor(FNTC_ACCENT, 0))},
              g_calls);
    PROGBAR_SetSkin(bar, PROGBAR_DrawSkinFlex);
    EXPECT_EQ(1, release(CA_SETCONTROLCOLOR, &prop0));
    // With the flex skin the action still returns 1 but adds no call, so the count stays at the
    // one made under the tacho skin.
    EXPECT_EQ(1u, g_calls.size());
}

// The byte B0 on its own is not valid UTF-8, so finding it unchanged shows that a literal text is
// not converted. Without a literal the text ID is used, and 60000 has no string, which gives an
// empty text and still counts as success.
TEST_F(WidgetActions, SetsALiteralTextUnchangedAndAMissingStringEmpty) {
    const sTextPropInfo literal{kText, 0, "Fan \xB0"};
    const sTextPropInfo missing{kText, 60000, nullptr};
    char shown[20] = {};
    EXPECT_EQ(1, release(CA_SETCONTROLTXT, &literal));
    ASSERT_EQ(0, getWidgetText(text, shown, sizeof(shown)));
    EXPECT_STREQ("Fan \xB0", shown);
    EXPECT_EQ(1, release(CA_SETCONTROLTXT, &missing));
    ASSERT_EQ(0, getWidgetText(text, shown, sizeof(shown)));
    EXPECT_STREQ("", shown);
    const sTextPropInfo onImage{kImage, 0, "x"};
    EXPECT_EQ(-1, release(CA_SETCONTROLTXT, &onImage));
}

// A latched button has to survive a touch. The point 50,25 lies inside the button, which covers x
// 10 to 89 and y 10 to 39.
TEST_F(WidgetActions, LatchesAButtonAndReleasesItAgain) {
    const sSetControlPressedInfo latch{kButton, 1};
    const sSetControlPressedInfo unlatch{kButton, 0};
    const sSetControlPressedInfo onText{kText, 1};
    EXPECT_EQ(1, release(CA_SETCONTROLPRESSED, &latch));
    EXPECT_EQ(1, BUTTON_IsPressed(button));
    ui.tap(50, 25);
    ui.pump();
    EXPECT_EQ(1, BUTTON_IsPressed(button));
    EXPECT_EQ(1, release(CA_SETCONTROLPRESSED, &unlatch));
    EXPECT_EQ(0, BUTTON_IsPressed(button));
    ui.tap(50, 25);
    ui.pump();
    // After the unlatch the button acts as a normal one again and does not stay pressed once the
    // tap is over.
    EXPECT_EQ(0, BUTTON_IsPressed(button));
    EXPECT_EQ(-1, release(CA_SETCONTROLPRESSED, &onText));
}

// The frame is switched through the replaceable kit call, so the recorded string is the evidence
// that the status 1 arrived. Any call for the text would also be wrong, and it gives -1.
TEST_F(WidgetActions, FramesOnlyListBoxes) {
    const sSetSelectionFrameInfo onList{kListBox, 1};
    const sSetSelectionFrameInfo onText{kText, 1};
    EXPECT_EQ(1, release(CA_SETSELECTIONFRAME, &onList));
    EXPECT_EQ(std::vector<std::string>{"SetSeparator 1"}, g_calls);
    EXPECT_EQ(-1, release(CA_SETSELECTIONFRAME, &onText));
}

// A list box moves its own selection by one row, from 3 to 4 and back. The plain window has no
// selection and gets a next or previous notification instead. Both ways return 0 here, not 1 as
// most other actions do.
TEST_F(WidgetActions, StepsListBoxesAndPagesOtherLists) {
    EXPECT_EQ(0, release(CA_INCPOS, intArg(kListBox)));
    EXPECT_EQ(4, LISTBOX_GetSel(listBox));
    EXPECT_EQ(0, release(CA_DECPOS, intArg(kListBox)));
    EXPECT_EQ(3, LISTBOX_GetSel(listBox));
    EXPECT_EQ(0, release(CA_INCPOS, intArg(kWindow)));
    EXPECT_EQ(1, g_windowNotes);
    EXPECT_EQ(CA_NOTIFICATION_NEXT, g_lastNote);
    EXPECT_EQ(0, release(CA_DECPOS, intArg(kWindow)));
    EXPECT_EQ(CA_NOTIFICATION_PREVIOUS, g_lastNote);
}

// ---------------------------------------------------------------------------
// Window actions
// ---------------------------------------------------------------------------

class WindowMoves : public WidgetActions {
  protected:
    // The frame stands at x 0, y 150, and the strip fills it exactly at 100 by 40 pixels. The
    // strip is the window that moves, and the two buttons are the arrows whose enabled state the
    // tests follow.
    void SetUp() override {
        WidgetActions::SetUp();
        frame = WINDOW_CreateEx(0, 150, 100, 40, activeScreen, WM_CF_SHOW, 0, 8409, nullptr);
        strip = WINDOW_CreateEx(0, 0, 100, 40, frame, WM_CF_SHOW, 0, 8410, nullptr);
        backward = BUTTON_CreateEx(200, 150, 30, 30, activeScreen, WM_CF_SHOW, 0, 8411);
        forward = BUTTON_CreateEx(240, 150, 30, 30, activeScreen, WM_CF_SHOW, 0, 8412);
    }
    // Returns a screen coordinate. It equals the offset within the frame only because the frame
    // starts at x 0; on the Y axis the 150 of the frame must be added.
    static int stripX() {
        GUI_RECT r{};
        WM_GetWindowRectEx(WM_GetDialogItem(activeScreen, 8410), &r);
        return r.x0;
    }
    GUI_HWIN frame = 0, strip = 0, backward = 0, forward = 0;
};

TEST_F(WindowMoves, StepsUpToTheThresholdAndDisablesTheArrowAtTheEnd) {
    // The step of 100 would take the strip from 0 to 100, but the stop at 50 cuts it short. The
    // record names the forward arrow 8412 before the backward arrow 8411.
    sWinMoveInfo info{8410, 100, 0, 8412, 8411, 1, 50, 0, 0};
    // Disabled beforehand so that the check below proves the action enabled it.
    WM_DisableWindow(backward);
    EXPECT_EQ(1, release(CA_WINMOVEDELTA, &info));
    EXPECT_EQ(50, stripX());
    EXPECT_FALSE(WM_IsEnabled(forward));
    EXPECT_TRUE(WM_IsEnabled(backward));
}

// Runs the same record in the creation phase. The strip stays at 0 and the call returns 0, yet the
// arrows end up as after the real step, because 0 + 100 reaches the stop at 50.
TEST_F(WindowMoves, CreationOnlySetsTheArrows) {
    const sWinMoveInfo info{8410, 100, 0, 8412, 8411, 1, 50, 0, 0};
    const sClickInfo entry{0, CA_WINMOVEDELTA, &info};
    WM_DisableWindow(backward);
    EXPECT_EQ(0, processAllCARecursiveCode(nullptr, 0, &entry, 1, CA_CALL_CREATE));
    EXPECT_EQ(0, stripX());
    EXPECT_FALSE(WM_IsEnabled(forward));
    EXPECT_TRUE(WM_IsEnabled(backward));
}

TEST_F(WindowMoves, StepsBackwardByTheHighEdge) {
    WM_MoveWindow(strip, 100, 0); // x 100..199
    const sWinMoveInfo info{8410, -100, 0, 8412, 8411, 1, 150, 0, 0};
    EXPECT_EQ(1, release(CA_WINMOVEDELTA, &info));
    // A negative step is stopped by the right edge: 199 - 100 would be 99, below the stop at 150,
    // so the strip moves by only 49 pixels, from 100 to 51.
    EXPECT_EQ(51, stripX());
    EXPECT_FALSE(WM_IsEnabled(backward));
    EXPECT_TRUE(WM_IsEnabled(forward));
}

// The corners are passed packed, with x in the low and y in the high 16 bits. The stop is compared
// with these passed corners, not with the real window: 290 + 20 would pass 300, so the step
// shrinks to 10.
TEST_F(WindowMoves, StopsOnTheYAxisWithTheSameEndFlags) {
    const sWinMoveInfo info{0, 0, 20, 0, 0, 0, 0, 1, 300};
    const uint32_t x0y0 = 0u | (290u << 16);
    const uint32_t x1y1 = 99u | (330u << 16);
    EXPECT_EQ(1, moveWindowDeltaEx(strip, x0y0, x1y1, &info, CA_CALL_NO_TOUCH, nullptr, backward,
                                   forward));
    GUI_RECT r{};
    WM_GetWindowRectEx(strip, &r);
    EXPECT_EQ(160, r.y0); // frame at y 150, moved by 10
    EXPECT_FALSE(WM_IsEnabled(forward));
    EXPECT_TRUE(WM_IsEnabled(backward));
    // A missing record or a zero window handle is refused with -1.
    EXPECT_EQ(-1, moveWindowDeltaEx(strip, x0y0, x1y1, nullptr, -1, nullptr, 0, 0));
    EXPECT_EQ(-1, moveWindowDeltaEx(0, x0y0, x1y1, &info, -1, nullptr, 0, 0));
}

// The strip covers x 0 to 299 and its right edge must stop at 99. The steps take that edge to 199
// and then to 99, so the arrow may be disabled only after the second one.
TEST_F(WindowMoves, BackwardArrowOfALongStripStaysEnabledUntilTheLastStep) {
    WM_SetSize(strip, 300, 40); // two steps of 100 longer than its 100-pixel frame
    const sWinMoveInfo info{8410, -100, 0, 8412, 8411, 1, 99, 0, 0};
    const sClickInfo entry{0, CA_WINMOVEDELTA, &info};
    EXPECT_EQ(0, processAllCARecursiveCode(nullptr, 0, &entry, 1, CA_CALL_CREATE));
    EXPECT_TRUE(WM_IsEnabled(backward));
    EXPECT_EQ(1, release(CA_WINMOVEDELTA, &info));
    EXPECT_EQ(-100, stripX());
    EXPECT_TRUE(WM_IsEnabled(backward));
    EXPECT_EQ(1, release(CA_WINMOVEDELTA, &info));
    EXPECT_EQ(-200, stripX());
    EXPECT_FALSE(WM_IsEnabled(backward));
}

// The target is relative to the parent: with the frame at y 150, the 6 becomes the screen
// coordinate 156. No arrows are named, so zero IDs must be accepted here.
TEST_F(WindowMoves, MovesAWindowToAPlaceInItsParent) {
    const sWinMoveInfo info{8410, 5, 6, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(1, release(CA_WINMOVE, &info));
    GUI_RECT r{};
    WM_GetWindowRectEx(strip, &r);
    EXPECT_EQ(5, r.x0);
    EXPECT_EQ(156, r.y0);
}

// ---------------------------------------------------------------------------
// Timer actions
// ---------------------------------------------------------------------------

GUI_HWIN g_timer = 0;
// Holds the window that receives the timer messages; the record reads it through a pointer, so a
// test can change it between two actions.
GUI_HWIN g_timerParent = 0;
// The record is constant but points to two variables: the start action writes the timer handle
// into g_timer, and a value other than 0 there means that a timer exists. The delay is 1000 ticks.
const sTimerInfo kTimer{&g_timer, &g_timerParent, 1000, 1};

class TimerActions : public WidgetActions {
  protected:
    // The parent is assigned after the base SetUp, because window is created there.
    void SetUp() override {
        WidgetActions::SetUp();
        g_timer = 0;
        g_timerParent = window;
    }
    void TearDown() override {
        // Clears the handle so that no test starts with one left over from a UI that is gone.
        g_timer = 0;
        WidgetActions::TearDown();
    }
};

TEST_F(TimerActions, StartsOnceAndFiresAfterTheDelay) {
    EXPECT_EQ(1, release(CA_STARTTIMER, &kTimer));
    EXPECT_NE(0, g_timer);
    // The nonzero handle makes a second start fail, so a running timer is neither replaced nor
    // restarted.
    EXPECT_EQ(-1, release(CA_STARTTIMER, &kTimer)); // runs already
    // The clock is advanced by hand: at 999 ticks nothing may arrive, and the one tick more
    // completes the delay.
    ui.ticks().advance(999);
    ui.pump();
    EXPECT_EQ(0, g_timerMessages);
    ui.ticks().advance(1);
    ui.pump();
    EXPECT_EQ(1, g_timerMessages);
}

// Resetting needs an existing handle and therefore fails before the first start. A timer that has
// already fired keeps its handle and can be reset.
TEST_F(TimerActions, RestartsARunningTimer) {
    EXPECT_EQ(-1, release(CA_RESETTIMER, &kTimer)); // stopped
    ASSERT_EQ(1, release(CA_STARTTIMER, &kTimer));
    ui.ticks().advance(1000);
    ui.pump();
    ASSERT_EQ(1, g_timerMessages);
    EXPECT_EQ(1, release(CA_RESETTIMER, &kTimer));
    // The delay counts anew from the reset: the second message comes 1000 ticks after it, not
    // earlier.
    ui.ticks().advance(999);
    ui.pump();
    EXPECT_EQ(1, g_timerMessages);
    ui.ticks().advance(1);
    ui.pump();
    EXPECT_EQ(2, g_timerMessages);
}

// Stopping is allowed when no timer exists and returns 1 as well. After a stop the handle is 0 and
// even twice the delay brings no message.
TEST_F(TimerActions, StopsRunningAndStoppedTimers) {
    EXPECT_EQ(1, release(CA_STOPTIMER, &kTimer));
    EXPECT_EQ(0, g_timer);
    ASSERT_EQ(1, release(CA_STARTTIMER, &kTimer));
    EXPECT_EQ(1, release(CA_STOPTIMER, &kTimer));
    EXPECT_EQ(0, g_timer);
    ui.ticks().advance(2000);
    ui.pump();
    EXPECT_EQ(0, g_timerMessages);
}

TEST_F(TimerActions, StopsSafelyAfterItsWindowWentAway) {
    ASSERT_EQ(1, release(CA_STARTTIMER, &kTimer));
    // The parent goes away while g_timer still holds a handle; the stop action must nevertheless
    // succeed and clear it.
    WM_DeleteWindow(window);
    EXPECT_EQ(1, release(CA_STOPTIMER, &kTimer));
    EXPECT_EQ(0, g_timer);
}

// Null handle pointers and a missing record are refused before they are dereferenced.
TEST_F(TimerActions, RefusesRecordsWithoutHandlesOrParent) {
    const sTimerInfo noHandles{nullptr, nullptr, 1000, 1};
    EXPECT_EQ(-1, release(CA_STARTTIMER, &noHandles));
    EXPECT_EQ(-1, release(CA_STOPTIMER, &noHandles));
    EXPECT_EQ(-1, release(CA_STOPTIMER, nullptr));
    // The record itself is complete here, but the parent variable it points to holds no window.
    g_timerParent = 0;
    EXPECT_EQ(-1, release(CA_STARTTIMER, &kTimer));
}

} // namespace

namespace {

// Fixture screen 64: a control moved by two arrows.
class ActionScreen : public ::testing::Test {
  protected:
    // Sounds are counted from the start of the UI on. Screen 64 is shown and pumped here, so its
    // creation actions have run before a test begins.
    void SetUp() override {
        g_screams = 0;
        piezoCounterInstall(countSound);
        ASSERT_EQ(0, ui.startUi());
        showScreen(64);
        ui.pump();
    }
    void TearDown() override { piezoCounterUninstall(); }
    // Looks the control up on the screen active at the time of the call, so no handle is kept
    // across a screen change.
    static GUI_HWIN control(int id) { return WM_GetDialogItem(activeScreen, id); }
    UiHarness ui;
};

// Creation leaves the backward arrow 8451 enabled and disables 8452, with the control still at x
// 0. The tap on the backward arrow then finds the control at its stop: it stays at 0, and now that
// arrow is disabled.
TEST_F(ActionScreen, CreationSetsTheArrowsWithoutMoving) {
    GUI_RECT r{};
    WM_GetWindowRectEx(control(8441), &r);
    EXPECT_EQ(0, r.x0);
    EXPECT_TRUE(WM_IsEnabled(control(8451)));
    EXPECT_FALSE(WM_IsEnabled(control(8452)));
    ui.tap(320, 20); // backward: already at its end stop, x1 79
    ui.pump();
    WM_GetWindowRectEx(control(8441), &r);
    EXPECT_EQ(0, r.x0);
    EXPECT_FALSE(WM_IsEnabled(control(8451)));
}

} // namespace
