#pragma once

#include "modules/Nexus/INexusBackendSettings.h"
#include "Classes/Config/IConfigObjectList.h"

// The configured scheduling servers (XML "NexusBackends").
class INexusBackendSettingsList : public virtual IConfigObjectList {
public:
  static constexpr TGUID IID = "{67B916C9-54B4-4C4D-8458-AD8C2C55EDDD}"_guid;

  // EListError for an index outside the list.
  virtual Ref<INexusBackendSettings> GetItem(int iIndex) = 0;
  // The first server in list order whose URL and Default station identifier equal the given ones
  // exactly; "Unknown Nexus API: %s, %s" when none does.
  virtual Ref<INexusBackendSettings> FindByURLAndStation(const QString& iURL, const QString& iStation) = 0;
};
