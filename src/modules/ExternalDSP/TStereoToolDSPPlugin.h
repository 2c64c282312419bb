#pragma once

#include "modules/ExternalDSP/IStereoToolDSPPlugin.h"
#include "modules/Audio/TBaseBassDSPPlugin.h"

class TStereoToolLibrary;

// Which part of a settings file the processor loads.
#define TREVALON_TStereoToolSettingsType(V)  \
  V(stsAudio, "All audio settings")          \
  V(stsAudioFM, "All audio and FM settings") \
  V(stsAllSettings, "All settings (import)") \
  V(stsTotalIni, "Entire file")
TREVALON_ENUM(TStereoToolSettingsType, "sts", TREVALON_TStereoToolSettingsType)

// Hands the audio of its channel, block by block, to the broadcast processor's library, which
// changes it in place. One processor per plug-in object, from construction to destruction; on
// the first attach it loads the configured preset (a settings file, or a built-in one). Without
// the library the plug-in passes the audio unchanged.
class TStereoToolDSPPlugin : public TBaseBassDSPPlugin,
                             public virtual IBassStreamDSPPlugin,
                             public virtual IStereoToolDSPPlugin {
public:
  // The settings number of stsAudio; the others follow it.
  static constexpr std::int32_t kFirstSettingsNumber = 10384;

  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TStereoToolDSPPlugin(const Ref<IInstanceData>& iInstance);
  ~TStereoToolDSPPlugin() override;

  void* GetHandle() override { return fHandle; }
  // Processes iBytes of 32-bit float interleaved samples of the attached channel in place.
  // [audio thread]
  void ProcessData(float* ioBuffer, std::int64_t iBytes);

protected:
  void DoAttach() override;
  void DoDetach() override;

private:
  static void DSPProc(TAudioHandle iDSP, TAudioHandle iChannel, float* ioFrames, int iFrames, int iChannels,
                      void* iUser);
  void LoadPreset();

  const TStereoToolLibrary* const fLibrary;
  void* fHandle = nullptr;
  bool fLoadPreset = false;
  QString fPresetFilename;
  TStereoToolSettingsType fPresetFileSettings = stsAudio;
  std::int32_t fBuiltInPreset = 0;
  bool fFirstAttach = true;
  // The format the processor is told, read when the plug-in is installed. [audio thread reads]
  std::int32_t fChannels = 0;
  std::int32_t fSampleRate = 0;
};
