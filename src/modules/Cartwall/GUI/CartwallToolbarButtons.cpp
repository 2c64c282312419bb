/*
 * Describes the cartwall toolbar as one table of attributes: first the settings of the whole bar,
 * then the buttons. Each caption opens a button, and the attributes up to the next caption belong
 * to it, so the order of the entries carries meaning and an attribute moved past a caption would
 * change another button.
 */
#include "modules/Cartwall/GUI/CartwallToolbarButtons.h"

// An explicit specialization: code that asks for the attributes of TCartwallToolbarButtons gets
// this table.
template <>
const TAttributeList& ToolbarAttributesOf<TCartwallToolbarButtons>() {
  // Built at the first call and kept, so the returned reference stays valid. ON, PFL and NEXT set
  // their own widths in place of the default 40.
  static const TAttributeList attributes{
      ToolbarImagePrefixAttribute("cartwall"),
      ToolbarImageSizeAttribute(22),
      ToolbarDefaultWidthAttribute(40),
      ToolbarFontSizeAttribute(16),
      ToolbarFullWidthAttribute(false),
      ToolbarShowCaptionsAttribute(false),
      EnumCaptionAttribute("Menu"), ToolbarButtonMarginRightAttribute(4),
      EnumCaptionAttribute("Favorites"), ToolbarButtonMarginRightAttribute(4),
      EnumCaptionAttribute("New Page"),
      EnumCaptionAttribute("Open..."),
      EnumCaptionAttribute("Save..."),
      EnumCaptionAttribute("Close Page"), ToolbarButtonMarginRightAttribute(4),
      EnumCaptionAttribute("Design Mode"), ToolbarButtonMarginRightAttribute(4),
      EnumCaptionAttribute("Color"), ToolbarButtonNoImageAttribute(), ToolbarButtonMarginRightAttribute(4),
      // The waveform of the current cart fills the space the other buttons leave.
      EnumCaptionAttribute("Waveform"), ToolbarButtonPanelOnly(), ToolbarButtonDoubleBuffered(),
      ToolbarButtonNoImageAttribute(), ToolbarButtonAlignAttribute(dsClient), ToolbarButtonMarginRightAttribute(4),
      EnumCaptionAttribute("ON"), ToolbarButtonAlignAttribute(dsRight), ToolbarButtonWidthAttribute(100),
      ToolbarButtonNoImageAttribute(), ToolbarButtonShowCaptionAttribute(),
      EnumCaptionAttribute("PFL"), ToolbarButtonAlignAttribute(dsRight), ToolbarButtonWidthAttribute(100),
      ToolbarButtonNoImageAttribute(), ToolbarButtonShowCaptionAttribute(), ToolbarButtonMarginRightAttribute(4),
      EnumCaptionAttribute("NEXT"), ToolbarButtonAlignAttribute(dsRight), ToolbarButtonWidthAttribute(80),
  };
  return attributes;
}
