/*
 * Plays a client stream of shared stream data that runs without a break from PrepareChannel on.
 * Starting, pausing and stopping only change its volume, and fIsActive records whether it is meant
 * to be heard. The stream data is observed through the message queue, and its messages decide when
 * the source ends and which titles are logged.
 */
#include "modules/Audio/TBaseBassStreamDataSource.h"

#include "modules/Audio/BassErrors.h"
#include "Playlist/IPlaylistItem.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Levels.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TMessageQueue.h"
#include "platform/audio/AudioLibrary.h"

#include <cmath>

const TInstanceObjectClass& TBaseBassStreamDataSource::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseBassStreamDataSource, TBaseBassSource>(
      QStringLiteral("TBaseBassStreamDataSource"), {});
  return info;
}

TBaseBassStreamDataSource::TBaseBassStreamDataSource(const Ref<IInstanceData>& iInstance,
                                                     const Ref<IPlaylistItem>& iItem,
                                                     const QString& iPlaybackDeviceID,
                                                     const Ref<IBassStreamData>& iStreamData, int iTimeout,
                                                     double iDelay, double iFadeIn)
    : TBaseBassSource(iInstance, iItem, iPlaybackDeviceID),
      fStreamData(iStreamData),
      fTimeout(iTimeout),
      fDelay(iDelay),
      fFadeIn(iFadeIn) {}

std::unique_ptr<TMessageQueue> TBaseBassStreamDataSource::CreateMessageQueue() {
  std::unique_ptr<TMessageQueue> queue = TBaseBassSource::CreateMessageQueue();
  // The stream data's losses and titles arrive here.
  queue->BeginObserve(fStreamData.Get());
  return queue;
}

TBaseBassStreamDataSource::~TBaseBassStreamDataSource() {
  MarkDeleting();
  // Virtual calls made from here no longer reach a derived class, so this Stop does not run an
  // override of DeactivateChannel.
  if (fIsActive) Stop();
  if (MessageQueue()) MessageQueue()->EndObserve(fStreamData.Get());
  // The stream data frees its client stream.
  if (fChannel != 0) fStreamData->FreeClientStream(fChannel);
  // Keeps the base destructor from freeing the same handle again.
  fChannel = 0;
}

void TBaseBassStreamDataSource::PrepareChannel() {
  TBaseBassSource::PrepareChannel();
  CheckSync(AudioChannelSetSync(fChannel, astEnd, 0, EOFSyncProc, fCallbackInfo.get()));
  // Silenced before it plays, so nothing is heard ahead of the first start.
  AudioChannelSetAttribute(fChannel, aaVolume, 0);
  AudioChannelPlay(fChannel, false);
  // With no dry signal, full wet signal and no feedback, the echo yields just one late copy. A
  // delay of 3 gives 3 seconds of silence, then the stream 3 seconds behind.
  if (fDelay > 0) {
    const TAudioHandle fx = AudioChannelSetFX(fChannel, afxEcho4, 0);
    BassCheck(QStringLiteral("BASS_ChannelSetFX"), fx != 0);
    TAudioFXEcho4 parameters;
    parameters.DryMix = 0;
    parameters.WetMix = 1.0f;
    parameters.Feedback = 0;
    parameters.DelaySeconds = static_cast<float>(fDelay);
    parameters.Stereo = false;
    parameters.Channel = kAudioFXAllChannels;
    BassCheck(QStringLiteral("BASS_FXSetParameters"), AudioFXSetParameters(fx, &parameters));
  }
  AudioChannelUpdate(fChannel, 0);
}

TAudioSourceCapabilities TBaseBassStreamDataSource::GetCapabilities() {
  TAudioSourceCapabilities capabilities = TBaseBassSource::GetCapabilities();
  if (fStreamData->HasDynamicTitle()) capabilities.Include(ascDynamicTitle);
  return capabilities;
}

void TBaseBassStreamDataSource::DoStart() {
  if (fIsActive) return;
  // Lets a source that ended through a time-out do so again after a new start.
  fTimeoutSent = false;
  // The fade-in is given in seconds: 1.5 slides over 1500 ms, while 0 or less asks for a slide of
  // no length.
  AudioChannelSlideAttribute(fChannel, aaVolume, LinearVolume(),
                             static_cast<std::uint32_t>(std::max(0.0, std::trunc(fFadeIn * 1000))));
  ActivateChannel();
  fIsActive = true;
}

void TBaseBassStreamDataSource::DoPause() {
  if (!fIsActive) return;
  // Setting the attribute also ends a fade-in that is still sliding, which would otherwise raise
  // the volume again.
  AudioChannelSetAttribute(fChannel, aaVolume, 0);
  DeactivateChannel();
  fIsActive = false;
}

// Replaces the base version, which would halt the channel and rewind it; here the channel has to
// keep running.
void TBaseBassStreamDataSource::DoStop() {
  DoPause();
}

QString TBaseBassStreamDataSource::DoGetDynamicTitle() {
  return fStreamData->GetDynamicTitle();
}

void TBaseBassStreamDataSource::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseBassSource::DoProcessMessage(iMessage);
  const QString type = iMessage->GetMessageType();
  if (type == kStreamDataConnectionLost && !fTimeoutSent) {
    // The message carries milliseconds, fTimeout seconds. With a time-out of 10, a report of 9004
    // is passed over and one of 10007 ends the source; with -1 even the first report, carrying 0,
    // does. fTimeoutSent keeps later reports from ending it again.
    if (fTimeout == -1 || (fTimeout > 0 && iMessage->GetData(0).toLongLong() >= std::int64_t(fTimeout) * 1000)) {
      DoEOF();
      fTimeoutSent = true;
    }
  } else if (type == kStreamDataSongTitle && fIsActive && fOptions.Contains(asoLogging) && fItem &&
             !fItem->GetOptions().Contains(pioNoLogging)) {
    // A silent source logs no titles, nor does one without an item or with an item that opts out
    // of logging.
    Instance()->GetLogger()->CurrentTitleLog(fItem, fPlaybackDeviceID, fRegion, iMessage->GetData(0).toString());
  }
}
