/*
 * Holds the values the cartwall windows draw with and works out a cart's background from them. The
 * values come in layers: the constructor sets built-in defaults and reads the operator's settings
 * over them, and LoadSkin later reads the skin category over what is there. Colour and number
 * reads pass the current value as their default, so the order of these steps decides which layer
 * wins. CartColor and IdleCartColor then choose from the filled arrays by colour mode, engine
 * mode, player state and item colour, and change nothing.
 */
#include "modules/Cartwall/GUI/TCartwallSkin.h"

#include "modules/Cartwall/GUI/CartwallGUISettings.h"

#include "GUI/DrawingTools.h"
#include "GUI/SkinCategory.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/StandardColors.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/PlayingStates.h"

namespace {

// The desktop's colour of inactive window captions.
constexpr TColor kInactiveCaptionColor = ThemeColor(3);

// The constructor and LoadSkin build configuration names from this text, so a change in what ToKey
// returns leaves stored entries unread.
template <class E>
QString CartwallSkinKey(E iValue) {
  return TEnum<E>::ToKey(iValue);
}

// Every value of the enumeration in ordinal order.
template <class E>
constexpr const auto& AllOf() {
  return TEnumTraits<E>::kValues;
}

constexpr int kBoldFontStyle = 1;

}  // namespace

TCartwallSkin::TCartwallSkin(const Ref<IInstanceData>& iInstance) {
  Colors[ccError] = RGBToColor(128, 128, 128);
  Colors[ccPlayerDarkFont] = RGBToColor(16, 16, 16);
  Colors[ccPlayerInverseFont] = RGBToColor(255, 255, 255);
  Colors[ccPlayerOffAirFont] = RGBToColor(0, 0, 0);
  Colors[ccResizeNodeActive] = RGBToColor(255, 0, 0);
  Colors[ccResizeNodeInactive] = RGBToColor(0, 0, 0);
  Colors[ccWindowBackground] = clBtnFace;
  DynamicColors[oamOnAir] = RGBToColor(255, 0, 0);
  DynamicColors[oamOffAir] = clBtnFace;
  DynamicColors[oamPFL] = RGBToColor(255, 255, 0);
  DynamicColors[oamVT] = RGBToColor(0, 0, 0);
  // The fill writes every mode, so the separate value for oamVT has to come after it.
  InactiveBrightness.fill(0.6f);
  InactiveBrightness[oamVT] = 0.0f;
  FixedColors[cscActive] = RGBToColor(231, 76, 60);
  FixedColors[cscInactive] = RGBToColor(192, 192, 192);
  FixedColors[cscPFL] = RGBToColor(241, 196, 15);
  FixedColors[cscOffAir] = clBtnFace;
  FixedColors[cscSelected] = RGBToColor(192, 57, 43);
  for (auto& colors : OnAirModeColors) {
    colors[ccBackground] = clBtnFace;
    colors[ccGrid] = kInactiveCaptionColor;
  }
  Dimensions[cdIconMargin] = 4;
  Dimensions[cdInverseFontColorThreshold] = 128;
  for (const TCartwallFont font : AllOf<TCartwallFont>())
    Fonts[font] = {QStringLiteral("Tahoma"), font == cfTitle ? 10 : 12, kBoldFontStyle, clBlack};
  ProgressBarColors = DefaultProgressBarColors();
  // clNone marks "no skin colour" for CartColor and IdleCartColor. Any other start value would
  // count as a skin colour and hide FixedColors.
  for (auto& colors : StateColors) colors.fill(clNone);

  IConfiguration& config = *iInstance->GetConfig();
  const QString& category = kCartwallGUICategory;
  const QString& section = kCartwallGUISection;
  TEnum<TCartwallColorMode>::TryFromKey(config.ReadString(category, section, QStringLiteral("ColorMode"), {}),
                                        ColorMode);
  // The defaults above must be in place by now, because each entry serves as the fallback of its
  // own read: without a key for oamPFL its brightness stays 0.6.
  for (const TCartwallOnAirMode mode : AllOf<TCartwallOnAirMode>()) {
    const QString key = CartwallSkinKey(mode);
    InactiveBrightness[mode] =
        config.ReadFloat(category, section, QStringLiteral("InactiveBrightness") + key, InactiveBrightness[mode]);
    DynamicColors[mode] =
        config.ReadColor(category, section, QStringLiteral("DynamicPlayerColor") + key, DynamicColors[mode]);
  }
  for (const TCartwallStateCategory state : AllOf<TCartwallStateCategory>())
    FixedColors[state] = config.ReadColor(category, section, QStringLiteral("FixedColor") + CartwallSkinKey(state),
                                          FixedColors[state]);
}

// Leaves ColorMode, DynamicColors, InactiveBrightness and FixedColors alone, so the operator's
// settings read by the constructor survive. Entries without a key keep their present value, also
// on a second call.
void TCartwallSkin::LoadSkin(const Ref<IInstanceData>& iInstance) {
  IConfiguration& config = *iInstance->GetConfig();
  const QString& category = SkinCategory();
  const QString& section = kCartwallGUISection;
  const QString color = QStringLiteral("Color");
  for (const TCartwallColor item : AllOf<TCartwallColor>())
    Colors[item] = config.ReadColor(category, section, CartwallSkinKey(item) + color, Colors[item]);
  for (const TCartwallDimension dimension : AllOf<TCartwallDimension>())
    Dimensions[dimension] = config.ReadInteger(category, section, CartwallSkinKey(dimension), Dimensions[dimension]);
  for (const TCartwallFont font : AllOf<TCartwallFont>())
    config.ReadFont(category, section, CartwallSkinKey(font), Fonts[font]);
  // A mode's own key over the general key over what was there.
  const auto readByMode = [&](TCartwallOnAirMode iMode, const QString& iKey, TColor& ioColor) {
    // The general result becomes the default of the mode's own read, which gives the order of
    // precedence. If only the general key is set, all modes end up with its colour; if one mode
    // also has its own key, just that mode differs.
    const TColor general = config.ReadColor(category, section, iKey + color, ioColor);
    ioColor = config.ReadColor(category, section, CartwallSkinKey(iMode) + iKey + color, general);
  };
  for (const TCartwallOnAirMode mode : AllOf<TCartwallOnAirMode>())
    for (const TCartwallOnAirModeColor part : AllOf<TCartwallOnAirModeColor>())
      readByMode(mode, CartwallSkinKey(part), OnAirModeColors[mode][part]);
  for (const TCartwallOnAirMode mode : AllOf<TCartwallOnAirMode>())
    for (const TPlayerState state : AllOf<TPlayerState>())
      readByMode(mode, CartwallSkinKey(state), StateColors[mode][state]);
  ProgressBarColors = LoadProgressBarColors(config, category, section, ProgressBarColors);
}

// Only the pair oamOffAir with AutoOnAir is changed, to oamOnAir; oamPFL and oamVT pass through
// whatever the option says.
TCartwallOnAirMode TCartwallSkin::ColoringMode(const TCartColorState& iState) {
  return iState.OnAirMode == oamOffAir && iState.AutoOnAir ? oamOnAir : iState.OnAirMode;
}

TColor TCartwallSkin::CartColor(const TCartColorState& iState) const {
  const TCartwallOnAirMode mode = ColoringMode(iState);
  const TPlayerState state = iState.PlayerState;
  const bool playing = IsPlayingOrFading(state);
  if (ColorMode == cmFixed) {
    // Later tests override earlier ones: OFF beats playing, and playing beats the selection. With
    // the built-in colours, a selected cart playing in oamOnAir goes from cscSelected to cscActive
    // and gets RGB 231, 76, 60, unless the skin sets a state colour.
    TCartwallStateCategory category = iState.Selected ? cscSelected : cscInactive;
    if (mode == oamOffAir)
      category = cscOffAir;
    else if (playing)
      category = mode == oamPFL ? cscPFL : cscActive;
    // The item's own colour shows only on a cart that is neither selected, playing nor OFF. There
    // it wins even over the skin's state colour, so this test must stay ahead of the next one.
    if (category == cscInactive && iState.ItemColor != clNone) return iState.ItemColor;
    if (StateColors[mode][state] != clNone) return StateColors[mode][state];
    return FixedColors[category];
  }
  TColor result = DynamicColors[mode];
  // The engine's own mode: with coAutoOnAir an OFF cartwall keeps the OFF look here.
  if (iState.OnAirMode == oamOffAir) return result;
  if (iState.ItemColor != clNone) result = iState.ItemColor;
  if (state == psLoading || state == psPaused || state == psStopped)
    return ScaleColorBrightness(result, InactiveBrightness[mode]);
  // An error hides the item's colour as well, since result is dropped here.
  if (state == psError) return Colors[ccError];
  return result;
}

// Unlike in CartColor, the item's colour wins here in both colour modes and whatever the engine
// mode or selection. Otherwise fixed mode takes the skin's psLoaded colour before the general
// inactive one, and the cart's actual player state is not looked at.
TColor TCartwallSkin::IdleCartColor(const TCartColorState& iState) const {
  if (iState.ItemColor != clNone) return iState.ItemColor;
  const TCartwallOnAirMode mode = ColoringMode(iState);
  if (ColorMode == cmFixed)
    return StateColors[mode][psLoaded] != clNone ? StateColors[mode][psLoaded] : FixedColors[cscInactive];
  // Only oamPFL keeps its own colour; the other modes borrow the one of oamOnAir. A cart in oamVT
  // thus gets the built-in red scaled by 0.6, not the oamVT entry with its brightness of 0.
  const TCartwallOnAirMode dynamicMode = mode == oamPFL ? oamPFL : oamOnAir;
  return ScaleColorBrightness(DynamicColors[dynamicMode], InactiveBrightness[dynamicMode]);
}
