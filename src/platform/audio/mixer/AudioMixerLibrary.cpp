/*
 * Offers the mixer as calls on handles: creating mixers, plugging channels into them and steering
 * each input's start, volume, matrix, position and level. Calls on a mixer find it through the
 * registry, most calls on an input through TMixerCallTarget. TMixerLinks records which channel
 * plays in which mixer, and plugging and unplugging must change it together with the mixer's own
 * inputs. Callers count positions in bytes, the mixer in frames, so the conversion happens here,
 * with the frame size of the mixer or of the source depending on whose position it is.
 */
#include "platform/audio/mixer/AudioMixerLibrary.h"

#include "platform/audio/AudioLibrary.h"
#include "platform/audio/TAudioRegistry.h"
#include "platform/audio/mixer/TChannelMixSource.h"
#include "platform/audio/mixer/TMixSourceChannel.h"
#include "platform/audio/mixer/TMixerCallTarget.h"
#include "platform/audio/mixer/TMixerInput.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kMixerMaxRate = 384000;

// Takes a channel out of its mixer; false when it plays in none.
bool MixerLibraryUnplug(TAudioHandle iChannel, bool iFreeAuto) {
  // Removing the link hands back the plug that the steps below work from; a channel without a link
  // leaves here with nothing changed.
  std::optional<TMixerLinks::TPlug> plug = TMixerLinks::Instance().Remove(iChannel);
  if (!plug) return false;
  if (TMixer* mixer = plug->Mixer->As<TMixer>()) mixer->RemoveInput(*plug->Source);
  // A mixer that was an input took its latency from the parent (MixerLibraryInheritLatency); once
  // unplugged it must not go on counting the parent's output.
  if (auto* subMixer = dynamic_cast<TMixSourceChannel*>(plug->Source->Channel().Get()))
    if (TMixer* mixer = subMixer->As<TMixer>()) mixer->SetLatencyProvider({});
  plug->Source->Channel()->MixerSyncs().Clear();
  // Last, since the steps above still use the channel. A channel that is itself being freed comes
  // with iFreeAuto false, so it is not freed a second time from here.
  if (iFreeAuto && plug->AutoFree) AudioStreamFree(iChannel);
  return true;
}

// A mixer playing in another one hears what its parent's output still holds, at its own rate.
void MixerLibraryInheritLatency(TMixSourceChannel& iParent, TAudioChannel& iInput) {
  auto* subMixerChannel = dynamic_cast<TMixSourceChannel*>(&iInput);
  TMixer* subMixer = subMixerChannel ? subMixerChannel->As<TMixer>() : nullptr;
  if (!subMixer) return;
  // The parent is held weakly, so a plugged mixer does not keep it alive; once it is gone the
  // latency is 0. Frames are converted between the rates: 4800 frames of a parent at 48000 Hz are
  // 4410 for a mixer at 44100 Hz.
  subMixer->SetLatencyProvider([parent = iParent.WeakSource(), rate = subMixer->SampleRate()] {
    const std::shared_ptr<IMixSource> source = parent.lock();
    const auto* mixer = dynamic_cast<const TMixer*>(source.get());
    return mixer ? mixer->LatencyFrames() * rate / mixer->SampleRate() : 0;
  });
}

}  // namespace

// Stopping a plugged channel pauses its input and keeps the link, so it can go on later. False
// means that there was no mixer input to pause.
bool AudioMixerChannelStopped(TAudioHandle iChannel) {
  const std::optional<TMixerLinks::TPlug> plug = TMixerLinks::Instance().Find(iChannel);
  TMixer* mixer = plug ? plug->Mixer->As<TMixer>() : nullptr;
  return mixer && mixer->SetInputPaused(*plug->Source, true);
}

// A freed channel can have two roles, and both are undone: it leaves the mixer it plays in, and if
// it is a mixer, its own inputs are unplugged. Only those inputs may be freed with it, where they
// were added with mifAutoFree.
void AudioMixerChannelFreed(TAudioChannel& iChannel) {
  MixerLibraryUnplug(iChannel.Handle(), false);
  if (auto* mixerChannel = dynamic_cast<TMixSourceChannel*>(&iChannel); mixerChannel && mixerChannel->As<TMixer>())
    for (TAudioHandle input : TMixerLinks::Instance().InputsOf(*mixerChannel)) MixerLibraryUnplug(input, true);
}

TAudioHandle AudioMixerStreamCreate(int iRate, int iChannels, std::uint32_t iFlags) {
  TMixerLinks::Instance();  // the registry's free hook must be in place before the first mixer
  if (iRate <= 0 || iRate > kMixerMaxRate || iChannels < 1 || iChannels > kMaxMixChannels) return FailAudio(aeFormat), 0;
  // The flags are split: the mixer sees only mxfEnd and mxfNonStop, the channel around it only
  // asfDecode.
  auto mixer = std::make_shared<TMixer>(iRate, iChannels, iFlags & (mxfEnd | mxfNonStop));
  const TAudioHandle handle =
      TAudioRegistry::Instance().AddChannel(MakeRef<TMixSourceChannel>(std::move(mixer), iFlags & asfDecode));
  // A handle of 0 is a failed registration, whose error must not be overwritten with aeOK.
  if (handle) SetAudioError(aeOK);
  return handle;
}

bool AudioMixerStreamSetLatency(TAudioHandle iMixer, std::function<std::int64_t()> iFrames) {
  Ref<TMixSourceChannel> mixerChannel =
      Supports<TMixSourceChannel>(TAudioRegistry::Instance().Channel(iMixer));
  if (!mixerChannel || !mixerChannel->As<TMixer>()) return FailAudio(aeHandle);
  // The same provider is set when this mixer is plugged into another one and cleared when it is
  // unplugged, so a function given here lasts only until then.
  mixerChannel->As<TMixer>()->SetLatencyProvider(std::move(iFrames));
  SetAudioError(aeOK);
  return true;
}

bool AudioMixerStreamSetPosition(TAudioHandle iMixer, std::int64_t iPosition) {
  Ref<TMixSourceChannel> mixerChannel =
      Supports<TMixSourceChannel>(TAudioRegistry::Instance().Channel(iMixer));
  if (!mixerChannel || !mixerChannel->As<TMixer>()) return FailAudio(aeHandle);
  if (iPosition < 0) return FailAudio(aeIllParam);
  TMixer& mixer = *mixerChannel->As<TMixer>();
  // Bytes of the mixer's float output become whole frames, the rest is dropped: in stereo a frame
  // is 8 bytes, so position 4003 is frame 500.
  const std::int64_t frame = iPosition / (mixer.Channels() * std::int64_t(sizeof(float)));
  // The channel forgets its end (its reader takes the seek); the mixer's time line moves now.
  if (!mixerChannel->SetPosition(frame)) return false;
  mixer.SetPosition(frame);
  SetAudioError(aeOK);
  return true;
}

std::int64_t AudioMixerStreamGetHeardPosition(TAudioHandle iMixer) {
  Ref<TMixSourceChannel> mixerChannel =
      Supports<TMixSourceChannel>(TAudioRegistry::Instance().Channel(iMixer));
  if (!mixerChannel || !mixerChannel->As<TMixer>()) return FailAudio(aeHandle), -1;
  const TMixer& mixer = *mixerChannel->As<TMixer>();
  SetAudioError(aeOK);
  return mixer.HeardPosition() * mixer.Channels() * std::int64_t(sizeof(float));
}

bool AudioMixerStreamAddChannel(TAudioHandle iMixer, TAudioHandle iChannel, std::uint32_t iFlags) {
  // Start 0 adds no delay, and length 0 means no limit.
  return AudioMixerStreamAddChannelEx(iMixer, iChannel, iFlags, 0, 0);
}

bool AudioMixerStreamAddChannelEx(TAudioHandle iMixer, TAudioHandle iChannel, std::uint32_t iFlags,
                                  std::int64_t iStart, std::int64_t iLength) {
  TAudioRegistry& registry = TAudioRegistry::Instance();
  Ref<TMixSourceChannel> mixerChannel = Supports<TMixSourceChannel>(registry.Channel(iMixer));
  Ref<TAudioChannel> channel = registry.Channel(iChannel);
  if (!mixerChannel || !mixerChannel->As<TMixer>() || !channel) return FailAudio(aeHandle);
  TMixer& mixer = *mixerChannel->As<TMixer>();
  // A mixer cannot be its own input.
  if (channel.Get() == mixerChannel.Get()) return FailAudio(aeIllParam);
  if (channel->ChannelCount() > kMaxMixChannels) return FailAudio(aeFormat);
  if (iStart < 0 || iLength < 0) return FailAudio(aeIllParam);
  // Start and length are counted in the mixer's format, not the channel's, as they lie on the
  // mixer's time line.
  const std::int64_t frameBytes = mixer.Channels() * std::int64_t(sizeof(float));
  auto source = std::make_shared<TChannelMixSource>(channel);
  // The link comes first, so a channel that is already plugged is refused before the mixer is
  // touched. If the mixer then refuses the input, the link is taken back, so that the two never
  // disagree.
  if (!TMixerLinks::Instance().Add(iChannel, {mixerChannel, source, (iFlags & mifAutoFree) != 0}))
    return FailAudio(aeAlready);
  // mifAutoFree is left out: it is kept in the link, where unplugging looks for it.
  const std::uint32_t inputFlags = iFlags & (mifBuffer | mifMatrix | mifPause | mifDownmix);
  // For a stereo mixer, start 800 and length 1600 give frame 100 and 200 frames; a length of 0 is
  // passed as -1, no limit.
  if (!mixer.AddInput(source, inputFlags, iStart / frameBytes, iLength > 0 ? iLength / frameBytes : -1)) {
    TMixerLinks::Instance().Remove(iChannel);
    return FailAudio(aeAlready);
  }
  MixerLibraryInheritLatency(*mixerChannel, *channel);
  SetAudioError(aeOK);
  return true;
}

bool AudioMixerChannelRemove(TAudioHandle iChannel) {
  if (!TAudioRegistry::Instance().Channel(iChannel)) return false;
  if (!MixerLibraryUnplug(iChannel, true)) return FailAudio(aeNotAvail);
  SetAudioError(aeOK);
  return true;
}

bool AudioMixerChannelStartAt(TAudioHandle iChannel, std::int64_t iPosition) {
  const std::optional<TMixerCallTarget> target = TMixerCallTarget::Of(iChannel);
  if (!target) return false;
  if (iPosition < 0) return FailAudio(aeIllParam);
  // The position is one on the mixer's time line, hence the mixer's frame size and not the
  // source's.
  target->Mixer->StartInputAt(*target->Plug.Source, iPosition / target->MixerFrameBytes());
  SetAudioError(aeOK);
  return true;
}

bool AudioMixerChannelStartWith(TAudioHandle iChannel, TAudioHandle iLeader, std::int64_t iLeaderPosition) {
  const std::optional<TMixerCallTarget> target = TMixerCallTarget::Of(iChannel);
  if (!target) return false;
  const std::optional<TMixerCallTarget> leader = TMixerCallTarget::Of(iLeader);
  if (!leader) return false;
  if (iLeaderPosition < 0) return FailAudio(aeIllParam);
  // Both inputs must play in the same mixer, as the start is tied to a position within its mix,
  // and an input cannot wait for itself.
  if (leader->Mixer != target->Mixer || iLeader == iChannel) return FailAudio(aeNotAvail);
  if (!target->Mixer->StartInputWith(*target->Plug.Source, *leader->Plug.Source,
                                     iLeaderPosition / leader->SourceFrameBytes()))
    return FailAudio(aeNotAvail);
  SetAudioError(aeOK);
  return true;
}

bool AudioMixerChannelStartAfter(TAudioHandle iChannel, TAudioHandle iLeader, std::int64_t iLeaderStop) {
  const std::optional<TMixerCallTarget> target = TMixerCallTarget::Of(iChannel);
  if (!target) return false;
  const std::optional<TMixerCallTarget> leader = TMixerCallTarget::Of(iLeader);
  if (!leader) return false;
  if (leader->Mixer != target->Mixer || iLeader == iChannel) return FailAudio(aeNotAvail);
  // Every negative stop becomes the one marker -1. Dividing first would lose it: -3 / 8 is 0,
  // which reads as a stop at the very beginning.
  const std::int64_t stop = iLeaderStop < 0 ? -1 : iLeaderStop / leader->SourceFrameBytes();
  if (!target->Mixer->StartInputAfter(*target->Plug.Source, *leader->Plug.Source, stop))
    return FailAudio(aeNotAvail);
  SetAudioError(aeOK);
  return true;
}

TAudioHandle AudioMixerChannelGetMixer(TAudioHandle iChannel) {
  const std::optional<TMixerCallTarget> target = TMixerCallTarget::Of(iChannel);
  if (!target) return 0;
  SetAudioError(aeOK);
  return target->Plug.Mixer->Handle();
}

std::uint32_t AudioMixerChannelFlags(TAudioHandle iChannel, std::uint32_t iFlags, std::uint32_t iMask) {
  const std::optional<TMixerCallTarget> target = TMixerCallTarget::Of(iChannel);
  if (!target) return 0xFFFFFFFFu;
  const IMixSource& source = *target->Plug.Source;
  // Pause is the only flag that can be changed here; the others are just reported. A mask of 0
  // makes the call a pure query, and the flags are read after the change, so the result shows the
  // new state.
  if (iMask & mifPause) target->Mixer->SetInputPaused(source, (iFlags & mifPause) != 0);
  std::uint32_t flags = target->Plug.AutoFree ? mifAutoFree : 0;
  if (target->Mixer->InputPaused(source)) flags |= mifPause;
  if (!target->Mixer->Matrix(source).empty()) flags |= mifMatrix;
  SetAudioError(aeOK);
  return flags;
}

bool AudioMixerChannelSlideVolume(TAudioHandle iChannel, float iVolume, std::uint32_t iMilliseconds) {
  const std::optional<TMixerCallTarget> target = TMixerCallTarget::Of(iChannel);
  if (!target) return false;
  // The finite test also catches NaN, which the comparison with 0 would let through.
  if (!std::isfinite(iVolume) || iVolume < 0.0f) return FailAudio(aeIllParam);
  // Widened before the multiplication: 60000 ms at 48000 Hz is an intermediate 2,880,000,000, too
  // much for a signed 32-bit value. 500 ms at 44100 Hz are 22050 frames.
  const std::int64_t frames = std::int64_t(iMilliseconds) * target->Mixer->SampleRate() / 1000;
  target->Mixer->SlideVolume(*target->Plug.Source, iVolume, frames);
  SetAudioError(aeOK);
  return true;
}

float AudioMixerChannelGetVolume(TAudioHandle iChannel) {
  const std::optional<TMixerCallTarget> target = TMixerCallTarget::Of(iChannel);
  // Slides take no negative volume, so -1 stands apart as the failure.
  if (!target) return -1.0f;
  SetAudioError(aeOK);
  return target->Mixer->Volume(*target->Plug.Source);
}

bool AudioMixerChannelSetMatrix(TAudioHandle iChannel, const float* iMatrix) {
  const std::optional<TMixerCallTarget> target = TMixerCallTarget::Of(iChannel);
  if (!target) return false;
  if (!iMatrix) return FailAudio(aeIllParam);
  // The caller's array must hold one factor for each pair of mixer and source channel: 12 for a
  // 6-channel source in a stereo mixer. The values are copied, so the array need not outlive the
  // call.
  const std::size_t size = std::size_t(target->Mixer->Channels()) * target->Channel->ChannelCount();
  if (!target->Mixer->SetMatrix(*target->Plug.Source, TMixMatrix(iMatrix, iMatrix + size))) return FailAudio(aeNotAvail);
  SetAudioError(aeOK);
  return true;
}

bool AudioMixerChannelGetMatrix(TAudioHandle iChannel, float* oMatrix) {
  const std::optional<TMixerCallTarget> target = TMixerCallTarget::Of(iChannel);
  if (!target) return false;
  const TMixMatrix matrix = target->Mixer->Matrix(*target->Plug.Source);
  if (matrix.empty()) return FailAudio(aeNotAvail);
  // The caller provides room for the whole matrix, the same count as in
  // AudioMixerChannelSetMatrix. An input without a matrix fails above and leaves the array as it
  // was.
  std::copy(matrix.begin(), matrix.end(), oMatrix);
  SetAudioError(aeOK);
  return true;
}

std::int64_t AudioMixerChannelGetPosition(TAudioHandle iChannel, TAudioPosMode iMode) {
  const std::optional<TMixerCallTarget> target = TMixerCallTarget::Of(iChannel);
  if (!target) return -1;
  if (iMode != apmByte) return FailAudio(aeNotAvail), -1;
  SetAudioError(aeOK);
  // The mixer counts the input's frames; the answer is in bytes of the source's own format, the
  // unit AudioMixerChannelSetPosition takes.
  return target->Mixer->InputPosition(*target->Plug.Source) * target->SourceFrameBytes();
}

bool AudioMixerChannelSetPosition(TAudioHandle iChannel, std::int64_t iPosition, TAudioPosMode iMode) {
  const std::optional<TMixerCallTarget> target = TMixerCallTarget::Of(iChannel);
  if (!target) return false;
  if (iMode != apmByte) return FailAudio(aeNotAvail);
  const std::int64_t frame = iPosition / target->SourceFrameBytes();
  // The channel seeks first: if it cannot, the mixer's count for this input stays as it was and
  // still fits the audio. Only a seek that worked moves both.
  if (!target->Channel->SetPosition(frame)) return false;
  target->Mixer->SetInputPosition(*target->Plug.Source, frame);
  SetAudioError(aeOK);
  return true;
}

bool AudioMixerChannelGetLevelEx(TAudioHandle iChannel, float* oLevels, float iSeconds) {
  const std::optional<TMixerCallTarget> target = TMixerCallTarget::Of(iChannel);
  if (!target) return false;
  if (!oLevels || iSeconds <= 0.0f) return FailAudio(aeIllParam);
  // Rounded to the nearest frame, and at least one: 0.02 s at 44100 Hz are 882 frames, while
  // 0.00001 s at 48000 Hz would round to 0 and is raised to 1.
  const auto frames = static_cast<std::int64_t>(double(iSeconds) * target->Mixer->SampleRate() + 0.5);
  if (!target->Mixer->InputLevels(*target->Plug.Source, std::max<std::int64_t>(frames, 1), oLevels))
    return FailAudio(aeNotAvail);
  SetAudioError(aeOK);
  return true;
}
