#pragma once

// The audio library layer's calls: channels by handle, their positions, attributes, syncs, DSP/FX
// stages and tags. Every call sets the calling thread's error (AudioErrorGetCode): aeOK on success,
// else the reason for a failure result (false, 0 handle, -1).
//
// Positions and lengths are bytes of the decoded stream, which is always 32-bit float interleaved
// (bytes = frames × channels × 4). Position 0 of a file is its first frame after the encoder delay
// (see docs/AUDIO.md).
//
// Threads: every call may come from any thread; docs/AUDIO.md ("Real-time rules of the layer") says
// which calls a sync or DSP callback may make. Non-mixtime sync callbacks run on the "AudioSyncPump"
// thread and may call anything. A decoding channel's mixtime position and end syncs run where its
// source is read (its "AudioDecoder" thread once a mixer plays it): there they may move or stop
// their own channel, query it and remove syncs, but must not free it. Mixtime slide syncs, mixer
// syncs and DSP callbacks run inside mixing: only lock-free calls (positions, lengths, seek
// requests, the volume attribute, removing a sync).

#include "platform/audio/AudioTypes.h"
#include "platform/audio/TAudioFileFormats.h"  // AudioFileFormats: what the layer decodes
#include "platform/audio/TAudioLastError.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>

// Starts the "AudioSyncPump" thread that runs non-mixtime sync callbacks; AudioFree stops it.
// Without it (tests), AudioSyncPumpDrain runs the waiting callbacks on the calling thread.
bool AudioInit();
bool AudioFree();
int AudioSyncPumpDrain();

// Where the layer's messages go, FFmpeg's among them (its levels mapped: panic, fatal and error to
// allError, warning to allWarning, info and verbose to allInfo, debug and trace to allDebug; each
// line whole and naming the file being decoded; a decoder's errors after its third as allDebug). A
// null proc restores the default: Qt's logging, category "trevalon.audio" (warnings and errors
// shown unless the logging rules say otherwise). Repeats of one message are counted, not repeated.
void AudioSetLogProc(TAudioLogProc iProc, void* iUser);

// How the program's stream is read (AudioStreamCreateFileUser): afsBuffer for a stream whose reads
// may wait (a download still in progress): it is decoded ahead on a thread of its own from the
// start, and a reader that finds nothing counts a stall instead of waiting.
enum TAudioFileSystem : std::uint32_t { afsNoBuffer = 0, afsBuffer = 1 };

// Decoding channels. iFlags: asfDecode, asfFloat (implied), asfPrescan, asfAsyncFile (ignored).
// Failures: aeFileOpen (the file cannot be opened), aeFileForm (not an audio file FFmpeg reads),
// aeCodec (no decoder), aeFormat, aeMem.
TAudioHandle AudioStreamCreateFile(const QString& iPath, std::uint32_t iFlags);
TAudioHandle AudioStreamCreateFileUser(TAudioFileSystem iSystem, std::uint32_t iFlags, const TAudioFileProcs& iProcs,
                                       void* iUser);
// The same for a stream that stands for a file or an address: iName (its path, or its URL without
// credentials) names the layer's messages about it, as AudioStreamCreateFile's path does.
// iKnownTags: the tag blocks of the same bytes as another channel read them (AudioChannelGetTagBlocks),
// taken instead of reading the file's head and tail again.
TAudioHandle AudioStreamCreateFileUserNamed(TAudioFileSystem iSystem, std::uint32_t iFlags,
                                            const TAudioFileProcs& iProcs, void* iUser, const QString& iName,
                                            const QHash<std::uint32_t, QByteArray>* iKnownTags = nullptr);
bool AudioStreamFree(TAudioHandle iChannel);

// What a decoding channel of a file tells at its open, found without one: its format
// (AudioChannelGetInfo, with asfDecode), its length in frames (-1 when unknown) and its tag blocks
// by TAudioTagKind (AudioChannelGetTags). Where the file's header tells the length exactly (PCM,
// FLAC, Vorbis, Opus, ALAC, MP3 with a LAME header that holds) only the header and the tags are
// read: no decoder, no audio, no handle. Failures as AudioStreamCreateFileUserNamed's; iProcs'
// Close is called before the call returns.
struct TAudioFileSummary {
  TAudioChannelInfo Info;
  std::int64_t Length = -1;
  QHash<std::uint32_t, QByteArray> Tags;
};
bool AudioFileProbeUserNamed(const TAudioFileProcs& iProcs, void* iUser, const QString& iName,
                             TAudioFileSummary& oSummary);

bool AudioChannelGetInfo(TAudioHandle iChannel, TAudioChannelInfo& oInfo);
// Length and position never wait (atomics). A seek while a mixer plays the channel travels to its
// decoder thread; the call returns once the new position's first audio is decoded (at once from a
// callback inside mixing), and the position asked for reads back from then on. aePosition when
// the file cannot get there: the channel then stays where it was.
std::int64_t AudioChannelGetLength(TAudioHandle iChannel, TAudioPosMode iMode);
std::int64_t AudioChannelGetPosition(TAudioHandle iChannel, TAudioPosMode iMode);
bool AudioChannelSetPosition(TAudioHandle iChannel, std::int64_t iPosition, TAudioPosMode iMode);
// Seconds to bytes (whole frames, rounded down) and back.
std::int64_t AudioChannelSeconds2Bytes(TAudioHandle iChannel, double iSeconds);
double AudioChannelBytes2Seconds(TAudioHandle iChannel, std::int64_t iBytes);

// Decodes up to iLength bytes (whole frames) into oBuffer; the bytes delivered, or -1 (aeEnded
// once the channel has ended). A control thread's call: it waits for a decoder thread's audio. Not
// for channels that a mixer pulls (it would take their audio).
int AudioChannelGetData(TAudioHandle iChannel, void* oBuffer, std::uint32_t iLength);
// The same for a real-time thread (a capture callback draining a split stream): what the channel
// has now, without waiting, locking or allocating; 0 while another thread reads the channel.
int AudioChannelGetDataNow(TAudioHandle iChannel, void* oBuffer, std::uint32_t iLength);

// Play state of a channel: "playing" until its end, then "stopped"; "stalled" while its source has
// nothing for now (a mixer without inputs, a push stream waiting for data). Play and Pause are for
// channels with an output (aeDecode here). Stop on a channel that plays in a mixer pauses it there
// (mifPause: the mixer takes no more of it until AudioMixerChannelFlags clears the flag); otherwise
// Stop and Update are accepted and do nothing.
TAudioActiveState AudioChannelIsActive(TAudioHandle iChannel);
bool AudioChannelPlay(TAudioHandle iChannel, bool iRestart);
bool AudioChannelPause(TAudioHandle iChannel);
bool AudioChannelStop(TAudioHandle iChannel);
bool AudioChannelUpdate(TAudioHandle iChannel, std::uint32_t iLength);

// Syncs. iType: astPos (iParam = byte position), astEnd, astSlide, astMeta, astDevFail (the output
// that plays the channel, or the input that feeds it, went away; always run on the sync pump), with
// astMixtime and astOneTime. A position beyond the end is accepted and never fires; a negative one
// fails (aeIllParam).
TAudioHandle AudioChannelSetSync(TAudioHandle iChannel, std::uint32_t iType, std::int64_t iParam, TAudioSyncProc iProc,
                                 void* iUser);
bool AudioChannelRemoveSync(TAudioHandle iChannel, TAudioHandle iSync);

// Tempo channels: adds the tempo and pitch stage to decoding channel iChannel and returns the
// channel's own handle, which then takes aaTempo and aaTempoPitch. The stage stretches what the
// channel produced, so positions, lengths and syncs stay in the file's frames (they run ahead of
// the stretched output by the stretcher's latency while tempo or pitch differ from 0). iFlags
// (asfDecode, asfFreeSource, speaker flags) are accepted; freeing the handle frees all.
// Failures: aeHandle, aeIllType (not a decoding channel), aeAlready.
TAudioHandle AudioTempoCreate(TAudioHandle iChannel, std::uint32_t iFlags);

// Attributes: aaVolume (linear), aaTempo and aaTempoPitch (tempo channels). A slide runs over
// iMilliseconds of the channel's own audio and ends with its astSlide syncs (datum: the attribute);
// setting the attribute stops a slide without them.
bool AudioChannelSetAttribute(TAudioHandle iChannel, TAudioAttribute iAttribute, float iValue);
bool AudioChannelGetAttribute(TAudioHandle iChannel, TAudioAttribute iAttribute, float& oValue);
bool AudioChannelSlideAttribute(TAudioHandle iChannel, TAudioAttribute iAttribute, float iValue,
                                std::uint32_t iMilliseconds);
bool AudioChannelIsSliding(TAudioHandle iChannel, TAudioAttribute iAttribute);

// DSP/FX chain: higher priorities run first. An effect starts with its record's defaults.
TAudioHandle AudioChannelSetDSP(TAudioHandle iChannel, TAudioDSPProc iProc, void* iUser, int iPriority);
bool AudioChannelRemoveDSP(TAudioHandle iChannel, TAudioHandle iDSP);
TAudioHandle AudioChannelSetFX(TAudioHandle iChannel, TAudioFXType iType, int iPriority);
bool AudioChannelRemoveFX(TAudioHandle iChannel, TAudioHandle iFX);
// iParameters points to the record of the effect's type (AudioTypes.h).
bool AudioFXSetParameters(TAudioHandle iFX, const void* iParameters);
bool AudioFXGetParameters(TAudioHandle iFX, void* oParameters);
bool AudioFXSetPriority(TAudioHandle iHandle, int iPriority);

// Tag blocks in the forms described at TAudioTagKind; false (aeNotAvail) when the channel has none.
bool AudioChannelGetTags(TAudioHandle iChannel, TAudioTagKind iKind, QByteArray& oTags);
// Every tag block a decoding channel read at its open, by TAudioTagKind; false (aeHandle) for any
// other channel.
bool AudioChannelGetTagBlocks(TAudioHandle iChannel, QHash<std::uint32_t, QByteArray>& oTags);

// Peak levels of a decoding channel over the next iSeconds of its audio (which is consumed, as
// reading does): one linear peak per channel into oLevels (room for the channel count).
bool AudioChannelGetLevelEx(TAudioHandle iChannel, float* oLevels, float iSeconds);
// The peaks of the next 20 ms as 0..32768 for the first (low word) and second channel (high word);
// 0xFFFFFFFF once the channel has ended or on failure.
std::uint32_t AudioChannelGetLevel(TAudioHandle iChannel);
