/*
 * Registers split and push streams as channels and carries out the calls made on their handles. A
 * creating call builds the stream, wraps it in a TMixSourceChannel and adds that to the registry;
 * later calls turn the handle back into the channel and ask it for the concrete stream, which is
 * null for another kind. Callers count in bytes and the streams in frames, so the conversion
 * happens here, with the channel count of the handle that was passed in. Split streams of one
 * source meet in the splitter that TMixerLinks hands out for it.
 */
#include "platform/audio/mixer/AudioMixerLibrary.h"

#include "platform/audio/TAudioLastError.h"
#include "platform/audio/TAudioRegistry.h"
#include "Classes/Base/ERangeError.h"
#include "platform/audio/mixer/TMixSourceChannel.h"
#include "platform/audio/mixer/TMixerLinks.h"
#include "platform/audio/mixer/TPushStream.h"
#include "platform/audio/mixer/TPushStreamCaptureSink.h"
#include "platform/audio/mixer/TSplitter.h"
#include "platform/audio/mixer/TChannelMixSource.h"

#include <cmath>
#include <vector>

namespace {

// Dividing by 1000.0 keeps fractions of a second; 2000 ms give 2.0, or 88200 frames at 44100 Hz.
constexpr double kSplitterRingSeconds = kAudioSplitBufferMilliseconds / 1000.0;

TAudioHandle StreamsLibraryAdd(std::shared_ptr<IMixSource> iSource, std::uint32_t iFlags) {
  TMixerLinks::Instance();  // the registry's free hook must be in place
  // Only asfDecode is passed on; flags such as asfSplitSlave have to be used up by the caller
  // before this.
  const TAudioHandle handle =
      TAudioRegistry::Instance().AddChannel(MakeRef<TMixSourceChannel>(std::move(iSource), iFlags & asfDecode));
  if (handle) SetAudioError(aeOK);
  return handle;
}

// The channel of a handle if it is a mixer, split or push stream; aeHandle when there is no such
// channel, aeNotAvail when it is another kind.
Ref<TMixSourceChannel> StreamsLibraryChannel(TAudioHandle iHandle) {
  Ref<TAudioChannel> channel = TAudioRegistry::Instance().Channel(iHandle);
  Ref<TMixSourceChannel> own = Supports<TMixSourceChannel>(channel);
  // Null comes back in both cases, so callers tell them apart by the error code alone.
  if (channel && !own) SetAudioError(aeNotAvail);
  return own;
}

}  // namespace

TAudioHandle AudioSplitStreamCreate(TAudioHandle iChannel, std::uint32_t iFlags, const int* iChannelMap) {
  Ref<TAudioChannel> source = TAudioRegistry::Instance().Channel(iChannel);
  if (!source) return 0;
  std::vector<int> map;
  // Copies up to the first negative entry: {1, 0, -1} gives a map of 1 and 0. A null pointer and a
  // list that starts with -1 both give an empty map.
  for (const int* entry = iChannelMap; entry && *entry >= 0; ++entry) map.push_back(*entry);
  // In frames, computed just as in AudioSplitStreamGetAvailable, so that both ask for the same
  // ring size; keep the two in step.
  const auto ring = static_cast<int>(std::ceil(source->Rate() * kSplitterRingSeconds));
  std::shared_ptr<TSplitStream> stream;
  try {
    stream = TMixerLinks::Instance().SplitterOf(source, ring)->CreateStream((iFlags & asfSplitSlave) != 0, map);
  } catch (const ERangeError&) {
    return FailAudio(aeIllParam), 0;
  }
  return StreamsLibraryAdd(std::move(stream), iFlags);
}

TAudioHandle AudioSplitStreamGetSource(TAudioHandle iSplit) {
  Ref<TMixSourceChannel> channel = StreamsLibraryChannel(iSplit);
  const TSplitStream* stream = channel ? channel->As<TSplitStream>() : nullptr;
  // Without a channel the lookup's own error is set again, so that it isn't replaced by
  // aeNotAvail.
  if (!stream) return FailAudio(channel ? aeNotAvail : AudioErrorGetCode()), 0;
  SetAudioError(aeOK);
  // The cast is unchecked: it holds only while the splitter reads its source through a
  // TChannelMixSource.
  return static_cast<const TChannelMixSource&>(stream->Splitter().Source()).Channel()->Handle();
}

std::int64_t AudioSplitStreamGetAvailable(TAudioHandle iHandle) {
  Ref<TAudioChannel> channel = TAudioRegistry::Instance().Channel(iHandle);
  if (!channel) return -1;
  const std::int64_t frameBytes = channel->ChannelCount() * std::int64_t(sizeof(float));
  // Not StreamsLibraryChannel, which would fail with aeNotAvail for ordinary channels; here they
  // are valid as sources of a splitter. A mixer or push stream also goes on to the source case
  // below, while a split stream reports its own unread data even if it is itself being split.
  auto* own = dynamic_cast<TMixSourceChannel*>(channel.Get());
  if (const TSplitStream* stream = own ? own->As<TSplitStream>() : nullptr) {
    SetAudioError(aeOK);
    return stream->Available() * frameBytes;
  }
  SetAudioError(aeOK);
  return TMixerLinks::Instance().SplitterOf(channel, static_cast<int>(std::ceil(channel->Rate() * kSplitterRingSeconds)))
             ->Available() * frameBytes;
}

bool AudioSplitStreamResetEx(TAudioHandle iSplit, std::int64_t iOffset) {
  Ref<TMixSourceChannel> channel = StreamsLibraryChannel(iSplit);
  TSplitStream* stream = channel ? channel->As<TSplitStream>() : nullptr;
  if (!stream) return FailAudio(channel ? aeNotAvail : AudioErrorGetCode());
  if (iOffset < 0) return FailAudio(aeIllParam);
  // Rounds down to whole frames of the split stream, whose channel count may differ from the
  // source's when it has a map: 20 bytes of a stereo split are 2 frames.
  stream->ResetBehind(iOffset / (channel->ChannelCount() * std::int64_t(sizeof(float))));
  SetAudioError(aeOK);
  return true;
}

bool AudioSplitStreamSetSlave(TAudioHandle iSplit, bool iSlave) {
  Ref<TMixSourceChannel> channel = StreamsLibraryChannel(iSplit);
  TSplitStream* stream = channel ? channel->As<TSplitStream>() : nullptr;
  if (!stream) return FailAudio(channel ? aeNotAvail : AudioErrorGetCode());
  stream->SetSlave(iSlave);
  SetAudioError(aeOK);
  return true;
}

TAudioHandle AudioStreamCreatePush(int iRate, int iChannels, std::uint32_t iFlags, double iCapacitySeconds,
                                   double iCushionSeconds) {
  // The cushion must stay below the capacity, or the stream could wait in silence for more data
  // than its queue is meant to hold.
  if (iRate <= 0 || iChannels < 1 || iCapacitySeconds <= 0.0 || iCushionSeconds < 0.0 ||
      iCushionSeconds >= iCapacitySeconds)
    return FailAudio(aeFormat), 0;
  // Both are rounded up to whole frames: 2.0 s at 48000 Hz are 96000 frames, a cushion of 0.25 s
  // is 12000.
  const auto capacity = static_cast<int>(std::ceil(iRate * iCapacitySeconds));
  const auto cushion = static_cast<int>(std::ceil(iRate * iCushionSeconds));
  return StreamsLibraryAdd(std::make_shared<TPushStream>(iRate, iChannels, capacity, cushion), iFlags);
}

bool AudioStreamGetPushCounts(TAudioHandle iStream, std::int64_t& oDropped, std::int64_t& oUnderruns) {
  Ref<TMixSourceChannel> channel = StreamsLibraryChannel(iStream);
  if (!channel) return false;
  const TPushStream* stream = channel->As<TPushStream>();
  if (!stream) return FailAudio(aeNotAvail), false;
  // Written only on success; after a failure the caller's variables keep their old values.
  oDropped = stream->DroppedFrames();
  oUnderruns = stream->Underruns();
  SetAudioError(aeOK);
  return true;
}

std::int64_t AudioStreamPutData(TAudioHandle iStream, const void* iData, std::uint32_t iLength) {
  Ref<TMixSourceChannel> channel = StreamsLibraryChannel(iStream);
  if (!channel) return -1;
  TPushStream* stream = channel->As<TPushStream>();
  if (!stream) return FailAudio(aeNotAvail), -1;
  const std::int64_t frameBytes = channel->ChannelCount() * std::int64_t(sizeof(float));
  // The end flag is the top bit of the length and must be cleared before the division. A partial
  // frame at the end is ignored: 20 bytes of stereo queue 2 frames.
  const auto frames = static_cast<int>((iLength & ~apdEnd) / frameBytes);
  // Null data is accepted without frames, so that apdEnd alone can end the stream and a length of
  // 0 just asks how much is queued.
  if (frames > 0 && !iData) return FailAudio(aeIllParam), -1;
  if (frames > 0) stream->Put(static_cast<const float*>(iData), frames);
  // After Put, so that the last block is offered to the queue before the end is marked.
  if (iLength & apdEnd) stream->EndOfData();
  SetAudioError(aeOK);
  return stream->QueuedFrames() * frameBytes;
}

Ref<IAudioCaptureSink> AudioStreamCreatePushSink(TAudioHandle iStream) {
  Ref<TMixSourceChannel> channel = StreamsLibraryChannel(iStream);
  if (!channel) return {};
  if (!channel->As<TPushStream>()) return FailAudio(aeNotAvail), Ref<IAudioCaptureSink>{};
  SetAudioError(aeOK);
  return MakeRef<TPushStreamCaptureSink>(channel);
}
