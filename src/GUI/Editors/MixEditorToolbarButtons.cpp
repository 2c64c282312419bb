/*
 * Supplies the look of the mix editor's toolbar as one flat attribute list: settings for the whole
 * toolbar first, then the buttons in the order of the enum. The toolbar code gets it through the
 * ToolbarAttributesOf specialisation for TMixEditorToolbarButton.
 */
#include "GUI/Editors/MixEditorToolbarButtons.h"

template <>
const TAttributeList& ToolbarAttributesOf<TMixEditorToolbarButton>() {
  // A caption opens the entry of a button and the attributes after it, up to the next caption, are
  // that button's. The fifth caption, for example, belongs to tbJumpPrevious, the fifth enum
  // value. A button added to or moved in the enum needs the same change here, or the entries after
  // it shift to the wrong buttons.
  static const TAttributeList attributes{
      ToolbarImagePrefixAttribute("mixeditor"),
      ToolbarImageSizeAttribute(22),
      ToolbarDefaultWidthAttribute(50),
      ToolbarFontSizeAttribute(16),
      ToolbarFullWidthAttribute(false),
      ToolbarShowCaptionsAttribute(false),
      EnumCaptionAttribute("Pause"),
      EnumCaptionAttribute("Play"),
      // The two time displays show their text as the caption.
      EnumCaptionAttribute(""), ToolbarButtonWidthAttribute(150), ToolbarButtonMarginLeftAttribute(6),
      ToolbarButtonNoImageAttribute(), ToolbarButtonShowCaptionAttribute(),
      EnumCaptionAttribute(""), ToolbarButtonWidthAttribute(150), ToolbarButtonMarginLeftAttribute(6),
      ToolbarButtonNoImageAttribute(), ToolbarButtonShowCaptionAttribute(),
      EnumCaptionAttribute("Jump to previous mixpoint"), ToolbarButtonMarginLeftAttribute(6),
      EnumCaptionAttribute("Jump to next mixpoint"), ToolbarButtonMarginLeftAttribute(6),
      EnumCaptionAttribute("Zoom in"), ToolbarButtonWidthAttribute(30), ToolbarButtonAlignAttribute(dsRight),
      EnumCaptionAttribute("Zoom out"), ToolbarButtonWidthAttribute(30), ToolbarButtonAlignAttribute(dsRight),
      EnumCaptionAttribute("Zoom out full"), ToolbarButtonWidthAttribute(30), ToolbarButtonAlignAttribute(dsRight),
      ToolbarButtonMarginRightAttribute(6),
      EnumCaptionAttribute("Undo"), ToolbarButtonWidthAttribute(30), ToolbarButtonAlignAttribute(dsRight),
      EnumCaptionAttribute("Redo"), ToolbarButtonWidthAttribute(30), ToolbarButtonAlignAttribute(dsRight),
      ToolbarButtonMarginRightAttribute(6),
      EnumCaptionAttribute("OK"), ToolbarButtonAlignAttribute(dsRight),
      EnumCaptionAttribute("Cancel"), ToolbarButtonAlignAttribute(dsRight),
  };
  // The list is static, so the returned reference stays valid after the call.
  return attributes;
}
