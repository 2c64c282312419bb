#pragma once

#include "modules/Nexus/INexusBackendSettingsList.h"
#include "Classes/Config/TConfigObjectList.h"

// The configured scheduling servers (XML "NexusBackends", sections "NexusBackend"); its members
// share its lock.
class TNexusBackendSettingsList : public TConfigObjectList, public virtual INexusBackendSettingsList {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TNexusBackendSettingsList(const Ref<IInstanceData>& iInstance);

  Ref<INexusBackendSettings> GetItem(int iIndex) override;
  Ref<INexusBackendSettings> FindByURLAndStation(const QString& iURL, const QString& iStation) override;
};
