#include "modules/Audio/TBassNoAudioMixer.h"

#include "modules/Audio/BassErrors.h"
#include "modules/Audio/TBassMixer.h"
#include "Classes/Base/TInterfacedObject.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/TAudioRegistry.h"
#include "platform/audio/devices/TAudioOutput.h"
#include "platform/audio/mixer/AudioMixerLibrary.h"
#include "platform/audio/mixer/TChannelRenderSource.h"

namespace {
constexpr int kNoAudioRate = 44100;
constexpr int kNoAudioChannels = 2;
}  // namespace

// Keeps the output running while it lives.
class TBassNoAudioMixer::TOutputUse final : public TInterfacedObject, public virtual IInterface {
public:
  explicit TOutputUse(Ref<TBassNoAudioMixer> iMixer) : fMixer(std::move(iMixer)) { fMixer->AcquireOutput(); }
  ~TOutputUse() override { fMixer->ReleaseOutput(); }

private:
  Ref<TBassNoAudioMixer> fMixer;
};

const TInstanceObjectClass& TBassNoAudioMixer::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBassNoAudioMixer, TUpdateObject>(
      QStringLiteral("TBassNoAudioMixer"), {});
  return info;
}

TBassNoAudioMixer::TBassNoAudioMixer(const Ref<IInstanceData>& iInstance, int iUpdateIntervalMilliseconds,
                                     int iBufferMilliseconds, TNoAudioPace iPace)
    : TUpdateObject(iInstance) {
  fMixerChannel =
      AudioMixerStreamCreate(kNoAudioRate, kNoAudioChannels,
                             std::uint32_t(asfFloat) | std::uint32_t(asfDecode) | std::uint32_t(mxfNonStop));
  BassCheck(QStringLiteral("BASS_Mixer_StreamCreate"), fMixerChannel != 0);
  fMixerInterface = MakeRef<TBassMixer>(iInstance, fMixerChannel, 1);
  TNoAudioSettings settings;
  settings.Pace = iPace;
  settings.Format = {kNoAudioRate, kNoAudioChannels};
  settings.BufferMilliseconds = iBufferMilliseconds;
  settings.UpdateIntervalMilliseconds = iUpdateIntervalMilliseconds;
  fBackend = MakeRef<TNoAudioBackend>(settings);
  TAudioOutputSettings output;
  output.Name = QStringLiteral("NOAUDIO");
  output.Format = settings.Format;
  // The pull renders straight from the mixer: nobody hears this output, so a mixing thread ahead
  // of it would only add wake-ups; on a virtual clock each pump is thus complete.
  output.RenderAhead = false;
  // On the wall clock a pull renders in one block (the back end's period, the update interval's
  // frames): the mixer's work per block (syncs, positions, levels) is done once a pull instead of
  // once per 256 frames. Tests on the virtual clock keep the small blocks they step in.
  if (!fBackend->IsVirtualClock()) output.PeriodFrames = 0;
  fOutput = std::make_unique<TAudioOutput>(
      fBackend, QString::fromLatin1(TNoAudioBackend::kEndpointID),
      MakeRef<TChannelRenderSource>(TAudioRegistry::Instance().Channel(fMixerChannel)), output);
  // Heard is where the clock stands (the output's delay is the clock's lead over its pulls), so
  // starts and positions do not step with the pulls. Read from the back end's published streams:
  // the output starts and stops while players read positions.
  AudioMixerStreamSetLatency(fMixerChannel, [backend = fBackend.Get()] { return backend->OutputDelayFrames(); });
  if (!fBackend->IsVirtualClock()) return;
  try {
    fOutput->Start();
  } catch (...) {
    AudioMixerStreamSetLatency(fMixerChannel, {});
    fOutput.reset();
    AudioStreamFree(fMixerChannel);
    throw;
  }
}

TBassNoAudioMixer::~TBassNoAudioMixer() {
  MarkDeleting();
  AudioMixerStreamSetLatency(fMixerChannel, {});
  fOutput->Stop();
  fOutput.reset();
  fMixerInterface = nullptr;
  AudioStreamFree(fMixerChannel);
}

Ref<IBassMixer> TBassNoAudioMixer::GetMixer(int iSubDevice) {
  if (iSubDevice != 0)
    throw Exception(QStringLiteral("Assertion failure (modules\\BassAudio\\BassNoAudioDevice, line 122)"));
  if (fBackend->IsVirtualClock()) return fMixerInterface;
  const auto use = MakeRef<TOutputUse>(Ref<TBassNoAudioMixer>(this));
  return MakeRef<TBassSlaveMixer>(Instance(), fMixerInterface, Ref<IInterface>(use));
}

void TBassNoAudioMixer::AcquireOutput() {
  TUpdateGuard guard(*this);
  if (fOutputUseCount == 0) fOutput->Start();
  ++fOutputUseCount;
}

void TBassNoAudioMixer::ReleaseOutput() {
  TUpdateGuard guard(*this);
  if (fOutputUseCount <= 0 || --fOutputUseCount > 0) return;
  fOutput->Stop();
}

bool TBassNoAudioMixer::IsRunning() const {
  return fOutput->IsRunning();
}

std::int64_t TBassNoAudioMixer::Pump() {
  return fBackend->Pump();
}
