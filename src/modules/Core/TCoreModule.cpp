#include "modules/Core/TCoreModule.h"

#include "Actions/ActionClasses.h"
#include "Playlist/PlaylistModelClasses.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Instance/TSelfTestMainWindow.h"

namespace {

TAttributeList CoreModuleAttributes() {
  // The self-test front end has a priority below every choice without a mode: it runs only when
  // asked for by name.
  TAttributeList attributes = {
      ClassIDAttribute(QStringLiteral("Core")), ClassDescriptionAttribute(QStringLiteral("Core Module")),
      ProvidesMainWindowAttribute(QStringLiteral("selftest"), &TSelfTestMainWindow::WindowClassInfo(), -1)};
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
