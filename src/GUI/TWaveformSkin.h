#pragma once

#include "Classes/Base/ColorText.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Formats/TEnum.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

class IConfiguration;

// The colours of a waveform view; the configuration key is the name without "wc" plus "Color".
#define TREVALON_TWaveformColor(V) \
  V(wcInactive)                    \
  V(wcInactiveBorder)              \
  V(wcBackground)                  \
  V(wcNormal)                      \
  V(wcFocused)                     \
  V(wcCue)                         \
  V(wcPlayed)                      \
  V(wcCueData)                     \
  V(wcPosition)                    \
  V(wcEnvelope)                    \
  V(wcEnvelopeLine)                \
  V(wcEnvelopeBox)                 \
  V(wcTimeline)                    \
  V(wcTimelineBackground)          \
  V(wcTitleBackground)             \
  V(wcEmptySpace)                  \
  V(wcTitleDivider)                \
  V(wcTimelineDivider)             \
  V(wcWaveformDivider)
TREVALON_ENUM(TWaveformColor, "wc", TREVALON_TWaveformColor)

// The fonts of a waveform view; the font ID is the name without "wf" plus "Font".
#define TREVALON_TWaveformFont(V) \
  V(wfCuePosition)                \
  V(wfTimeline)                   \
  V(wfTitle)                      \
  V(wfPadding)
TREVALON_ENUM(TWaveformFont, "wf", TREVALON_TWaveformFont)

// Line widths of a waveform view in pixels; the key is the name without "wd".
#define TREVALON_TWaveformDimension(V) \
  V(wdEnvelopeLineWidth)               \
  V(wdPositionLineWidth)               \
  V(wdCueMarkerLineWidth)              \
  V(wdFadeLineWidth)
TREVALON_ENUM(TWaveformDimension, "wd", TREVALON_TWaveformDimension)

// The colours, fonts and line widths with which every waveform view paints; created with the
// built-in look and loaded over it from configuration.
class TWaveformSkin {
public:
  TWaveformSkin();

  TColor GetColor(TWaveformColor iColor) const { return fColors[iColor]; }
  void SetColor(TWaveformColor iColor, TColor iValue) { fColors[iColor] = iValue; }
  const TFontSettings& GetFont(TWaveformFont iFont) const { return fFonts[iFont]; }
  TFontSettings& GetFont(TWaveformFont iFont) { return fFonts[iFont]; }
  std::int32_t GetDimension(TWaveformDimension iDimension) const { return fDimensions[iDimension]; }
  void SetDimension(TWaveformDimension iDimension, std::int32_t iValue) { fDimensions[iDimension] = iValue; }

  // Reads iPrefix + key + "Color" per colour, the font ID iPrefix + key + "Font" per font and
  // iPrefix + key per dimension over the sections (later sections overriding earlier ones); a
  // missing key keeps the current value.
  void LoadSkin(IConfiguration& iConfig, const QString& iCategory, const QStringList& iSections,
                const QString& iPrefix);

private:
  std::array<TColor, std::size(TEnumTraits<TWaveformColor>::kValues)> fColors{};
  std::array<TFontSettings, std::size(TEnumTraits<TWaveformFont>::kValues)> fFonts{};
  std::array<std::int32_t, std::size(TEnumTraits<TWaveformDimension>::kValues)> fDimensions{};
};
