// The geographic location dialog over the dialogs fixture's variables, driven by
// scripted touches.
#include "DialogScript.h"
#include "UIres/qorUIDef.h"
#include "geoDLG.h"
#include "vmFunctionStatus.h"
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
};

// Fixture variables of group 41: two 2-decimal numbers (-100.00..100.00 in
// steps of 0.01, and the other unlimited); a number of function 10/0, which
// the tests block.
constexpr uint8_t kGroup = 41;
const tDAP kLatitude = {0, kGroup, 0, 2};
const tDAP kLongitude = {0, kGroup, 0, 13};
const tDAP kBlocked = {0, 10, 0, 5};
constexpr uint16_t kBlockingUnit = 321;

const sGeoLocation kPlaces[] = {{5, 4750, 830, 100}, {17, 5252, 1340, 100}};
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

    dlgscript::Layout m_layout;
};

// On the hand-made layout and on the dialogs fixture's generated one.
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
                    keys = enabled(d, ID_LAT_UP) || enabled(d, ID_TZ_DOWN);
                    location = enabled(d, ID_LOCATION);
                    shown = text(d, ID_LOCATION);
                }),
                dlgscript::tap(ID_OK)});
        ASSERT_EQ(0, setVMValueAsString(0, kGroup, 0, 2, "47.5", nullptr));
        ASSERT_EQ(0, setVMValueAsString(0, kGroup, 0, 13, "8.3", nullptr));
        EXPECT_EQ(0, CreateGeoDialog("t", &kLatitude, &kLongitude, nullptr, 2, areas, nullptr));
        EXPECT_FALSE(displays);
        EXPECT_FALSE(keys);
        EXPECT_TRUE(location);
        EXPECT_EQ("Mar", shown);
        EXPECT_EQ("47.50", value(kLatitude));
        EXPECT_EQ("8.30", value(kLongitude));
    }
}

TEST_F(GeoDialogTest, ManualValuesStopAtTheirLimits) {
    const sGeoArea areas[] = {kCustom, kPresets};
    bool latUp = true, tzUp = true;
    std::string tz;
    ASSERT_EQ(0, setVMValueAsString(0, kGroup, 0, 13, "13.98", nullptr));
    script({dlgscript::tap(ID_TZ_UP), dlgscript::tap(ID_TZ_UP), dlgscript::at([&](WM_HWIN d) {
                tzUp = enabled(d, ID_TZ_UP);
                tz = text(d, ID_TZ);
                latUp = enabled(d, ID_LAT_UP);
            }),
            dlgscript::tap(ID_OK)});
    // The time zone steps by the variable's step of 0.01 from 13.98 to 14.00.
    EXPECT_EQ(0, CreateGeoDialog("t", nullptr, nullptr, &kLongitude, 2, areas, nullptr));
    EXPECT_EQ("14,00", tz);
    EXPECT_FALSE(tzUp);
    EXPECT_TRUE(latUp) << "a value of 0 without a variable";
    EXPECT_EQ("14.00", value(kLongitude));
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

TEST_F(GeoDialogTest, RefusedWriteFailsButTheOthersAreWritten) {
    const sGeoArea areas[] = {kCustom, kPresets};
    ASSERT_EQ(0, setVMValueAsString(0, kGroup, 0, 2, "1.25", nullptr));
    ASSERT_EQ(0, blockVMFunction(0, 10, 0, kBlockingUnit));
    script({dlgscript::tap(ID_LON_UP), dlgscript::tap(ID_OK)});
    EXPECT_EQ(-1, CreateGeoDialog("t", &kBlocked, &kLatitude, nullptr, 2, areas, nullptr));
    ASSERT_EQ(0, unblockVMFunction(0, 10, 0, kBlockingUnit));
    EXPECT_EQ("1.26", value(kLatitude)) << "the write after the refused one";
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
