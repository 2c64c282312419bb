#pragma once

#include "modules/Nexus/INexusModule.h"
#include "Classes/Instance/TModule.h"

class TNexusBackendSettingsList;

// The core of the scheduling-server integration (class ID "NexusCore"): owns the configured
// servers, loaded at start from the numbered sections "NexusBackend" of category "MusicMaster"
// (the configuration page writes them back there).
class TNexusModule : public TModule, public virtual INexusModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  static inline const QString kCategory = QStringLiteral("MusicMaster");
  static inline const QString kSectionPrefix = QStringLiteral("NexusBackend");

  explicit TNexusModule(const Ref<IInstanceData>& iInstance);
  ~TNexusModule() override;

  void Initialize() override;
  Ref<INexusBackendSettingsList> GetBackends() override;

private:
  Ref<TNexusBackendSettingsList> fBackends;
};
