#pragma once

// Free routines of the audio engine around the audio library layer: option flags, speaker pairs,
// region matrices and sub-mixers, the capture pipeline's feed and prebuffer, channel groups, peak
// levels and the file callbacks over file data.

#include "modules/Audio/BassTypes.h"
#include "modules/Audio/IBassAudioModule.h"
#include "Playlist/IStream.h"
#include "Classes/Base/Ref.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioTypes.h"
#include "platform/audio/mixer/MixingMatrix.h"

#include <QHash>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class IAudioCaptureSink;
class IBassMixer;

// Stream creation flags of the engine options: asfPrescan for boStreamPrescan, asfAsyncFile for
// boAsyncFileReading.
std::uint32_t BassOptionsToFlags(const TBassOptions& iOptions);
// Channel flags of a sound card output's options: asfSoftware for bnpdoSampleSoftware, asfFloat
// for bnpdoSampleFloat.
std::uint32_t NativeDeviceOptionsToFlags(const TBassNativePlaybackDeviceOptions& iOptions);

// "default", "front (1/2)", "rear (3/4)", "sub/center (5/6)" for 0 to 3 (translated), "%d/%d" with
// 2n - 1 and 2n for every further pair n.
QString ChannelPairName(int iIndex);
// The speaker flag of pair iIndex (iIndex << 24); ERangeError from 128 on.
std::uint32_t SpeakerPairFlag(int iIndex);
// The first output channel (from 0) of speaker pair iIndex: the default and the front pair at 0,
// then 2 for each further pair (rear 2, centre/LFE 4, 7/8 at 6).
inline int SpeakerPairOffset(int iIndex) {
  return iIndex <= 1 ? 0 : 2 * (iIndex - 1);
}

// The matrix and the mixer flags with which source iChannel plays into region iRegion of iMixer:
// flags 0 (plain add), mifDownmix (the mixer downmixes to its one or two channels) or mifMatrix
// with the matrix; oMatrix gets source channels × mixer channels elements. A region the mixer does
// not have leaves the flags as they are and the matrix all 0.
void GetRegionMatrix(IBassMixer& iMixer, TAudioHandle iChannel, int iRegion, TMixMatrix& oMatrix,
                     std::uint32_t& ioFlags);
// A decoding mixer of iChannelCount channels playing into channels iChannelOffset .. of mixer
// iMixer, at its rate. EBassAudio when a call fails; ERangeError when the block does not fit.
TAudioHandle CreateSubMixer(TAudioHandle iMixer, int iChannelOffset, int iChannelCount);

// The two channels of a capture pipeline: the record channel, a push stream that the input feeds
// (through RecordSink, the stream's capture sink, without a lookup or a lock), and a split stream
// on it that the feed reads dry after every block. Consumers take split streams in slave mode on
// the record channel: they get only what the drain pulled, so they all follow the live input.
struct TRecordChannelPair {
  TAudioHandle RecordChannel = 0;
  TAudioHandle SplitChannel = 0;
  Ref<IAudioCaptureSink> RecordSink;
};
// The body of every capture callback: pushes the block into the record channel, then reads the
// drain dry and throws what it read away. Takes no lock and allocates nothing. [audio thread]
void FeedRecordChannelPair(const TRecordChannelPair& iPair, const float* iFrames, int iFrameCount) noexcept;
// Makes a split stream go on iMilliseconds (at most the split buffer) behind the newest data of
// its source: waits on the clock until the source's splitter holds that much, giving up when it
// has not grown for four times as long, then sets the stream back. Nothing for 0 or less.
// EBassAudio "BASS_Split_StreamGetSource: …" for a handle that is no split stream.
void PrebufferSplitStream(TAudioHandle iSplit, int iMilliseconds);

// Channel groups: lists of 0-based channel indices. "1,2;3,4" gives {0,1} and {2,3} (spaces around
// the separators allowed); "-" gives none. Anything else raises "Error parsing channel group
// configuration "%s": %s"; the groups parsed before the failure stay.
using TChannelGroups = std::vector<std::vector<int>>;
void ParseChannelGroups(const QString& iText, TChannelGroups& oGroups);

// The state of one level DSP: the peak of each channel over the last complete 10 ms window. The
// DSP (on the mixing or decoding thread) publishes the peaks through atomics, so meters on other
// threads read whole values without a lock; the running peaks are the DSP's own.
struct TBassLevelData {
  int ChannelCount = 0;
  int WindowSize = 0;
  int CurSample = 0;
  std::unique_ptr<std::atomic<float>[]> Levels;
  std::vector<float> TempLevels;
  TAudioHandle DSP = 0;
};
// Sizes the data for the channel (EBassAudio "BASS_ChannelGetInfo: …" when it is unknown) and
// attaches the level DSP at iPriority.
void AttachLevelDSP(TAudioHandle iChannel, TBassLevelData& ioData, int iPriority);
// The published peaks.
void ReadLevels(const TBassLevelData& iData, TLevelArray& oLevels);

// Set while a plug-in editor is measured: level queries then leave the levels as they are.
extern std::atomic<bool> SuspendLevelQueries;
// The peaks of the next 20 ms of a channel (of a mixer input: heard now) into iCount levels; 0
// for every channel when the query fails.
void GetChannelLevels(TAudioHandle iChannel, int iCount, bool iIsMixerSource, TLevelArray& oLevels);

// The file callbacks of the audio library over an IStream (the user value; a TFileDataStream over
// file data). They never throw: length 0, read 0xFFFFFFFF, seek false on a failure. Close releases
// the channel's reference: open channels over a stream with BassStreamCreateFileData only.
extern const TAudioFileProcs BassFileProcs;

// A decoding channel (iFlags plus decode and float) over iStream, the file iName or none; 0 with
// the library's error when it cannot be opened. The channel is the stream's one owner: it takes a
// reference that its close gives back once the channel and its decoder thread are done with it
// (a decoder may still read after the source that opened it let go), also when the open fails.
// iKnownTags: the stream's tag blocks as another channel read them (TBassFileDataTags).
TAudioHandle BassStreamCreateFileData(TAudioFileSystem iSystem, std::uint32_t iFlags, const Ref<IStream>& iStream,
                                      const QString& iName,
                                      const QHash<std::uint32_t, QByteArray>* iKnownTags = nullptr);
// What a decoding channel over iStream would tell at its open (format, length, tag blocks), read
// from the header and the tags where they tell it (AudioFileProbeUserNamed); false with the
// library's error when the file cannot be opened.
bool BassProbeFileData(const Ref<IStream>& iStream, const QString& iName, TAudioFileSummary& oSummary);
