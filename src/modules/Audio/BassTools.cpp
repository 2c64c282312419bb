/*
 * Helpers around the audio library for mixing, split recording, level metering and stream input.
 * Option sets and speaker pairs become flag words, and a sub-mixer is attached to its parent
 * through a matrix. Levels come either from a DSP callback, which publishes peaks through atomics
 * for ReadLevels, or from a direct query by GetChannelLevels. Files are read through callbacks on
 * an IStream, whose reference count keeps it alive until the library closes it.
 */
#include "modules/Audio/BassTools.h"

#include "modules/Audio/BassErrors.h"
#include "modules/Audio/EBassAudio.h"
#include "modules/Audio/IBassMixer.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/Translate.h"
#include "Playlist/IStream.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/devices/IAudioCaptureSink.h"
#include "platform/audio/mixer/AudioMixerLibrary.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

// While set, GetChannelLevels returns without asking the library. Levels gathered by LevelDSPProc
// are not affected.
std::atomic<bool> SuspendLevelQueries{false};

std::uint32_t BassOptionsToFlags(const TBassOptions& iOptions) {
  std::uint32_t flags = 0;
  if (iOptions.Contains(boStreamPrescan)) flags |= asfPrescan;
  if (iOptions.Contains(boAsyncFileReading)) flags |= asfAsyncFile;
  return flags;
}

std::uint32_t NativeDeviceOptionsToFlags(const TBassNativePlaybackDeviceOptions& iOptions) {
  std::uint32_t flags = 0;
  if (iOptions.Contains(bnpdoSampleSoftware)) flags |= asfSoftware;
  if (iOptions.Contains(bnpdoSampleFloat)) flags |= asfFloat;
  return flags;
}

QString ChannelPairName(int iIndex) {
  switch (iIndex) {
    case 0:
      return Translate("default");
    case 1:
      return Translate("front (1/2)");
    case 2:
      return Translate("rear (3/4)");
    case 3:
      return Translate("sub/center (5/6)");
    default:
      // Pair n covers channels 2n - 1 and 2n, so index 4 gives "7/8".
      return QStringLiteral("%1/%2").arg(2 * iIndex - 1).arg(2 * iIndex);
  }
}

// The pair index sits in the top byte: 3 gives 0x03000000. The limit of 128 keeps the highest bit
// clear.
std::uint32_t SpeakerPairFlag(int iIndex) {
  if (iIndex < 0 || iIndex >= 128) throw ERangeError(Translate("Range check error"));
  return static_cast<std::uint32_t>(iIndex) << 24;
}

// Looks up the channel's own channel count and lets RegionMatrix decide how it maps to the region.
// The result replaces ioFlags instead of being added to it, so the caller must combine other flags
// afterwards.
void GetRegionMatrix(IBassMixer& iMixer, TAudioHandle iChannel, int iRegion, TMixMatrix& oMatrix,
                     std::uint32_t& ioFlags) {
  TAudioChannelInfo info;
  AudioChannelGetInfo(iChannel, info);
  const int inChannels = static_cast<int>(info.Channels);
  switch (RegionMatrix(inChannels, iMixer.GetChannelCount(), iMixer.GetRegionCount(), iRegion, oMatrix)) {
    case rrDirect:
      ioFlags = 0;
      break;
    case rrDownmix:
      ioFlags = mifDownmix;
      break;
    case rrMatrix:
      ioFlags = mifMatrix;
      break;
    // No mapping was found for the region, and ioFlags keeps the caller's value.
    case rrNone:
      break;
  }
}

// Makes a decoding float mixer at the parent's sample rate and plugs it into the parent at the
// given channel offset. The caller owns the returned handle; on failure an exception is thrown and
// no mixer is left behind.
TAudioHandle CreateSubMixer(TAudioHandle iMixer, int iChannelOffset, int iChannelCount) {
  TAudioChannelInfo info;
  BassCheck(QStringLiteral("BASS_ChannelGetInfo"), AudioChannelGetInfo(iMixer, info));
  if (static_cast<int>(info.Channels) < iChannelCount)
    throw Exception(QStringLiteral("Assertion failure (modules\\BassAudio\\BassTools)"));
  // The matrix first: a range that does not fit fails before anything is made.
  const TMixMatrix matrix = SubMixerMatrix(static_cast<int>(info.Channels), iChannelOffset, iChannelCount);
  const TAudioHandle mixer =
      AudioMixerStreamCreate(static_cast<int>(info.Frequency), iChannelCount,
                             std::uint32_t(asfFloat) | std::uint32_t(asfDecode) | std::uint32_t(mxfNonStop));
  BassCheck(QStringLiteral("BASS_Mixer_StreamCreate"), mixer != 0);
  try {
    // Added paused, so the parent does not pull audio from it before the matrix has put it on the
    // right channels.
    BassCheck(QStringLiteral("BASS_Mixer_StreamAddChannel"),
              AudioMixerStreamAddChannel(iMixer, mixer, mifMatrix | mifPause));
    BassCheck(QStringLiteral("BASS_Mixer_ChannelSetMatrix"),
              AudioMixerChannelSetMatrix(mixer, matrix.data()));
  } catch (...) {
    AudioStreamFree(mixer);
    throw;
  }
  // Flags of 0 with mifPause as the mask clear just the pause, now that the matrix is in place.
  AudioMixerChannelFlags(mixer, 0, mifPause);
  return mixer;
}

// Pushes one block into the record channel and at once pulls it out through the split channel.
// Being noexcept, it ends the process if an exception leaves it.
void FeedRecordChannelPair(const TRecordChannelPair& iPair, const float* iFrames, int iFrameCount) noexcept {
  if (iFrameCount <= 0) return;
  iPair.RecordSink->Push(iFrames, iFrameCount);
  // The drain pulls the block through the splitter's ring, where the clients find it; its own
  // copy goes nowhere. A read of nothing means the record channel is empty again.
  float scratch[2048];
  // Reads up to 8192 bytes (2048 floats) at a time, so larger blocks take several rounds. A
  // negative result ends the loop as well.
  while (AudioChannelGetDataNow(iPair.SplitChannel, scratch, sizeof(scratch)) > 0) {
  }
}

// Blocks the calling thread until the split source has buffered the requested time, then sets the
// split stream back by that much. Zero or negative times do nothing.
void PrebufferSplitStream(TAudioHandle iSplit, int iMilliseconds) {
  if (iMilliseconds <= 0) return;
  const TAudioHandle source = AudioSplitStreamGetSource(iSplit);
  BassCheck(QStringLiteral("BASS_Split_StreamGetSource"), source != 0);
  // Waiting for more than the split buffer can hold would never succeed, so the request is cut to
  // its size.
  const int milliseconds = std::min(iMilliseconds, kAudioSplitBufferMilliseconds);
  const std::int64_t bytes = AudioChannelSeconds2Bytes(source, milliseconds / 1000.0);
  // "At least" rather than "more than": with the whole split buffer asked for, the ring never
  // holds more than that.
  std::int64_t seen = -1;
  std::int64_t stalledSince = Clock().Ticks();
  for (;;) {
    const std::int64_t available = AudioSplitStreamGetAvailable(source);
    if (available >= bytes) break;
    if (available != seen) {
      seen = available;
      stalledSince = Clock().Ticks();
    } else if (Clock().Ticks() - stalledSince >= 4 * std::int64_t(milliseconds)) {
      break;
    }
    Clock().Sleep(1);
  }
  // Reached after a stall too, and then the full amount is requested although less has been
  // buffered.
  AudioSplitStreamResetEx(iSplit, bytes);
}

// Groups are split by semicolons and channels by commas, and channels counted from 1 become
// indices from 0: "1,2; 3" gives {0, 1} and {2}. Only "-" means no groups; an empty text fails, as
// it splits into one empty entry that is not a number. After a failure oGroups still holds the
// groups completed before the bad entry.
void ParseChannelGroups(const QString& iText, TChannelGroups& oGroups) {
  oGroups.clear();
  if (iText == QStringLiteral("-")) return;
  static const QRegularExpression groupSeparator(QStringLiteral("\\s*;\\s*"));
  static const QRegularExpression entrySeparator(QStringLiteral("\\s*,\\s*"));
  try {
    for (const QString& group : iText.split(groupSeparator)) {
      std::vector<int> channels;
      for (const QString& entry : group.split(entrySeparator)) {
        bool ok = false;
        const int channel = entry.toInt(&ok, 10);
        // Caught below and wrapped, so the user sees the whole configuration text along with the
        // bad entry.
        if (!ok) throw Exception(QStringLiteral("'%1' is not a valid integer value").arg(entry));
        channels.push_back(channel - 1);
      }
      oGroups.push_back(std::move(channels));
    }
  } catch (const Exception& error) {
    throw Exception(
        FormatText(Translate("Error parsing channel group configuration \"%s\": %s"), {iText, error.Message()}));
  }
}

namespace {

// [audio thread] The peak of each channel over windows of 10 ms that run across blocks.
void LevelDSPProc(TAudioHandle, TAudioHandle, float* ioFrames, int iFrames, int iChannels, void* iUser) {
  auto& data = *static_cast<TBassLevelData*>(iUser);
  // The level arrays are sized for ChannelCount, so a block with another channel count is skipped,
  // not written past their end.
  if (data.ChannelCount == 0 || iChannels != data.ChannelCount) return;
  const float* frame = ioFrames;
  for (int i = 0; i < iFrames; ++i, frame += iChannels) {
    for (int c = 0; c < iChannels; ++c)
      data.TempLevels[c] = std::max(data.TempLevels[c], std::fabs(frame[c]));
    // A window need not end with a block. At 441 frames per window, a first block of 1000 frames
    // publishes twice and carries 118 frames into the next block.
    if (++data.CurSample < data.WindowSize) continue;
    data.CurSample = 0;
    for (int c = 0; c < iChannels; ++c) {
      // Only finished windows are published. Channels are stored one by one without ordering, so a
      // reader may see one channel from the new window and another from the previous one.
      data.Levels[c].store(data.TempLevels[c], std::memory_order_relaxed);
      data.TempLevels[c] = 0;
    }
  }
}

}  // namespace

// The callback keeps the address of ioData, so the object must stay in place and alive for as long
// as the DSP is attached.
void AttachLevelDSP(TAudioHandle iChannel, TBassLevelData& ioData, int iPriority) {
  TAudioChannelInfo info;
  BassCheck(QStringLiteral("BASS_ChannelGetInfo"), AudioChannelGetInfo(iChannel, info));
  ioData.ChannelCount = static_cast<int>(info.Channels);
  // A hundredth of a second in frames: 441 at 44100 Hz, 480 at 48000 Hz.
  ioData.WindowSize = static_cast<int>(info.Frequency / 100);
  ioData.CurSample = 0;
  // A plain array, because atomics can be neither copied nor moved as a resizing vector would
  // require.
  ioData.Levels = std::make_unique<std::atomic<float>[]>(info.Channels);
  for (int c = 0; c < ioData.ChannelCount; ++c) ioData.Levels[c].store(0, std::memory_order_relaxed);
  ioData.TempLevels.assign(info.Channels, 0.0f);
  // Attached last: the callback may run on the audio thread straight away and needs the arrays and
  // counts ready.
  ioData.DSP = AudioChannelSetDSP(iChannel, LevelDSPProc, &ioData, iPriority);
}

// Gives the peaks of the last finished window, or zeros until the first one is complete. It does
// not reset them, so repeated reads within a window return the same values.
void ReadLevels(const TBassLevelData& iData, TLevelArray& oLevels) {
  oLevels.resize(iData.ChannelCount);
  for (int c = 0; c < iData.ChannelCount; ++c) oLevels[c] = iData.Levels[c].load(std::memory_order_relaxed);
}

void GetChannelLevels(TAudioHandle iChannel, int iCount, bool iIsMixerSource, TLevelArray& oLevels) {
  oLevels.resize(std::max(iCount, 0));
  // When queries are suspended, entries already in oLevels keep their earlier values; a negative
  // count has become an empty array and ends here too.
  if (SuspendLevelQueries.load(std::memory_order_relaxed) || oLevels.empty()) return;
  const bool ok = iIsMixerSource ? AudioMixerChannelGetLevelEx(iChannel, oLevels.data(), 0.02f)
                                 : AudioChannelGetLevelEx(iChannel, oLevels.data(), 0.02f);
  // A failed query reads as silence, so old or half-written levels are not shown.
  if (!ok) std::fill(oLevels.begin(), oLevels.end(), 0.0f);
}

namespace {

// Gives back the reference taken by AddRef before the stream was handed over, and may thereby
// destroy the stream.
void FileProcClose(void* iUser) {
  static_cast<IStream*>(iUser)->Release();
}

std::uint64_t FileProcLength(void* iUser) {
  // Exceptions stop inside these callbacks and become plain results, so none travels through the
  // library that calls them. An unknown or negative size is reported as 0.
  try {
    const std::int64_t size = static_cast<IStream*>(iUser)->GetSize();
    return size < 0 ? 0 : static_cast<std::uint64_t>(size);
  } catch (...) {
    return 0;
  }
}

std::uint32_t FileProcRead(void* oBuffer, std::uint32_t iLength, void* iUser) {
  try {
    // Read takes an int, so a longer request would turn negative in the cast. The all-ones result
    // marks a failure and stays distinct from 0, which means that nothing was read.
    if (iLength > 0x7FFFFFFFu) return 0xFFFFFFFFu;
    const int read = static_cast<IStream*>(iUser)->Read(oBuffer, static_cast<int>(iLength));
    return read < 0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(read);
  } catch (...) {
    return 0xFFFFFFFFu;
  }
}

bool FileProcSeek(std::uint64_t iOffset, void* iUser) {
  try {
    const auto offset = static_cast<std::int64_t>(iOffset);
    // Counts as done only when the stream lands exactly on the requested offset.
    return static_cast<IStream*>(iUser)->Seek(offset, soBeginning) == offset;
  } catch (...) {
    return false;
  }
}

}  // namespace

// Filled by position, so the order close, length, read, seek must match the fields of
// TAudioFileProcs.
const TAudioFileProcs BassFileProcs = {FileProcClose, FileProcLength, FileProcRead, FileProcSeek};

// Opens a stream for decoding to float whatever iFlags holds. iStream must not be null, and the
// caller may drop its own reference after the call, since the channel has one.
TAudioHandle BassStreamCreateFileData(TAudioFileSystem iSystem, std::uint32_t iFlags, const Ref<IStream>& iStream,
                                      const QString& iName, const QHash<std::uint32_t, QByteArray>* iKnownTags) {
  iStream->AddRef();  // the channel's: BassFileProcs' close releases it, also on a failed open
  return AudioStreamCreateFileUserNamed(iSystem, iFlags | asfDecode | asfFloat, BassFileProcs, iStream.Get(),
                                        iName, iKnownTags);
}

// Reads through the same callbacks as playback, so the probe's reads and seeks act on the caller's
// stream itself, not on a copy.
bool BassProbeFileData(const Ref<IStream>& iStream, const QString& iName, TAudioFileSummary& oSummary) {
  iStream->AddRef();  // given back by BassFileProcs' close before the probe returns
  return AudioFileProbeUserNamed(BassFileProcs, iStream.Get(), iName, oSummary);
}
