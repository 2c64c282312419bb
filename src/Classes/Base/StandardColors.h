#pragma once

#include "Classes/Base/ColorText.h"

// The named colours of stored configurations and skins (red in the low byte, as TColor holds them).
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clMoneyGreen = 0xC0DCC0;
inline constexpr TColor clSkyBlue = 0xF0CAA6;
inline constexpr TColor clCream = 0xF0FBFF;
inline constexpr TColor clMedGray = 0xA4A0A0;

// Theme colours: the top byte set and the desktop colour's number in the low byte, as stored
// configurations write them.
inline constexpr TColor ThemeColor(int iNumber) {
  return static_cast<TColor>(0xFF000000u | static_cast<unsigned>(iNumber & 0xFF));
}
inline constexpr TColor clWindow = ThemeColor(5);
inline constexpr TColor clWindowText = ThemeColor(8);
inline constexpr TColor clHighlight = ThemeColor(13);
inline constexpr TColor clBtnFace = ThemeColor(15);
