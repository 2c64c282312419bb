#pragma once

// The library's calls for mixers, splitters and push streams. They are channels like decoding
// channels: the calls of AudioLibrary.h (free, attributes, syncs, DSP/FX, GetData, IsActive) work on
// their handles too. Every call sets the calling thread's error (AudioErrorGetCode).
//
// Units: positions, starts and lengths are bytes of the 32-bit float stream of the channel they
// belong to (a source's own positions in its bytes, a start or length within a mixer in the
// mixer's bytes). Threads: control threads; not from mixtime sync or DSP callbacks.

#include "platform/audio/AudioTypes.h"
#include "platform/audio/devices/IAudioCaptureSink.h"
#include "platform/audio/mixer/TMixer.h"

#include "Classes/Base/Ref.h"

#include <cstdint>
#include <functional>

class TAudioChannel;

// A mixer channel at iRate with iChannels; iFlags: mxfEnd, mxfNonStop (TMixer.h), asfDecode.
// Failures: aeFormat (a rate or channel count out of range).
TAudioHandle AudioMixerStreamCreate(int iRate, int iChannels, std::uint32_t iFlags);

// Plays a channel in a mixer. iFlags: mifBuffer, mifMatrix, mifPause, mifDownmix (TMixer.h) and
// mifAutoFree. The Ex form starts iStart bytes of the mixer after its current position and plays
// iLength bytes of the mixer (0: until the source ends). Failures: aeHandle, aeAlready (the channel
// plays in a mixer already), aeFormat (more channels than a mixer takes), aeIllParam.
inline constexpr std::uint32_t mifAutoFree = 0x40000;  // free the channel when it leaves the mixer
// What the output that plays this mixer still holds of the mixed frames, in the mixer's frames: the
// engine passes the output's latency ([&output] { return output.LatencyFrames(); }), and resets it
// (an empty function) before that output goes away. Buffered positions and levels (mifBuffer) of
// its inputs, and of the inputs of every mixer that plays in it (a sub-mixer, at its own rate), are
// then what is heard. Control threads.
bool AudioMixerStreamSetLatency(TAudioHandle iMixer, std::function<std::int64_t()> iFrames);

// A new position of a mixer (and a revival when it ended), in its bytes: a seek of the mixer as a
// channel (AudioChannelSetPosition) whose time line also moves at once on the control side, so
// that inputs added from now on count their starts from it even before the mixer's reader takes
// the seek. Failures: aeHandle (no mixer), aeIllParam (a negative position).
bool AudioMixerStreamSetPosition(TAudioHandle iMixer, std::int64_t iPosition);

// The frame of a mixer's time line heard now, in its bytes: what it mixed less what its output
// still holds (AudioMixerStreamSetLatency). The time line that AudioMixerChannelStartAt counts in.
// -1 (aeHandle) for no mixer.
std::int64_t AudioMixerStreamGetHeardPosition(TAudioHandle iMixer);

bool AudioMixerStreamAddChannel(TAudioHandle iMixer, TAudioHandle iChannel, std::uint32_t iFlags);
bool AudioMixerStreamAddChannelEx(TAudioHandle iMixer, TAudioHandle iChannel, std::uint32_t iFlags,
                                  std::int64_t iStart, std::int64_t iLength);
// Starts of an input that waits in its mixer (added with mifPause) on an exact frame, inside a
// block. At: on byte iPosition of the mixer's time line, at once when the mixer has passed it (a
// start now, which also takes over a start that waits). With: on the frame where iLeader, an input
// of the same mixer, reaches byte iLeaderPosition of its own source, where a mixer position sync
// of the leader fires; until then the input waits, for good when the leader never gets there.
// After: on the frame where iLeader ends (its source ends, as its astEnd syncs fire) or, with
// iLeaderStop of 0 or more, where it reaches that byte of its source first: the leader stops
// there without an end event, so that it hands over on that frame (a Cue Out). Another start, a
// pause (AudioMixerChannelFlags) or the removal ends a wait. Failures: aeHandle, aeNotAvail (the
// channel or the leader plays in no mixer, or in another one), aeIllParam (a negative position).
bool AudioMixerChannelStartAt(TAudioHandle iChannel, std::int64_t iPosition);
bool AudioMixerChannelStartWith(TAudioHandle iChannel, TAudioHandle iLeader, std::int64_t iLeaderPosition);
bool AudioMixerChannelStartAfter(TAudioHandle iChannel, TAudioHandle iLeader, std::int64_t iLeaderStop);
// Takes a channel out of its mixer (its mixer syncs go with it). aeNotAvail when it plays in none.
bool AudioMixerChannelRemove(TAudioHandle iChannel);
// The mixer a channel plays in; 0 (aeNotAvail) when none.
TAudioHandle AudioMixerChannelGetMixer(TAudioHandle iChannel);
// Sets the flags of iMask to those of iFlags (only mifPause changes) and returns the channel's
// flags; 0xFFFFFFFF on failure.
std::uint32_t AudioMixerChannelFlags(TAudioHandle iChannel, std::uint32_t iFlags, std::uint32_t iMask);

// Mixing matrix: mixer channels rows × source channels columns, row after row. Needs mifMatrix or
// mifDownmix (aeNotAvail).
bool AudioMixerChannelSetMatrix(TAudioHandle iChannel, const float* iMatrix);
bool AudioMixerChannelGetMatrix(TAudioHandle iChannel, float* oMatrix);

// Volume of an input in its mixer, a linear factor on top of the channel's own volume: set at once
// (iMilliseconds 0) or slid in a straight line over iMilliseconds of the mixer's time (a slide
// replaces the one running); its end fires the input's astSlide mixer syncs. Control threads only
// (they take the mixer's control lock). GetVolume: the volume the mixer reached; -1 on failure.
bool AudioMixerChannelSlideVolume(TAudioHandle iChannel, float iVolume, std::uint32_t iMilliseconds);
float AudioMixerChannelGetVolume(TAudioHandle iChannel);

// The source position heard now for mifBuffer inputs (mixed minus what the output still holds),
// else the one mixed last. Setting moves the source and restarts its resampling.
std::int64_t AudioMixerChannelGetPosition(TAudioHandle iChannel, TAudioPosMode iMode);
bool AudioMixerChannelSetPosition(TAudioHandle iChannel, std::int64_t iPosition, TAudioPosMode iMode);

// Peak levels of a mifBuffer input over the last iSeconds heard, one linear peak per source
// channel into oLevels. aeNotAvail without mifBuffer.
bool AudioMixerChannelGetLevelEx(TAudioHandle iChannel, float* oLevels, float iSeconds);

// Volume envelope of an input: nodes at mixer byte positions counted from the input's start (or
// the envelope position set), linear volumes between. iCount 0 removes it.
enum TAudioMixerEnvelopeType : std::uint32_t { ameVolume = 1 };
struct TAudioMixerNode {
  std::int64_t Position = 0;
  float Value = 1.0f;
};
bool AudioMixerChannelSetEnvelope(TAudioHandle iChannel, std::uint32_t iType, const TAudioMixerNode* iNodes,
                                  int iCount);
bool AudioMixerChannelSetEnvelopePos(TAudioHandle iChannel, std::uint32_t iType, std::int64_t iPosition);
// The envelope position in mixer bytes; -1 (aeNotAvail) without an envelope.
std::int64_t AudioMixerChannelGetEnvelopePos(TAudioHandle iChannel, std::uint32_t iType);

// Syncs in the mixer's timeline: astPos (iParam: a byte position of the source; it fires when the
// mixer takes that position), astEnd (the input ends or its length is played), astSlide; with
// astMixtime (run on the mixing thread at the exact frame) and astOneTime. Others run on the sync
// pump. They live while the channel plays in the mixer.
TAudioHandle AudioMixerChannelSetSync(TAudioHandle iChannel, std::uint32_t iType, std::int64_t iParam,
                                      TAudioSyncProc iProc, void* iUser);
bool AudioMixerChannelRemoveSync(TAudioHandle iChannel, TAudioHandle iSync);

// Splitters: a split stream reads a channel through a ring shared by all split streams of that
// channel. asfSplitSlave: the stream only reads what the other streams pulled. iChannelMap: source
// channel indices ended by -1 (null: all channels). Failures: aeHandle, aeIllParam (a map index
// beyond the source's channels).
inline constexpr std::uint32_t asfSplitSlave = 0x1000;
// The splitter's ring: what slave streams and resets can reach back to.
inline constexpr int kAudioSplitBufferMilliseconds = 2000;
TAudioHandle AudioSplitStreamCreate(TAudioHandle iChannel, std::uint32_t iFlags, const int* iChannelMap);
// The source channel of a split stream; 0 (aeNotAvail) for another kind of channel.
TAudioHandle AudioSplitStreamGetSource(TAudioHandle iSplit);
// Bytes in the splitter's ring (for a source channel) or not yet read by a split stream.
std::int64_t AudioSplitStreamGetAvailable(TAudioHandle iHandle);
// Sets a split stream iOffset bytes behind the newest data.
bool AudioSplitStreamResetEx(TAudioHandle iSplit, std::int64_t iOffset);
// Makes a split stream a slave (it reads only what the other streams pulled) or a draining reader
// (it pulls the source when it wants more), from its next read on. Failures: aeHandle, aeNotAvail
// (no split stream).
bool AudioSplitStreamSetSlave(TAudioHandle iSplit, bool iSlave);

// Push streams: iCapacitySeconds of data are queued at most; what does not fit is dropped. With
// iCushionSeconds above 0 the stream carries a live feed on another clock (TPushStream): it gives
// silence, never a stall, until it holds that much, and again once it ran dry.
TAudioHandle AudioStreamCreatePush(int iRate, int iChannels, std::uint32_t iFlags, double iCapacitySeconds = 2.0,
                                   double iCushionSeconds = 0.0);
// Frames a push stream dropped (its ring was full) and the times a stream with a cushion ran dry.
// False (aeHandle, aeNotAvail) for no push stream. Any thread, no lock on the stream.
bool AudioStreamGetPushCounts(TAudioHandle iStream, std::int64_t& oDropped, std::int64_t& oUnderruns);
// Queues iLength bytes of float frames (with apdEnd: no more data follows, the stream ends once
// read dry). Returns the bytes queued now, or -1 (aeNotAvail for a channel that is no push stream).
inline constexpr std::uint32_t apdEnd = 0x80000000;
std::int64_t AudioStreamPutData(TAudioHandle iStream, const void* iData, std::uint32_t iLength);
// A capture sink (TAudioInput, IAudioBackend::OpenInput) that feeds a push stream without a handle
// lookup or a lock per block; it keeps the stream alive while the input holds it. The input must
// deliver the stream's rate and channel count (EAudioDevice when it is opened otherwise). Null with
// aeHandle or aeNotAvail (no push stream).
Ref<IAudioCaptureSink> AudioStreamCreatePushSink(TAudioHandle iStream);

// Registered with the channel registry: takes a channel being freed out of its mixer and, when it
// is a mixer, its inputs out of it.
void AudioMixerChannelFreed(TAudioChannel& iChannel);
// Registered with the channel registry: AudioChannelStop on a channel that plays in a mixer pauses
// it there; false when it plays in none.
bool AudioMixerChannelStopped(TAudioHandle iChannel);
