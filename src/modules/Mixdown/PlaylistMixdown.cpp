#include "modules/Mixdown/PlaylistMixdown.h"

#include "modules/Audio/BassErrors.h"
#include "modules/Audio/IBassDSPPluginList.h"
#include "modules/Audio/TBassFileEncoder.h"
#include "modules/Audio/TBassFileEncoderSettings.h"
#include "modules/Audio/TBassMixer.h"
#include "modules/Audio/TBassStreamMultiplexer.h"
#include "Playlist/IMultiPlaylist.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/TReadGuard.h"
#include "platform/audio/AudioChannelReadAhead.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/mixer/AudioMixerLibrary.h"
#include "platform/encoder/TAudioEncoder.h"

#include <sched.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// What the mix is pulled in: large, so that the file is written in few, long steps.
constexpr int kMixdownPullBytes = 1048576;

// How far ahead the next item to start is decoded while the mix is pulled, with a core to spare:
// half of a three-minute song, so that for most of the mix two items decode at a time, each on a
// core (about 32 MB of stereo audio held at most). With one core it would only be copied once more
// (3 % of a mixdown's processor time). A whole song ahead kept the cores busier still, from the
// first item to the last, but cost 10 % more processor time on two cores in fresh memory.
constexpr double kDecodeAheadSeconds = 90;

double DecodeAheadSeconds() {
  cpu_set_t cores;
  return sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) < 2 ? 0 : kDecodeAheadSeconds;
}

Ref<IFileEncoderSettings> MixdownEncoderSettings(const Ref<IInstanceData>& iInstance, const TMixdownFormat& iFormat) {
  const auto settings = MakeRef<TBassFileEncoderSettings>(iInstance);
  settings->SetAudioFormat(iFormat.FileFormat);
  settings->SetBitrate(iFormat.Bitrate);
  settings->SetMode(iFormat.StereoMode);
  settings->SetEncoderOptions(iFormat.EncoderOptions);
  return settings;
}

// Has the decoder of the next item to start decode far ahead, on another core, while the items
// that play are decoded as the mix takes them; an item that starts goes back to its ring alone.
class TDecodeAhead {
public:
  explicit TDecodeAhead(TBassStreamMultiplexer& iMultiplexer) : fMultiplexer(iMultiplexer) {}

  // iPosition: seconds of the mix pulled so far.
  void Follow(double iPosition) {
    const double origin = fMultiplexer.GetStartPosition();
    int next = -1;
    double nextStart = 0;
    for (int i = 0; i < fMultiplexer.GetItemCount(); ++i) {
      const TBassStreamMultiplexer::TItemInfo info = fMultiplexer.GetItemInfo(i);
      const double start = info.Offset + info.CueIn - origin;
      if (info.Channel == 0 || start <= iPosition || (next >= 0 && start >= nextStart)) continue;
      next = i;
      nextStart = start;
    }
    if (next == fAhead) return;
    // The next one first: the memory the item that starts gives back goes to it. A channel that is
    // gone (its item ended) or that does not decode has nothing to decode ahead.
    if (next >= 0) AudioChannelSetReadAhead(fMultiplexer.GetItemInfo(next).Channel, fSeconds);
    if (fAhead >= 0) AudioChannelSetReadAhead(fMultiplexer.GetItemInfo(fAhead).Channel, 0);
    fAhead = next;
  }

private:
  TBassStreamMultiplexer& fMultiplexer;
  const double fSeconds = DecodeAheadSeconds();
  int fAhead = -1;
};

}  // namespace

Ref<IPlaylist> CollectMixdownItems(const Ref<IInstanceData>& iInstance, const Ref<IPlaylist>& iItems,
                                   QStringList& oLeftOut) {
  const Ref<IPlaylist> result = CreateTemporaryPlaylist(iInstance);
  if (!iItems) return result;
  TReadGuard guard(*iItems);
  for (int i = 0; i < iItems->GetCount(); ++i) {
    const Ref<IPlaylistItem> item = iItems->GetItem(i);
    if (item->IsCueable())
      result->Add(Ref<IInterface>(item));
    else
      oLeftOut.append(item->GetSummary());
  }
  return result;
}

Ref<IMultiPlaylist> MixdownTimeline(const Ref<IInstanceData>& iInstance, const Ref<IPlaylist>& iItems) {
  const Ref<IMultiPlaylist> timeline = CreateMultiPlaylist(iInstance);
  timeline->AddPlaylist(iItems, 0, true, 0, 0, 0, nullptr);
  return timeline;
}

TMixdownRender::TMixdownRender(const Ref<IInstanceData>& iInstance, const Ref<IMultiPlaylist>& iTimeline,
                               const TMixdownSetup& iSetup, QString& ioFilename)
    : fFilename(ioFilename),
      fSampleRate(iSetup.SampleRate),
      fChannels(iSetup.Channels),
      fReportsStarts(bool(iSetup.OnItemStarted)),
      fDSPPlugins(iSetup.DSPPlugins) {
  fMixer = AudioMixerStreamCreate(iSetup.SampleRate, iSetup.Channels,
                                  std::uint32_t(asfDecode) | std::uint32_t(asfFloat) | std::uint32_t(mxfEnd));
  if (fMixer == 0)
    throw Exception(FormatText(Translate("Error creating BASS mixer channel: %s"),
                               {BassErrorToText(AudioErrorGetCode())}));
  try {
    const Ref<IBassMixer> mixerInterface = MakeRef<TBassMixer>(iInstance, fMixer, 1);
    // The entries that cannot be opened sound as silence of their length.
    fMultiplexer =
        MakeRef<TBassStreamMultiplexer>(iInstance, mixerInterface, iTimeline, iSetup.IncludedRegions, true, nullptr);
    if (iSetup.OnItemStarted) fMultiplexer->SetOnItemStarted(iSetup.OnItemStarted);
    if (fDSPPlugins) fDSPPlugins->Attach(fMixer);
    // The encoder takes 32-bit float samples for 32-bit WAV only, 16-bit integers otherwise.
    fSampleBytes = iSetup.Settings->GetAudioFormat() == effWAV32 ? 4 : 2;
    fEncoder = MakeRef<TBassFileEncoder>(iInstance)->SetupEncoder(iSetup.Settings, fMixer, ioFilename, 0, false);
    fFilename = ioFilename;
  } catch (...) {
    Release();
    throw;
  }
}

TMixdownRender::~TMixdownRender() {
  Release();
}

void TMixdownRender::Release() {
  // The encoder first: freeing the mixer would take it along unfinished.
  if (fEncoder) fEncoder->Stop();
  fEncoder.reset();
  fMultiplexer = nullptr;
  if (fDSPPlugins) fDSPPlugins->Detach();
  if (fMixer != 0) AudioStreamFree(fMixer);
  fMixer = 0;
}

bool TMixdownRender::Pull(const std::atomic<bool>& iStop) {
  TDecodeAhead decodeAhead(*fMultiplexer);
  const int frameBytes = fChannels * int(sizeof(float));
  const int pullFrames = std::min(kMixdownPullBytes / frameBytes, fEncoder->CapacityFrames());
  // Not cleared: the mixer writes every byte it returns.
  const std::size_t bufferBytes = std::size_t(pullFrames) * std::size_t(frameBytes);
  const std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(bufferBytes);
  std::uint64_t mixedFrames = 0;
  bool complete = true;
  for (;;) {
    // Never more at once than the encoder holds, so that nothing is dropped however slowly it
    // writes.
    fEncoder->WaitForRoom(fEncoder->CapacityFrames() - pullFrames);
    if (iStop.load()) return false;
    if (!fEncoder->IsActive()) {
      complete = false;
      break;
    }
    decodeAhead.Follow(double(mixedFrames) / fSampleRate);
    const int bytes = AudioChannelGetData(fMixer, buffer.get(), std::uint32_t(bufferBytes));
    if (bytes < 0) break;
    mixedFrames += std::uint64_t(bytes / frameBytes);
  }
  // Passes on what the encoder still holds and closes the file. An encoder that gave up (a full
  // disk, a program that died) took less than the mix: that is an error, not a short file that
  // looks complete.
  fEncoder->Stop();
  if (!complete || fEncoder->InputBytes() != mixedFrames * std::uint64_t(fChannels * fSampleBytes))
    throw Exception(FormatText(Translate("Error encoding %s: the encoder stopped before the end"), {fFilename}));
  if (fReportsStarts) WaitUntilEveryStartIsReported();
  return true;
}

// The mixer's syncs reach the multiplexer as messages on its queue, the mix's end after every
// entry's start: once the end is handled, every start has been reported. Without this wait the
// owner could free the render first and drop the last starts (a dialog would end on an earlier
// title). Bounded, in case the end's message is lost with a queue that is shutting down.
void TMixdownRender::WaitUntilEveryStartIsReported() {
  fMultiplexer->WaitForEnd(10000);
}

double TMixdownRender::Position() {
  const std::int64_t bytes = AudioChannelGetPosition(fMixer, apmByte);
  return (bytes > 0 ? AudioChannelBytes2Seconds(fMixer, bytes) : 0) + fMultiplexer->GetStartPosition();
}

void MixdownPlaylist(const Ref<IInstanceData>& iInstance, const Ref<IPlaylist>& iItems, QString& ioFilename,
                     const TMixdownFormat& iFormat) {
  QStringList leftOut;
  const Ref<IPlaylist> items = CollectMixdownItems(iInstance, iItems, leftOut);
  if (!leftOut.isEmpty()) {
    const Ref<ILogger> logger = iInstance->GetLogger();
    logger->SystemLog(lcWarning, Translate("The following items cannot be mixed down and will be ignored:"), false);
    for (const QString& summary : leftOut) logger->SystemLog(lcWarning, summary, false);
  }
  TMixdownSetup setup;
  setup.SampleRate = iFormat.SampleRate;
  setup.Channels = iFormat.StereoMode == esmMono ? 1 : 2;
  setup.IncludedRegions = iFormat.IncludedRegions;
  setup.Settings = MixdownEncoderSettings(iInstance, iFormat);
  TMixdownRender render(iInstance, MixdownTimeline(iInstance, items), setup, ioFilename);
  const std::atomic<bool> never{false};
  render.Pull(never);
}
