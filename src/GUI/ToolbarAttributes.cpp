/*
 * Turns a flat list of attributes into the description of a toolbar and its buttons.
 * ReadToolbarAttributes goes through the list once and remembers the button opened last, to which
 * the button attributes that follow belong. The order of the list therefore decides which button
 * gets a value. The margin attributes are made here rather than inline because they check their
 * argument.
 */
#include "GUI/ToolbarAttributes.h"

#include "Classes/Base/ERangeError.h"
#include "Classes/Base/Translate.h"

#include <cmath>

namespace {

// Refuses a negative margin when the attribute is made, so the error arises where the toolbar is
// declared; 0 is allowed.
int NonNegativeMargin(int iMargin) {
  if (iMargin < 0) throw ERangeError(Translate("Range check error"));
  return iMargin;
}

}  // namespace

TAttribute ToolbarButtonMarginLeftAttribute(int iMargin) {
  return {kToolbarButtonMarginLeftAttribute, NonNegativeMargin(iMargin), {}};
}

TAttribute ToolbarButtonMarginRightAttribute(int iMargin) {
  return {kToolbarButtonMarginRightAttribute, NonNegativeMargin(iMargin), {}};
}

int TToolbarDescription::ButtonPanelWidth(int iToolbarHeight) const {
  // A given DefaultWidth counts even if it is 0. Without one, a height of 22 gives 26.4 and so 26
  // pixels.
  return DefaultWidth ? *DefaultWidth : static_cast<int>(std::lround(iToolbarHeight * 1.2));
}

TToolbarDescription ReadToolbarAttributes(const TAttributeList& iAttributes) {
  TToolbarDescription toolbar;
  // Null until the first caption. It points into the Buttons vector, which may move its elements
  // when it grows, so it is set anew after each push_back.
  TToolbarButtonDescription* button = nullptr;
  for (const TAttribute& attribute : iAttributes) {
    const std::string_view kind = attribute.Kind;
    if (kind == kEnumCaptionAttribute) {
      toolbar.Buttons.push_back({});
      button = &toolbar.Buttons.back();
      button->Caption = attribute.Value1.toString();
    } else if (kind == kToolbarImagePrefixAttribute) {
      toolbar.ImagePrefix = attribute.Value1.toString();
    } else if (kind == kToolbarImageSizeAttribute) {
      toolbar.ImageSize = attribute.Value1.toInt();
    } else if (kind == kToolbarDefaultWidthAttribute) {
      toolbar.DefaultWidth = attribute.Value1.toInt();
    } else if (kind == kToolbarFontSizeAttribute) {
      toolbar.FontSize = attribute.Value1.toInt();
    } else if (kind == kToolbarShowCaptionsAttribute) {
      toolbar.ShowCaptions = attribute.Value1.toBool();
    } else if (kind == kToolbarLayoutAttribute) {
      // The enumeration travels as an int in the attribute and is cast back here, as is the
      // button's Align below.
      toolbar.Layout = static_cast<TButtonLayout>(attribute.Value1.toInt());
    } else if (kind == kToolbarFullWidthAttribute) {
      toolbar.FullWidth = attribute.Value1.toBool();
    } else if (!button) {
      // The toolbar's own kinds are tested above this line and so are accepted at any place in the
      // list, the last one winning. The branches below may rely on a button.
      continue;
    } else if (kind == kToolbarButtonWidthAttribute) {
      button->Width = attribute.Value1.toInt();
    } else if (kind == kToolbarButtonAlignAttribute) {
      button->Align = static_cast<TDockSide>(attribute.Value1.toInt());
    } else if (kind == kToolbarButtonMarginLeftAttribute) {
      button->MarginLeft = attribute.Value1.toInt();
    } else if (kind == kToolbarButtonMarginRightAttribute) {
      button->MarginRight = attribute.Value1.toInt();
    } else if (kind == kToolbarButtonNoImageAttribute) {
      // For this and the three flags below the presence of the attribute is enough; its value is
      // not read.
      button->NoImage = true;
    } else if (kind == kToolbarButtonShowCaptionAttribute) {
      button->ShowCaption = true;
    } else if (kind == kToolbarButtonPanelOnlyAttribute) {
      button->PanelOnly = true;
    } else if (kind == kToolbarButtonDoubleBufferedAttribute) {
      button->DoubleBuffered = true;
    }
  }
  return toolbar;
}
