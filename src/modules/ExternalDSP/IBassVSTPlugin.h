#pragma once

#include "modules/Audio/IBassDSPPlugin.h"

// The plug-in that hosts one outside effect (on Linux an LV2 plug-in) and keeps its parameter
// values in its configuration.
class IBassVSTPlugin : public virtual IBassDSPPlugin {
public:
  static constexpr TGUID IID = "{2D810B70-3239-4210-967F-62BCA6F5364B}"_guid;

  // The effect: an LV2 plug-in URI, or the folder of an LV2 bundle (its first plug-in). A new one
  // takes effect at the next attach.
  virtual QString GetFilename() = 0;
  virtual void SetFilename(const QString& iValue) = 0;
  // The handle of the running effect on the channel; 0 while none is loaded.
  virtual TAudioHandle GetHandle() = 0;
};
