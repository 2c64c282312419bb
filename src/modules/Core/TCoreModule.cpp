#include "modules/Core/TCoreModule.h"

#include "Actions/ActionClasses.h"
#include "Playlist/PlaylistModelClasses.h"
#include "Classes/Instance/ModuleAttributes.h"

namespace {

TAttributeList CoreModuleAttributes() {
  TAttributeList attributes = {ClassIDAttribute(QStringLiteral("Core")),
                               ClassDescriptionAttribute(QStringLiteral("Core Module"))};
  for (TAttributeList provided : {PlaylistModelClassAttributes(), ActionClassAttributes()})
    attributes.insert(attributes.end(), provided.begin(), provided.end());
  return attributes;
}

}  // namespace

const TInstanceObjectClass& TCoreModule::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TCoreModule, TModule>(QStringLiteral("TCoreModule"),
                                                                               CoreModuleAttributes());
  return info;
}
