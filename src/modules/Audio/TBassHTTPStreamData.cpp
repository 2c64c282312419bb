/*
 * Runs a shared network audio stream as a small state machine in which fDownloadChannel is the
 * state: nonzero while connected, 0 while down. The constructor and TryReconnect both build a
 * connection with OpenDownload and then Connect, and Disconnect undoes whatever part of it exists.
 * The end sync and the metadata handler only post messages; DoProcessMessage turns these into
 * ConnectionLost, TryReconnect or UpdateTitle. Client streams are kept apart from the connection,
 * so Connect can feed them again after a gap. A process-wide list lets GetHTTPStreamData hand out
 * an existing object.
 */
#include "modules/Audio/TBassHTTPStreamData.h"

#include "modules/Audio/BassErrors.h"
#include "modules/Audio/EBassAudio.h"
#include "modules/Audio/IBassAudioModule.h"
#include "modules/Audio/IBassMixerPlaybackDevice.h"
#include "modules/Audio/TBassNetworkStream.h"
#include "modules/Audio/TIcyStreamParser.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/Translate.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TBaseMessage.h"
#include "Classes/Objects/TThreadMessageQueue.h"
#include "Classes/Objects/TUpdateGuard.h"
#include "Classes/Objects/TReadGuard.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/mixer/AudioMixerLibrary.h"
#include "platform/audio/mixer/TMixer.h"

#include <algorithm>
#include <mutex>

namespace {

const QString kEndSync = QStringLiteral("END_SYNC");
const QString kTryReconnect = QStringLiteral("TRY_RECONNECT");
const QString kMetaSync = QStringLiteral("META_SYNC");

// Every live stream data object of the process.
struct TStreamDataRegistry {
  std::mutex Lock;
  // Plain pointers that own nothing: GetHTTPStreamData adds an object once it is constructed, and
  // its destructor takes it out again, both under Lock.
  std::vector<TBassHTTPStreamData*> Objects;
};

TStreamDataRegistry& Registry() {
  static TStreamDataRegistry registry;
  return registry;
}

// Called by the audio library from within the channel's end sync, so it only posts. ConnectionLost
// frees that very channel, and does so later, from message handling.
void EndSyncProc(TAudioHandle, TAudioHandle, std::uint32_t, void* iUser) {
  static_cast<const TBassCallbackInfo*>(iUser)->Post(kEndSync);
}

}  // namespace

const TInstanceObjectClass& TBassHTTPStreamData::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TBassHTTPStreamData, TUpdateObject>(QStringLiteral("TBassHTTPStreamData"), {});
  return info;
}

TBassHTTPStreamData::TBassHTTPStreamData(const Ref<IInstanceData>& iInstance, const QString& iURL)
    : TUpdateObject(iInstance), fURL(iURL), fCallbackInfo(std::make_shared<TBassCallbackInfo>()) {
  // Has to be set before OpenDownload, since the metadata handler can post as soon as the download
  // runs.
  fCallbackInfo->Dispatcher = iInstance->GetMessageDispatcher().Get();
  fNoAudioMixer = GetBassAudioModule(iInstance)->GetNoPlaybackDevice()->GetMixer(0);
  TUpdateGuard guard(*this);
  OpenDownload();
  try {
    Connect();
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the channel and the
    // splitters made so far are freed here.
    Disconnect();
    throw;
  }
}

TBassHTTPStreamData::~TBassHTTPStreamData() {
  MarkDeleting();
  fCallbackInfo->Ready.store(false, std::memory_order_release);
  {
    // Leaving the list comes before the teardown, so that GetHTTPStreamData cannot find an object
    // whose channels are already gone. The inner block releases the lock before Disconnect.
    TStreamDataRegistry& registry = Registry();
    std::lock_guard lock(registry.Lock);
    std::erase(registry.Objects, this);
  }
  Disconnect();
  for (const TAudioHandle client : fClientStreams) AudioStreamFree(client);
  fClientStreams.clear();
}

std::unique_ptr<TMessageQueue> TBassHTTPStreamData::CreateMessageQueue() {
  auto queue = std::make_unique<TThreadMessageQueue>(Instance(), tpLower, false, ClassType().Name());
  // The handle is stored before Ready is raised with release order, so a callback that loads Ready
  // with acquire and sees it set also sees a valid handle.
  fCallbackInfo->MessageHandle.store(queue->GetHandle(), std::memory_order_release);
  fCallbackInfo->Ready.store(true, std::memory_order_release);
  return queue;
}

void TBassHTTPStreamData::OpenDownload() {
  // The handler may run after a connection (or this object) is gone: it only posts.
  const std::weak_ptr<TBassCallbackInfo> info = fCallbackInfo;
  fDownloadChannel = TBassNetworkStream::Open(
      fURL,
      [info](const QByteArray& iMeta) {
        if (const auto target = info.lock()) target->Post(kMetaSync, {iMeta});
      },
      fStream);
}

void TBassHTTPStreamData::Connect() {
  // The format is read first because GetClientStream creates its mixers from fChannelInfo, also
  // later while the stream is down.
  BassCheck(QStringLiteral("BASS_ChannelGetInfo"), AudioChannelGetInfo(fDownloadChannel, fChannelInfo));
  // The sync holds a bare pointer. It stays valid because the destructor frees the channel in
  // Disconnect, before the member fCallbackInfo is released.
  AudioChannelSetSync(fDownloadChannel, astEnd, 0, EndSyncProc, fCallbackInfo.get());
  UpdateTitle(fStream->Meta());
  // After a reconnect the old client mixers still exist but have lost their source; each gets a
  // splitter of the new channel. On the first connection the list is empty.
  for (const TAudioHandle client : fClientStreams) FeedClient(client);
  const TAudioHandle splitter = AudioSplitStreamCreate(fDownloadChannel, asfDecode, nullptr);
  BassCheck(QStringLiteral("BASS_Split_StreamCreate"), splitter != 0);
  // Recorded before the next check can throw, so that the caller's Disconnect also frees a
  // splitter that never reached a mixer.
  fSplitters.push_back(splitter);
  BassCheck(QStringLiteral("BASS_Mixer_StreamAddChannel"),
            AudioMixerStreamAddChannel(fNoAudioMixer->GetChannel(), splitter, 0));
}

// Gives one client mixer its own splitter, so that each client reads the download at its own
// position. With mifAutoFree the splitter goes when the client's mixer is freed; its handle stays
// in fSplitters until the next Disconnect.
void TBassHTTPStreamData::FeedClient(TAudioHandle iClient) {
  const TAudioHandle splitter = AudioSplitStreamCreate(fDownloadChannel, asfDecode, nullptr);
  BassCheck(QStringLiteral("BASS_Split_StreamCreate"), splitter != 0);
  fSplitters.push_back(splitter);
  BassCheck(QStringLiteral("BASS_Mixer_StreamAddChannel"), AudioMixerStreamAddChannel(iClient, splitter, mifAutoFree));
}

void TBassHTTPStreamData::Disconnect() {
  // A splitter that already left its client mixer freed itself; freeing it again does nothing.
  for (const TAudioHandle splitter : fSplitters) AudioStreamFree(splitter);
  fSplitters.clear();
  // The download's reads end first, so that freeing the channel does not wait for the network.
  if (fStream) fStream->Abort();
  // The zero check and the resets below let this run on a half-built connection and twice in a
  // row, as happens when the destructor follows a lost connection.
  if (fDownloadChannel != 0) AudioStreamFree(fDownloadChannel);
  fDownloadChannel = 0;
  fStream = nullptr;
}

TAudioHandle TBassHTTPStreamData::GetClientStream(std::uint32_t iFlags) {
  // mxfNonStop keeps the mixer running without a source, so a client survives the time between
  // Disconnect and the next Connect.
  const TAudioHandle client = AudioMixerStreamCreate(static_cast<int>(fChannelInfo.Frequency),
                                                     static_cast<int>(fChannelInfo.Channels), iFlags | mxfNonStop);
  BassCheck(QStringLiteral("BASS_StreamCreate"), client != 0);
  TUpdateGuard guard(*this);
  try {
    // While the stream is down the client is only put on the list, and the next successful Connect
    // feeds it.
    if (fDownloadChannel != 0) FeedClient(client);
  } catch (...) {
    AudioStreamFree(client);
    throw;
  }
  fClientStreams.push_back(client);
  return client;
}

void TBassHTTPStreamData::FreeClientStream(TAudioHandle iHandle) {
  {
    TUpdateGuard guard(*this);
    // The handle leaves the list before it is freed, so that a later Connect does not feed a
    // stream that no longer exists.
    std::erase(fClientStreams, iHandle);
  }
  AudioStreamFree(iHandle);
}

QString TBassHTTPStreamData::GetDynamicTitle() {
  TReadGuard guard(*this);
  return fErrorMessage.isEmpty() ? fSongTitle : fErrorMessage;
}

std::shared_ptr<const TBassNetworkStream> TBassHTTPStreamData::Stream() {
  TReadGuard guard(*this);
  return fStream;
}

void TBassHTTPStreamData::UpdateTitle(const QByteArray& iMeta) {
  if (IsDeleting()) return;
  TUpdateGuard guard(*this);
  QString title;
  // Metadata without a title keeps the old one, and a repeated title sends no message, so
  // listeners hear of real changes only.
  if (!IcyStreamTitle(iMeta, title) || title == fSongTitle) return;
  fSongTitle = title;
  SendMessageWithData(kStreamDataSongTitle, {title});
}

void TBassHTTPStreamData::ConnectionLost() {
  Disconnect();
  // Set once per loss and left alone by failed attempts, so the times reported later count from
  // the loss and not from the last attempt.
  fDisconnectTime = Clock().Ticks();
  SendMessageWithData(kStreamDataConnectionLost, {0});
  Instance()->GetMessageDispatcher()->PostMessageDelayed(GetMessageHandle(), std::uint32_t(fReconnectInterval),
                                                         MakeRef<TBaseMessage>(kTryReconnect, GetObjectID()));
  fErrorMessage = Translate("Connection lost");
  Instance()->GetLogger()->SystemLog(lcWarning, FormatText(Translate("Stream connection to %s lost"), {fURL}),
                                     false);
}

void TBassHTTPStreamData::TryReconnect() {
  try {
    OpenDownload();
    Connect();
    SendMessage(kConnectionEstablished);
    fErrorMessage.clear();
    Instance()->GetLogger()->SystemLog(
        lcWarning,
        FormatText(Translate("Reconnected to %s after %d milliseconds"), {fURL, Clock().Ticks() - fDisconnectTime}),
        false);
  } catch (const Exception& e) {
    // The error replaces the title in GetDynamicTitle until a reconnect clears it.
    fErrorMessage = e.Message();
    // Connect may have failed halfway. Besides freeing the parts, this sets fDownloadChannel back
    // to 0, without which DoProcessMessage would ignore the next TRY_RECONNECT.
    Disconnect();
    const std::int64_t elapsed = Clock().Ticks() - fDisconnectTime;
    // The lower bound matters because the value becomes unsigned: -5 would turn into
    // 18446744073709551611.
    SendMessageWithData(kStreamDataConnectionLost, {QVariant::fromValue<qulonglong>(qulonglong(std::max<std::int64_t>(elapsed, 0)))});
    // Each failed attempt posts exactly one successor, so a single chain of attempts runs until
    // one succeeds.
    Instance()->GetMessageDispatcher()->PostMessageDelayed(GetMessageHandle(), std::uint32_t(fReconnectInterval),
                                                           MakeRef<TBaseMessage>(kTryReconnect, GetObjectID()));
    Instance()->GetLogger()->SystemLog(
        lcWarning,
        FormatText(Translate("Unable to reconnect to %s after %d milliseconds: %s"), {fURL, elapsed, e.Message()}),
        false);
  }
}

void TBassHTTPStreamData::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TUpdateObject::DoProcessMessage(iMessage);
  const QString type = iMessage->GetMessageType();
  if (type == kEndSync) {
    // Only the connection that is open now can end.
    if (fDownloadChannel != 0) ConnectionLost();
  } else if (type == kTryReconnect) {
    if (fDownloadChannel == 0) TryReconnect();
  } else if (type == kMetaSync) {
    UpdateTitle(iMessage->GetData(0).toByteArray());
  }
}

Ref<IBassHTTPStreamData> GetHTTPStreamData(const Ref<IInstanceData>& iInstance, const QString& iURL) {
  TStreamDataRegistry& registry = Registry();
  // Held through the constructor, connecting included, so a second caller waits and then finds the
  // finished object. The mutex is not recursive: nothing the constructor calls on this thread may
  // come back here. If it throws, nothing has been listed.
  std::lock_guard lock(registry.Lock);
  for (TBassHTTPStreamData* object : registry.Objects)
    if (object->GetURL() == iURL && !object->IsDeleting() && object->RefCount() > 0)
      return Ref<IBassHTTPStreamData>(object);
  const Ref<TBassHTTPStreamData> created = MakeRef<TBassHTTPStreamData>(iInstance, iURL);
  registry.Objects.push_back(created.Get());
  return created;
}
