#include "GUI/ThemeColors.h"

#include <QPalette>

#include <array>
#include <atomic>

namespace {

constexpr int kThemeColorCount = 31;

// Palette group and role for each stored theme colour number.
struct TThemeRole {
  QPalette::ColorGroup Group = QPalette::Active;
  QPalette::ColorRole Role = QPalette::Window;
};

constexpr std::array<TThemeRole, kThemeColorCount> kThemeRoles = {{
    {QPalette::Active, QPalette::Mid},              // 0 scroll bar
    {QPalette::Active, QPalette::Window},           // 1 desktop
    {QPalette::Active, QPalette::Highlight},        // 2 active caption
    {QPalette::Inactive, QPalette::Window},         // 3 inactive caption
    {QPalette::Active, QPalette::Window},           // 4 menu
    {QPalette::Active, QPalette::Base},             // 5 window
    {QPalette::Active, QPalette::Shadow},           // 6 window frame
    {QPalette::Active, QPalette::WindowText},       // 7 menu text
    {QPalette::Active, QPalette::Text},             // 8 window text
    {QPalette::Active, QPalette::HighlightedText},  // 9 caption text
    {QPalette::Active, QPalette::Mid},              // 10 active border
    {QPalette::Inactive, QPalette::Mid},            // 11 inactive border
    {QPalette::Active, QPalette::Dark},             // 12 application workspace
    {QPalette::Active, QPalette::Highlight},        // 13 selection
    {QPalette::Active, QPalette::HighlightedText},  // 14 selected text
    {QPalette::Active, QPalette::Button},           // 15 button face
    {QPalette::Active, QPalette::Mid},              // 16 button shadow
    {QPalette::Disabled, QPalette::Text},           // 17 grey text
    {QPalette::Active, QPalette::ButtonText},       // 18 button text
    {QPalette::Inactive, QPalette::WindowText},     // 19 inactive caption text
    {QPalette::Active, QPalette::Light},            // 20 button highlight
    {QPalette::Active, QPalette::Shadow},           // 21 dark shadow
    {QPalette::Active, QPalette::Midlight},         // 22 light
    {QPalette::Active, QPalette::ToolTipText},      // 23 info text
    {QPalette::Active, QPalette::ToolTipBase},      // 24 info background
    {QPalette::Active, QPalette::Window},           // 25 (unused)
    {QPalette::Active, QPalette::Link},             // 26 hot light
    {QPalette::Active, QPalette::Highlight},        // 27 gradient of the active caption
    {QPalette::Inactive, QPalette::Window},         // 28 gradient of the inactive caption
    {QPalette::Active, QPalette::Highlight},        // 29 menu selection
    {QPalette::Active, QPalette::Window},           // 30 menu bar
}};

std::array<std::atomic<TColor>, kThemeColorCount> gThemeColors{};
std::atomic<bool> gThemeColorsCaptured{false};

}  // namespace

void CaptureThemeColors(const QPalette& iPalette) {
  for (int i = 0; i < kThemeColorCount; ++i) {
    const QColor color = iPalette.color(kThemeRoles[i].Group, kThemeRoles[i].Role);
    gThemeColors[i].store(RGBToColor(color.red(), color.green(), color.blue()));
  }
  gThemeColorsCaptured.store(true);
}

TColor ResolveThemeColor(TColor iColor) {
  if (iColor >= 0) return iColor;
  const int index = iColor & 0xFF;
  if (!gThemeColorsCaptured.load() || index >= kThemeColorCount) return iColor & 0xFFFFFF;
  return gThemeColors[index].load();
}
