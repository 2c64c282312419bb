#include "modules/DHD/TDHDModule.h"

#include "modules/DHD/TDHDRemote.h"

#include "Classes/Instance/IRemote.h"
#include "Classes/Instance/ModuleAttributes.h"

const TInstanceObjectClass& TDHDModule::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TDHDModule, TModule>(
      QStringLiteral("TDHDModule"), {ClassIDAttribute(QStringLiteral("DHD")),
                                     ClassDescriptionAttribute(QStringLiteral("DHD remote control")),
                                     ProvidesClassAttribute(IRemote::IID, TDHDRemote::ClassInfo(), 0)});
  return info;
}
