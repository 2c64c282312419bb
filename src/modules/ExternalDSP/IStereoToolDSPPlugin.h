#pragma once

#include "modules/Audio/IBassDSPPlugin.h"

// The plug-in that hands its channel's audio to the broadcast processor's library.
class IStereoToolDSPPlugin : public virtual IBassDSPPlugin {
public:
  static constexpr TGUID IID = "{EF9B8F91-49B7-4CA7-807D-60FF8B57EECC}"_guid;

  // The library's processor handle; null when the library is not loaded.
  virtual void* GetHandle() = 0;
};
