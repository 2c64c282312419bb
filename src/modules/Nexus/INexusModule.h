#pragma once

#include "modules/Nexus/INexusBackendSettingsList.h"
#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"

// The core module of the scheduling-server integration as others reach it
// (GetModule<INexusModule>).
class INexusModule : public virtual IInterface {
public:
  static constexpr TGUID IID = "{2113A7D1-391B-46B2-9447-1C3D681664E5}"_guid;

  // The configured servers, owned by the module for the instance's life.
  virtual Ref<INexusBackendSettingsList> GetBackends() = 0;
};
