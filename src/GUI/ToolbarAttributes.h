#pragma once

#include "GUI/TALButton.h"
#include "GUI/TDockLayout.h"

#include "Classes/Objects/TAttribute.h"

#include <optional>
#include <vector>

// The attributes by which an enumeration of toolbar buttons describes a skinned toolbar: the
// toolbar's attributes first, then for each button (member) its EnumCaptionAttribute followed by
// the attributes of that button.
inline constexpr std::string_view kEnumCaptionAttribute = "EnumCaption";
inline constexpr std::string_view kToolbarImagePrefixAttribute = "ToolbarImagePrefix";
inline constexpr std::string_view kToolbarImageSizeAttribute = "ToolbarImageSize";
inline constexpr std::string_view kToolbarDefaultWidthAttribute = "ToolbarDefaultWidth";
inline constexpr std::string_view kToolbarFontSizeAttribute = "ToolbarFontSize";
inline constexpr std::string_view kToolbarShowCaptionsAttribute = "ToolbarShowCaptions";
inline constexpr std::string_view kToolbarLayoutAttribute = "ToolbarLayout";
inline constexpr std::string_view kToolbarFullWidthAttribute = "ToolbarFullWidth";
inline constexpr std::string_view kToolbarButtonWidthAttribute = "ToolbarButtonWidth";
inline constexpr std::string_view kToolbarButtonAlignAttribute = "ToolbarButtonAlign";
inline constexpr std::string_view kToolbarButtonMarginLeftAttribute = "ToolbarButtonMarginLeft";
inline constexpr std::string_view kToolbarButtonMarginRightAttribute = "ToolbarButtonMarginRight";
inline constexpr std::string_view kToolbarButtonNoImageAttribute = "ToolbarButtonNoImage";
inline constexpr std::string_view kToolbarButtonShowCaptionAttribute = "ToolbarButtonShowCaption";
inline constexpr std::string_view kToolbarButtonPanelOnlyAttribute = "ToolbarButtonPanelOnly";
inline constexpr std::string_view kToolbarButtonDoubleBufferedAttribute = "ToolbarButtonDoubleBuffered";

// The caption of the next member; starts the next button.
inline TAttribute EnumCaptionAttribute(const QString& iCaption) {
  return {kEnumCaptionAttribute, iCaption, {}};
}
// Icons are "toolbar_" + prefix + "_" + the button's key.
inline TAttribute ToolbarImagePrefixAttribute(const QString& iPrefix) {
  return {kToolbarImagePrefixAttribute, iPrefix, {}};
}
inline TAttribute ToolbarImageSizeAttribute(int iSize) {
  return {kToolbarImageSizeAttribute, iSize, {}};
}
inline TAttribute ToolbarDefaultWidthAttribute(int iWidth) {
  return {kToolbarDefaultWidthAttribute, iWidth, {}};
}
inline TAttribute ToolbarFontSizeAttribute(int iSize) {
  return {kToolbarFontSizeAttribute, iSize, {}};
}
inline TAttribute ToolbarShowCaptionsAttribute(bool iValue) {
  return {kToolbarShowCaptionsAttribute, iValue, {}};
}
inline TAttribute ToolbarLayoutAttribute(TButtonLayout iLayout) {
  return {kToolbarLayoutAttribute, static_cast<int>(iLayout), {}};
}
inline TAttribute ToolbarFullWidthAttribute(bool iValue) {
  return {kToolbarFullWidthAttribute, iValue, {}};
}
inline TAttribute ToolbarButtonWidthAttribute(int iWidth) {
  return {kToolbarButtonWidthAttribute, iWidth, {}};
}
inline TAttribute ToolbarButtonAlignAttribute(TDockSide iAlign) {
  return {kToolbarButtonAlignAttribute, static_cast<int>(iAlign), {}};
}
TAttribute ToolbarButtonMarginLeftAttribute(int iMargin);
TAttribute ToolbarButtonMarginRightAttribute(int iMargin);
inline TAttribute ToolbarButtonNoImageAttribute() {
  return {kToolbarButtonNoImageAttribute, true, {}};
}
inline TAttribute ToolbarButtonShowCaptionAttribute() {
  return {kToolbarButtonShowCaptionAttribute, true, {}};
}
inline TAttribute ToolbarButtonPanelOnly() {
  return {kToolbarButtonPanelOnlyAttribute, true, {}};
}
inline TAttribute ToolbarButtonDoubleBuffered() {
  return {kToolbarButtonDoubleBufferedAttribute, true, {}};
}

// One button of a toolbar as its attributes describe it.
struct TToolbarButtonDescription {
  QString Caption;
  std::optional<int> Width;
  TDockSide Align = dsLeft;
  int MarginLeft = 0;
  int MarginRight = 0;
  bool NoImage = false;
  bool ShowCaption = false;
  bool PanelOnly = false;
  bool DoubleBuffered = false;
};

// A toolbar as its attributes describe it, with the defaults of attributes not given.
struct TToolbarDescription {
  QString ImagePrefix;
  int ImageSize = 16;
  std::optional<int> DefaultWidth;
  int FontSize = 8;
  bool ShowCaptions = true;
  TButtonLayout Layout = blGlyphTop;
  bool FullWidth = false;
  std::vector<TToolbarButtonDescription> Buttons;

  // The width of the buttons' panels: DefaultWidth, else the toolbar's height × 1.2, rounded.
  int ButtonPanelWidth(int iToolbarHeight) const;
};

// Reads the attributes in order; button attributes before the first EnumCaptionAttribute are ignored.
TToolbarDescription ReadToolbarAttributes(const TAttributeList& iAttributes);
