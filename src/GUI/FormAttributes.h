#pragma once

#include "Classes/Base/TGUID.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Objects/TAttribute.h"

#include <QString>

class TFormClass;

// Class attributes of forms, beside the class metadata of TAttribute.h.
inline constexpr std::string_view kPreferencesSectionAttribute = "PreferencesSection";
inline constexpr std::string_view kPNGImageSizeAttribute = "PNGImageSize";
inline constexpr std::string_view kPNGImageAttribute = "PNGImage";
inline constexpr std::string_view kPNGUseDisabledImagesAttribute = "PNGUseDisabledImages";

// The section of configuration category "position" in which the window keeps its place; inherited.
inline TAttribute PreferencesSectionAttribute(const QString& iSection) {
  return {kPreferencesSectionAttribute, iSection, {}};
}
// The icon size of the PNGImageAttribute entries that follow it (16 before the first).
inline TAttribute PNGImageSizeAttribute(int iSize) {
  return {kPNGImageSizeAttribute, iSize, {}};
}
// An icon of the class's image list; its index follows the icons of the ancestors.
inline TAttribute PNGImageAttribute(const QString& iName) {
  return {kPNGImageAttribute, iName, {}};
}
// The class also gets greyed and blended image lists for disabled controls.
inline TAttribute PNGUseDisabledImagesAttribute() {
  return {kPNGUseDisabledImagesAttribute, true, {}};
}

// A module registers the form class's factory record under the interface GUID with the priority.
TAttribute ProvidesFormAttribute(const TGUID& iGUID, const TFormClass& iClass, int iPriority);
