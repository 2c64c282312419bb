#pragma once

#include "Classes/Base/ColorText.h"
#include "Classes/Base/Ref.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Formats/TEnum.h"

#include <QStringList>

#include <array>

class IConfiguration;
class TALButton;
class TALGraphicButton;
class TPngImageList;

// The states of a skinned button.
#define TREVALON_TButtonState(V)   \
  V(bsInactive, "Inactive")        \
  V(bsInactiveHover, "Hover")      \
  V(bsActive, "Active")            \
  V(bsActiveHover, "Active+Hover") \
  V(bsDisabled, "Disabled")        \
  V(bsDisabledActive, "Disabled+Active")
TREVALON_ENUM(TButtonState, "bs", TREVALON_TButtonState)

// The look of skinned buttons: a colour, a border colour, a gradient colour and a font for each of
// the six button states, and whether gradients are used. Loaded from configuration (a general key
// sets all states, a state's key overrides it), kept as configuration values, changed by text
// commands and applied to a button whenever its state may have changed.
class TALButtonSkin {
public:
  static constexpr int kStateCount = 6;

  TALButtonSkin();

  TColor GetColor(TButtonState iState) const { return fColor[iState]; }
  void SetColor(TButtonState iState, TColor iColor) { fColor[iState] = iColor; }
  TColor GetBorderColor(TButtonState iState) const { return fBorderColor[iState]; }
  void SetBorderColor(TButtonState iState, TColor iColor) { fBorderColor[iState] = iColor; }
  TColor GetGradientColor(TButtonState iState) const { return fGradientColor[iState]; }
  void SetGradientColor(TButtonState iState, TColor iColor) { fGradientColor[iState] = iColor; }
  TFontSettings& GetFont(TButtonState iState) { return fFont[iState]; }
  const TFontSettings& GetFont(TButtonState iState) const { return fFont[iState]; }
  bool UseGradient() const { return fUseGradient; }
  void SetUseGradient(bool iValue) { fUseGradient = iValue; }

  // Copies colours, border colours and fonts of all states; the gradient settings stay.
  void Assign(const TALButtonSkin& iSource);
  // Reads iPrefix + "UseGradient", then for each state the general key and then the state's key
  // (iPrefix + "Color", iPrefix + state + "Color", and so on; fonts under the font IDs iPrefix and
  // iPrefix + state) over the sections, later sections overriding earlier ones; missing keys keep
  // the current values.
  void LoadSkin(IConfiguration& iConfig, const QString& iCategory, const QStringList& iSections,
                const QString& iPrefix);
  // For each state: state + "Color", state + "BorderColor" and the font under the font ID state.
  Ref<IConfigValues> GetConfig() const;
  void SetConfig(const Ref<IConfigValues>& iConfig);
  // Commands iPrefix + STATE + "FONTNAME <name>", "FONTSIZE <n>", "FONTSTYLE <n>" (bold 1, italic
  // 2, underline 4, strike-out 8) and "FONTCOLOR #RRGGBB", the state's key in upper case.
  void ExecuteCommand(const QString& iCommand, const QString& iPrefix);
  // Applies the state's look: hovered and/or active when enabled, disabled (active) otherwise; the
  // enabled images while active or enabled, the disabled images for a disabled button.
  void HandleButton(TALButton& ioButton, bool iActive, const TPngImageList* iEnabledImages,
                    const TPngImageList* iDisabledImages) const;
  void HandleGraphicButton(TALGraphicButton& ioButton, bool iActive, const TPngImageList* iEnabledImages,
                           const TPngImageList* iDisabledImages) const;
  // The largest absolute font height (pixels at 96 dots per inch) of the six states.
  int GetMaxFontHeight() const;

  // The state of a button from its enabled, hover and active flags.
  static TButtonState ButtonState(bool iEnabled, bool iHover, bool iActive);

private:
  std::array<TColor, kStateCount> fColor{};
  std::array<TColor, kStateCount> fBorderColor{};
  std::array<TFontSettings, kStateCount> fFont{};
  bool fUseGradient = false;
  std::array<TColor, kStateCount> fGradientColor{};
};
