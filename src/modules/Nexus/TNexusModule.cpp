/*
 * Creates the server list together with the module and fills it from the configuration in
 * Initialize. GetBackends hands out that same list, which has nothing loaded from the
 * configuration before then.
 */
#include "modules/Nexus/TNexusModule.h"

#include "modules/Nexus/TNexusBackendSettings.h"
#include "modules/Nexus/TNexusBackendSettingsList.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/ModuleAttributes.h"

const TInstanceObjectClass& TNexusModule::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TNexusModule, TModule>(
      QStringLiteral("TNexusModule"),
      {ClassIDAttribute(QStringLiteral("NexusCore")),
       ClassDescriptionAttribute(QStringLiteral("MusicMaster Nexus Core Module")),
       ProvidesClassAttribute(INexusBackendSettings::IID, TNexusBackendSettings::ClassInfo(), 0)});
  return info;
}

TNexusModule::TNexusModule(const Ref<IInstanceData>& iInstance)
    : TModule(iInstance), fBackends(MakeRef<TNexusBackendSettingsList>(iInstance)) {}

// Defined here because the header only forward-declares the list class, and releasing fBackends
// needs its full definition.
TNexusModule::~TNexusModule() = default;

void TNexusModule::Initialize() {
  TModule::Initialize();
  // Without a configuration the list simply stays as constructed.
  if (const Ref<IConfiguration> config = Instance()->GetConfig())
    fBackends->SetConfig(config->ReadMultiSectionValues(kCategory, kSectionPrefix));
}

Ref<INexusBackendSettingsList> TNexusModule::GetBackends() {
  return fBackends;
}
