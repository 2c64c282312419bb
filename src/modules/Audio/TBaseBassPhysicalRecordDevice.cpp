/*
 * Keeps one capture input open for as long as it has users. The first acquire starts the input,
 * whose sink calls back for a push channel and a split channel on it, and the last release takes
 * all of this down again. A loss arrives as a message posted by a sync callback, and the retries
 * are delayed messages the device sends to itself, so both are handled in DoProcessMessage. The
 * channel pair outlives a lost input, which is why a handle given out earlier stays valid across a
 * reconnection.
 */
#include "modules/Audio/TBaseBassPhysicalRecordDevice.h"

#include "modules/Audio/BassErrors.h"
#include "modules/Audio/EBassAudio.h"
#include "modules/Audio/IBassStreamData.h"
#include "modules/Audio/TBassLevelInfo.h"
#include "modules/Audio/TBassRecordCaptureSink.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/Translate.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/IMessageDispatcher.h"
#include "Classes/Objects/TBaseMessage.h"
#include "Classes/Objects/TDefaultMessageQueue.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/devices/TAudioInput.h"
#include "platform/audio/mixer/AudioMixerLibrary.h"

namespace {

const QString kRecordInputLost = QStringLiteral("RECORDINPUT_LOST");
const QString kRecordInputReopen = QStringLiteral("RECORDINPUT_REOPEN");
// A lost input is tried again this often, on the clock.
constexpr std::uint32_t kRecordReopenInterval = 1000;
// The record channel only passes blocks on to the drain; it never holds more than a few.
constexpr double kRecordChannelSeconds = 2.0;

// Does no more than post: the input is dropped later, when DoProcessMessage receives the message,
// and not inside the library's callback.
void RecordInputLostSyncProc(TAudioHandle, TAudioHandle, std::uint32_t, void* iUser) {
  static_cast<const TBassCallbackInfo*>(iUser)->Post(kRecordInputLost);
}

}  // namespace

const TInstanceObjectClass& TBaseBassPhysicalRecordDevice::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseBassPhysicalRecordDevice, TUpdateObject>(
      QStringLiteral("TBaseBassPhysicalRecordDevice"), {});
  return info;
}

TBaseBassPhysicalRecordDevice::TBaseBassPhysicalRecordDevice(const Ref<IInstanceData>& iInstance,
                                                             const Ref<IAudioBackend>& iBackend,
                                                             int iSubDevice, const QString& iDisplayName)
    : TUpdateObject(iInstance),
      fBackend(iBackend),
      fSubDevice(iSubDevice),
      fDisplayName(iDisplayName),
      fCallbackInfo(std::make_shared<TBassCallbackInfo>()) {
  fCallbackInfo->Dispatcher = iInstance->GetMessageDispatcher().Get();
}

TBaseBassPhysicalRecordDevice::~TBaseBassPhysicalRecordDevice() {
  MarkDeleting();
  // Cleared before Close, so that the info is already marked as not ready while the channels and
  // their sync are being taken down.
  fCallbackInfo->Ready.store(false, std::memory_order_release);
  Close();
}

std::unique_ptr<TMessageQueue> TBaseBassPhysicalRecordDevice::CreateMessageQueue() {
  auto queue = std::make_unique<TDefaultMessageQueue>(Instance(), false, ClassType().Name());
  // The handle is stored before Ready, both with release order, so a thread that sees Ready set
  // through an acquiring load also sees the handle.
  fCallbackInfo->MessageHandle.store(queue->GetHandle(), std::memory_order_release);
  fCallbackInfo->Ready.store(true, std::memory_order_release);
  return queue;
}

void TBaseBassPhysicalRecordDevice::CheckSubDevice(int iSubDevice) const {
  if (iSubDevice != fSubDevice)
    throw Exception(Translate("Assertion failure") +
                    QStringLiteral(" (modules\\BassAudio\\BassRecordDevice)"));
}

TAudioHandle TBaseBassPhysicalRecordDevice::AcquireRecordDevice(int iSubDevice) {
  CheckSubDevice(iSubDevice);
  TUpdateGuard guard(*this);
  // Only the step from 0 to 1 opens the input. If that fails, Close frees whatever part of the
  // pipeline was made and the count stays 0, so the next call starts afresh.
  if (fUseCount == 0) {
    try {
      StartInput();
    } catch (...) {
      Close();
      throw;
    }
  }
  // While the input is lost the count is still above 0, so a further caller opens nothing: it gets
  // the existing channel, which is fed again after the reconnection.
  ++fUseCount;
  return fChannelPair.RecordChannel;
}

void TBaseBassPhysicalRecordDevice::ReleaseRecordDevice(int iSubDevice) {
  CheckSubDevice(iSubDevice);
  TUpdateGuard guard(*this);
  // A release without its acquire raises and leaves the count as it was. After two acquires, the
  // first release goes from 2 to 1 and keeps the input open, the second reaches 0 and closes it.
  if (fUseCount <= 0)
    throw Exception(Translate("Assertion failure") +
                    QStringLiteral(" (modules\\BassAudio\\BassRecordDevice)"));
  if (--fUseCount == 0) Close();
}

Ref<ILevelInfo> TBaseBassPhysicalRecordDevice::GetRecordLevelInfo(int iSubDevice) {
  CheckSubDevice(iSubDevice);
  TUpdateGuard guard(*this);
  // Made on first request and kept until Close, because it is bound to this channel's handle.
  // Before the first opening there is no channel and the result is null.
  if (!fLevelInfo && fChannelPair.RecordChannel != 0)
    fLevelInfo = MakeRef<TBassLevelInfo>(Instance(), fChannelPair.RecordChannel, -999);
  return fLevelInfo;
}

void TBaseBassPhysicalRecordDevice::StartInput() {
  const TAudioFormat wanted = GetWantedFormat();
  // The sink calls back through a bare this, so the input that drives it must not outlive the
  // device; Close in the destructor sees to that.
  auto sink = MakeRef<TBassRecordCaptureSink>(
      [this](const TAudioFormat& iFormat) { return PreparePipeline(iFormat); });
  auto input = std::make_unique<TAudioInput>(fBackend, GetEndpointID(), Ref<IAudioCaptureSink>(sink), wanted);
  try {
    input->Start();
  } catch (const Exception& error) {
    throw EBassAudio(FormatText(QStringLiteral("%s: %s"), {GetOpenContext(), error.Message()}));
  }
  // The members change only after Start has succeeded. A failed retry therefore leaves fLost set,
  // and the next reopen message is still acted upon.
  fInput = std::move(input);
  fSink = sink;
  fLost = false;
  if (const TAudioFormat delivered = fInput->Format(); !(delivered == wanted))
    FormatDiffers(wanted, delivered);
}

TRecordChannelPair TBaseBassPhysicalRecordDevice::PreparePipeline(const TAudioFormat& iFormat) {
  // A reopening gets the existing pair back, which keeps the handles held by clients valid.
  if (fChannelPair.RecordChannel != 0) return fChannelPair;
  TRecordChannelPair pair;
  pair.RecordChannel = AudioStreamCreatePush(iFormat.SampleRate, iFormat.Channels, asfDecode | asfFloat,
                                             kRecordChannelSeconds);
  BassCheck(QStringLiteral("BASS_StreamCreate"), pair.RecordChannel != 0);
  fChannelPair.RecordChannel = pair.RecordChannel;  // freed by Close from here on
  pair.RecordSink = AudioStreamCreatePushSink(pair.RecordChannel);
  pair.SplitChannel = AudioSplitStreamCreate(pair.RecordChannel, asfDecode, nullptr);
  BassCheck(QStringLiteral("BASS_Split_StreamCreate"), pair.SplitChannel != 0);
  AudioChannelSetSync(pair.RecordChannel, astDevFail, 0, RecordInputLostSyncProc, fCallbackInfo.get());
  fChannelPair = pair;
  return fChannelPair;
}

void TBaseBassPhysicalRecordDevice::FormatDiffers(const TAudioFormat&, const TAudioFormat&) {}

void TBaseBassPhysicalRecordDevice::Close() {
  // The input first: once it is stopped, nothing feeds or reads the record channel any more.
  fInput.reset();
  fSink = nullptr;
  fLevelInfo = nullptr;
  // The split channel goes before the record channel it was created from.
  if (fChannelPair.SplitChannel != 0) AudioStreamFree(fChannelPair.SplitChannel);
  if (fChannelPair.RecordChannel != 0) AudioStreamFree(fChannelPair.RecordChannel);
  // With the handles cleared, a repeated Close frees nothing twice; the destructor calls it even
  // when the last release already has.
  fChannelPair = {};
  fLost = false;
}

void TBaseBassPhysicalRecordDevice::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TUpdateObject::DoProcessMessage(iMessage);
  const QString type = iMessage->GetMessageType();
  if (type == kRecordInputLost)
    InputLost();
  else if (type == kRecordInputReopen)
    TryReopen();
}

// Drops the dead input but keeps the use count and the channel pair, then tells the observers and
// starts the chain of retries.
void TBaseBassPhysicalRecordDevice::InputLost() {
  // Only the input that runs now can be lost (an earlier one may have reported late).
  if (fUseCount == 0 || fLost || !fSink || !fSink->FailureReason()) return;
  // Copied before fSink is let go below, since the text is read through the sink.
  const QString reason = QString::fromUtf8(fSink->FailureReason());
  fInput.reset();
  fSink = nullptr;
  fLost = true;
  fLostTicks = Clock().Ticks();
  Instance()->GetLogger()->SystemLog(
      lcError, FormatText(Translate("Error recording from audio device %s: %s"), {fDisplayName, reason}),
      false);
  // The 0 is the time without input so far, in milliseconds; failed retries send the growing
  // value, which observers can hold against their own time-out.
  SendMessageWithData(kStreamDataConnectionLost, {0});
  Instance()->GetMessageDispatcher()->PostMessageDelayed(
      GetMessageHandle(), kRecordReopenInterval, MakeRef<TBaseMessage>(kRecordInputReopen, GetObjectID()));
}

void TBaseBassPhysicalRecordDevice::TryReopen() {
  // A reopen message may arrive after the last release has closed the device, or after a new
  // start; it then does nothing.
  if (fUseCount == 0 || !fLost) return;
  // A loss at tick 5000 and a retry at 6003 give 1003; a clock that went backwards gives 0 instead
  // of a negative time.
  const std::int64_t elapsed = std::max<std::int64_t>(Clock().Ticks() - fLostTicks, 0);
  try {
    StartInput();
    SendMessage(kConnectionEstablished);
    Instance()->GetLogger()->SystemLog(
        lcWarning, FormatText(Translate("Reconnected to %s after %d milliseconds"), {fDisplayName, elapsed}),
        false);
  } catch (const Exception& error) {
    SendMessageWithData(kStreamDataConnectionLost, {QVariant::fromValue<qlonglong>(elapsed)});
    // Each failed attempt posts the next one, so the retries go on until one succeeds or the
    // device is closed.
    Instance()->GetMessageDispatcher()->PostMessageDelayed(
        GetMessageHandle(), kRecordReopenInterval, MakeRef<TBaseMessage>(kRecordInputReopen, GetObjectID()));
    Instance()->GetLogger()->SystemLog(
        lcWarning,
        FormatText(Translate("Unable to reconnect to %s after %d milliseconds: %s"),
                   {fDisplayName, elapsed, error.Message()}),
        false);
  }
}
