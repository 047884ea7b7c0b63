// The shipped skins through the lookups and the activation: what the
// controls get for each id, what the kit gets pushed and in which order.

#include "FRAMEWIN.h"
#include "GUITestPort.h"
#include "GUI_FontLato.h"
#include "MESSAGEBOX.h"
#include "SkinTestTables.h"
#include "UIres/skins/ui_skins.h"
#include "skinHelper.h"
#include "uiErrorBitmap.h"
#include "uiLoaders.h"

#include <gtest/gtest.h>

// A recording fake of one stand-in service: it replaces the weak stand-in
// alone, the others stay linked.
GUI_COLOR messageBoxColor = 0x0FFFFFFF;
// It has to stay outside the unnamed namespace, since a function with internal linkage could not
// replace the weak one at link time. Just the last colour is kept.
void MESSAGEBOX_SetDefaultBkColor(GUI_COLOR Color) { messageBoxColor = Color; }

namespace {

class ShippedSkinTest : public ::testing::Test {
  protected:
    // Null test tables select the shipped skins again, which matters after a test that installed
    // its own table with useTestSkins.
    void SetUp() override {
        skin_testReset();
        uiLoaders_setTestTables(nullptr, nullptr, 0);
        skinPushOps = skinPushRecorder;
        recordedPushes().clear();
    }
    // The kit's own push functions go back in, so later code does not write into the recorder.
    void TearDown() override {
        skinPushOps = skinPushOpsKit;
        skin_testReset();
    }
};

TEST_F(ShippedSkinTest, LookupsOfSkin0) {
    ASSERT_EQ(0, loadSkin(0));
    struct ColorCase {
        int id, state;
        GUI_COLOR expected;
    };
    // State 3 lies beyond the three states of an id, so colour 1 gets the fallback white. Colour 7
    // shows that the upper byte of a colour is passed on unchanged.
    const ColorCase colors[] = {
        {9, 0, 0x00FFFFFF}, {8, 2, 0x0005E2FC}, {8, 0, 0x006AB2E9},
        {3, 1, 0x00CF8C63}, {1, 3, 0x00FFFFFF}, {7, 0, 0xFF000000},
    };
    for (const ColorCase& c : colors) {
        SCOPED_TRACE(testing::Message() << "colour " << c.id << " state " << c.state);
        EXPECT_EQ(c.expected, getSkinFontColorFp(static_cast<FontColorId>(c.id),
                                                 static_cast<WidgetState>(c.state)));
    }

    // Plain ints are taken and cast here, so that ids and states outside the skin can be asked for
    // too.
    auto bitmap = [](int id, int state) {
        return getSkinBitmapFp(static_cast<BitmapID>(id), static_cast<WidgetState>(state));
    };
    EXPECT_EQ(&bmError, bitmap(84, 0));
    EXPECT_EQ(&bmError, bitmap(5, 3));
    // Ids 65 and 0 are inside the skin but have no image, which gives null and not the error
    // bitmap. Id 1 has one image shared by its three states.
    for (int state = 0; state < 3; state++) {
        SCOPED_TRACE(state);
        EXPECT_EQ(nullptr, bitmap(65, state));
        EXPECT_EQ(nullptr, bitmap(0, state));
        EXPECT_NE(nullptr, bitmap(1, state));
        EXPECT_NE(&bmError, bitmap(1, state));
        EXPECT_EQ(bitmap(1, 0), bitmap(1, state));
    }

    // The position in this array is the font id, so font 0 is expected to be null.
    const GUI_FONT* fonts[] = {nullptr, &GUI_FontLato_REGULAR_24px, &GUI_FontLato_REGULAR_14px,
                               &GUI_FontLato_REGULAR_18px, &GUI_Font6x8};
    for (int id = 0; id < 5; id++) {
        SCOPED_TRACE(id);
        EXPECT_EQ(fonts[id], getSkinFontFp(static_cast<FontId>(id)));
    }

    // The range runs one id past each end of the filled entries: 0 and 6 have to give null, 1 to 5
    // a type.
    for (int id = 0; id <= 6; id++) {
        SCOPED_TRACE(id);
        bool expected = id >= 1 && id <= 5;
        EXPECT_EQ(expected, getSkinButtonTypeFp(static_cast<ButtonTypeId>(id)) != nullptr);
    }
    for (int id = 0; id <= 5; id++) {
        SCOPED_TRACE(id);
        bool expected = id == 2 || id == 3;
        EXPECT_EQ(expected, getSkinGraphTypeFp(static_cast<GraphTypeId>(id)) != nullptr);
    }
}

// The expected list is derived from the skin's own data, so a changed default in the skin needs no
// change here.
TEST_F(ShippedSkinTest, FirstActivationPushesTheWidgetDefaultsOnce) {
    EXPECT_EQ(0, skin_SetSkin(0));
    EXPECT_EQ(expectedPushes(uiSkin0SkinData), recordedPushes());
    EXPECT_EQ(&uiSkin0, currentSkin);
    recordedPushes().clear();
    EXPECT_EQ(0, skin_SetSkin(0));
    EXPECT_TRUE(recordedPushes().empty());
}

TEST_F(ShippedSkinTest, SwitchesToTheDarkSkinAndKeepsItOnAMissingOne) {
    ASSERT_EQ(0, skin_SetSkin(0));
    recordedPushes().clear();
    EXPECT_EQ(0, skin_SetSkin(1));
    // A switch pushes the complete defaults of the new skin, not just those that differ from the
    // old one.
    EXPECT_EQ(expectedPushes(uiSkin1SkinData), recordedPushes());
    recordedPushes().clear();
    EXPECT_EQ(1, skin_SetSkin(2));
    EXPECT_TRUE(recordedPushes().empty());
    EXPECT_EQ(1, currentSkinIndex);
    EXPECT_EQ(&uiSkin1, currentSkin);
    // The refused index 2 must not disturb the lookups either: id 0 in the active state is the
    // first entry of skin 1's colour table.
    EXPECT_EQ(uiSkin1.fontColorData[0],
              getSkinFontColorFp(static_cast<FontColorId>(0), WIDGET_ACTIVE));
}

TEST_F(ShippedSkinTest, WithoutASecondSkinIndex1IsMissing) {
    // A table of one entry replaces the shipped one, so index 1 is past its end. No skin was
    // active before, and none is afterwards.
    useTestSkins({&uiSkin0});
    EXPECT_EQ(1, skin_SetSkin(1));
    EXPECT_TRUE(recordedPushes().empty());
    EXPECT_EQ(SKIN_INDEX_NONE, currentSkinIndex);
}

TEST_F(ShippedSkinTest, TheKitTakesSkin0sDefaults) {
    // This undoes the recorder from SetUp, so the defaults really reach the kit, which is started
    // before the activation.
    skinPushOps = skinPushOpsKit;
    ASSERT_EQ(0, GUITestPort_Start32(480, 272));
    ASSERT_EQ(0, skin_SetSkin(0));
    EXPECT_EQ(&GUI_FontLato_REGULAR_14px, GUI_GetDefaultFont());
    EXPECT_EQ(&GUI_FontLato_REGULAR_14px, FRAMEWIN_GetDefaultFont());
    // The setter returns the effect it replaces, so the current default is read by setting another
    // one. It is put back below.
    EXPECT_EQ(&WIDGET_Effect_None, WIDGET_SetDefaultEffect(&WIDGET_Effect_3D));
    // The message box has no colour of its own in the skin data: it gets the frame window's client
    // colour, caught by the fake above.
    EXPECT_EQ(uiSkin0SkinData.framewin_defClientColor, messageBoxColor);
    WIDGET_SetDefaultEffect(&WIDGET_Effect_None);
    GUI_Exit();
}

} // namespace
