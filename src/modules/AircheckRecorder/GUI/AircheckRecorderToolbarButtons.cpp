/*
 * Supplies the look of the aircheck recorder's toolbar as an attribute list.
 */
#include "modules/AircheckRecorder/GUI/AircheckRecorderToolbarButtons.h"

template <>
const TAttributeList& ToolbarAttributesOf<TAircheckRecorderToolbarButton>() {
  // The captions stand in the order of the enumeration's values, one for each; a new button needs
  // its entry in both places.
  static const TAttributeList attributes{
      ToolbarImagePrefixAttribute("aircheckrecorder"),
      ToolbarImageSizeAttribute(16),
      ToolbarShowCaptionsAttribute(false),
      ToolbarFullWidthAttribute(true),
      EnumCaptionAttribute("Record"),
      EnumCaptionAttribute("Pause"),
      EnumCaptionAttribute("Open"),
      EnumCaptionAttribute("Close"),
  };
  return attributes;
}
