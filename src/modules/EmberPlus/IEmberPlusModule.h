#pragma once

#include "Classes/Base/IInterface.h"

// The Ember+ module as scripts see it: a marker.
class IEmberPlusModule : public virtual IInterface {
public:
  static constexpr TGUID IID = "{66A201CC-7BAB-4061-A0B4-FF291CD27254}"_guid;
};
