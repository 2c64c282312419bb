#pragma once

#include "Classes/Base/IInterface.h"

// What the local-database module provides besides being a module; scripts and other modules ask
// the module list for it to learn whether the module is started.
class IDBLiteModule : public virtual IInterface {
public:
  static constexpr TGUID IID = "{87076C00-D39F-4673-B7BE-45447F73FD76}"_guid;
};
