/*
 * Plays a mixer channel on a device's output and keeps the mixer running when the device goes
 * away. Open opens the device and learns its format; Start, which needs a successful Open before
 * it, makes the mixer in that format, and PlayOn connects the two through a render source. A
 * delayed message the object posts to itself then compares the underrun and stall counters with
 * those last logged. On a loss, DeviceGone puts a no-audio clock under the same mixer, so the
 * channel handle stays valid. Close ends the checks and frees the mixer.
 */
#include "modules/Audio/TBassDeviceOutput.h"

#include "modules/Audio/BassErrors.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/IMessageDispatcher.h"
#include "Classes/Objects/TBaseMessage.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Objects/TUpdateGuard.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/TAudioDecoderPriority.h"
#include "platform/audio/TAudioRegistry.h"
#include "platform/audio/devices/TAudioOutput.h"
#include "platform/audio/devices/TAudioThread.h"
#include "platform/audio/devices/TNoAudioBackend.h"
#include "platform/audio/mixer/AudioMixerLibrary.h"
#include "platform/audio/mixer/TChannelRenderSource.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

const QString kDeviceOutputUnderrunCheck = QStringLiteral("AUDIOOUTPUT_UNDERRUNCHECK");
constexpr std::uint32_t kUnderrunCheckInterval = 1000;

// Rounds down: 512 frames at 48000 Hz are 10 ms. A sample rate of 0, as in a format not yet set,
// gives 0 instead of a division by zero.
int Milliseconds(std::int64_t iFrames, int iSampleRate) {
  return iSampleRate > 0 ? static_cast<int>(iFrames * 1000 / iSampleRate) : 0;
}

// Said once per process: every output's threads ask, and all get the same answer.
void LogRealtimePriorityOnce(ILogger& iLogger, bool iGranted) {
  static std::atomic<bool> logged{false};
  // Priority granted without RealtimeKit is not worth a line; returning before the exchange leaves
  // the flag free for a later answer that is.
  if (iGranted && !RealtimePriorityFromRealtimeKit()) return;
  // The exchange returns the former value, so exactly one caller goes on to log even when several
  // arrive together.
  if (logged.exchange(true)) return;
  if (iGranted) {
    iLogger.SystemLog(lcInfo, Translate("Audio threads run at real-time priority, granted by RealtimeKit"), false);
    return;
  }
  iLogger.SystemLog(
      lcWarning,
      FormatText(Translate("Audio threads run at normal priority: real-time scheduling was refused (%s). "
                           "Under load the output may drop out; allow it with an rtprio limit for the user "
                           "(/etc/security/limits.conf) or a larger buffer"),
                 {RealtimePriorityRefusalText()}),
      false);
}

// Said once per process, once a decoder thread has asked: all ask the same way.
void LogNormalDecoderPriorityOnce(ILogger& iLogger) {
  static std::atomic<bool> logged{false};
  // The priority is tested first, so the flag is not used up while no decoder thread has been
  // refused. As the periodic check calls this each time, a refusal that comes long after the
  // opening is still logged.
  if (DecoderThreadPriority() != adpNormal || logged.exchange(true)) return;
  iLogger.SystemLog(lcWarning,
                    Translate("Decoder threads run at the priority of the thread that started them: neither a "
                              "nice level above normal nor real-time scheduling was granted. Under load a playing "
                              "source may stall; allow it with a nice or rtprio limit for the user "
                              "(/etc/security/limits.conf)"),
                    false);
}

}  // namespace

const TInstanceObjectClass& TBassDeviceOutput::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBassDeviceOutput, TBassDeviceStream>(
      QStringLiteral("TBassDeviceOutput"), {});
  return info;
}

TBassDeviceOutput::TBassDeviceOutput(const Ref<IInstanceData>& iInstance, Ref<IAudioBackend> iBackend,
                                     QString iEndpointID, QString iName)
    : TBassDeviceStream(iInstance, std::move(iBackend), std::move(iEndpointID), std::move(iName)) {}

TBassDeviceOutput::~TBassDeviceOutput() {
  MarkDeleting();
  Close();
}

TAudioFormat TBassDeviceOutput::Open(const QString& iContext, const TAudioFormat& iFormat,
                                     int iPeriodMilliseconds, int iBufferMilliseconds, bool iMixInCallback) {
  TUpdateGuard guard(*this);
  TAudioOutputSettings settings;
  settings.Name = Name();
  settings.Format = iFormat;
  // At least a millisecond: a period (or buffer) of 0 would feed the device a frame at a time.
  settings.PeriodFrames = static_cast<int>(iFormat.FramesFor(std::max(1, iPeriodMilliseconds) / 1000.0));
  settings.RenderAheadFrames = static_cast<int>(iFormat.FramesFor(iBufferMilliseconds / 1000.0));
  // A virtual clock renders when pumped, and iMixInCallback asks for the mix to be made in the
  // device's own callback; neither leaves anything to render ahead.
  settings.RenderAhead = !fBackend->IsVirtualClock() && !iMixInCallback;
  // There is no source yet: the mixer must match the format the device grants, which is known only
  // after opening. PlayOn sets the source.
  auto output = std::make_unique<TAudioOutput>(fBackend, fEndpointID, nullptr, settings);
  OpenDevice(iContext, [&] { output->Open(); });
  // Taken over only after the device has opened, so a failure leaves fOutput and fFormat as they
  // were.
  fOutput = std::move(output);
  fFormat = fOutput->Format();
  fWithoutDevice = false;
  return fFormat;
}

TAudioHandle TBassDeviceOutput::Start(const QString& iContext) {
  TUpdateGuard guard(*this);
  try {
    // A decoding channel does not play by itself; the output pulls its audio through the render
    // source. The non-stop flag keeps it delivering silence while no source is playing.
    fMixerChannel = AudioMixerStreamCreate(
        fFormat.SampleRate, fFormat.Channels,
        std::uint32_t(asfFloat) | std::uint32_t(asfDecode) | std::uint32_t(mxfNonStop));
    BassCheck(QStringLiteral("BASS_Mixer_StreamCreate"), fMixerChannel != 0);
    WatchDevice(fMixerChannel);
    OpenDevice(iContext, [&] { PlayOn(std::move(fOutput)); });
  } catch (...) {
    // Frees the mixer and drops the output, so a failed Start needs a new Open before the next
    // one.
    Close();
    throw;
  }
  // A device on a virtual clock renders when pumped: it has neither threads nor underruns.
  if (!fBackend->IsVirtualClock()) {
    LogOpened();
    fLoggedUnderruns = 0;
    fLoggedSourceStalls = 0;
    // Publishes zeros so that the counts of an earlier opening do not stand beside the new one.
    PublishUnderruns(0);
    PublishSourceStalls(0);
    // The first check runs at once and posts the next. Its number sets it apart from older series:
    // if this one is 5, Close makes the number 6 and the next Start 7, and a message still
    // carrying 5 is dropped.
    CheckUnderruns(++fWatchGeneration);
  }
  return fMixerChannel;
}

// Used both for the device and for the no-audio clock that replaces it. An output already in place
// must have gone through StopOutput first, because the mixer's latency callback still points at
// it.
void TBassDeviceOutput::PlayOn(std::unique_ptr<TAudioOutput> iOutput) {
  fOutput = std::move(iOutput);
  fRender = MakeRef<TChannelRenderSource>(TAudioRegistry::Instance().Channel(fMixerChannel));
  // Set before the start, so the first pull already finds the mixer.
  fOutput->SetSource(fRender);
  fOutput->Start();
  // SetIdle passes its value on only to a running output; one chosen earlier, or before the device
  // was lost, is applied here.
  fOutput->SetIdle(fIdle);
  // The callback holds a plain pointer and does not keep the output alive; StopOutput has to
  // remove it before the output is destroyed.
  TAudioOutput* output = fOutput.get();
  AudioMixerStreamSetLatency(fMixerChannel, [output] { return output->LatencyFrames(); });
}

void TBassDeviceOutput::LogOpened() {
  const Ref<ILogger> logger = Instance()->GetLogger();
  logger->SystemLog(
      lcInfo,
      FormatText(Translate("Audio device %s opened: %s \"%s\", %d Hz, %d channels, buffer %d ms, period %d ms"),
                 {Name(), fBackend->Name(), fEndpointID, fFormat.SampleRate, fFormat.Channels,
                  Milliseconds(fOutput->BufferFrames(), fFormat.SampleRate),
                  Milliseconds(fOutput->PeriodFrames(), fFormat.SampleRate)}),
      false);
  LogRealtimePriorityOnce(*logger, fOutput->IsRealtime());
}

void TBassDeviceOutput::SetIdle(bool iIdle) {
  TUpdateGuard guard(*this);
  fIdle = iIdle;
  if (fOutput && fOutput->IsRunning()) fOutput->SetIdle(iIdle);
}

std::int64_t TBassDeviceOutput::Underruns() {
  TReadGuard guard(*this);
  // After a loss fOutput is the no-audio clock, whose count says nothing about the device, so 0 is
  // returned.
  return fOutput && !fWithoutDevice ? fOutput->Underruns() : 0;
}

std::int64_t TBassDeviceOutput::SourceStalls() {
  TReadGuard guard(*this);
  return fRender && !fWithoutDevice ? fRender->SourceStalls() : 0;
}

void TBassDeviceOutput::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBassDeviceStream::DoProcessMessage(iMessage);
  if (iMessage->GetMessageType() == kDeviceOutputUnderrunCheck)
    CheckUnderruns(iMessage->GetData(0).toULongLong());
}

void TBassDeviceOutput::CheckUnderruns(std::uint64_t iGeneration) {
  TUpdateGuard guard(*this);
  // Returning without posting the next message ends this series, which happens after Close, after
  // a newer Start and once the device is lost.
  if (iGeneration != fWatchGeneration || !fOutput || fWithoutDevice) return;
  const std::int64_t underruns = fOutput->Underruns();
  // The counter is a total since the opening. After 3 were logged, another 3 says nothing, while 5
  // logs 5, not the 2 that were added.
  if (underruns > fLoggedUnderruns) {
    Instance()->GetLogger()->SystemLog(
        lcWarning,
        FormatText(Translate("Audio device %s: %d underruns, %d ms of silence since it was opened (%d of them "
                             "in the sound system's own buffer; the device asked for audio after up to "
                             "%d ms)"),
                   {Name(), underruns, Milliseconds(fOutput->UnderrunFrames(), fFormat.SampleRate),
                    fOutput->DeviceUnderruns(), fOutput->LongestCallbackIntervalNanoseconds() / 1'000'000}),
        false);
    fLoggedUnderruns = underruns;
    PublishUnderruns(underruns);
  }
  LogNormalDecoderPriorityOnce(*Instance()->GetLogger());
  const std::int64_t stalls = fRender ? fRender->SourceStalls() : 0;
  if (stalls > fLoggedSourceStalls) {
    Instance()->GetLogger()->SystemLog(
        lcWarning,
        FormatText(Translate("Audio device %s: %d source stalls since it was opened (a playing source was "
                             "not decoded in time and was silent for a block)"),
                   {Name(), stalls}),
        false);
    fLoggedSourceStalls = stalls;
    PublishSourceStalls(stalls);
  }
  // Carries the same generation on, so one series has a single message under way.
  Instance()->GetMessageDispatcher()->PostMessageDelayed(
      GetMessageHandle(), kUnderrunCheckInterval,
      MakeRef<TBaseMessage>(kDeviceOutputUnderrunCheck,
                            QVariantList{QVariant::fromValue<qulonglong>(iGeneration)}, GetObjectID()));
}

void TBassDeviceOutput::PublishUnderruns(std::int64_t iCount) {
  Instance()->SetRuntimeData(FormatText(QStringLiteral("Underruns %s"), {Name()}), QString::number(iCount));
}

void TBassDeviceOutput::PublishSourceStalls(std::int64_t iCount) {
  Instance()->SetRuntimeData(FormatText(QStringLiteral("Source stalls %s"), {Name()}), QString::number(iCount));
}

void TBassDeviceOutput::StopOutput() {
  // Order matters: first the callback that points at the output, then the output that pulls from
  // the render source, then the source itself.
  if (fMixerChannel != 0) AudioMixerStreamSetLatency(fMixerChannel, {});
  fOutput.reset();
  fRender.Reset();
}

void TBassDeviceOutput::Close() {
  TUpdateGuard guard(*this);
  StopOutput();
  // Invalidates a check message that is still waiting in the queue.
  ++fWatchGeneration;
  // Freed after StopOutput, when no output renders from it any more.
  if (fMixerChannel != 0) AudioStreamFree(fMixerChannel);
  fMixerChannel = 0;
  fWithoutDevice = false;
}

void TBassDeviceOutput::DeviceGone(TAudioHandle iChannel) {
  // Ignores a report about an earlier mixer, and a second one once the clock has taken over.
  if (iChannel != fMixerChannel || fWithoutDevice) return;
  Instance()->GetLogger()->SystemLog(
      lcError,
      FormatText(Translate("Audio device %s failed: the %s device went away"), {Name(), fBackend->Name()}),
      false);
  StopOutput();
  // From here the checks stop and both counters read 0, until Open or Close clears the flag.
  fWithoutDevice = true;
  TNoAudioSettings clock;
  // The clock takes the format the mixer was made with, so the sources go on at the same rate and
  // channel count.
  clock.Format = fFormat;
  TAudioOutputSettings settings;
  settings.Name = Name();
  settings.Format = fFormat;
  // Nobody hears it: the clock's pulls render straight from the mixer, as on the engine's no-audio
  // output, whatever the device mixed ahead (a ring shorter than a pull would slow the sources).
  settings.RenderAhead = false;
  PlayOn(std::make_unique<TAudioOutput>(
      MakeRef<TNoAudioBackend>(clock), QString::fromLatin1(TNoAudioBackend::kEndpointID), nullptr, settings));
}
