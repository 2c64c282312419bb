#pragma once

#include "Classes/Base/IInterface.h"

// The D.MAX module as scripts see it: a marker.
class IDMAXModule : public virtual IInterface {
public:
  static constexpr TGUID IID = "{7A1E5D3C-94B2-4F68-A0C7-2D5B8E91F346}"_guid;
};
