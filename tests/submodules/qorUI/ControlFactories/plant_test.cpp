// The shipped Plant screen's rows on the kit's 16 bpp test display with the
// shipped tables and skin: its three pages compared with reference images.

#include "GUIImage.h"
#include "SLIDER.h"
#include "rtc.h"
#include "ValueControlTest.h"
#include "skinHelper.h"
#include "statusDisplayFactory.h"
#include "uiLoaders.h"
#include "uiutils.h"
#include "WINDOW.h"
#include "containerFactory.h"
#include "UIres/skins/skinIds.h"
#include "vmProperties.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint8_t kPlantScreen = 33;
constexpr int kDamperSlider = 8192 + 16 + 30; // the Damper page's slider
constexpr uint8_t kDamperWriteLevel = 3;
const tDAP kSupplyAir{0, 1, 0, 40290};
const tDAP kExtractAir{0, 1, 0, 40291};
const tDAP kSupplyFan{0, 1, 0, 31543};
const tDAP kExtractFan{0, 1, 0, 31544};
const tDAP kDamper{0, 1, 0, 31545};
const tDAP kPlantPage{0, 80, 5, 23};
const tDAP kLastAlarm{0, 0, 0, 29042};
const tDAP kUserLevel{0, 89, 0, 0};
const tDAP kLogout{0, 89, 0, 1};

class PlantScreen : public ValueControlTest {
  protected:
    int startDisplay() override {
        return GUITestPort_Start(
            GUITestDisplay{GUIDRV_Lin_16_API, LCD_API_ColorConv_M565, kXSize, kYSize});
    }
    void SetUp() override {
        ValueControlTest::SetUp();
        statusDisplay_testReset();
        loadScreen(kPlantScreen, &m_screen);
    }
    void TearDown() override {
        if (m_shown) {
            deleteScreenWidgets(m_screen->widgets, m_screen->numOfWidgets, m_parent);
        }
        ValueControlTest::TearDown();
    }
    void show() {
        routeNotifications(m_screen->widgets, m_screen->numOfWidgets);
        createWidgetsInWindow(m_screen->widgets, m_screen->numOfWidgets, m_parent, 0);
        m_shown = true;
        reportValues();
    }
    // What the variable manager reports to newly registered hotlinks.
    static void reportValues() {
        for (const tDAP& dap : {kSupplyAir, kExtractAir, kSupplyFan, kExtractFan, kDamper,
                                kLastAlarm, kUserLevel, kLogout}) {
            update(dap);
        }
    }
    static void expectGolden(const char* name) {
        GUI_Exec();
        std::string message;
        EXPECT_TRUE(GUIImage_MatchGolden(std::string(UI_GOLDEN_DIR) + "/" + name, &message))
            << message;
    }
    static void setControllerValues() {
        setValue<int16_t>(kSupplyAir, 215);  // 21.5 degC
        setValue<int16_t>(kExtractAir, 187); // 18.7 degC
        setValue<uint8_t>(kSupplyFan, 75);   // percent
        setValue<uint8_t>(kExtractFan, 40);
        setValue<uint8_t>(kDamper, 95);
    }

    const sQorScreen* m_screen = nullptr;
    bool m_shown = false;
};

// Frozen panel clock: 2025-12-17 10:05 (the shipped clock has no time zone offset here).
bool frozenHost(uint32_t* now) {
    *now = 1765965900;
    return true;
}

TEST_F(PlantScreen, ShowsItsThreePages) {
    RTC_testSetHostTime(frozenHost);
    setPermission(2);
    setControllerValues();
    show();
    expectGolden("plant_air.png");
    for (int16_t page : {1, 2}) {
        setValue<int16_t>(kPlantPage, page);
        reportValues();
        expectGolden(page == 1 ? "plant_fans.png" : "plant_damper.png");
    }
    RTC_testSetHostTime(nullptr);
}

// The Plant screen's status display alone: an event of the shipped "Alarm"
// category in the last-alarm slot, user level 2 and 45 s to the logout.
TEST_F(PlantScreen, StatusDisplayShowsAlarmLevelUserLevelAndCountdown) {
    const uint8_t alarmCategory = 2;
    ASSERT_EQ(3, getErrorLevel(0, alarmCategory)); // the "Alarm" icon
    const sQorWidget* status = nullptr;
    for (int i = 0; i < m_screen->numOfWidgets; i++) {
        if (m_screen->widgets[i].type == OBJ_STATUS) {
            status = &m_screen->widgets[i];
        }
    }
    ASSERT_NE(nullptr, status);
    tREPORT_ENTRY entry{};
    entry.ErrorTyp = alarmCategory;
    setValue(kLastAlarm, entry);
    setPermission(2);
    setValue(kLogout, uint8_t{45});
    ASSERT_NE(0, createStatusDisplay(status, m_parent));
    reportValues();
    expectGolden("plant_status.png");
    EXPECT_EQ(0, deleteStatusDisplay(status, m_parent));
}

// The pixels of the status display's user-level part (x 36..63).
std::vector<GUI_COLOR> userLevelPart() {
    GUI_Exec();
    std::vector<GUI_COLOR> pixels;
    for (int y = 1; y < 31; y++) {
        for (int x = 36; x < 64; x++) {
            pixels.push_back(GUI_GetPixelColor(x, y));
        }
    }
    return pixels;
}

// The user-level part shows the locked icon at level 0 and the open one
// above; a level beyond 7 leaves it as it is.
TEST_F(PlantScreen, StatusDisplayFollowsTheUserLevel) {
    const sQorWidget* status = nullptr;
    for (int i = 0; i < m_screen->numOfWidgets; i++) {
        if (m_screen->widgets[i].type == OBJ_STATUS) {
            status = &m_screen->widgets[i];
        }
    }
    ASSERT_NE(nullptr, status);
    setPermission(0);
    ASSERT_NE(0, createStatusDisplay(status, m_parent));
    const std::vector<GUI_COLOR> locked = userLevelPart();
    setPermission(2);
    const std::vector<GUI_COLOR> open = userLevelPart();
    EXPECT_NE(locked, open);
    const uint8_t beyond = 8;
    ASSERT_EQ(0, setVMValueSized(kUserLevel.UnitId, kUserLevel.FunctionGroup, kUserLevel.FunctionNr,
                                 kUserLevel.VariableId, &beyond, 1, nullptr));
    update(kUserLevel);
    EXPECT_EQ(open, userLevelPart());
    setPermission(0);
    EXPECT_EQ(locked, userLevelPart());
    EXPECT_EQ(0, deleteStatusDisplay(status, m_parent));
}

// Releasing the damper slider copies its value into the controller's damper
// register, at the register's write level only.
TEST_F(PlantScreen, ReleasingTheDamperSliderWritesTheDamper) {
    struct Case {
        uint8_t permission;
        int moved;
        uint8_t written;
    };
    const Case cases[] = {{kDamperWriteLevel, 40, 40}, {kDamperWriteLevel - 1, 60, 95}};
    show();
    setValue<int16_t>(kPlantPage, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << int(c.permission));
        setPermission(c.permission);
        setValue<uint8_t>(kDamper, 95);
        const GUI_HWIN slider = WM_GetDialogItem(m_parent, kDamperSlider);
        ASSERT_NE(0, slider);
        SLIDER_SetValue(slider, c.moved);
        WM_NotifyParent(slider, WM_NOTIFICATION_RELEASED);
        uint8_t damper = 0;
        ASSERT_EQ(0, getVMValueSized(kDamper.UnitId, kDamper.FunctionGroup, kDamper.FunctionNr,
                                     kDamper.VariableId, &damper, sizeof(damper)));
        EXPECT_EQ(c.written, damper);
        EXPECT_EQ(c.written, SLIDER_GetValue(slider)) << "the slider shows the damper";
    }
}

// Registering the status display's fixed sources leaves the screen
// variables' limits alone.
TEST_F(PlantScreen, ShowingTheScreenKeepsScreenVariableZerosLimit) {
    int16_t before = 0, after = 0;
    ASSERT_EQ(0, getVMInfo(0, 80, 5, 0, Max, &before));
    show();
    ASSERT_EQ(0, getVMInfo(0, 80, 5, 0, Max, &after));
    EXPECT_EQ(before, after);
}

// A container in the skin's transparent colour lets its parent show.
TEST_F(PlantScreen, TransparentContainerShowsItsParent) {
    const uint8_t oneControl = 0;
    const sContainerInfo empty{1, &oneControl, nullptr, nullptr, nullptr, {0, 80, 5, 23}};
    sQorWidget row{};
    row.type = OBJ_CONTAINER;
    row.xPos = 20;
    row.yPos = 20;
    row.xSize = 50;
    row.ySize = 50;
    row.ID = 0x500;
    row.wFlags = static_cast<int32_t>(WM_CF_SHOW);
    row.FontColorID = FNTC_TRANSPARENT;
    row.data = &empty;
    GUI_HWIN red = WINDOW_CreateUser(50, 50, 100, 100, m_parent, WM_CF_SHOW, 0, 0x501, nullptr, 0);
    WINDOW_SetBkColor(red, GUI_RED);
    ASSERT_NE(0, createContainer(&row, red));
    GUI_Exec();
    EXPECT_EQ(GUI_RED, GUI_GetPixelColor(90, 90) & 0xFFFFFF);
    EXPECT_EQ(0, deleteContainer(&row, red));
}

} // namespace
