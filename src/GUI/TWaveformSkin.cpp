/*
 * Builds the look of the waveform views in two layers. The constructor gives each colour, font and
 * line width a built-in value, and LoadSkin then replaces those for which the configuration has a
 * key. Both fill the same arrays, indexed by the enumerations, so a second LoadSkin starts from
 * the result of the first.
 */
#include "GUI/TWaveformSkin.h"

#include "Classes/Base/StandardColors.h"
#include "Classes/Config/IConfiguration.h"

namespace {

TFontSettings WaveformSkinFont(int iSize, int iStyle, TColor iColor) {
  return TFontSettings{QStringLiteral("Arial"), iSize, iStyle, iColor};
}

}  // namespace

TWaveformSkin::TWaveformSkin() {
  const TColor grey = RGBToColor(128, 128, 128);
  const TColor silver = RGBToColor(192, 192, 192);
  const TColor midnight = RGBToColor(44, 62, 80);
  // The values stand in the order of the TWaveformColor list: the fourth, green, is wcNormal. A
  // colour added in the middle of that list needs its value at the same place here, or all later
  // ones shift.
  fColors = {grey,     grey,   clBlack, RGBToColor(39, 174, 96), RGBToColor(46, 204, 113), midnight, midnight,
             clWhite,  silver, grey,    silver,                  clWhite,                  clWhite,  clBlack,
             clBlack,  clBtnFace, clWhite, clWhite, clBlack};
  fFonts = {WaveformSkinFont(8, 1, clBlack), WaveformSkinFont(6, 0, silver), WaveformSkinFont(8, 0, clWhite),
            WaveformSkinFont(8, 0, clWhite)};
  fDimensions = {2, 2, 1, 1};
}

void TWaveformSkin::LoadSkin(IConfiguration& iConfig, const QString& iCategory, const QStringList& iSections,
                             const QString& iPrefix) {
  // The current value goes in as the default, which is how a missing key leaves it unchanged.
  for (const TWaveformColor color : TEnumTraits<TWaveformColor>::kValues)
    fColors[color] = iConfig.ReadColorEx(iCategory, iSections,
                                         iPrefix + TEnum<TWaveformColor>::ToKey(color) + QStringLiteral("Color"),
                                         fColors[color]);
  for (const TWaveformFont font : TEnumTraits<TWaveformFont>::kValues)
    iConfig.ReadFontEx(iCategory, iSections, iPrefix + TEnum<TWaveformFont>::ToKey(font) + QStringLiteral("Font"),
                       fFonts[font]);
  for (const TWaveformDimension dimension : TEnumTraits<TWaveformDimension>::kValues)
    fDimensions[dimension] = iConfig.ReadIntegerEx(
        iCategory, iSections, iPrefix + TEnum<TWaveformDimension>::ToKey(dimension), fDimensions[dimension]);
}
