/*
 * Checks which colours and brightnesses a cartwall skin takes from its configuration, and which
 * colour a cart gets from them in fixed and in dynamic mode. LoadedSkin writes gui.ini and
 * skin.ini and loads a new skin from them; the tests put the colour mode and brightness in the
 * first and colours in the second. CartColor and IdleCartColor are then asked about single cart
 * states.
 */
#include "modules/Cartwall/GUI/TCartwallSkin.h"

#include "GUI/SkinCategory.h"

#include "Classes/Base/StandardColors.h"
#include "Classes/Instance/TInstanceTest.h"

#include <QDir>

class CartwallSkinGui : public TInstanceTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    QDir().mkpath(TempPath("config"));
    // The category is set through free functions and outlives the fixture, so the old value is
    // kept here and put back in TearDown; otherwise later tests in the same process would run with
    // this one.
    fOldSkinCategory = SkinCategory();
    SetSkinCategory(QStringLiteral("skin"));
  }
  void TearDown() override {
    SetSkinCategory(fOldSkinCategory);
    TInstanceTest::TearDown();
  }
  // A skin of an instance on these configuration files, loaded as the cartwall window loads it.
  std::unique_ptr<TCartwallSkin> LoadedSkin(const QByteArray& iGUI = {}, const QByteArray& iSkin = {}) {
    // Both files are written on each call and before the instance is created, so a second skin in
    // the same test sees no keys left from the first.
    WriteTempFile("config/gui.ini", iGUI);
    WriteTempFile("config/skin.ini", iSkin);
    const Ref<IInstanceData> instance = CreateInstance();
    auto skin = std::make_unique<TCartwallSkin>(instance);
    skin->LoadSkin(instance);
    return skin;
  }

  QString fOldSkinCategory;
};

namespace {


// State lists the mode, whether OFF mode switches to ON, the player state, the item's own colour
// (clNone for none) and whether the cart is selected.
struct TCartColorCase {
  const char* Name;
  TCartColorState State;
  TColor Expected;
};

}  // namespace

TEST_F(CartwallSkinGui, WithoutConfigurationFixedModeColoursCartsByModeStateAndSelection) {
  const auto skin = LoadedSkin();
  EXPECT_EQ(skin->ColorMode, cmFixed);
  const TCartColorCase cases[] = {
      {"idle", {oamOnAir, false, psLoaded, clNone, false}, RGBToColor(192, 192, 192)},
      {"playing", {oamOnAir, false, psPlaying, clNone, false}, RGBToColor(231, 76, 60)},
      {"fading", {oamOnAir, false, psFading, clNone, false}, RGBToColor(231, 76, 60)},
      {"playing in PFL mode", {oamPFL, false, psPlaying, clNone, false}, RGBToColor(241, 196, 15)},
      {"selected idle", {oamOnAir, false, psLoaded, clNone, true}, RGBToColor(192, 57, 43)},
      {"idle with its item's colour", {oamOnAir, false, psLoaded, clAqua, false}, clAqua},
      {"selected with its item's colour", {oamOnAir, false, psLoaded, clAqua, true}, RGBToColor(192, 57, 43)},
      {"playing in OFF mode", {oamOffAir, false, psPlaying, clNone, false}, clBtnFace},
      {"playing in OFF mode that switches to ON", {oamOffAir, true, psPlaying, clNone, false},
       RGBToColor(231, 76, 60)},
  };
  // The cases fix an order: selection wins over the item's colour, which wins over the idle
  // colour. In OFF mode even a playing cart gets clBtnFace, unless the mode switches to ON.
  for (const TCartColorCase& test : cases) EXPECT_EQ(skin->CartColor(test.State), test.Expected) << test.Name;
  // The player state does not count here: the state that CartColor shows in the playing colour
  // gives the idle grey.
  EXPECT_EQ(skin->IdleCartColor({oamOnAir, false, psPlaying, clNone, false}), RGBToColor(192, 192, 192));
}

TEST_F(CartwallSkinGui, AModesOwnKeyWinsOverTheGeneralKeyWhichWinsOverTheDefault) {
  const auto skin = LoadedSkin({}, "[Cartwall]\nBackgroundColor=#102030\nPFLBackgroundColor=#405060\n"
                                   "PlayingColor=#010203\nVTPlayingColor=#040506\n");
  // These three modes have no background key of their own and take the general one; PFL has its
  // own.
  for (const TCartwallOnAirMode mode : {oamOnAir, oamOffAir, oamVT})
    EXPECT_EQ(skin->OnAirModeColors[mode][ccBackground], RGBToColor(0x10, 0x20, 0x30)) << mode;
  EXPECT_EQ(skin->OnAirModeColors[oamPFL][ccBackground], RGBToColor(0x40, 0x50, 0x60));
  // Neither file names a grid colour, so the default from the theme applies.
  EXPECT_EQ(skin->OnAirModeColors[oamPFL][ccGrid], ThemeColor(3));
  EXPECT_EQ(skin->StateColors[oamOnAir][psPlaying], RGBToColor(1, 2, 3));
  EXPECT_EQ(skin->StateColors[oamVT][psPlaying], RGBToColor(4, 5, 6));
  // clNone marks a state for which the skin sets no colour.
  EXPECT_EQ(skin->StateColors[oamOnAir][psLoaded], clNone);
  // A state colour of the skin colours the cart in its state.
  EXPECT_EQ(skin->CartColor({oamOnAir, false, psPlaying, clNone, false}), RGBToColor(1, 2, 3));
}

TEST_F(CartwallSkinGui, AColourModeNamingNoModeIsFixed) {
  const struct {
    const char* Stored;
    TCartwallColorMode Expected;
  } cases[] = {{"Dynamic", cmDynamic}, {"Fixed", cmFixed}, {"Rainbow", cmFixed}, {"", cmFixed}};
  for (const auto& test : cases)
    EXPECT_EQ(LoadedSkin(QByteArray("[Cartwall]\nColorMode=") + test.Stored + "\n")->ColorMode, test.Expected)
        << test.Stored;
}

TEST_F(CartwallSkinGui, VoiceTrackingDefaultsToBlackAtNoBrightness) {
  const auto skin = LoadedSkin();
  EXPECT_EQ(skin->DynamicColors[oamVT], RGBToColor(0, 0, 0));
  EXPECT_EQ(skin->InactiveBrightness[oamVT], 0.0f);
  // Shows that the zero above belongs to voice tracking and is not the default of every mode.
  EXPECT_EQ(skin->InactiveBrightness[oamOnAir], 0.6f);
}

TEST_F(CartwallSkinGui, DynamicModeDimsStoppedCartsAndShowsErrorsInTheErrorColour) {
  const auto skin = LoadedSkin("[Cartwall]\nColorMode=Dynamic\nInactiveBrightnessOnAir=0.5\n");
  const TColor red = RGBToColor(255, 0, 0);
  EXPECT_EQ(skin->CartColor({oamOnAir, false, psPlaying, clNone, false}), red);
  // Half of 255 is 127.5, rounded up to 128.
  EXPECT_EQ(skin->CartColor({oamOnAir, false, psStopped, clNone, false}), RGBToColor(128, 0, 0));
  EXPECT_EQ(skin->CartColor({oamOnAir, false, psError, clNone, false}), RGBToColor(128, 128, 128));
  EXPECT_EQ(skin->CartColor({oamOnAir, false, psPlaying, clAqua, false}), clAqua);
  // In OFF mode the item's colour does not show.
  EXPECT_EQ(skin->CartColor({oamOffAir, false, psPlaying, clAqua, false}), clBtnFace);
  // The 0.5 is for on-air mode only. PFL stays at its default, and 153 is 0.6 × 255; the playing
  // state is ignored once more.
  EXPECT_EQ(skin->IdleCartColor({oamPFL, false, psPlaying, clNone, false}), RGBToColor(153, 153, 0));
}
