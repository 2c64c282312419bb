/*
 * Declares the playout module's class, whose attributes are put together once, when the class info
 * is first asked for.
 */
#include "modules/Playout/TPlayoutModule.h"

#include "LogInterfaces/LogInterfaceClasses.h"
#include "Classes/Instance/ModuleAttributes.h"

namespace {

TAttributeList PlayoutModuleAttributes() {
  TAttributeList attributes = {ClassIDAttribute(QStringLiteral("Playout")),
                               ClassDescriptionAttribute(QStringLiteral("Playout"))};
  // The log interface classes are announced through the module's own attributes, after its ID and
  // description.
  for (const TAttribute& attribute : LogInterfaceClassAttributes()) attributes.push_back(attribute);
  return attributes;
}

}  // namespace

const TInstanceObjectClass& TPlayoutModule::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TPlayoutModule, TModule>(
      QStringLiteral("TPlayoutModule"), PlayoutModuleAttributes());
  return info;
}
