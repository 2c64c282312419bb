#pragma once

#include "Classes/Base/IInterface.h"

// The TCP remote module as scripts see it: a marker.
class ITCPRemoteModule : public virtual IInterface {
public:
  static constexpr TGUID IID = "{6F2B8C41-3D95-4A7E-B0C2-8E14D7A59F36}"_guid;
};
