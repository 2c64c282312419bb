#pragma once

// Plain types of the audio library layer: handles, error codes, flags, sync kinds, attributes,
// channel information and the records of the built-in effects. Everything here is plain data so
// that it can travel in messages and through real-time paths.

#include <cstdint>

// A channel, sync, DSP or effect. 0 is "none"; a freed handle is never valid again (generation
// counter), so a handle kept in a message after its channel went away fails with aeHandle.
using TAudioHandle = std::uint32_t;

// Error codes of the layer. The numbers are fixed: the engine reports failures with its own texts
// keyed by these numbers.
enum TAudioError : int {
  aeUnknown = -1,
  aeOK = 0,
  aeMem = 1,
  aeFileOpen = 2,
  aeDriver = 3,
  aeBufLost = 4,
  aeHandle = 5,
  aeFormat = 6,
  aePosition = 7,
  aeInit = 8,
  aeStart = 9,
  aeAlready = 14,
  aeNoChan = 18,
  aeIllType = 19,
  aeIllParam = 20,
  aeNo3D = 21,
  aeNoEAX = 22,
  aeDevice = 23,
  aeNoPlay = 24,
  aeFreq = 25,
  aeNotFile = 27,
  aeNoHW = 29,
  aeEmpty = 31,
  aeNoNet = 32,
  aeCreate = 33,
  aeNoFX = 34,
  aeNotAvail = 37,
  aeDecode = 38,
  aeDX = 39,
  aeTimeout = 40,
  aeFileForm = 41,
  aeSpeaker = 42,
  aeVersion = 43,
  aeCodec = 44,
  aeEnded = 45,
  aeAcmCancel = 2000,
  aeCastDenied = 2100,
  aeFxNoDecode = 4000,
  aeFxBpmInUse = 4001,
};

// Flags of channel creation and information.
enum TAudioStreamFlag : std::uint32_t {
  asfSoftware = 0x10,        // accepted for compatibility; every channel is mixed in software here
  asfFloat = 0x100,          // samples are 32-bit float (always so in this layer)
  asfPrescan = 0x20000,      // scan the whole file at creation: exact length and seeking
  asfDecode = 0x200000,      // the channel is read by its owner (GetData or a mixer)
  asfAsyncFile = 0x40000000, // accepted for compatibility; reading is synchronous here
  asfFreeSource = 0x10000,   // a tempo channel frees its source with itself
};

// Position units of position calls: only bytes of the decoded float stream.
enum TAudioPosMode : std::uint32_t { apmByte = 0 };

// Sync kinds (low bits) and modifiers (high bits), combined with "|".
enum TAudioSyncType : std::uint32_t {
  astPos = 0,                 // at a byte position (the sync's parameter)
  astEnd = 2,                 // the channel reached its end
  astMeta = 4,                // new stream metadata (network streams)
  astSlide = 5,               // an attribute slide ended
  astDevFail = 14,            // the device it plays on (or records from) went away; never mixtime
  astMixtime = 0x40000000,    // run inside decoding, at the exact frame (may move the position)
  astOneTime = 0x80000000,    // remove itself after firing once
};

// Channel attributes.
enum TAudioAttribute : std::uint32_t {
  aaVolume = 2,          // linear factor, 1 = unity
  aaTempo = 0x10000,     // tempo change in percent (-95 .. +5000), tempo channels only
  aaTempoPitch = 0x10001 // pitch change in semitones (-60 .. +60), tempo channels only
};

// State reported by AudioChannelIsActive.
enum TAudioActiveState : std::uint32_t { aasStopped = 0, aasPlaying = 1, aasStalled = 2, aasPaused = 3 };

// The codec of a channel (what the engine tells its tag readers by).
enum TAudioCodecType : std::uint32_t {
  actUnknown = 0,
  actOgg = 0x10002,
  actMP1 = 0x10003,
  actMP2 = 0x10004,
  actMP3 = 0x10005,
  actWave = 0x40000, // flag: a WAVE file; the low 16 bits hold its format tag
  actFlac = 0x10900,
  actOggFlac = 0x10901,
  actAAC = 0x10b00,
  actMP4 = 0x10b01,
  actALAC = 0x10e00,
  actOpus = 0x11200,
  actWMA = 0x10300,
  actOther = 0x1ffff,
};

struct TAudioChannelInfo {
  std::uint32_t Frequency = 0; // frames per second
  std::uint32_t Channels = 0;
  std::uint32_t Flags = 0;     // TAudioStreamFlag of the channel
  std::uint32_t CodecType = actUnknown;
  std::uint32_t OriginalResolution = 0; // bits per sample of the source, 0 when not meaningful
};

// Tag blocks a channel can report (AudioChannelGetTags).
enum TAudioTagKind : std::uint32_t {
  atkID3 = 0,       // the 128-byte ID3v1 record
  atkID3v2 = 1,     // the whole ID3v2 block, header included
  atkOgg = 2,       // Vorbis comments: "NAME=value" UTF-8 strings, each ended by a 0 byte, list ended by a 0 byte
  atkMeta = 5,      // stream metadata text ("StreamTitle='...';")
  atkAPE = 6,       // APE items as "Name=value" strings, list form as atkOgg
  atkMP4 = 7,       // MP4 metadata as "name=value" strings, list form as atkOgg
  atkWMA = 8,       // WMA tags (never present here)
  atkRiffInfo = 0x100, // RIFF INFO as "IXXX=value" strings (bytes as stored), list form as atkOgg
  atkRiffBext = 0x101, // the bext chunk's bytes
  atkRiffDisp = 0x104, // the DISP chunk's text (type 1 text only)
};

// Built-in effect types (AudioChannelSetFX) with their parameter records below.
enum TAudioFXType : std::uint32_t {
  afxVolume = 0x10003,
  afxMix = 0x10007,
  afxDamp = 0x10008,
  afxCompressor = 0x1000F,
  afxCompressor2 = 0x10011,
  afxEcho4 = 0x10014,
  afxVolumeEnvelope = 0x1001B,
};

// Channel selector of an effect: all channels, or a bit set of channels (1 = first).
inline constexpr int kAudioFXAllChannels = -1;

struct TAudioFXVolume {
  int Channel = 0;      // 0 = global volume over all channels, else a channel selector
  float Volume = 1.0f;  // linear factor
};

struct TAudioFXDamp { // automatic gain control
  float Target = 0.944060876f; // linear level the gain aims at (-0.5 dB)
  float Quiet = 0.0316227766f; // linear level below which the gain does not rise (-30 dB)
  float Rate = 0.01f;      // fraction of the distance to the aimed gain moved per window
  float Gain = 1.0f;       // starting gain
  float Delay = 0.35f;     // seconds of hold before the gain rises again
  int Channel = kAudioFXAllChannels;
};

struct TAudioFXCompressor { // feed-forward compressor with a fixed ratio of 4:1 above the threshold
  float Threshold = 0.177827941f; // linear (-15 dB)
  float AttackMs = 10.0f;
  float ReleaseMs = 50.0f;
  int Channel = kAudioFXAllChannels;
};

struct TAudioFXCompressor2 { // compressor with ratio and make-up gain, levels in dB
  float GainDB = 0.0f;
  float ThresholdDB = -15.0f;
  float Ratio = 3.0f;
  float AttackMs = 10.0f;
  float ReleaseMs = 50.0f;
  int Channel = kAudioFXAllChannels;
};

struct TAudioFXEcho4 {
  float DryMix = 0.0f;
  float WetMix = 1.0f;
  float Feedback = 0.0f;
  float DelaySeconds = 2.0f; // up to 60 s
  bool Stereo = false;       // feed each channel's echo into the other
  int Channel = kAudioFXAllChannels;
};

// Mix matrix: output channel i is the sum of the input channels whose bits are set in Sources[i]
// (bit 0 = first input); an output of 0 is silent. Outputs beyond the channel count are ignored.
inline constexpr int kAudioFXMaxMixChannels = 30;
struct TAudioFXMix {
  std::uint32_t Sources[kAudioFXMaxMixChannels] = {};
};

// Volume envelope: linear factors at positions in seconds of the channel, interpolated linearly;
// before the first node the first factor holds, after the last node the last factor holds.
inline constexpr int kAudioFXMaxEnvelopeNodes = 256;
struct TAudioFXEnvelopeNode {
  double Position = 0.0;
  float Volume = 1.0f;
};
struct TAudioFXVolumeEnvelope {
  int Channel = kAudioFXAllChannels;
  int NodeCount = 0;
  TAudioFXEnvelopeNode Nodes[kAudioFXMaxEnvelopeNodes];
  bool Follow = true; // the envelope follows the channel's position (seeks included)
};

// The program's own byte stream behind a channel (AudioStreamCreateFileUser). The callbacks run on
// the thread that decodes; they must not throw. Read returns the bytes read, 0 at the end and
// 0xFFFFFFFF on a read error; Length returns 0 when unknown; Seek returns whether it got there.
struct TAudioFileProcs {
  void (*Close)(void* iUser);
  std::uint64_t (*Length)(void* iUser);
  std::uint32_t (*Read)(void* oBuffer, std::uint32_t iLength, void* iUser);
  bool (*Seek)(std::uint64_t iOffset, void* iUser);
};

// How much a message of the layer (or of FFmpeg below it) matters.
enum TAudioLogLevel : int { allError, allWarning, allInfo, allDebug };
// Receives the layer's messages (AudioSetLogProc), on the thread that logs: a decoder or control
// thread, never a mixing thread. iText is UTF-8 without a line end.
using TAudioLogProc = void (*)(TAudioLogLevel iLevel, const char* iText, void* iUser);

// A sync callback. Mixtime syncs run inside decoding, at the exact frame; others run on the
// "AudioSyncPump" thread. iData is the sync kind's datum (for slide syncs the attribute).
using TAudioSyncProc = void (*)(TAudioHandle iSync, TAudioHandle iChannel, std::uint32_t iData, void* iUser);

// A DSP callback: processes iFrames interleaved float frames of iChannels channels in place, on the
// thread that decodes or mixes the channel. [audio thread]
using TAudioDSPProc = void (*)(TAudioHandle iDSP, TAudioHandle iChannel, float* ioFrames, int iFrames,
                               int iChannels, void* iUser);
