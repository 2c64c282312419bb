#include "modules/SAS/TSASModule.h"

#include "modules/SAS/TIPSASRemote.h"
#include "modules/SAS/TSerialSASRemote.h"

#include "Classes/Instance/IRemote.h"
#include "Classes/Instance/ModuleAttributes.h"

const TInstanceObjectClass& TSASModule::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TSASModule, TModule>(
      QStringLiteral("TSASModule"), {ClassIDAttribute(QStringLiteral("SAS")),
                                     ClassDescriptionAttribute(QStringLiteral("SAS/Monitora remote control")),
                                     ProvidesClassAttribute(IRemote::IID, TSerialSASRemote::ClassInfo(), 0),
                                     ProvidesClassAttribute(IRemote::IID, TIPSASRemote::ClassInfo(), 0)});
  return info;
}
