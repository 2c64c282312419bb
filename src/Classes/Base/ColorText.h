#pragma once

#include <QString>

#include <cstdint>

// A colour: red in the low byte, then green, then blue. Values with the top bit set name a colour
// of the desktop theme (resolved through the installed resolver); clNone means no colour.
using TColor = std::int32_t;
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clWhite = 0xFFFFFF;

inline constexpr TColor RGBToColor(int iRed, int iGreen, int iBlue) {
  return (iRed & 0xFF) | (iGreen & 0xFF) << 8 | (iBlue & 0xFF) << 16;
}

// False when the text does not start with "#"; otherwise "#RRGGBB" read into oColor. Raises
// EConvertError when a pair is not hexadecimal.
bool TryHTMLColorToColor(const QString& iText, TColor& oColor);
// Empty text: the default; "#RRGGBB" as above; anything else an integer colour value. Any
// conversion error gives the default.
TColor StrToColorDef(const QString& iText, TColor iDefault);
// "#RRGGBB" in upper case, empty text for clNone; theme colours are resolved first.
QString ColorToHTML(TColor iColor);

// Resolves theme colours (top bit set) to RGB; the GUI layer installs one that asks the desktop.
// Without one, the low 24 bits are taken as they stand.
using TColorResolver = TColor (*)(TColor iColor);
void SetColorResolver(TColorResolver iResolver);
TColor ResolveColor(TColor iColor);
