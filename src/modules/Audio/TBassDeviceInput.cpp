/*
 * Records a device's input into a channel that outlasts the loss of the device. Open starts a
 * TAudioInput whose sink calls PreparePipeline for the channels to record into; fChannelPair keeps
 * them until Close. A record channel other than 0 means open, and fLost means open without a
 * running input. DeviceGone sets that state and posts a delayed message to the object itself, on
 * which TryReopen starts a new input into the same channels or posts the next attempt.
 */
#include "modules/Audio/TBassDeviceInput.h"

#include "modules/Audio/BassErrors.h"
#include "modules/Audio/IBassStreamData.h"
#include "modules/Audio/TBassLevelInfo.h"
#include "modules/Audio/TBassRecordCaptureSink.h"
#include "modules/Audio/TBassRecordDevice.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/Translate.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/IMessageDispatcher.h"
#include "Classes/Objects/TBaseMessage.h"
#include "Classes/Objects/TUpdateGuard.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/devices/TAudioInput.h"
#include "platform/audio/mixer/AudioMixerLibrary.h"

#include <algorithm>

namespace {

const QString kDeviceInputReopen = QStringLiteral("RECORDINPUT_REOPEN");
// A lost input is tried again this often, on the clock.
constexpr std::uint32_t kDeviceInputReopenInterval = 1000;
// The record channel only passes blocks on to the drain; it never holds more than a few.
constexpr double kDeviceInputRecordSeconds = 2.0;

}  // namespace

const TInstanceObjectClass& TBassDeviceInput::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBassDeviceInput, TBassDeviceStream>(
      QStringLiteral("TBassDeviceInput"), {});
  return info;
}

TBassDeviceInput::TBassDeviceInput(const Ref<IInstanceData>& iInstance, Ref<IAudioBackend> iBackend,
                                   QString iEndpointID, QString iName, QString iOpenContext,
                                   TStateReport iReport)
    : TBassDeviceStream(iInstance, std::move(iBackend), std::move(iEndpointID), std::move(iName)),
      fOpenContext(std::move(iOpenContext)),
      fReport(std::move(iReport)) {}

// Closes here because the input, sink and channel members no longer exist when the base class's
// destructor runs.
TBassDeviceInput::~TBassDeviceInput() {
  MarkDeleting();
  Close();
}

TAudioHandle TBassDeviceInput::Open(const TAudioFormat& iFormat) {
  TUpdateGuard guard(*this);
  // An input that is already open keeps its format whatever iFormat asks for. This also holds
  // while it is lost: the caller gets the channel that the next successful attempt feeds.
  if (fChannelPair.RecordChannel != 0) return fChannelPair.RecordChannel;
  // Kept because TryReopen asks for the same format again.
  fWantedFormat = iFormat;
  try {
    StartInput();
  } catch (...) {
    // PreparePipeline may already have stored a record channel when a later step throws; Close
    // frees it.
    Close();
    throw;
  }
  return fChannelPair.RecordChannel;
}

void TBassDeviceInput::Close() {
  TUpdateGuard guard(*this);
  // The input first: once it is stopped, nothing feeds or reads the record channel any more.
  fInput.reset();
  fSink = nullptr;
  fLevelInfo = nullptr;
  // The split stream reads from the record channel, so it goes before its source.
  if (fChannelPair.SplitChannel != 0) AudioStreamFree(fChannelPair.SplitChannel);
  if (fChannelPair.RecordChannel != 0) AudioStreamFree(fChannelPair.RecordChannel);
  // With the channel back at 0, a reopen message still on its way does nothing. The use count is
  // cleared too, so uses counted before a direct Close do not carry over to the next opening.
  fChannelPair = {};
  fFormat = {};
  fUseCount = 0;
  fLost = false;
}

TAudioHandle TBassDeviceInput::AcquireInput(const TAudioFormat& iFormat) {
  TUpdateGuard guard(*this);
  // Counted after Open, so an opening that throws leaves no use behind. Later users share the
  // format the first one got.
  const TAudioHandle channel = Open(iFormat);
  ++fUseCount;
  return channel;
}

void TBassDeviceInput::ReleaseInput() {
  TUpdateGuard guard(*this);
  if (fUseCount <= 0)
    throw Exception(RecordDeviceAssertion());
  if (--fUseCount == 0) Close();
}

Ref<ILevelInfo> TBassDeviceInput::LevelInfo() {
  TUpdateGuard guard(*this);
  // The meter is kept across a loss of the device, as the record channel it measures stays the
  // same.
  if (!fLevelInfo && fChannelPair.RecordChannel != 0)
    fLevelInfo = MakeRef<TBassLevelInfo>(Instance(), fChannelPair.RecordChannel, -999);
  return fLevelInfo;
}

// Works on local objects and hands them to the members only once the start succeeded. A failed
// attempt therefore leaves fInput and fSink empty and fLost set, and TryReopen can try again.
void TBassDeviceInput::StartInput() {
  auto sink = MakeRef<TBassRecordCaptureSink>(
      [this](const TAudioFormat& iFormat) { return PreparePipeline(iFormat); });
  auto input =
      std::make_unique<TAudioInput>(fBackend, fEndpointID, Ref<IAudioCaptureSink>(sink), fWantedFormat);
  OpenDevice(fOpenContext, [&] { input->Start(); });
  // Read after the start, since the device may deliver another format than the one asked for.
  fFormat = input->Format();
  fInput = std::move(input);
  fSink = sink;
  fLost = false;
  // As an output does: which endpoint and format the station records from.
  Instance()->GetLogger()->SystemLog(
      lcInfo,
      FormatText(Translate("Audio device %s opened for recording: %s \"%s\", %d Hz, %d channels"),
                 {Name(), fBackend->Name(), fEndpointID, fFormat.SampleRate, fFormat.Channels}),
      false);
}

TRecordChannelPair TBassDeviceInput::PreparePipeline(const TAudioFormat& iFormat) {
  // An input opened again records into the pipeline it had; the sink checks the format.
  if (fChannelPair.RecordChannel != 0) return fChannelPair;
  TRecordChannelPair pair;
  pair.RecordChannel = AudioStreamCreatePush(iFormat.SampleRate, iFormat.Channels, asfDecode | asfFloat,
                                             kDeviceInputRecordSeconds);
  BassCheck(QStringLiteral("BASS_StreamCreate"), pair.RecordChannel != 0);
  // Stored before the split stream is made, because the check below may throw and Close frees only
  // what fChannelPair holds.
  fChannelPair.RecordChannel = pair.RecordChannel;  // freed by Close from here on
  pair.RecordSink = AudioStreamCreatePushSink(pair.RecordChannel);
  pair.SplitChannel = AudioSplitStreamCreate(pair.RecordChannel, asfDecode, nullptr);
  BassCheck(QStringLiteral("BASS_Split_StreamCreate"), pair.SplitChannel != 0);
  WatchDevice(pair.RecordChannel);
  fChannelPair = pair;
  return fChannelPair;
}

void TBassDeviceInput::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBassDeviceStream::DoProcessMessage(iMessage);
  if (iMessage->GetMessageType() == kDeviceInputReopen) TryReopen();
}

void TBassDeviceInput::DeviceGone(TAudioHandle iChannel) {
  // Only the input that runs now can be lost (an earlier opening may report late).
  if (iChannel != fChannelPair.RecordChannel || fLost || !fSink || !fSink->FailureReason()) return;
  // Copied before the sink that supplied the text is dropped. The channels are left alone, so
  // their handles stay valid for the client streams.
  const QString reason = QString::fromUtf8(fSink->FailureReason());
  fInput.reset();
  fSink = nullptr;
  fLost = true;
  fLostTicks = Clock().Ticks();
  Instance()->GetLogger()->SystemLog(
      lcError, FormatText(Translate("Error recording from audio device %s: %s"), {Name(), reason}), false);
  fReport(kStreamDataConnectionLost, {0});
  // One message is under way at a time: the next is posted only by a failed attempt, so success or
  // Close ends the series.
  Instance()->GetMessageDispatcher()->PostMessageDelayed(
      GetMessageHandle(), kDeviceInputReopenInterval,
      MakeRef<TBaseMessage>(kDeviceInputReopen, GetObjectID()));
}

void TBassDeviceInput::TryReopen() {
  // The input may have been closed, or closed and opened anew, since the message was posted.
  if (fChannelPair.RecordChannel == 0 || !fLost) return;
  // Counted from the loss, not from the last attempt: lost at tick 5000, attempts at 6000 and 7000
  // report 1000 and 2000. A clock that went back gives 0.
  const std::int64_t elapsed = std::max<std::int64_t>(Clock().Ticks() - fLostTicks, 0);
  try {
    StartInput();
    fReport(kConnectionEstablished, {});
    Instance()->GetLogger()->SystemLog(
        lcWarning, FormatText(Translate("Reconnected to %s after %d milliseconds"), {Name(), elapsed}),
        false);
  } catch (const Exception& error) {
    fReport(kStreamDataConnectionLost, {QVariant::fromValue<qlonglong>(elapsed)});
    Instance()->GetMessageDispatcher()->PostMessageDelayed(
        GetMessageHandle(), kDeviceInputReopenInterval,
        MakeRef<TBaseMessage>(kDeviceInputReopen, GetObjectID()));
    Instance()->GetLogger()->SystemLog(
        lcWarning,
        FormatText(Translate("Unable to reconnect to %s after %d milliseconds: %s"),
                   {Name(), elapsed, error.Message()}),
        false);
  }
}
