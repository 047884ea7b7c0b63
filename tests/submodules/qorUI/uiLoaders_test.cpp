// The loaders: the definition handed out, skins by index and the masks of
// the available skins and languages.

#include "SkinTestTables.h"
#include "UIres/qorUIDef.h"
#include "UIres/skins/ui_skins.h"
#include "skinHelper.h"
#include "uiLoaders.h"

#include <gtest/gtest.h>

namespace {

class UiLoadersTest : public ::testing::Test {
  protected:
    void SetUp() override { skin_testReset(); }
    void TearDown() override {
        uiLoaders_setTestTables(nullptr, nullptr, 0);
        skin_testReset();
    }
};

TEST_F(UiLoadersTest, HandsOutTheGeneratedOrTheTestDefinition) {
    const sQorApp* app = nullptr;
    EXPECT_EQ(0, loadUIDef(&app));
    EXPECT_EQ(&uidef, app);
    static const sQorApp other{};
    uiLoaders_setTestTables(&other, nullptr, 0);
    EXPECT_EQ(0, loadUIDef(&app));
    EXPECT_EQ(&other, app);
    uiLoaders_setTestTables(nullptr, nullptr, 0);
    EXPECT_EQ(0, loadUIDef(&app));
    EXPECT_EQ(&uidef, app);
}

TEST_F(UiLoadersTest, LoadsSkinsInRangeAndChangesNothingOtherwise) {
    EXPECT_EQ(0, loadSkin(1));
    EXPECT_EQ(&uiSkin1, currentSkin);
    EXPECT_EQ(1, loadSkin(2));
    EXPECT_EQ(1, loadSkin(255));
    EXPECT_EQ(&uiSkin1, currentSkin);
    EXPECT_EQ(0, loadSkin(0));
    EXPECT_EQ(&uiSkin0, currentSkin);
    // Loading is no activation.
    EXPECT_EQ(SKIN_INDEX_NONE, currentSkinIndex);
}

TEST_F(UiLoadersTest, MasksHoldOneBitPerSkinAndLanguage) {
    EXPECT_EQ(0x3u, getAvailableSkins());
    EXPECT_EQ(0x3Fu, getAvailableLangs());
    struct Case {
        int numSkins;
        uint32_t mask;
    };
    // From 32 on every bit is set; a shift by the count would be undefined.
    const Case cases[] = {{0, 0x0}, {1, 0x1}, {31, 0x7FFFFFFF}, {32, 0xFFFFFFFF}, {40, 0xFFFFFFFF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.numSkins);
        useTestSkins(std::vector<const sSkinData*>(static_cast<size_t>(c.numSkins), &uiSkin0));
        EXPECT_EQ(c.mask, getAvailableSkins());
    }
}

} // namespace
