// Skin activation and lookups over hand-written skins: refused skins leave
// the active one in use, the frame effects' colours, the fallbacks of every
// lookup.

#include "SkinTestTables.h"
#include "skinHelper.h"
#include "uiErrorBitmap.h"
#include "uiLoaders.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

FontColorId colorId(int id) { return static_cast<FontColorId>(id); }

// The skin mark that the lookups serve (colour 1, active state).
GUI_COLOR servedMark() { return getSkinFontColorFp(colorId(1), WIDGET_ACTIVE); }

class SkinTest : public ::testing::Test {
  protected:
    // The reset comes first so that no skin is active. The list is emptied last, so a test sees
    // just its own pushes.
    void SetUp() override {
        skin_testReset();
        skinPushOps = skinPushRecorder;
        recordedPushes().clear();
    }
    // The test's TestSkin objects are already destroyed here, while the table still points at
    // them. The table is therefore dropped and the active skin reset before anything can look one
    // up again.
    void TearDown() override {
        skinPushOps = skinPushOpsKit;
        uiLoaders_setTestTables(nullptr, nullptr, 0);
        skin_testReset();
    }
};

// Colours, bitmaps and fonts fall back to something that can be drawn, while button and graph
// types fall back to null, which callers have to check.
TEST_F(SkinTest, EveryLookupFallsBackBeforeAnySkinWasLoaded) {
    EXPECT_EQ(0x00FFFFFFu, getSkinFontColorFp(colorId(0), WIDGET_ACTIVE));
    EXPECT_EQ(&bmError, getSkinBitmapFp(static_cast<BitmapID>(0), WIDGET_ACTIVE));
    EXPECT_EQ(&GUI_Font6x8, getSkinFontFp(static_cast<FontId>(0)));
    EXPECT_EQ(nullptr, getSkinButtonTypeFp(static_cast<ButtonTypeId>(0)));
    EXPECT_EQ(nullptr, getSkinGraphTypeFp(static_cast<GraphTypeId>(0)));
}

// The bitmap table holds three entries per id, so state 3 of id 0 would reach into the entries of
// id 1, and a negative state would reach before the table.
TEST_F(SkinTest, StatesOutsideTheTableFallBackNegativeOnesToo) {
    TestSkin skin(0x00000011, &WIDGET_Effect_None);
    useTestSkins({&skin.skin});
    ASSERT_EQ(0, skin_SetSkin(0));
    const int states[] = {3, -1, -3, 0x7FFFFFFF};
    for (int state : states) {
        SCOPED_TRACE(state);
        auto s = static_cast<WidgetState>(state);
        EXPECT_EQ(0x00FFFFFFu, getSkinFontColorFp(colorId(0), s));
        EXPECT_EQ(&bmError, getSkinBitmapFp(static_cast<BitmapID>(0), s));
    }
    // A state inside the table still gets the skin's colour, so the fallbacks above come from the
    // state and not from an inactive skin.
    EXPECT_EQ(0x00000011u, getSkinFontColorFp(colorId(1), WIDGET_DISABLED));
}

// Whole lists are compared, so a missing, extra or swapped push fails. The list is cleared before
// the second activation to show that this one adds nothing.
TEST_F(SkinTest, FirstActivationPushesEveryDefaultInOrderAndOnlyOnce) {
    TestSkin skin(0x00000011, &WIDGET_Effect_None);
    useTestSkins({&skin.skin});
    EXPECT_EQ(0, skin_SetSkin(0));
    EXPECT_EQ(expectedPushes(skin.widgets), recordedPushes());
    EXPECT_EQ(0, currentSkinIndex);
    recordedPushes().clear();
    EXPECT_EQ(0, skin_SetSkin(0));
    EXPECT_TRUE(recordedPushes().empty());
}

TEST_F(SkinTest, ARefusedSkinLeavesTheActiveOneInUse) {
    TestSkin good(0x00000011, &WIDGET_Effect_None);
    TestSkin otherTag(0x00000022, &WIDGET_Effect_None);
    // A '1' becomes '2' and anything else becomes '1', so the character differs from the accepted
    // tag whatever it was.
    otherTag.skin.appVersion[8] = otherTag.skin.appVersion[8] == '1' ? '2' : '1';
    TestSkin oldVersion(0x00000033, &WIDGET_Effect_None);
    oldVersion.skin.appDVersion = 3;
    useTestSkins({&good.skin, &otherTag.skin, &oldVersion.skin, nullptr});
    ASSERT_EQ(0, skin_SetSkin(0));
    struct Case {
        uint8_t index;
        int result;
    };
    // Result 2 means that a skin exists but does not fit, by tag or by version number. Result 1
    // means that there is none: index 3 is a null entry, 4 is the first past the table and 255 the
    // largest uint8_t.
    const Case cases[] = {{1, 2}, {2, 2}, {3, 1}, {4, 1}, {255, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        recordedPushes().clear();
        EXPECT_EQ(c.result, skin_SetSkin(c.index));
        EXPECT_TRUE(recordedPushes().empty());
        EXPECT_EQ(0, currentSkinIndex);
        EXPECT_EQ(&good.skin, currentSkin);
        EXPECT_EQ(0x00000011u, servedMark());
    }
    // The active skin is still the active one: nothing to push again.
    EXPECT_EQ(0, skin_SetSkin(0));
    EXPECT_TRUE(recordedPushes().empty());
}

TEST_F(SkinTest, ARefusedFirstSkinLeavesTheLookupsOnTheirFallbacks) {
    TestSkin otherTag(0x00000022, &WIDGET_Effect_None);
    otherTag.skin.appVersion[8] = otherTag.skin.appVersion[8] == '1' ? '2' : '1';
    useTestSkins({&otherTag.skin, nullptr});
    EXPECT_EQ(2, skin_SetSkin(0));
    EXPECT_EQ(1, skin_SetSkin(1));
    EXPECT_EQ(nullptr, currentSkin);
    // SKIN_INDEX_NONE keeps "no skin" apart from index 0, which is a valid skin.
    EXPECT_EQ(SKIN_INDEX_NONE, currentSkinIndex);
    EXPECT_EQ(0x00FFFFFFu, servedMark());
}

TEST_F(SkinTest, ASkinWithoutWidgetDefaultsIsActivatedWithoutPushes) {
    TestSkin bare(0x00000044, &WIDGET_Effect_None);
    // Null widget data is accepted: the index and the lookups change, and just the pushes are left
    // out.
    bare.skin.widgetData = nullptr;
    useTestSkins({&bare.skin});
    EXPECT_EQ(0, skin_SetSkin(0));
    EXPECT_EQ(0, currentSkinIndex);
    EXPECT_EQ(0x00000044u, servedMark());
    EXPECT_TRUE(recordedPushes().empty());
}

TEST_F(SkinTest, FrameEffectsGetTheirFiveColours) {
    struct Case {
        const WIDGET_EFFECT* effect;
        const char* setter; // null: no colours
    };
    const Case cases[] = {
        {&WIDGET_Effect_Simple, "WIDGET_SetEffectColor_Simple"},
        {&WIDGET_Effect_3D, "WIDGET_SetEffectColor_3D"},
        {&WIDGET_Effect_None, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(pushArg(c.effect));
        // Without this reset skin 0 would still count as active from the previous case, and
        // activating it again would push nothing.
        skin_testReset();
        recordedPushes().clear();
        TestSkin skin(0x00000055, c.effect);
        useTestSkins({&skin.skin});
        EXPECT_EQ(0, skin_SetSkin(0));
        std::vector<std::string> expected;
        for (int i = 0; c.setter != nullptr && i < WIDGET_EFFECT_NUM_COLORS; i++) {
            expected.push_back(
                pushText(c.setter, static_cast<unsigned>(i), skin.widgets.defEffectColor[i]));
        }
        std::vector<std::string> effectCalls;
        const auto& pushes = recordedPushes();
        auto effect =
            std::find(pushes.begin(), pushes.end(), pushText("WIDGET_SetDefaultEffect", c.effect));
        // This has to stop the test, because the loop below starts at effect + 1, which is not
        // valid past the end.
        ASSERT_NE(pushes.end(), effect);
        // The colours follow the effect at once, before the text defaults.
        for (auto it = effect + 1; it != pushes.end() && it->rfind("WIDGET_SetEffect", 0) == 0;
             ++it) {
            effectCalls.push_back(*it);
        }
        // The loop ends at the first push of another kind, so colours pushed later would be
        // missing here. For the effect without colours both lists are empty.
        EXPECT_EQ(expected, effectCalls);
    }
}

TEST_F(SkinTest, LookupsStopAtTheSkinsCounts) {
    TestSkin skin(0x00000066, &WIDGET_Effect_None);
    GUI_BITMAP image{};
    // Entries 3 to 5 are the three states of bitmap id 1; id 0 keeps null entries.
    skin.bitmaps[3] = skin.bitmaps[4] = skin.bitmaps[5] = &image;
    useTestSkins({&skin.skin});
    ASSERT_EQ(0, skin_SetSkin(0));
    EXPECT_EQ(0x00102032u, getSkinFontColorFp(colorId(0), WIDGET_DISABLED));
    EXPECT_EQ(0x00FFFFFFu, getSkinFontColorFp(colorId(2), WIDGET_ACTIVE));
    EXPECT_EQ(&image, getSkinBitmapFp(static_cast<BitmapID>(1), WIDGET_PRESSED));
    // A null entry inside the count is returned as null. The error bitmap is served from id 2 on,
    // the first id past the count; fonts behave the same way below.
    EXPECT_EQ(nullptr, getSkinBitmapFp(static_cast<BitmapID>(0), WIDGET_ACTIVE));
    EXPECT_EQ(&bmError, getSkinBitmapFp(static_cast<BitmapID>(2), WIDGET_ACTIVE));
    EXPECT_EQ(&bmError, getSkinBitmapFp(static_cast<BitmapID>(65535), WIDGET_ACTIVE));
    EXPECT_EQ(nullptr, getSkinFontFp(static_cast<FontId>(0)));
    EXPECT_EQ(&GUI_Font6x8, getSkinFontFp(static_cast<FontId>(2)));
    EXPECT_EQ(skin.buttonSets, getSkinButtonTypeFp(static_cast<ButtonTypeId>(0)));
    EXPECT_EQ(nullptr, getSkinButtonTypeFp(static_cast<ButtonTypeId>(1)));
    EXPECT_EQ(&skin.graph, getSkinGraphTypeFp(static_cast<GraphTypeId>(0)));
    EXPECT_EQ(nullptr, getSkinGraphTypeFp(static_cast<GraphTypeId>(1)));
}

} // namespace
