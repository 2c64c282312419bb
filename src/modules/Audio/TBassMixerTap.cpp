/*
 * Copies the sound of one mixer into another through a push stream: Attach puts a DSP stage on the
 * source mixer, the stage pushes each block into the stream's sink, and the target mixer pulls the
 * stream at its own pace. One lock guards the stream, stage and mixer handles among the control
 * threads; the stage itself does not take it. A change of mixer replaces the stage, while the
 * stream stays as long as rate and channel count match.
 */
#include "modules/Audio/TBassMixerTap.h"

#include "modules/Audio/BassErrors.h"
#include "platform/audio/AudioDSPStage.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/TAudioDSP.h"
#include "platform/audio/devices/IAudioCaptureSink.h"
#include "platform/audio/mixer/AudioMixerLibrary.h"

#include <QString>

#include <utility>

namespace {

// After the mixer's plug-ins and meters: the copy is what the output plays.
constexpr int kTapPriority = -2000;

// The stage: hands each block to the stream's sink, which only writes into its ring. The chain
// holds the stage, so the sink lives while the mixing thread may still be inside it.
class TTapStage final : public TAudioDSP {
public:
  explicit TTapStage(Ref<IAudioCaptureSink> iSink) : fSink(std::move(iSink)) {}
  // [audio thread]
  void Process(float* ioFrames, int iFrames, int, std::int64_t, int) override { fSink->Push(ioFrames, iFrames); }

private:
  const Ref<IAudioCaptureSink> fSink;
};

}  // namespace

TBassMixerTap::TBassMixerTap(TAudioHandle iTarget) : fTarget(iTarget) {}

TBassMixerTap::~TBassMixerTap() {
  std::lock_guard guard(fLock);
  // The stage comes off first, so that the mixer stops pushing before the stream it feeds is
  // freed.
  RemoveStage();
  if (fStream != 0) AudioStreamFree(fStream);
}

void TBassMixerTap::Attach(TAudioHandle iMixer) {
  std::lock_guard guard(fLock);
  // With nothing attached fMixer is 0, so a call with 0 ends here as well.
  if (iMixer == fMixer) return;
  RemoveStage();
  UseStreamFor(iMixer);
  const Ref<IAudioCaptureSink> sink = AudioStreamCreatePushSink(fStream);
  BassCheck(QStringLiteral("BASS_StreamCreate"), static_cast<bool>(sink));
  sink->Prepare(TAudioFormat{int(fStreamRate), int(fStreamChannels)});
  fStage = AudioChannelSetDSPStage(iMixer, MakeRef<TTapStage>(sink), kTapPriority);
  BassCheck(QStringLiteral("BASS_ChannelSetDSP"), fStage != 0);
  // Set last: if a check above raises, fMixer is still 0 and a later Attach of the same mixer
  // tries again.
  fMixer = iMixer;
}

void TBassMixerTap::Detach(TAudioHandle iMixer) {
  std::lock_guard guard(fLock);
  if (iMixer == fMixer) RemoveStage();
}

TAudioHandle TBassMixerTap::Mixer() {
  std::lock_guard guard(fLock);
  return fMixer;
}

std::int64_t TBassMixerTap::DroppedFrames() {
  std::lock_guard guard(fLock);
  std::int64_t dropped = 0, underruns = 0;
  if (fStream != 0) AudioStreamGetPushCounts(fStream, dropped, underruns);
  return dropped;
}

std::int64_t TBassMixerTap::Underruns() {
  std::lock_guard guard(fLock);
  std::int64_t dropped = 0, underruns = 0;
  if (fStream != 0) AudioStreamGetPushCounts(fStream, dropped, underruns);
  return underruns;
}

void TBassMixerTap::UseStreamFor(TAudioHandle iMixer) {
  TAudioChannelInfo info;
  BassCheck(QStringLiteral("BASS_ChannelGetInfo"), AudioChannelGetInfo(iMixer, info));
  if (fStream != 0 && info.Frequency == fStreamRate && info.Channels == fStreamChannels) return;
  if (fStream != 0) AudioStreamFree(fStream);
  // Cleared before the new stream is made, so that a failure below cannot leave a freed handle for
  // the destructor.
  fStream = 0;
  const TAudioHandle stream = AudioStreamCreatePush(int(info.Frequency), int(info.Channels), asfDecode | asfFloat,
                                                    kCapacitySeconds, kCushionSeconds);
  BassCheck(QStringLiteral("BASS_StreamCreate"), stream != 0);
  if (!AudioMixerStreamAddChannel(fTarget, stream, mifDownmix)) {
    // fStream does not hold the new stream yet, so it has to be freed here.
    AudioStreamFree(stream);
    BassCheck(QStringLiteral("BASS_Mixer_StreamAddChannel"), false);
  }
  fStream = stream;
  fStreamRate = info.Frequency;
  fStreamChannels = info.Channels;
}

// Needs fLock held, and fMixer still naming the mixer that carries the stage.
void TBassMixerTap::RemoveStage() {
  if (fStage != 0) AudioChannelRemoveDSP(fMixer, fStage);
  fStage = 0;
  fMixer = 0;
}
