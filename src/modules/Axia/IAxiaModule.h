#pragma once

#include "Classes/Base/IInterface.h"

// The Axia module as scripts see it: a marker.
class IAxiaModule : public virtual IInterface {
public:
  static constexpr TGUID IID = "{21A523BF-6921-4DFC-87AD-14C8CBEA2351}"_guid;
};
