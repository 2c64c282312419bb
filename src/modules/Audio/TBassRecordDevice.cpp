/*
 * Shares one physical input among several users by counting uses. The first Acquire opens the
 * input and caches its channel, format and level source; the last ReleaseDevice drops them and
 * closes it. CreateClientStream and FreeClientStream take and return a use through the same pair,
 * so a stream keeps the input open by itself. The format getters and GetLevels read only what was
 * cached, and the input's state messages are sent on to this object's own observers.
 */
#include "modules/Audio/TBassRecordDevice.h"

#include "modules/Audio/BassErrors.h"
#include "modules/Audio/IBassStreamData.h"
#include "modules/Audio/TBassFileDataRecorder.h"
#include "Classes/Base/Translate.h"
#include "Classes/Devices/IFileDataRecorder.h"
#include "Classes/Files/IFileData.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TDefaultMessageQueue.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/mixer/AudioMixerLibrary.h"

#include <algorithm>

QString RecordDeviceAssertion() {
  return Translate("Assertion failure") + QStringLiteral(" (modules\\BassAudio\\BassRecordDevice)");
}

// Leaves oData untouched for other message types. For a match it is cleared first, so values from
// an earlier call cannot mix with the new ones.
bool IsRecordInputStateMessage(const Ref<IBaseMessage>& iMessage, QVariantList& oData) {
  const QString type = iMessage->GetMessageType();
  if (type != kStreamDataConnectionLost && type != kConnectionEstablished) return false;
  oData.clear();
  for (int index = 0; index < iMessage->GetDataCount(); ++index) oData.append(iMessage->GetData(index));
  return true;
}

const TInstanceObjectClass& TBassRecordDevice::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBassRecordDevice, TUpdateObject>(
      QStringLiteral("TBassRecordDevice"), {});
  return info;
}

TBassRecordDevice::TBassRecordDevice(const Ref<IInstanceData>& iInstance,
                                     const Ref<IRecordDeviceAccess>& iParentDevice, int iParentSubDevice,
                                     int iChannelOffset, int iChannelCount, int iRegionCount, bool iSlaveMode,
                                     const QString& iDeviceClass, const QString& iID,
                                     const QString& iDisplayName, const QString& iSummary)
    : TUpdateObject(iInstance),
      fParentDevice(iParentDevice),
      fParentSubDevice(iParentSubDevice),
      fChannelOffset(iChannelOffset),
      fChannelCount(iChannelCount),
      fRegionCount(iRegionCount),
      fDeviceClass(iDeviceClass),
      fSlaveMode(iSlaveMode),
      fID(iID),
      fDisplayName(iDisplayName),
      fSummary(iSummary) {
  // The test for zero or less comes first, so the remainder is never taken by zero. Six channels
  // in three regions pass; five channels in two regions throw.
  if (iRegionCount <= 0 || iChannelCount % iRegionCount != 0) throw Exception(RecordDeviceAssertion());
}

TBassRecordDevice::~TBassRecordDevice() {
  MarkDeleting();
  // The queue may not exist, in which case observing never began and there is nothing to end.
  if (const Ref<IObservable> parent = Supports<IObservable>(fParentDevice); parent && MessageQueue())
    MessageQueue()->EndObserve(parent.Get());
  // A client stream that was never freed still holds its use of the input.
  while (!fClientStreams.empty()) FreeClientStream(fClientStreams.back());
}

// Observing the input starts together with the queue, and only if the input can be observed; the
// destructor ends it under the same condition.
std::unique_ptr<TMessageQueue> TBassRecordDevice::CreateMessageQueue() {
  auto queue = std::make_unique<TDefaultMessageQueue>(Instance(), false, ClassType().Name());
  if (const Ref<IObservable> parent = Supports<IObservable>(fParentDevice)) queue->BeginObserve(parent.Get());
  return queue;
}

void TBassRecordDevice::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TUpdateObject::DoProcessMessage(iMessage);
  // Sends the message again under the same type and with the same data, so observers of this
  // device need not know the input.
  if (QVariantList data; IsRecordInputStateMessage(iMessage, data))
    SendMessageWithData(iMessage->GetMessageType(), data);
}

void TBassRecordDevice::Acquire() {
  TUpdateGuard guard(*this);
  // The input is opened for the first use only; later calls just count. The count rises after the
  // opening, so an exception from the input leaves it at 0 and the next call tries again.
  if (fUseCount == 0) {
    const TAudioHandle channel = fParentDevice->AcquireRecordDevice(fParentSubDevice);
    fParentChannel = channel;
    AudioChannelGetInfo(channel, fParentChannelInfo);
    fParentLevelInfo = fParentDevice->GetRecordLevelInfo(fParentSubDevice);
  }
  ++fUseCount;
}

void TBassRecordDevice::ReleaseDevice() {
  TUpdateGuard guard(*this);
  if (fUseCount <= 0) throw Exception(RecordDeviceAssertion());
  // With three uses, the first two releases return here and the third goes on to close the input.
  if (--fUseCount > 0) return;
  // The cached level source and channel are cleared before the input is given back, so GetLevels
  // finds nothing to read once the device is closed.
  fParentLevelInfo = nullptr;
  fParentChannel = 0;
  fParentDevice->ReleaseRecordDevice(fParentSubDevice);
}

int TBassRecordDevice::GetSamplerate() {
  TReadGuard guard(*this);
  // The cached channel info is only meaningful while there is a use; after the last release it
  // still holds the values of the earlier opening.
  if (fUseCount == 0) throw Exception(Translate("Device is not open"));
  return static_cast<int>(fParentChannelInfo.Frequency);
}

TSampleFormat TBassRecordDevice::GetSampleFormat() {
  TReadGuard guard(*this);
  if (fUseCount == 0) throw Exception(Translate("Device is not open"));
  return (fParentChannelInfo.Flags & asfFloat) != 0 ? sfFloat : sf16bit;
}

Ref<IFileDataRecorder> TBassRecordDevice::RecordToFileData(const Ref<IWritableFileData>& iFileData) {
  return MakeRef<TBassFileDataRecorder>(Instance(), Ref<IBassRecordDevice>(this), iFileData);
}

TAudioHandle TBassRecordDevice::CreateClientStream(std::uint32_t iFlags) {
  TUpdateGuard guard(*this);
  // Takes the stream's own use, which also makes sure that fParentChannel and its info are filled
  // in before they are read below. It stands outside the try block because a failed Acquire leaves
  // no use to give back.
  Acquire();
  try {
    std::vector<int> map;
    // A map is needed only when the device covers part of the input. With offset 2 and count 2 on
    // a four-channel input it becomes 2, 3, -1, where -1 ends the list; a device that covers the
    // whole input passes null and gets every channel.
    if (fChannelOffset != 0 || fChannelCount != static_cast<int>(fParentChannelInfo.Channels)) {
      for (int channel = fChannelOffset; channel < fChannelOffset + fChannelCount; ++channel)
        map.push_back(channel);
      map.push_back(-1);
    }
    const TAudioHandle stream = AudioSplitStreamCreate(
        fParentChannel, iFlags | (fSlaveMode ? asfSplitSlave : 0u), map.empty() ? nullptr : map.data());
    BassCheck(QStringLiteral("BASS_Split_StreamCreate"), stream != 0);
    fClientStreams.push_back(stream);
    return stream;
  } catch (...) {
    // Gives back the use taken above, otherwise the input would stay open for a stream that nobody
    // received.
    ReleaseDevice();
    throw;
  }
}

void TBassRecordDevice::FreeClientStream(TAudioHandle iStream) {
  TUpdateGuard guard(*this);
  const auto found = std::find(fClientStreams.begin(), fClientStreams.end(), iStream);
  // An unknown or already freed handle is ignored, so a second call for the same stream cannot
  // release a use that belongs to someone else.
  if (found == fClientStreams.end()) return;
  fClientStreams.erase(found);
  // The split stream goes before its use is released, because that release may close the channel
  // it reads from.
  AudioStreamFree(iStream);
  ReleaseDevice();
}

void TBassRecordDevice::GetLevels(TLevelArray& oLevels) {
  TReadGuard guard(*this);
  oLevels.clear();
  if (!fParentLevelInfo) return;
  TLevelArray levels;
  fParentLevelInfo->GetLevels(levels);
  // As many levels as the device has channels are taken over unchanged.
  if (static_cast<int>(levels.size()) == fChannelCount) {
    oLevels = std::move(levels);
    return;
  }
  // Otherwise the device's own range is cut out. With offset 2 and count 2, levels 2 and 3 of the
  // input become 0 and 1; a channel for which the input delivers no level stays at 0.
  oLevels.assign(fChannelCount, 0.0f);
  for (int channel = 0; channel < fChannelCount; ++channel)
    if (fChannelOffset + channel < static_cast<int>(levels.size()))
      oLevels[channel] = levels[fChannelOffset + channel];
}
