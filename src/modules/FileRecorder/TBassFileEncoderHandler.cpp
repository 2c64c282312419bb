/*
 * Builds the chain that turns a record device into a file, and takes it down again. Audio goes
 * from the device's stream data through a mix-stream source into a mixer of the handler's own,
 * which the no-audio output's mixer pulls and on which the encoder sits. The constructor attaches
 * these parts one after another, and ReleaseChain undoes them both after a failed construction and
 * at destruction. When the encoder ends by itself, observers get kEncoderDiedMessage; the owner
 * then decides what to do with the handler.
 */
#include "modules/FileRecorder/TBassFileEncoderHandler.h"

#include "modules/Audio/BassErrors.h"
#include "modules/Audio/IBassAudioModule.h"
#include "modules/Audio/IBassMixerPlaybackDevice.h"
#include "modules/Audio/IBassRecordDevice.h"
#include "modules/Audio/TBassFileEncoder.h"
#include "modules/Audio/TBassMixStreamDataSource.h"
#include "modules/Audio/TBassMixer.h"
#include "modules/Audio/TBassRecordStreamData.h"
#include "Playlist/IPlaylistItem.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Objects/TBaseMessage.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/mixer/AudioMixerLibrary.h"
#include "platform/audio/mixer/TMixer.h"
#include "platform/encoder/TAudioEncoder.h"

#include <QDir>
#include <QFileInfo>

const TInstanceObjectClass& TBassFileEncoderHandler::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBassFileEncoderHandler, TUpdateObject>(
      QStringLiteral("TBassFileEncoderHandler"), {});
  return info;
}

TBassFileEncoderHandler::TBassFileEncoderHandler(const Ref<IInstanceData>& iInstance,
                                                 const Ref<IBassRecordDevice>& iDevice, const QString& iFilename,
                                                 const Ref<IBassFileEncoderSettings>& iSettings,
                                                 const TFileEncoderHandlerSetup& iSetup)
    : TUpdateObject(iInstance), fFilename(iFilename), fEncoder(MakeRef<TBassFileEncoder>(iInstance)) {
  // A relative name is resolved against the current directory. The folder is made before the try
  // block because there is nothing to release yet.
  const QString folder = QFileInfo(fFilename).absolutePath();
  if (!QDir().mkpath(folder)) throw Exception(FormatText(Translate("Cannot create folder %s"), {folder}));
  // A constructor that throws never gets its destructor run, so the catch below has to free what
  // was built so far, above all the raw mixer handle.
  try {
    const auto streamData = MakeRef<TBassRecordStreamData>(iInstance, iDevice);
    // Null when the device offers no levels; GetLevels then returns an empty array.
    fLevelInfo = Supports<ILevelInfo>(iDevice);
    // A channel can be added to another mixer only if it is a decoding one, so this flag is what
    // allows the no-audio mixer to take it below.
    std::uint32_t flags = std::uint32_t(asfDecode) | std::uint32_t(asfFloat);
    if (iSetup.NonStop) flags |= std::uint32_t(mxfNonStop);
    // The mixer takes the device's own sample rate and channel count, and these are what the
    // encoder gets as its input.
    fMixerChannel = AudioMixerStreamCreate(iDevice->GetSamplerate(), iDevice->GetChannelCount(), flags);
    BassCheck(QStringLiteral("BASS_Mixer_StreamCreate"), fMixerChannel != 0);
    // The no-audio output pulls the mixer in real time (on the test clock in tests) without a
    // sound card; holding its mixer keeps it running.
    fAudioModule = GetBassAudioModule(iInstance);
    fNoAudioMixer = fAudioModule->GetNoPlaybackDevice()->GetMixer(0);
    BassCheck(QStringLiteral("BASS_Mixer_StreamAddChannel"),
              AudioMixerStreamAddChannel(fNoAudioMixer->GetChannel(), fMixerChannel, 0));
    fMixerInterface = MakeRef<TBassMixer>(iInstance, fMixerChannel, 1);
    // The mix-stream source is built around a playlist item, which a recording doesn't have, so
    // the factory supplies a "Dummy" one.
    const Ref<IPlaylistItem> item = Supports<IPlaylistItem>(
        iInstance->GetFactory()->CreateObjectByClassID(IPlaylistItem::IID, QStringLiteral("Dummy")));
    fRecordSource =
        MakeRef<TBassMixStreamDataSource>(iInstance, item, QString(), streamData, 0, 0, 0, fMixerInterface);
    fRecordSource->Start();
    // The encoder's own thread only posts; the destructor stops the encoder (waiting for that
    // thread) before the handler goes, so the handler outlives every notification.
    fEncoderChannel = fEncoder->SetupEncoder(iSettings, fMixerChannel, fFilename, iSetup.Limit, iSetup.Paused,
                                             [this](int iStatus, const QString&) {
                                               // Other statuses are dropped. The object ID tells
                                               // observers which handler's encoder ended.
                                               if (iStatus == kEncodeNotifyEnded)
                                                 NotifyObservers(MakeRef<TBaseMessage>(kEncoderDiedMessage,
                                                                                       QVariantList{}, GetObjectID()));
                                             });
    fEncoderBytesPerSecond = fEncoder->GetBytesPerSecond();
    fStartTS = Clock().Ticks();
  } catch (...) {
    ReleaseChain();
    throw;
  }
}

TBassFileEncoderHandler::~TBassFileEncoderHandler() {
  MarkDeleting();
  ReleaseChain();
}

// Each step tests for its part, so this also works on a chain that was only half built. The order
// matters: the catch-up needs the encoder still attached, the encoder must stop while its mixer
// channel exists, and the source stops before that channel is freed.
void TBassFileEncoderHandler::ReleaseChain() {
  // The no-audio output pulls the chain only every update interval: the file gets what the input
  // delivered up to now.
  if (fEncoderChannel && fAudioModule) fAudioModule->CatchUpNoAudio();
  if (fEncoderChannel) fEncoderChannel->Stop();
  fEncoderChannel.reset();
  if (fRecordSource) fRecordSource->Stop();
  fRecordSource = nullptr;
  fMixerInterface = nullptr;
  if (fMixerChannel != 0) AudioStreamFree(fMixerChannel);
  // Zero marks the handle as freed, so that a second call would not free it again.
  fMixerChannel = 0;
  fNoAudioMixer = nullptr;
  fAudioModule = nullptr;
}

// Counts the audio the encoder has taken, not the time on the clock: at 384000 bytes per second,
// 3840000 input bytes give 10 seconds. Without an encoder or a known rate it is 0, which also
// avoids dividing by zero.
TTimeValue TBassFileEncoderHandler::GetDuration() {
  if (!fEncoderChannel || fEncoderBytesPerSecond <= 0) return 0;
  return double(fEncoderChannel->InputBytes()) / double(fEncoderBytesPerSecond);
}

void TBassFileEncoderHandler::GetLevels(TLevelArray& oLevels) {
  if (fLevelInfo)
    fLevelInfo->GetLevels(oLevels);
  else
    oLevels.clear();
}

// There is no null test here or in WaitForEncoder: both count on the constructor having set up the
// encoder, which only the destructor releases.
void TBassFileEncoderHandler::SetPaused(bool iPaused) {
  fEncoderChannel->SetPaused(iPaused);
}

void TBassFileEncoderHandler::WaitForEncoder() {
  fEncoderChannel->WaitUntilWritten();
}
