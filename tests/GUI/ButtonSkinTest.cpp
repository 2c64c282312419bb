/*
 * Exercises button skins by loading them from a configuration, by text commands, by copying and by
 * applying one to a button, then checks how a list of attributes becomes a toolbar description.
 * The skin tests share a fixture that creates an instance first and then takes its configuration.
 * Values written there reach a skin only when LoadSkin runs, so a changed key needs another load.
 * The toolbar test needs no instance and stands outside the fixture.
 */
#include "GUI/TALButton.h"
#include "GUI/TALButtonSkin.h"
#include "GUI/ToolbarAttributes.h"
#include "GUI/TPngImageList.h"

#include "Classes/Base/StandardColors.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/TInstanceTest.h"

class TButtonSkinGui : public TInstanceTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    CreateInstance();
    fConfig = fInstance->GetConfig();
  }
  void TearDown() override {
    // Dropped before the base class tears the instance down, so the fixture holds no reference to
    // the configuration beyond that point.
    fConfig = {};
    TInstanceTest::TearDown();
  }
  Ref<IConfiguration> fConfig;
};

TEST_F(TButtonSkinGui, AGeneralKeySetsEveryStateAndAStateKeyOverridesItsOwn) {
  fConfig->WriteColor("skin", "Buttons", "Color", clRed);
  TALButtonSkin skin;
  skin.LoadSkin(*fConfig, "skin", {"Buttons"}, "");
  for (int state = 0; state < TALButtonSkin::kStateCount; ++state)
    EXPECT_EQ(skin.GetColor(static_cast<TButtonState>(state)), clRed);
  // The general key stays in place, so the second load meets both keys: bsDisabled takes gray from
  // its own key, while bsDisabledActive, which has none, still gets red.
  fConfig->WriteColor("skin", "Buttons", "DisabledColor", clGray);
  skin.LoadSkin(*fConfig, "skin", {"Buttons"}, "");
  EXPECT_EQ(skin.GetColor(bsDisabled), clGray);
  EXPECT_EQ(skin.GetColor(bsDisabledActive), clRed);
  EXPECT_EQ(skin.GetBorderColor(bsInactiveHover), clBlack);
}

TEST_F(TButtonSkinGui, LaterSectionsOverrideEarlierOnesAndFontsFollowThePrefix) {
  fConfig->WriteColor("skin", "A", "PlayerBorderColor", clRed);
  fConfig->WriteColor("skin", "B", "PlayerBorderColor", clLime);
  fConfig->WriteInteger("skin", "A", "PlayerActiveFontSize", 20);
  fConfig->WriteOnOff("skin", "B", "PlayerUseGradient", true);
  TALButtonSkin skin;
  // Sections apply in list order: both set the border colour, and lime from B replaces red from A.
  // A setting found in one section only, such as the font size in A, survives the other.
  skin.LoadSkin(*fConfig, "skin", {"A", "B"}, "Player");
  EXPECT_EQ(skin.GetBorderColor(bsActive), clLime);
  EXPECT_EQ(skin.GetFont(bsActive).Size, 20);
  // Only the active size was written, so the inactive font keeps the defaults.
  EXPECT_EQ(skin.GetFont(bsInactive).Size, 14);
  EXPECT_EQ(skin.GetFont(bsInactive).Name, "Tahoma");
  EXPECT_TRUE(skin.UseGradient());
  EXPECT_EQ(skin.GetMaxFontHeight(), 27);
}

TEST_F(TButtonSkinGui, FontCommandsChangeOneStateAndMalformedOnesNothing) {
  TALButtonSkin skin;
  skin.ExecuteCommand("INACTIVEFONTCOLOR #FF0000", "");
  EXPECT_EQ(skin.GetFont(bsInactive).Color, clRed);
  skin.ExecuteCommand("INACTIVEFONTCOLOR red", "");
  EXPECT_EQ(skin.GetFont(bsInactive).Color, clRed);
  skin.ExecuteCommand("ACTIVEFONTSIZE 12", "");
  EXPECT_EQ(skin.GetFont(bsActive).Size, 12);
  EXPECT_EQ(skin.GetFont(bsActiveHover).Size, 14);
  // The second argument is the prefix expected before the state name, and the font name runs to
  // the end of the command, blank included.
  skin.ExecuteCommand("CARTDISABLEDFONTNAME DejaVu Sans", "CART");
  EXPECT_EQ(skin.GetFont(bsDisabled).Name, "DejaVu Sans");
  // HOVER alone names no state, so the style stays 0; the hover state needs INACTIVEHOVER in full.
  skin.ExecuteCommand("HOVERFONTSTYLE 3", "");
  EXPECT_EQ(skin.GetFont(bsInactiveHover).Style, 0);
  skin.ExecuteCommand("INACTIVEHOVERFONTSTYLE 3", "");
  EXPECT_EQ(skin.GetFont(bsInactiveHover).Style, 3);
}

TEST_F(TButtonSkinGui, SkinValuesRoundTripAndAssignLeavesTheGradientAlone) {
  TALButtonSkin source;
  source.SetColor(bsActive, clAqua);
  source.GetFont(bsDisabled).Size = 9;
  source.SetUseGradient(true);
  source.SetGradientColor(bsActive, clBlue);
  TALButtonSkin copy;
  copy.SetConfig(source.GetConfig());
  EXPECT_EQ(copy.GetColor(bsActive), clAqua);
  EXPECT_EQ(copy.GetFont(bsDisabled).Size, 9);
  TALButtonSkin assigned;
  assigned.Assign(source);
  EXPECT_EQ(assigned.GetColor(bsActive), clAqua);
  // Assign brings over the colour but neither the gradient switch nor the gradient colours, which
  // keep the values of a new skin.
  EXPECT_FALSE(assigned.UseGradient());
  EXPECT_EQ(assigned.GetGradientColor(bsActive), clBtnFace);
}

TEST_F(TButtonSkinGui, ADisabledActiveButtonTakesTheDisabledActiveLookAndTheDisabledGlyphs) {
  TALButtonSkin skin;
  skin.SetColor(bsDisabledActive, clPurple);
  TPngImageList enabled(16);
  TPngImageList disabled(16);
  TALButton button;
  button.setEnabled(false);
  // The second argument marks the button as active. Together with the disabled button it selects
  // bsDisabledActive for the colour, yet the images come from the enabled list; the disabled list
  // is used once the flag is false.
  skin.HandleButton(button, true, &enabled, &disabled);
  EXPECT_EQ(button.Color(), clPurple);
  EXPECT_EQ(button.Images(), &enabled);
  skin.HandleButton(button, false, &enabled, &disabled);
  EXPECT_EQ(button.Color(), clBtnFace);
  EXPECT_EQ(button.Images(), &disabled);
  EXPECT_EQ(button.FontSettings().Color, clGray);
  // With the first two flags set, the third alone decides between the active and the inactive
  // hover state.
  EXPECT_EQ(TALButtonSkin::ButtonState(true, true, true), bsActiveHover);
  EXPECT_EQ(TALButtonSkin::ButtonState(true, true, false), bsInactiveHover);
}

TEST(ToolbarAttributes, TheAttributesOfAnEnumerationDescribeItsToolbarAndButtons) {
  // Order matters in this flat list: what precedes the first caption describes the toolbar, each
  // caption starts a button, and the attributes after it belong to that button. Width 40 thus goes
  // to "Play", the margin of 3 to "Elapsed".
  const TToolbarDescription toolbar = ReadToolbarAttributes(
      {ToolbarImagePrefixAttribute("mixeditor"), ToolbarFontSizeAttribute(10), EnumCaptionAttribute("Play"),
       ToolbarButtonWidthAttribute(40), EnumCaptionAttribute("Elapsed"), ToolbarButtonPanelOnly(),
       ToolbarButtonAlignAttribute(dsRight), ToolbarButtonMarginLeftAttribute(3)});
  EXPECT_EQ(toolbar.ImagePrefix, "mixeditor");
  EXPECT_EQ(toolbar.FontSize, 10);
  EXPECT_EQ(toolbar.ImageSize, 16);
  EXPECT_TRUE(toolbar.ShowCaptions);
  EXPECT_EQ(toolbar.ButtonPanelWidth(25), 30);
  ASSERT_EQ(toolbar.Buttons.size(), 2u);
  EXPECT_EQ(toolbar.Buttons[0].Width, 40);
  EXPECT_FALSE(toolbar.Buttons[0].PanelOnly);
  EXPECT_TRUE(toolbar.Buttons[1].PanelOnly);
  EXPECT_EQ(toolbar.Buttons[1].Align, dsRight);
  EXPECT_EQ(toolbar.Buttons[1].MarginLeft, 3);
  // A negative margin is refused when the attribute is constructed, before any toolbar is read.
  EXPECT_THROW(ToolbarButtonMarginRightAttribute(-1), ERangeError);
}
