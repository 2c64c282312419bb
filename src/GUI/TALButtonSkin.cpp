/*
 * Keeps the colours and fonts of skinned buttons in arrays indexed by button state, and pushes one
 * state's entries into a button. Configuration, stored values and text commands change the arrays;
 * a button sees nothing of that until HandleButton or HandleGraphicButton is called for it again.
 * Both end in ApplySkinState, which derives the state from the button's enabled and hover flags
 * and the caller's active flag.
 */
#include "GUI/TALButtonSkin.h"

#include "GUI/TALButton.h"

#include "Classes/Base/StandardColors.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/TTrevalonRegExpr.h"

#include <cmath>
#include <cstdlib>

namespace {

QString StateKey(int iState) {
  return TEnum<TButtonState>::ToKey(static_cast<TButtonState>(iState));
}

void ApplySkinState(const TALButtonSkin& iSkin, TALButton& ioButton, bool iActive,
                    const TPngImageList* iEnabledImages, const TPngImageList* iDisabledImages) {
  const bool enabled = ioButton.isEnabled();
  const TButtonState state = TALButtonSkin::ButtonState(enabled, ioButton.MouseInControl(), iActive);
  // An active button keeps the enabled images even when disabled, although its colours are those
  // of bsDisabledActive. If the list wanted is null, the button can keep the images it already
  // has, so callers without glyphs pass null for both.
  if ((iActive || enabled) && iEnabledImages)
    ioButton.SetImages(iEnabledImages);
  else if (!enabled && iDisabledImages)
    ioButton.SetImages(iDisabledImages);
  ioButton.SetColor(iSkin.GetColor(state));
  ioButton.SetBorderColor(iSkin.GetBorderColor(state));
  ioButton.SetGradientColor(iSkin.GetGradientColor(state));
  ioButton.SetUseGradient(iSkin.UseGradient());
  ioButton.SetFontSettings(iSkin.GetFont(state));
}

}  // namespace

TALButtonSkin::TALButtonSkin() {
  // Listed in the order of TButtonState, because the state's value is the index; a new or moved
  // state needs these lists and kStateCount changed with it.
  fColor = {clBtnFace, clSkyBlue, clSkyBlue, clSkyBlue, clBtnFace, clSkyBlue};
  fBorderColor = {clSilver, clBlack, clSilver, clBlack, clSilver, clSilver};
  fGradientColor.fill(clBtnFace);
  for (int state = 0; state < kStateCount; ++state) {
    fFont[state].Name = QStringLiteral("Tahoma");
    fFont[state].Size = 14;
    fFont[state].Color = state == bsDisabled || state == bsDisabledActive ? clGray : clWindowText;
  }
}

TButtonState TALButtonSkin::ButtonState(bool iEnabled, bool iHover, bool iActive) {
  // Disabled is tested first, so hovering makes no difference to a disabled button.
  if (!iEnabled) return iActive ? bsDisabledActive : bsDisabled;
  if (iActive) return iHover ? bsActiveHover : bsActive;
  return iHover ? bsInactiveHover : bsInactive;
}

void TALButtonSkin::Assign(const TALButtonSkin& iSource) {
  fColor = iSource.fColor;
  fBorderColor = iSource.fBorderColor;
  fFont = iSource.fFont;
}

void TALButtonSkin::LoadSkin(IConfiguration& iConfig, const QString& iCategory, const QStringList& iSections,
                             const QString& iPrefix) {
  fUseGradient =
      iConfig.ReadOnOffEx(iCategory, iSections, iPrefix + QStringLiteral("UseGradient"), fUseGradient);
  for (int state = 0; state < kStateCount; ++state) {
    const QString key = StateKey(state);
    // The general key's result becomes the default of the state's key. With prefix "Button",
    // "ButtonColor" reaches all six states and "ButtonHoverColor" then replaces one; without
    // either, the current colour remains. The general lookup runs over all sections first, so a
    // state's key wins even from an earlier section than the general one.
    const auto readColor = [&](const QString& iName, TColor iCurrent) {
      const TColor general = iConfig.ReadColorEx(iCategory, iSections, iPrefix + iName, iCurrent);
      return iConfig.ReadColorEx(iCategory, iSections, iPrefix + key + iName, general);
    };
    fColor[state] = readColor(QStringLiteral("Color"), fColor[state]);
    fBorderColor[state] = readColor(QStringLiteral("BorderColor"), fBorderColor[state]);
    fGradientColor[state] = readColor(QStringLiteral("GradientColor"), fGradientColor[state]);
    // The general font must be read before the state's font; the other way round it would
    // overwrite what the state's own keys had set.
    iConfig.ReadFontEx(iCategory, iSections, iPrefix, fFont[state]);
    iConfig.ReadFontEx(iCategory, iSections, iPrefix + key, fFont[state]);
  }
}

// Gradient colours and the gradient switch are not among the values, so SetConfig leaves those of
// the receiving skin as they were.
Ref<IConfigValues> TALButtonSkin::GetConfig() const {
  const Ref<IConfigValues> values = CreateConfigValues();
  for (int state = 0; state < kStateCount; ++state) {
    const QString key = StateKey(state);
    values->WriteColor(key + QStringLiteral("Color"), fColor[state]);
    values->WriteColor(key + QStringLiteral("BorderColor"), fBorderColor[state]);
    values->WriteFont(key, fFont[state]);
  }
  return values;
}

void TALButtonSkin::SetConfig(const Ref<IConfigValues>& iConfig) {
  for (int state = 0; state < kStateCount; ++state) {
    const QString key = StateKey(state);
    // The current colour is passed as the default, so a partial set of values changes only the
    // colours it names.
    fColor[state] = iConfig->ReadColor(key + QStringLiteral("Color"), fColor[state]);
    fBorderColor[state] = iConfig->ReadColor(key + QStringLiteral("BorderColor"), fBorderColor[state]);
    iConfig->ReadFont(key, fFont[state]);
  }
}

void TALButtonSkin::ExecuteCommand(const QString& iCommand, const QString& iPrefix) {
  TTrevalonRegExpr expression;
  for (int state = 0; state < kStateCount; ++state) {
    // The caret ties the state's name to the start of the command: without it, and with an empty
    // prefix, ACTIVEFONTNAME would also be found inside INACTIVEFONTNAME.
    const QString head = QLatin1Char('^') + iPrefix + StateKey(state).toUpper();
    TFontSettings& font = fFont[state];
    if (expression.Matches(head + QStringLiteral("FONTNAME\\s+(.*)"), iCommand))
      font.Name = expression.Match(1);
    else if (expression.Matches(head + QStringLiteral("FONTSIZE\\s+(\\d+)"), iCommand))
      font.Size = expression.Match(1).toInt();
    else if (expression.Matches(head + QStringLiteral("FONTSTYLE\\s+(\\d+)"), iCommand))
      font.Style = expression.Match(1).toInt() & 15;
    else if (expression.Matches(head + QStringLiteral("FONTCOLOR\\s+(#[0-9a-fA-F]{6})"), iCommand))
      font.Color = StrToColorDef(expression.Match(1), font.Color);
  }
}

void TALButtonSkin::HandleButton(TALButton& ioButton, bool iActive, const TPngImageList* iEnabledImages,
                                 const TPngImageList* iDisabledImages) const {
  ApplySkinState(*this, ioButton, iActive, iEnabledImages, iDisabledImages);
}

void TALButtonSkin::HandleGraphicButton(TALGraphicButton& ioButton, bool iActive,
                                        const TPngImageList* iEnabledImages,
                                        const TPngImageList* iDisabledImages) const {
  ApplySkinState(*this, ioButton, iActive, iEnabledImages, iDisabledImages);
}

int TALButtonSkin::GetMaxFontHeight() const {
  int height = 0;
  for (const TFontSettings& font : fFont)
    height = std::max(height, static_cast<int>(std::lround(std::abs(font.Size) * 96 / 72.0)));
  return height;
}
