#include "modules/Playout/TPlayoutModule.h"

#include "Classes/Instance/ModuleAttributes.h"

const TInstanceObjectClass& TPlayoutModule::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TPlayoutModule, TModule>(
      QStringLiteral("TPlayoutModule"),
      {ClassIDAttribute(QStringLiteral("Playout")), ClassDescriptionAttribute(QStringLiteral("Playout"))});
  return info;
}
