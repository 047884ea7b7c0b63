// The geographic location dialog over the dialogs fixture's variables, driven by
// scripted touches.
#include "DialogScript.h"
#include "UIres/qorUIDef.h"
#include "geoDLG.h"
#include "selectionDLG.h"
#include "vmFunctionStatus.h"
#include "vmHelper.h"
#include "vmInterface.h"
#include "vmlang.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using dlgscript::DialogTest;
using dlgscript::row;

enum : int32_t {
    ID_BACK = 4865,
    ID_OK = 4867,
    ID_TITLE = 4868,
    ID_AREA = 4880,
    ID_LOCATION = 4881,
    ID_LAT_UP = 4882,
    ID_LAT = 4883,
    ID_LAT_DOWN = 4884,
    ID_LON_UP = 4886,
    ID_LON = 4887,
    ID_TZ_UP = 4890,
    ID_TZ = 4891,
    ID_TZ_DOWN = 4892,
    ID_SEL_OK = 4483,
    ID_SEL_NEXT = 4497,
};

// The dialogs fixture's location variables (40/0/30..32: 2 decimals, steps
// 0.25, 0.50 and 0.25, +-90.00, +-180.00 and -12.00..14.00) and the number of
// function 40/1, which the tests block; 40/0/99 does not exist.
constexpr uint8_t kGroup = 40;
const tDAP kLatitude = {0, kGroup, 0, 30};
const tDAP kLongitude = {0, kGroup, 0, 31};
const tDAP kTimezone = {0, kGroup, 0, 32};
const tDAP kLevelTwoZone = {0, kGroup, 0, 33}; // as 32, written from level 2 on
const tDAP kBlocked = {0, kGroup, 1, 0};
const tDAP kMissing = {0, kGroup, 0, 99};
constexpr uint16_t kBlockingUnit = 321;

// Two places; the second is chosen in the tests.
const sGeoLocation kPlaces[] = {{5, 5252, 1340, 100}, {17, 4750, 830, 100}};
const sGeoArea kPresets = {5, 2, kPlaces};
const sGeoArea kCustom = {17, 0, nullptr};

class GeoDialogTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        geoDlg_testReset();
        vm_testReset();
        vmLang_installHooks();
        vmLang_testReset();
        ASSERT_EQ(0, lang_SetLang(1));
        std::vector<sQorWidget> rows = {
            row(OBJ_BUTTON, 0, 0, 400, 35, ID_TITLE), row(OBJ_BUTTON, 440, 0, 40, 35, ID_BACK),
            row(OBJ_BUTTON, 400, 210, 70, 55, ID_OK), row(OBJ_BUTTON, 10, 40, 200, 40, ID_AREA),
            row(OBJ_BUTTON, 220, 40, 200, 40, ID_LOCATION)};
        for (int v = 0; v < 3; ++v) {
            const int32_t up = ID_LAT_UP + 4 * v;
            rows.push_back(row(OBJ_BUTTON, 10 + 130 * v, 90, 120, 35, up));
            rows.push_back(row(OBJ_BUTTON, 10 + 130 * v, 130, 120, 35, up + 1));
            rows.push_back(row(OBJ_BUTTON, 10 + 130 * v, 170, 120, 35, up + 2));
        }
        m_layout.variants = {rows};
        m_layout.build({0, 0, 480, 272}, 0, nullptr);
        m_app.dialogs.geoDlgInfo = &m_layout.dialog;
        m_app.dialogs.selectionDlgInfo = uidef.dialogs.selectionDlgInfo;
        selectionDlg_testReset();
    }
    void TearDown() override {
        geoDlg_testReset();
        vmLang_testReset();
        DialogTest::TearDown();
    }
    static std::string value(const tDAP& d) {
        char text[50] = {};
        EXPECT_EQ(0,
                  getVMValueAsString(d.UnitId, d.FunctionGroup, d.FunctionNr, d.VariableId, text));
        return text;
    }
    static void set(const tDAP& d, const char* text) {
        ASSERT_EQ(0, setVMValueAsString(d.UnitId, d.FunctionGroup, d.FunctionNr, d.VariableId, text,
                                        nullptr));
    }

    dlgscript::Layout m_layout;
};

// On the hand-made layout and on the dialogs fixture's generated one: the
// values of an area with places are locked; choosing the second place copies
// its three values, which OK writes.
TEST_F(GeoDialogTest, PresetAreaLocksTheValuesAndWritesThemOnOk) {
    const sGeoArea areas[] = {kPresets, kCustom};
    const sDialog* const layouts[] = {&m_layout.dialog, uidef.dialogs.geoDlgInfo};
    for (const sDialog* layout : layouts) {
        SCOPED_TRACE(layout == &m_layout.dialog ? "hand-made layout" : "generated layout");
        m_app.dialogs.geoDlgInfo = layout;
        bool displays = true, keys = true, location = false;
        std::string shown;
        script({dlgscript::at([&](WM_HWIN d) {
                    displays = enabled(d, ID_LAT) || enabled(d, ID_LON) || enabled(d, ID_TZ);
                    keys = enabled(d, ID_LAT_UP) || enabled(d, ID_LAT_DOWN) ||
                           enabled(d, ID_TZ_UP) || enabled(d, ID_TZ_DOWN);
                    location = enabled(d, ID_LOCATION);
                    shown = text(d, ID_LOCATION);
                }),
                dlgscript::tap(ID_LOCATION), dlgscript::tap(ID_SEL_NEXT), dlgscript::tap(ID_SEL_OK),
                dlgscript::tap(ID_OK)});
        // The stored values are the first place's: the dialog opens on it.
        set(kLatitude, "52.52");
        set(kLongitude, "13.40");
        set(kTimezone, "1");
        EXPECT_EQ(0, CreateGeoDialog("t", &kLatitude, &kLongitude, &kTimezone, 2, areas, nullptr));
        EXPECT_FALSE(displays);
        EXPECT_FALSE(keys);
        EXPECT_TRUE(location);
        EXPECT_EQ("Mar", shown);
        EXPECT_EQ("47.50", value(kLatitude));
        EXPECT_EQ("8.30", value(kLongitude));
        EXPECT_EQ("1.00", value(kTimezone));
    }
}

// The dialog names the place that the stored values belong to, or the area
// without places when no place holds them.
struct PlaceCase {
    const char* name;
    bool customFirst;
    int16_t latitude, longitude, timezone;
    int area, location;
};

TEST(GeoDialogPlace, OpensOnThePlaceOfTheStoredValues) {
    const sGeoArea presetsFirst[] = {kPresets, kCustom};
    const sGeoArea customFirst[] = {kCustom, kPresets};
    const PlaceCase cases[] = {
        {"first place", false, 5252, 1340, 100, 0, 0},
        {"second place", false, 4750, 830, 100, 0, 1},
        {"second place, custom first", true, 4750, 830, 100, 1, 1},
        {"no place holds them", false, 0, 0, 100, 1, 0},
        {"another time zone", false, 5252, 1340, 200, 1, 0},
        {"no place, custom first", true, 0, 0, 0, 0, 0},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        int area = -1, location = -1;
        geoDlgFindPlace(2, c.customFirst ? customFirst : presetsFirst, c.latitude, c.longitude,
                        c.timezone, &area, &location);
        EXPECT_EQ(c.area, area);
        EXPECT_EQ(c.location, location);
    }
    // Without an area by hand, area 0 and its first place as before.
    int area = -1, location = -1;
    geoDlgFindPlace(1, &kPresets, 0, 0, 0, &area, &location);
    EXPECT_EQ(0, area);
    EXPECT_EQ(0, location);
}

// "Custom": the values step by their variables' steps and stop at the
// dialog's limits.
struct StopCase {
    const char* name;
    const char* latitude;
    const char* timezone;
    int32_t tapped;   // 0: none
    int32_t disabled; // the key the limit disables
    int32_t shown;    // display checked
    const char* text;
};

TEST_F(GeoDialogTest, ManualValuesStopAtTheirLimits) {
    const sGeoArea areas[] = {kCustom, kPresets};
    const StopCase cases[] = {
        {"latitude at 90", "90", "0", 0, ID_LAT_UP, ID_LAT, "90,00\u00b0"},
        {"latitude at -90", "-90", "0", 0, ID_LAT_DOWN, ID_LAT, "-90,00\u00b0"},
        {"time zone up from 13.90 by 0.25", "0", "13.9", ID_TZ_UP, ID_TZ_UP, ID_TZ, "14,00h"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set(kLatitude, c.latitude);
        set(kTimezone, c.timezone);
        bool stopped = true, otherWay = false;
        std::string shown;
        const int32_t opposite = c.disabled == ID_LAT_UP     ? ID_LAT_DOWN
                                 : c.disabled == ID_LAT_DOWN ? ID_LAT_UP
                                                             : ID_TZ_DOWN;
        std::vector<dlgscript::Step> steps;
        if (c.tapped != 0) {
            steps.push_back(dlgscript::tap(c.tapped));
        }
        steps.push_back(dlgscript::at([&](WM_HWIN d) {
            stopped = !enabled(d, c.disabled);
            otherWay = enabled(d, opposite);
            shown = text(d, c.shown);
        }));
        steps.push_back(dlgscript::tap(ID_BACK));
        script(steps);
        EXPECT_EQ(1, CreateGeoDialog("t", &kLatitude, nullptr, &kTimezone, 2, areas, nullptr));
        EXPECT_TRUE(stopped);
        EXPECT_TRUE(otherWay);
        EXPECT_EQ(c.text, shown);
    }
}

// Without a variable, or with one that cannot be read, a value starts at 0
// and steps by 0.01; a missing DAP is not written.
TEST_F(GeoDialogTest, MissingOrUnreadableVariablesStartAtZero) {
    const sGeoArea areas[] = {kCustom, kPresets};
    set(kTimezone, "2");
    std::string unreadable, none;
    script({dlgscript::tap(ID_LAT_UP), dlgscript::tap(ID_LON_UP), dlgscript::at([&](WM_HWIN d) {
                unreadable = text(d, ID_LAT);
                none = text(d, ID_LON);
            }),
            dlgscript::tap(ID_OK)});
    EXPECT_EQ(-1, CreateGeoDialog("t", &kMissing, nullptr, &kTimezone, 2, areas, nullptr))
        << "the unreadable variable cannot be written either";
    EXPECT_EQ("0,01", unreadable);
    EXPECT_EQ("0,01", none);
    EXPECT_EQ("2.00", value(kTimezone));
}

TEST_F(GeoDialogTest, TypedHundredthsAreExact) {
    const sGeoArea areas[] = {kCustom, kPresets};
    script({dlgscript::tap(ID_LAT), dlgscript::tap(keypad::ID_BACKSPACE),
            dlgscript::tap(keypad::ID_BACKSPACE), dlgscript::tap(keypad::ID_BACKSPACE),
            dlgscript::tap(keypad::ID_BACKSPACE), dlgscript::tap(keypad::ID_DIGIT_0),
            dlgscript::tap(keypad::ID_POINT), dlgscript::tap(keypad::ID_DIGIT_0 + 2),
            dlgscript::tap(keypad::ID_DIGIT_0 + 9), dlgscript::tap(keypad::ID_OK),
            dlgscript::tap(ID_OK)});
    EXPECT_EQ(0, CreateGeoDialog("t", &kLatitude, nullptr, nullptr, 2, areas, nullptr));
    EXPECT_EQ("0.29", value(kLatitude));
    int16_t v = 0;
    EXPECT_EQ(0, geoDlgParseHundredths("0,29", GEODLG_LATITUDE_LIMIT, &v));
    EXPECT_EQ(29, v);
    EXPECT_EQ(0, geoDlgParseHundredths("-95", GEODLG_LATITUDE_LIMIT, &v));
    EXPECT_EQ(-9000, v);
    EXPECT_EQ(-1, geoDlgParseHundredths("x", GEODLG_LATITUDE_LIMIT, &v));
    EXPECT_EQ(-9000, v);
}

// A refused write (function 40/1 blocked: -2) fails the dialog, but the
// longitude and the time zone after it are still written.
TEST_F(GeoDialogTest, RefusedWriteFailsButTheOthersAreWritten) {
    const sGeoArea areas[] = {kCustom, kPresets};
    set(kLongitude, "1.5");
    set(kTimezone, "1");
    ASSERT_EQ(0, blockVMFunction(0, kGroup, 1, kBlockingUnit));
    script({dlgscript::tap(ID_LAT_UP), dlgscript::tap(ID_LON_UP), dlgscript::tap(ID_TZ_UP),
            dlgscript::tap(ID_OK)});
    EXPECT_EQ(-1, CreateGeoDialog("t", &kBlocked, &kLongitude, &kTimezone, 2, areas, nullptr));
    ASSERT_EQ(0, unblockVMFunction(0, kGroup, 1, kBlockingUnit));
    EXPECT_EQ("0.00", value(kBlocked));
    EXPECT_EQ("2.00", value(kLongitude));
    EXPECT_EQ("1.25", value(kTimezone));
}

// OK writes the location whole or not at all: the operator's level against
// the write level of every variable, then their limits (the dialog's own
// range reaches past the time zone's -12.00). Off the variables' steps is
// allowed: the presets and the keypad enter any hundredth.
TEST_F(GeoDialogTest, OkWritesTheWholeLocationOnlyAtTheLevelAndWithinTheLimits) {
    const sGeoArea areas[] = {kCustom, kPresets};
    const struct {
        const char* name;
        uint8_t level;
        const char* zoneBefore;
        int32_t zoneKey;
        int result;
        const char* latitude;
        const char* zone;
    } cases[] = {
        {"permitted", 2, "1", ID_TZ_UP, 0, "0.25", "1.25"},
        {"level too low", 1, "1", ID_TZ_UP, -1, "0.00", "1.00"},
        {"outside the limits", 2, "-12", ID_TZ_DOWN, -1, "0.00", "-12.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vmh_currentPermission = c.level;
        set(kLatitude, "0");
        set(kLevelTwoZone, c.zoneBefore);
        script({dlgscript::tap(ID_LAT_UP), dlgscript::tap(c.zoneKey), dlgscript::tap(ID_OK)});
        EXPECT_EQ(c.result,
                  CreateGeoDialog("t", &kLatitude, nullptr, &kLevelTwoZone, 2, areas, nullptr));
        EXPECT_EQ(c.latitude, value(kLatitude));
        EXPECT_EQ(c.zone, value(kLevelTwoZone));
    }
    vmh_currentPermission = 0;
}

TEST_F(GeoDialogTest, BackDeletionAndRefusals) {
    const sGeoArea areas[] = {kCustom, kPresets};
    script({dlgscript::tap(ID_BACK)});
    EXPECT_EQ(1, CreateGeoDialog("t", &kLatitude, nullptr, nullptr, 2, areas, nullptr));
    script({dlgscript::deleteWindow()});
    EXPECT_EQ(1, CreateGeoDialog("t", &kLatitude, nullptr, nullptr, 2, areas, nullptr));
    EXPECT_EQ(-1, CreateGeoDialog("t", nullptr, nullptr, nullptr, 0, areas, nullptr));
    EXPECT_EQ(-1, CreateGeoDialog("t", nullptr, nullptr, nullptr, 1, nullptr, nullptr));
    EXPECT_EQ(-1, CreateGeoDialog("t", nullptr, nullptr, nullptr, 1, &kCustom, nullptr))
        << "no area has places";
    EXPECT_EQ(0, WM_GetModal());
}

} // namespace
