#pragma once

#include "GUI/ProgressBarDrawing.h"

#include "Classes/Base/ColorText.h"
#include "Classes/Base/Ref.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <array>
#include <iterator>

class IInstanceData;

#define TREVALON_TCartwallColorMode(V) \
  V(cmDynamic) \
  V(cmFixed)
TREVALON_ENUM(TCartwallColorMode, "cm", TREVALON_TCartwallColorMode)

// What a cart's background tells in fixed colour mode.
#define TREVALON_TCartwallStateCategory(V) \
  V(cscActive) \
  V(cscInactive) \
  V(cscPFL) \
  V(cscOffAir) \
  V(cscSelected)
TREVALON_ENUM(TCartwallStateCategory, "csc", TREVALON_TCartwallStateCategory)

#define TREVALON_TCartwallColor(V) \
  V(ccError) \
  V(ccPlayerDarkFont) \
  V(ccPlayerInverseFont) \
  V(ccPlayerOffAirFont) \
  V(ccResizeNodeActive) \
  V(ccResizeNodeInactive) \
  V(ccWindowBackground)
TREVALON_ENUM(TCartwallColor, "cc", TREVALON_TCartwallColor)

#define TREVALON_TCartwallDimension(V) \
  V(cdIconMargin) \
  V(cdInverseFontColorThreshold)
TREVALON_ENUM(TCartwallDimension, "cd", TREVALON_TCartwallDimension)

#define TREVALON_TCartwallFont(V) \
  V(cfIndex) \
  V(cfTitle) \
  V(cfTime)
TREVALON_ENUM(TCartwallFont, "cf", TREVALON_TCartwallFont)

#define TREVALON_TCartwallOnAirModeColor(V) \
  V(ccBackground) \
  V(ccGrid)
TREVALON_ENUM(TCartwallOnAirModeColor, "cc", TREVALON_TCartwallOnAirModeColor)

// What decides a cart's background colour: the engine's mode and option, the cart's player and
// item.
struct TCartColorState {
  TCartwallOnAirMode OnAirMode = oamOnAir;
  // The engine option coAutoOnAir: carts in OFF mode are coloured as in ON mode.
  bool AutoOnAir = false;
  TPlayerState PlayerState = psEmpty;
  // The playlist item's own colour, clNone without.
  TColor ItemColor = clNone;
  bool Selected = false;
};

// Every colour, font and dimension the cartwall windows draw with. Made and loaded once by the
// cartwall window, which hands it to the windows of its pages and carts; they only read it.
// Main thread.
class TCartwallSkin {
public:
  // One entry per value of the enumeration, indexed by the value.
  template <class E, class T>
  using TByEnum = std::array<T, std::size(TEnumTraits<E>::kValues)>;

  // The built-in defaults, then the operator's colour settings (category "gui", section
  // "Cartwall"): the colour mode, the dynamic colours with their inactive brightness, the fixed
  // colours.
  explicit TCartwallSkin(const Ref<IInstanceData>& iInstance);

  // The installation's look (the skin category, section "Cartwall"): colours, dimensions, fonts,
  // page background and grid per mode, state colours per mode, progress bar colours. A mode's own
  // key wins over the general key, which wins over what was there.
  void LoadSkin(const Ref<IInstanceData>& iInstance);

  // A cart's background colour.
  TColor CartColor(const TCartColorState& iState) const;
  // The colour a cart flashes to during its end-of-file warning.
  TColor IdleCartColor(const TCartColorState& iState) const;

  TCartwallColorMode ColorMode = cmFixed;
  TByEnum<TCartwallColor, TColor> Colors{};
  TByEnum<TCartwallOnAirMode, TColor> DynamicColors{};
  TByEnum<TCartwallOnAirMode, float> InactiveBrightness{};
  TByEnum<TCartwallStateCategory, TColor> FixedColors{};
  TByEnum<TCartwallOnAirMode, TByEnum<TCartwallOnAirModeColor, TColor>> OnAirModeColors{};
  TByEnum<TCartwallDimension, int> Dimensions{};
  TByEnum<TCartwallFont, TFontSettings> Fonts{};
  TProgressBarColors ProgressBarColors;
  // clNone where the skin sets no colour.
  TByEnum<TCartwallOnAirMode, TByEnum<TPlayerState, TColor>> StateColors{};

private:
  // The mode the carts are coloured for.
  static TCartwallOnAirMode ColoringMode(const TCartColorState& iState);
};
