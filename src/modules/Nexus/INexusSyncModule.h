#pragma once

#include "Classes/Base/IInterface.h"

// The library sync and schedule importer module as others find it (GetModule<INexusSyncModule>);
// it has no operations of its own.
class INexusSyncModule : public virtual IInterface {
public:
  static constexpr TGUID IID = "{BCB84E07-60E3-4724-87EA-053DCAEF19DD}"_guid;
};
