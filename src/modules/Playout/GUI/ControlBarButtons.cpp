/*
 * Supplies the look of the control bar as one flat attribute list: values for the whole toolbar
 * first, then a run of attributes for each button. The runs do not name their button, so their
 * order has to follow the TControlBarButton2 enumerators.
 */
#include "modules/Playout/GUI/ControlBarButtons.h"

template <>
const TAttributeList& ToolbarAttributesOf<TControlBarButton2>() {
  // Each EnumCaptionAttribute opens the run of the next button, twelve in all: the seventh run,
  // 140 wide, belongs to cbbEvent and the eighth, 170 wide, to cbbEndTime. A button added to or
  // moved in the enumeration needs the same change here, or later buttons take a neighbour's width
  // and side.
  static const TAttributeList attributes{
      ToolbarImagePrefixAttribute("controlbar"),
      ToolbarImageSizeAttribute(22),
      ToolbarDefaultWidthAttribute(40),
      ToolbarFontSizeAttribute(14),
      ToolbarFullWidthAttribute(false),
      ToolbarShowCaptionsAttribute(false),
      EnumCaptionAttribute("ASSIST"), ToolbarButtonWidthAttribute(100), ToolbarButtonAlignAttribute(dsLeft),
      ToolbarButtonMarginRightAttribute(3), ToolbarButtonNoImageAttribute(), ToolbarButtonShowCaptionAttribute(),
      EnumCaptionAttribute("ASSIST"), ToolbarButtonWidthAttribute(100), ToolbarButtonAlignAttribute(dsLeft),
      ToolbarButtonNoImageAttribute(), ToolbarButtonShowCaptionAttribute(),
      EnumCaptionAttribute("AUTO"), ToolbarButtonWidthAttribute(100), ToolbarButtonAlignAttribute(dsLeft),
      ToolbarButtonMarginRightAttribute(3), ToolbarButtonNoImageAttribute(), ToolbarButtonShowCaptionAttribute(),
      EnumCaptionAttribute(""), ToolbarButtonWidthAttribute(50), ToolbarButtonAlignAttribute(dsLeft),
      EnumCaptionAttribute(""), ToolbarButtonWidthAttribute(50), ToolbarButtonAlignAttribute(dsLeft),
      EnumCaptionAttribute(""), ToolbarButtonWidthAttribute(50), ToolbarButtonAlignAttribute(dsLeft),
      EnumCaptionAttribute(""), ToolbarButtonWidthAttribute(140), ToolbarButtonAlignAttribute(dsRight),
      ToolbarButtonMarginLeftAttribute(1), ToolbarButtonNoImageAttribute(), ToolbarButtonShowCaptionAttribute(),
      EnumCaptionAttribute(""), ToolbarButtonWidthAttribute(170), ToolbarButtonAlignAttribute(dsRight),
      ToolbarButtonMarginLeftAttribute(1), ToolbarButtonNoImageAttribute(), ToolbarButtonShowCaptionAttribute(),
      EnumCaptionAttribute(""), ToolbarButtonWidthAttribute(50), ToolbarButtonAlignAttribute(dsRight),
      ToolbarButtonMarginLeftAttribute(1),
      EnumCaptionAttribute(""), ToolbarButtonWidthAttribute(50), ToolbarButtonAlignAttribute(dsRight),
      ToolbarButtonMarginLeftAttribute(1),
      EnumCaptionAttribute(""), ToolbarButtonWidthAttribute(50), ToolbarButtonAlignAttribute(dsRight),
      ToolbarButtonMarginLeftAttribute(1),
      EnumCaptionAttribute(""), ToolbarButtonWidthAttribute(50), ToolbarButtonAlignAttribute(dsRight),
  };
  // The list is built on the first call and shared by later ones, so callers may keep the returned
  // reference.
  return attributes;
}
