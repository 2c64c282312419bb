/*
 * Declares the module's class together with the plug-in classes it provides, each paired with the
 * interface it is offered under. The description is built at the first call of ClassInfo and
 * shared afterwards.
 */
#include "modules/ExternalDSP/TExternalDSPModule.h"

#include "modules/ExternalDSP/TBassVSTPlugin.h"
#include "modules/ExternalDSP/TBassWADSPPlugin.h"
#include "modules/ExternalDSP/TStereoToolDSPPlugin.h"
#include "Classes/Instance/ModuleAttributes.h"

const TInstanceObjectClass& TExternalDSPModule::ClassInfo() {
  // TBassVSTPlugin is listed twice because it is offered both for streams and for files; the other
  // two are offered for streams alone.
  static const auto info = TInstanceObjectClass::Declare<TExternalDSPModule, TModule>(
      QStringLiteral("TExternalDSPModule"),
      {ClassIDAttribute(QStringLiteral("ExternalDSP")),
       ClassDescriptionAttribute(QStringLiteral("External DSP plugins")),
       ProvidesClassAttribute(IBassStreamDSPPlugin::IID, TStereoToolDSPPlugin::ClassInfo(), 0),
       ProvidesClassAttribute(IBassStreamDSPPlugin::IID, TBassVSTPlugin::ClassInfo(), 0),
       ProvidesClassAttribute(IBassFileDSPPlugin::IID, TBassVSTPlugin::ClassInfo(), 0),
       ProvidesClassAttribute(IBassStreamDSPPlugin::IID, TBassWADSPPlugin::ClassInfo(), 0)});
  return info;
}
