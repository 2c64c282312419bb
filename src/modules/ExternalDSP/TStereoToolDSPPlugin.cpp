/*
 * Connects a channel's audio callback to a processor of the Stereo Tool library. The processor is
 * created with the object and outlives each attach, so its state carries over from one attach to
 * the next. DoAttach prepares the preset and the format before it installs the callback, which
 * then passes each block through DSPProc to ProcessData on the audio thread; DoDetach removes the
 * callback first.
 */
#include "modules/ExternalDSP/TStereoToolDSPPlugin.h"

#include "modules/Audio/BassErrors.h"
#include "modules/ExternalDSP/TStereoToolLibrary.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/TAttribute.h"
#include "Classes/Serialization/PersistentFields.h"
#include "platform/audio/AudioLibrary.h"

#include <QFile>

const TInstanceObjectClass& TStereoToolDSPPlugin::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TStereoToolDSPPlugin, TBaseBassDSPPlugin>(
      QStringLiteral("TStereoToolDSPPlugin"),
      {ClassIDAttribute(QStringLiteral("StereoTool")),
       ClassDescriptionAttribute(QStringLiteral("Stereo Tool")),
       PersistentFieldsAttribute({
           PersistentOnOff(&TStereoToolDSPPlugin::fLoadPreset, "LoadPreset", false),
           PersistentString(&TStereoToolDSPPlugin::fPresetFilename, "PresetFilename", QString()),
           PersistentEnum(&TStereoToolDSPPlugin::fPresetFileSettings, "PresetFileSettings", "Audio"),
           PersistentInteger(&TStereoToolDSPPlugin::fBuiltInPreset, "BuiltInPreset", 0),
       })});
  return info;
}

TStereoToolDSPPlugin::TStereoToolDSPPlugin(const Ref<IInstanceData>& iInstance)
    : TBaseBassDSPPlugin(iInstance), fLibrary(TStereoToolLibrary::Shared()) {
  ApplyFieldDefaults(ClassInfo());
  // Without the library the handle stays null, and a handle that is set implies a library; the
  // other methods therefore test fHandle alone.
  if (fLibrary) fHandle = fLibrary->Create("Trevalon");
}

TStereoToolDSPPlugin::~TStereoToolDSPPlugin() {
  StopBeforeDestruction();
  if (fHandle) fLibrary->Delete(fHandle);
}

// Needs a non-null fHandle, which DoAttach checks. A file name takes precedence over the built-in
// preset. An entry point the library does not offer is skipped without a warning, and a failed
// load is logged but does not stop the attach.
void TStereoToolDSPPlugin::LoadPreset() {
  bool loaded = true;
  if (!fPresetFilename.isEmpty()) {
    if (fLibrary->LoadPreset)
      loaded = fLibrary->LoadPreset(fHandle, QFile::encodeName(fPresetFilename).constData(),
                                    kFirstSettingsNumber + fPresetFileSettings);
  } else if (fLibrary->SetBuiltInPreset) {
    loaded = fLibrary->SetBuiltInPreset(fHandle, fBuiltInPreset);
  }
  if (!loaded)
    Instance()->GetLogger()->SystemLog(
        lcWarning, QStringLiteral("Error loading Stereo Tool preset, returned false."), false);
}

void TStereoToolDSPPlugin::DoAttach() {
  TBaseBassDSPPlugin::DoAttach();
  if (fHandle && fLoadPreset && fFirstAttach) LoadPreset();
  // Stored before the callback is installed, since ProcessData may read both values on the audio
  // thread as soon as it is.
  fChannels = static_cast<std::int32_t>(fAttachedChannelInfo.Channels);
  fSampleRate = static_cast<std::int32_t>(fAttachedChannelInfo.Frequency);
  fDSP = AudioChannelSetDSP(fAttachedChannel, DSPProc, this, fAttachedPriority);
  BassCheck(QStringLiteral("BASS_ChannelSetDSP"), fDSP != 0);
  fFirstAttach = false;
}

void TStereoToolDSPPlugin::DoDetach() {
  // Returns after a run of the callback in progress, so the processor is never used after this.
  AudioChannelRemoveDSP(fAttachedChannel, fDSP);
  fDSP = 0;
  TBaseBassDSPPlugin::DoDetach();
}

// [audio thread]
void TStereoToolDSPPlugin::DSPProc(TAudioHandle, TAudioHandle, float* ioFrames, int iFrames, int iChannels,
                                   void* iUser) {
  // Converts frames to bytes at 4 bytes per float sample: 512 stereo frames are 512 * 2 * 4 = 4096
  // bytes. The product is widened to 64 bits first, so it cannot overflow an int.
  static_cast<TStereoToolDSPPlugin*>(iUser)->ProcessData(ioFrames, std::int64_t(iFrames) * iChannels * 4);
}

// [audio thread]
void TStereoToolDSPPlugin::ProcessData(float* ioBuffer, std::int64_t iBytes) {
  // Leaves the audio as it is when there is no processor, and keeps the division below from
  // dividing by zero.
  if (!fHandle || fChannels <= 0) return;
  // Turns bytes back into frames per channel: 4096 / 4 / 2 = 512.
  fLibrary->Process(fHandle, ioBuffer, static_cast<std::int32_t>(iBytes / 4 / fChannels), fChannels,
                    fSampleRate);
}
