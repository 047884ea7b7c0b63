// The uibars fixture's screen as the generator emits it: every bar, gauge,
// slider, status display, clock and container row is created, shows its
// variables, and gives every binding back when the screen goes.

#include "PROGBAR_Private.h"
#include "SLIDER.h"
#include "ValueControlTest.h"
#include "progressBarFactory.h"
#include "sliderFactory.h"
#include "tachoFactory.h"
#include "widgetProp.h"

#include <string>
#include <vector>

namespace {

constexpr uint8_t kValuesScreen = 1;
constexpr uint8_t kAllLevels = 7;
const tDAP kTemp{0, 31, 0, 1};     // 55 of 0..110, " °C"
const tDAP kStepped{0, 31, 0, 2};  // 10 of 0..30, step 5
const tDAP kStepZero{0, 31, 0, 6}; // 0 of 0..200, step 0
const tDAP kByteSel{0, 31, 0, 9};

std::string textOf(GUI_HWIN h) {
    char text[64] = "";
    EXPECT_EQ(0, getWidgetText(h, text, sizeof(text)));
    return text;
}

std::string barText(GUI_HWIN bar) { return PROGBAR__GetTextLocked(PROGBAR__GetObj(bar)); }

// The data sources of a row's options (bars, gauges and sliders).
std::vector<const sDataSourceInfo*> sourcesOf(const sQorWidget& row) {
    std::vector<const sDataSourceInfo*> out;
    if (row.type == OBJ_PROGBAR) {
        const auto* info = static_cast<const sProgBarInfo*>(row.data);
        for (int i = 0; i < info->numSources; i++) {
            out.push_back(&info->source[i].source);
        }
    } else if (row.type == OBJ_TACHO) {
        const auto* info = static_cast<const sTachoInfo*>(row.data);
        for (int i = 0; i < info->numSources; i++) {
            out.push_back(&info->source[i].source);
        }
    } else if (row.type == OBJ_SLIDER) {
        out.push_back(&static_cast<const sSliderInfo*>(row.data)->source);
    }
    return out;
}

class FixtureValues : public ValueControlTest {
  protected:
    void SetUp() override {
        ValueControlTest::SetUp();
        loadScreen(kValuesScreen, &m_screen);
    }
    GUI_HWIN item(int id) const { return WM_GetDialogItem(m_parent, id); }

    const sQorScreen* m_screen = nullptr;
};

TEST_F(FixtureValues, EveryRowShowsItsValuesAndGivesItsBindingsBack) {
    setPermission(kAllLevels);
    setValue(kByteSel, uint8_t{2});
    createWidgetsInWindow(m_screen->widgets, m_screen->numOfWidgets, m_parent, 0);
    for (const tDAP& dap : {kTemp, kStepped, kStepZero}) {
        update(dap);
    }
    for (int i = 0; i < m_screen->numOfWidgets; i++) {
        EXPECT_NE(0, item(m_screen->widgets[i].ID)) << "row " << m_screen->widgets[i].ID;
    }
    EXPECT_EQ("50%", barText(item(0x2300)));
    EXPECT_EQ("", barText(item(0x2301)));
    EXPECT_EQ("50%", textOf(item(0x2310)));
    EXPECT_EQ("55 \xc2\xb0"
              "C",
              barText(item(0x2302)));
    EXPECT_TRUE(PROGBAR__GetObj(item(0x2303))->Flags & PROGBAR_CF_VERTICAL);
    EXPECT_EQ((std::vector<std::string>{"50%", "33%", "0%"}),
              (std::vector<std::string>{textOf(item(0x2311)), textOf(item(0x2312)),
                                        textOf(item(0x2313))}));
    EXPECT_EQ(10, SLIDER_GetValue(item(0x2320)));
    EXPECT_EQ(14u, textOf(item(0x2332)).size()) << "the clock's \"#D.#M.#y #H:#I\"";
    // Selector 2 is beyond the single content and the two, and chooses the
    // last of three; the double-word selector still holds 0.
    EXPECT_EQ(0, item(0x2350));
    EXPECT_NE(0, item(0x2362));
    EXPECT_EQ(0, item(0x2380));
    EXPECT_NE(0, item(0x2370));

    deleteScreenWidgets(m_screen->widgets, m_screen->numOfWidgets, m_parent);
    for (int i = 0; i < m_screen->numOfWidgets; i++) {
        for (const sDataSourceInfo* source : sourcesOf(m_screen->widgets[i])) {
            EXPECT_EQ(-1, vmh_getResolvedDS(source, nullptr)) << m_screen->widgets[i].ID;
        }
    }
}

} // namespace
