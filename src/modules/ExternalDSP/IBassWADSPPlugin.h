#pragma once

#include "modules/Audio/IBassDSPPlugin.h"

// A Winamp DSP plug-in of a stored configuration; such plug-ins do not run on Linux.
class IBassWADSPPlugin : public virtual IBassDSPPlugin {
public:
  static constexpr TGUID IID = "{988755BD-A1A9-4323-96EE-EA52C976254C}"_guid;

  virtual QString GetFilename() = 0;
  virtual void SetFilename(const QString& iValue) = 0;
  // Always 0: no Winamp DSP library is ever loaded.
  virtual std::uint32_t GetHandle() = 0;
};
