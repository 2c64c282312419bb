#pragma once

#include "Classes/Base/IInterface.h"

// What the module of the scheduling-server database is known by in the module list; it adds no
// operations.
class INexusDBModule : public virtual IInterface {
public:
  static constexpr TGUID IID = "{73CEADD9-98F9-40D3-BCF3-2109D13D5622}"_guid;
};
