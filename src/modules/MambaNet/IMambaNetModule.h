#pragma once

#include "Classes/Base/IInterface.h"

// The MambaNet module as other code sees it: a marker.
class IMambaNetModule : public virtual IInterface {
public:
  static constexpr TGUID IID = "{5C2F8B7E-1A94-4E3D-9B60-D47A21C8E5F3}"_guid;
};
