#pragma once

#include "modules/ExternalDSP/IBassWADSPPlugin.h"
#include "modules/Audio/TBaseBassDSPPlugin.h"

// A Winamp DSP plug-in of a configuration made on the system's first platform. Such plug-ins are
// Windows libraries that cannot run on Linux: the plug-in keeps its settings ("Filename") and
// passes the audio unchanged, saying why once per process when it is first attached.
class TBassWADSPPlugin : public TBaseBassDSPPlugin,
                         public virtual IBassStreamDSPPlugin,
                         public virtual IBassWADSPPlugin {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TBassWADSPPlugin(const Ref<IInstanceData>& iInstance);

  QString GetFilename() override { return ReadLocked(fFilename); }
  void SetFilename(const QString& iValue) override { SetFieldDefault(fFilename, iValue); }
  std::uint32_t GetHandle() override { return 0; }

protected:
  // "Winamp DSP Plugin (effect.dll)": the file name without its folder (either kind of separator).
  QString DoGetCaption() override;
  void DoAttach() override;

private:
  QString fFilename;
};
