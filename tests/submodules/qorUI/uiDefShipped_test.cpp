// The shipped UI definition and skins as the UI reads them: the definition's
// header, the screen plan, the popups' geometry, the global configuration's
// texts and skin 0's widget defaults field by field.

#include "GUI_FontLato.h"
#include "UIres/qorUIDef.h"
#include "UIres/skins/ui_skins.h"
#include "uiDefTypes.h"
#include "buttonFactory.h"
#include "decimalMark.h"
#include "timerFactory.h"
#include "vmlang.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// English is the second language in the order the decimal mark test lists (de en sv fr it nl), so
// its index is 1, the same value the header test expects as the default language.
constexpr uint8_t kEnglish = 1;
constexpr int kNumScreens = 49;
constexpr int kNumPopups = 10;
// Screens 0 to 32 are compared with a full title list; 33 to 48 are checked for their ID, plus a
// few picked fields.
constexpr int kFirstAddedScreen = 33;
constexpr GUI_COLOR kWhite = 0x00FFFFFF;
// emWin colours keep transparency in the top byte and blue, green and red below it, so 0xFF000000
// is fully transparent while 0x00000000 is opaque black.
constexpr GUI_COLOR kTransparent = 0xFF000000;
constexpr uint8_t kModal = 0x01;
constexpr uint8_t kTransparentPopup = 0x02;

// Looks the text up in the active language, which is English only after the fixture's SetUp. A
// null result becomes "(null)", because building a std::string from a null pointer is undefined;
// the comparison then fails with a readable value.
std::string englishText(uint16_t id) {
    const char* text = getLDString(0, id);
    return text != nullptr ? text : "(null)";
}

// For tests that read texts. The language module is reset on both sides of each test, since the
// decimal mark test leaves the last language selected and later tests must not inherit it.
class ShippedUiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        vmLang_testReset();
        // A fatal failure here makes GoogleTest skip the test body, so no text is compared in a
        // wrong language.
        ASSERT_EQ(0, lang_SetLang(kEnglish));
    }
    void TearDown() override { vmLang_testReset(); }
};

TEST(ShippedUi, DefinitionHeader) {
    EXPECT_EQ(4, uidef.appDVersion);
    EXPECT_EQ(kNumScreens, uidef.numOfScreens);
    EXPECT_EQ(kNumPopups, uidef.numOfPopups);
    EXPECT_EQ(32, uidef.appDefaultScreen);
    EXPECT_EQ(0, uidef.appDefaultSkin);
    EXPECT_EQ(1, uidef.appDefaultLang);
    EXPECT_EQ(nullptr, uidef.initUIDef);
    EXPECT_STREQ("TRV003000", uidef.appVersion);
    // Every system dialog is there (their layouts: ui_dialogs_shipped_test and
    // the dialogs' golden pictures).
    const sQorDialogs& d = uidef.dialogs;
    // The array needs one line here for each dialog pointer added to sQorDialogs; a new member is
    // not picked up by itself.
    const sDialog* all[] = {d.numDlgInfo, d.textDlgInfo,      d.timeDlgInfo,  d.selectionDlgInfo,
                            d.geoDlgInfo, d.errorCollDlgInfo, d.eventDlgInfo, d.helpDlgInfo};
    for (const sDialog* dialog : all) {
        EXPECT_NE(nullptr, dialog);
    }
}

// Proves that a screen's ID equals its index, which is what lets the other tests reach a screen
// directly, such as uidef.screens[12] for ID 12.
TEST_F(ShippedUiTest, ScreensAreSortedAndThisBuildsKeepTheirTitles) {
    // The index is the screen ID. Titles repeat (13, 14 and 15 are all "Home"), so a title alone
    // does not identify a screen. Keep exactly one entry per screen below kFirstAddedScreen: a
    // missing one would leave a null pointer in the comparison.
    const char* titles[kFirstAddedScreen] = {
        "Account",
        "AccountActualSetpoint",
        "AccountActualSetpointEdit",
        "AccountActualSetpointEdit",
        "AccountActualSetpointEdit",
        "AccountPIDController",
        "AccountPIDController",
        "AccountSettings",
        "AccountActualSetpointEdit",
        "AccountTempFan",
        "AccountActualSetpointEdit",
        "AccountActualSetpointEdit",
        "Fan",
        "Home",
        "Home",
        "Home",
        "TimeChannelTable",
        "TimeChannelTable",
        "TimeChannelTable",
        "TimeChannelTable",
        "TimeChannelTable",
        "TimeChannelTable",
        "TimeChannelTable",
        "TimeChannelTable",
        "TimerChannelEC1Edit",
        "TimerChannelEC2Edit",
        "TimerChannelEC3Edit",
        "TimerChannelEC3Edit",
        "TimerChannelEdit",
        "TimerChannelEC1Edit",
        "TimerChannelEdit",
        "TimerChannelEdit",
        "WelcomeScreen",
    };
    for (int i = 0; i < kNumScreens; i++) {
        SCOPED_TRACE(i);
        const sQorScreen& screen = uidef.screens[i];
        EXPECT_EQ(i, screen.screenID);
        if (i < kFirstAddedScreen) {
            EXPECT_EQ(titles[i], englishText(screen.titleStringId));
            EXPECT_EQ(0, screen.accessLvl);
            EXPECT_EQ(nullptr, screen.lists);
        }
    }
    // The added screens behind a user level or a list.
    for (int id : {39, 42, 46, 47})
        EXPECT_EQ(3, uidef.screens[id].accessLvl) << id;
    // The pointer and the count are asserted before listIDs[0] is read, so a missing or empty list
    // ends the test instead of being dereferenced.
    ASSERT_NE(nullptr, uidef.screens[45].lists);
    ASSERT_EQ(1, uidef.screens[45].lists->numListIDs);
    EXPECT_EQ(2, uidef.screens[45].lists->listIDs[0]);
}

TEST_F(ShippedUiTest, PopupsKeepTheirFlagsAndPlaces) {
    struct Case {
        const char* title;
        uint8_t flags;
        GUI_RECT rect; // x, y, width, height
    };
    // The last two numbers are sizes although GUI_RECT calls them x1 and y1: this popup spans x 75
    // to 450 (75 + 375) and y 10 to 266 (10 + 256).
    const GUI_RECT alarm = {75, 10, 375, 256};
    const Case cases[] = {
        {"Alarm", 0, alarm},      {"Alarm", 0, alarm},
        {"Alarm", 0, alarm},      {"ConfirmPass", 0, {135, 70, 254, 140}},
        {"Alarm", kModal, alarm}, {"Alarm", kModal, alarm},
        {"Alarm", kModal, alarm}, {"Alarm", 0, alarm},
    };
    // Covers the eight popups that have a row in cases. Flags are compared as a whole byte, so an
    // additional bit fails as well as a missing one.
    for (int i = 0; i < 8; i++) {
        SCOPED_TRACE(i);
        const sQorPopup& popup = uidef.popups[i];
        EXPECT_EQ(i, popup.popupID);
        EXPECT_EQ(cases[i].title, englishText(popup.titleStringId));
        EXPECT_EQ(cases[i].flags, popup.flags);
        EXPECT_EQ(cases[i].rect.x0, popup.winRect.x0);
        EXPECT_EQ(cases[i].rect.y0, popup.winRect.y0);
        EXPECT_EQ(cases[i].rect.x1, popup.winRect.x1);
        EXPECT_EQ(cases[i].rect.y1, popup.winRect.y1);
    }
    // Popups 8 and 9 are checked for ID and flags only, without title or place. Popup 8 is the one
    // the screen saver's list names.
    EXPECT_EQ(8, uidef.popups[8].popupID);
    EXPECT_EQ(kTransparentPopup, uidef.popups[8].flags);
    EXPECT_EQ(9, uidef.popups[9].popupID);
    EXPECT_EQ(kModal, uidef.popups[9].flags);
}

TEST_F(ShippedUiTest, GlobalConfigurationNamesTheDateAndResetTexts) {
    const sQorGlobalConfig& c = uidef.config;
    // Each row checks two things: that the configuration holds the expected string ID, and that
    // the language table has the expected text under it. A shift in either one shows up.
    struct Case {
        uint16_t id;
        uint16_t expectedId;
        const char* english;
    };
    std::vector<Case> cases = {
        {c.daytimeStrIds[0], 1, "AM"},
        {c.daytimeStrIds[1], 2, "PM"},
        {c.resetBoxTitleStrId, 49, "Reset EEPROM"},
        {c.resetBoxTextStrId, 50, "Do you want to reset this device to factory settings?"},
        {c.resetBoxAcceptStrId, 51, "Yes"},
        {c.resetBoxDeclineStrId, 52, "No"},
    };
    const char* shortMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const char* longMonths[] = {"January",   "February", "March",    "April",
                                "May",       "June",     "July",     "August",
                                "September", "October",  "November", "December"};
    // Long names run from 15 to 25 except for May, whose short and long forms are the same word
    // and share ID 7, the short month ID 3 + 4.
    const uint16_t longMonthIds[] = {15, 16, 17, 18, 7, 19, 20, 21, 22, 23, 24, 25};
    for (int m = 0; m < 12; m++) {
        // Short months take consecutive IDs from 3 (Jan) to 14 (Dec, 3 + 11).
        cases.push_back({c.shortMonthNameStrIds[m], static_cast<uint16_t>(3 + m), shortMonths[m]});
        cases.push_back({c.longMonthNameStrIds[m], longMonthIds[m], longMonths[m]});
    }
    const char* shortDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    const char* longDays[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                              "Friday", "Saturday", "Sunday"};
    for (int d = 0; d < 7; d++) {
        // The week starts on Monday at index 0: long names use IDs 33 to 39, short names 42 to 48.
        cases.push_back({c.longDayNameStrIds[d], static_cast<uint16_t>(33 + d), longDays[d]});
        cases.push_back({c.shortDayNameStrIds[d], static_cast<uint16_t>(42 + d), shortDays[d]});
    }
    for (const Case& e : cases) {
        SCOPED_TRACE(e.expectedId);
        EXPECT_EQ(e.expectedId, e.id);
        EXPECT_EQ(e.english, englishText(e.id));
    }
}

// Each of the six languages writes numbers with its own decimal mark.
TEST_F(ShippedUiTest, EveryLanguageNamesItsDecimalMark) {
    const char kMarks[] = {',', '.', ',', ',', ',', ','}; // de en sv fr it nl
    // One char per language, so sizeof gives the count of marks. Asserting it first keeps the loop
    // from reading past kMarks when a language is added.
    ASSERT_EQ(sizeof kMarks, static_cast<size_t>(numQorUILangs));
    for (uint8_t lang = 0; lang < numQorUILangs; lang++) {
        SCOPED_TRACE(static_cast<int>(lang));
        ASSERT_EQ(0, lang_SetLang(lang));
        // '?' is no language's mark, so getting the argument back would fail the comparison.
        EXPECT_EQ(kMarks[lang], ui_decimalMark('?'));
    }
}

// Controls a popup's action list shows (success continuations included):
// they may start hidden.
void collectShown(const sClickInfo* list, int count, std::set<int>* ids) {
    // Walks the list depth first and adds to the caller's set, so a control shown by several
    // entries is held once. A list of count 0 is never read. The recursion ends only because the
    // lists do not lead back to themselves.
    for (int i = 0; i < count; i++) {
        const sClickInfo& entry = list[i];
        // A negative EventID marks an entry that holds a nested list: action is then the address
        // of its first entry and args the number of entries, not a pointer to anything.
        if (entry.EventID < 0) {
            collectShown(reinterpret_cast<const sClickInfo*>(entry.action),
                         static_cast<int>(reinterpret_cast<uintptr_t>(entry.args)), ids);
        } else if (entry.action == CA_SHOWCONTROL) {
            ids->insert(static_cast<int>(reinterpret_cast<uintptr_t>(entry.args)));
        }
    }
}

// Only the actions of widgets inside popups are searched, so a control shown solely by a screen's
// own widgets is not in the result.
std::set<int> shownByPopups() {
    std::set<int> ids;
    for (int p = 0; p < uidef.numOfPopups; p++) {
        const sQorPopup& popup = uidef.popups[p];
        for (int i = 0; i < popup.numWidgets; i++) {
            collectShown(popup.widgets[i].clickActions, popup.widgets[i].numActions, &ids);
        }
    }
    return ids;
}

// Goes through each button row of each screen. A button without WM_CF_SHOW passes only if some
// popup action shows its ID.
TEST(ShippedUi, ButtonsAreShownWithCutCornerFaces) {
    const std::set<int> revealed = shownByPopups();
    int buttons = 0;
    for (int s = 0; s < uidef.numOfScreens; s++) {
        const sQorScreen& screen = uidef.screens[s];
        for (int i = 0; i < screen.numOfWidgets; i++) {
            const sQorWidget& row = screen.widgets[i];
            if (row.type != OBJ_BUTTON) {
                continue;
            }
            SCOPED_TRACE(row.ID);
            buttons++;
            EXPECT_TRUE((row.wFlags & WM_CF_SHOW) != 0 || revealed.count(row.ID) == 1);
            // What data points to depends on the row's type, so this cast is valid only after the
            // OBJ_BUTTON check above.
            const auto* info = static_cast<const sButtonInfo*>(row.data);
            ASSERT_NE(nullptr, info);
            // A skin button type, never the all-zero default faces.
            EXPECT_NE(0, info->buttonType);
        }
    }
    // Without this the test would pass with nothing checked if no row had the button type.
    EXPECT_GT(buttons, 0);
}

TEST(ShippedUi, FanScreenHoldsTheStoppedBoostTimer) {
    const sQorScreen& fan = uidef.screens[12];
    // Stops the test if index 12 is no longer the fan screen, since the remaining checks would
    // describe another screen.
    ASSERT_EQ(12, fan.screenID);
    std::vector<const sQorWidget*> timers;
    for (int i = 0; i < fan.numOfWidgets; i++) {
        if (fan.widgets[i].type == OBJ_TIMER) {
            timers.push_back(&fan.widgets[i]);
        }
    }
    ASSERT_EQ(1u, timers.size());
    const auto* boost = static_cast<const sTimerInfo*>(timers[0]->data);
    ASSERT_NE(nullptr, boost);
    // 1,800,000, which is 30 minutes in milliseconds.
    EXPECT_EQ(30 * 60 * 1000, boost->delay);
    EXPECT_NE(TIMER_MODE_REPEAT, boost->mode); // a single shot the boost actions start
    ASSERT_NE(nullptr, boost->timer);
    ASSERT_NE(nullptr, boost->parent);
    EXPECT_NE(boost->timer, boost->parent);
    // timer points to the variable that holds the handle, apart from the one for parent. A value
    // of 0 there means no timer has been created yet.
    EXPECT_EQ(0, *boost->timer);
    EXPECT_EQ(2, timers[0]->numActions); // back to the normal stage, and stop
}

TEST(ShippedUi, ScreenSaverListsOfferTheStandbyScreenAndPopup) {
    const sQorScreenSaverCfg& saver = uidef.config.screensaverCfg;
    // The whole ten-byte lists are compared, so the order and the 255 filler count too. 255 cannot
    // be mistaken for an entry, as there are 49 screens and 10 popups.
    const uint8_t screens[10] = {44, 13, 255, 255, 255, 255, 255, 255, 255, 255};
    const uint8_t popups[10] = {8, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    EXPECT_EQ(0, std::memcmp(screens, saver.screens, sizeof(screens)));
    EXPECT_EQ(0, std::memcmp(popups, saver.popups, sizeof(popups)));
}

TEST(ShippedUi, Skin0HoldsTheFixedColoursFontsAndCounts) {
    EXPECT_EQ(2, numQorUISkins);
    EXPECT_EQ(&uiSkin0, qorUISkins[0]);
    EXPECT_EQ(&uiSkin1, qorUISkins[1]);
    const sSkinData& s = uiSkin0;
    EXPECT_EQ(4u, s.appDVersion);
    EXPECT_EQ(9, s.numFontColors);
    EXPECT_EQ(4, s.numFonts);
    EXPECT_EQ(84, s.numBitmaps);
    EXPECT_EQ(6, s.numButtonTypes);
    EXPECT_EQ(4, s.numGraphTypes);
    EXPECT_STREQ("TRV003000", s.appVersion);
    EXPECT_EQ(&uiSkin0SkinData, s.widgetData);
    // One row per font colour, three entries each, compared as one block of 27 values. Read them
    // as blue, green, red: 0x00CF8C63 is red 0x63, green 0x8C, blue 0xCF. Only the last row
    // differs between its entries.
    const GUI_COLOR colors[9][3] = {
        {kWhite, kWhite, kWhite},
        {kWhite, kWhite, kWhite},
        {0x00000000, 0x00000000, 0x00000000},
        {0x00CF8C63, 0x00CF8C63, 0x00CF8C63},
        {0x00AFAFAF, 0x00AFAFAF, 0x00AFAFAF},
        {0x0046833A, 0x0046833A, 0x0046833A},
        {0x007272D9, 0x007272D9, 0x007272D9},
        {kTransparent, kTransparent, kTransparent},
        {0x006AB2E9, 0x006AB2E9, 0x0005E2FC},
    };
    EXPECT_EQ(0, std::memcmp(colors, s.fontColorData, sizeof(colors)));
    // Font 0 is deliberately a null entry that still counts towards numFonts, so usable fonts
    // start at index 1.
    EXPECT_EQ(nullptr, s.fontData[0]);
    EXPECT_EQ(&GUI_FontLato_REGULAR_24px, s.fontData[1]);
    EXPECT_EQ(&GUI_FontLato_REGULAR_14px, s.fontData[2]);
    EXPECT_EQ(&GUI_FontLato_REGULAR_18px, s.fontData[3]);
}

TEST(ShippedUi, Skin0WidgetDefaults) {
    const widgetSkinData& w = uiSkin0SkinData;
    const GUI_FONT* lato14 = &GUI_FontLato_REGULAR_14px;
    // Carries the field's name so that a failure in the shared loop below tells which colour is
    // wrong.
    struct ColorCase {
        const char* field;
        GUI_COLOR actual, expected;
    };
    const ColorCase colors[] = {
        {"defDesktopColor", w.defDesktopColor, kWhite},
        {"defWindowBkColor", w.defWindowBkColor, kWhite},
        {"text_defTextColor", w.text_defTextColor, 0x003E3E3E},
        {"text_defBkColor", w.text_defBkColor, kWhite},
        {"edit_defTextColor", w.edit_defTextColor, 0x003E3E3E},
        {"edit_defBkColor", w.edit_defBkColor, kWhite},
        {"btn_defTextColor[0]", w.btn_defTextColor[0], kTransparent},
        {"btn_defTextColor[1]", w.btn_defTextColor[1], kTransparent},
        {"btn_defTextColor[2]", w.btn_defTextColor[2], kTransparent},
        {"btn_defBkColor[0]", w.btn_defBkColor[0], kTransparent},
        {"btn_defBkColor[1]", w.btn_defBkColor[1], kTransparent},
        {"btn_defBkColor[2]", w.btn_defBkColor[2], kTransparent},
        {"listb_defBkColor_unsel", w.listb_defBkColor_unsel, kWhite},
        {"listb_defBkColor_sel", w.listb_defBkColor_sel, 0x00D1D1D1},
        {"listb_defBkColor_selfoc", w.listb_defBkColor_selfoc, 0x00D1D1D1},
        {"listb_defBkColor_dis", w.listb_defBkColor_dis, kWhite},
        {"listb_defTextColor_unsel", w.listb_defTextColor_unsel, 0x00AFAFAF},
        {"listb_defTextColor_sel", w.listb_defTextColor_sel, 0x00000000},
        {"listb_defTextColor_selfoc", w.listb_defTextColor_selfoc, 0x00000000},
        {"listb_defTextColor_dis", w.listb_defTextColor_dis, kWhite},
        {"scroll_defThumbColor", w.scroll_defThumbColor, kWhite},
        {"scroll_defShaftColor", w.scroll_defShaftColor, kWhite},
        {"scroll_defArrowColor", w.scroll_defArrowColor, kWhite},
        {"combo_defBkColor", w.combo_defBkColor, kTransparent},
        {"combo_defHeaderTextColor", w.combo_defHeaderTextColor, 0x00C2C2C2},
        {"combo_defFooterTextColor", w.combo_defFooterTextColor, kWhite},
        {"framewin_defTitleBarColor_foc", w.framewin_defTitleBarColor_foc, 0x00413A2B},
        {"framewin_defTitleBarColor_unfoc", w.framewin_defTitleBarColor_unfoc, 0x00413A2B},
        {"framewin_defTitleTextColor_foc", w.framewin_defTitleTextColor_foc, kWhite},
        {"framewin_defTitleTextColor_unfoc", w.framewin_defTitleTextColor_unfoc, kWhite},
        {"framewin_defClientColor", w.framewin_defClientColor, kWhite},
    };
    for (const ColorCase& c : colors) {
        EXPECT_EQ(c.expected, c.actual) << c.field;
    }
    const GUI_FONT* fonts[] = {
        w.defFont,       w.text_defFont,        w.edit_defFont,        w.btn_defFont,
        w.listb_defFont, w.combo_defHeaderFont, w.combo_defFooterFont, w.framewin_defTitleFont};
    for (const GUI_FONT* f : fonts) {
        EXPECT_EQ(lato14, f);
    }
    EXPECT_EQ(&WIDGET_Effect_None, w.defEffect);
    EXPECT_EQ(0, w.edit_defBorder);
    // The default button faces are all zero for each state, which is why the button test above
    // demands a non-zero buttonType.
    const BUTTON_SKINFLEX_PROPS zero[BUTTON_SKINFLEX_NUM_STATES] = {};
    EXPECT_EQ(0, std::memcmp(zero, w.btn_defFlexProps, sizeof(zero)));
    EXPECT_EQ(&BUTTON_DrawSkinFlex, w.btn_defSkin);
    EXPECT_EQ(5, w.listb_defScrollSpacing);
    EXPECT_EQ(40, w.listb_defTextSpacing);
    EXPECT_EQ(15, w.scroll_defWidth);
    EXPECT_EQ(0, w.framewin_defBorderSize);
    EXPECT_EQ(&PROGBAR_DrawSkinFlex, w.progbar_defSkin);
}

// With 84 IDs and two empty ones, 82 different pointers prove that no two IDs of a skin share an
// image.
TEST(ShippedUi, BothSkinsHoldEightyTwoDistinctImages) {
    constexpr int kEmpty[] = {0, 65};
    for (const sSkinData* skin : {&uiSkin0, &uiSkin1}) {
        SCOPED_TRACE(skin == &uiSkin0 ? "skin 0" : "skin 1");
        ASSERT_EQ(84, skin->numBitmaps);
        // Created anew for each skin, so the same image may appear in both skins without failing.
        std::set<const GUI_BITMAP*> images;
        for (int id = 0; id < skin->numBitmaps; id++) {
            SCOPED_TRACE(id);
            // bitmapData is flat with three pointers per ID: ID 65 occupies entries 195 to 197.
            // All three must be the same pointer, for the empty IDs null.
            const GUI_BITMAP* const* states = &skin->bitmapData[id * 3];
            EXPECT_EQ(states[0], states[1]);
            EXPECT_EQ(states[0], states[2]);
            bool empty = id == kEmpty[0] || id == kEmpty[1];
            EXPECT_EQ(empty, states[0] == nullptr);
            if (!empty) {
                images.insert(states[0]);
            }
        }
        EXPECT_EQ(82u, images.size());
    }
}

} // namespace
