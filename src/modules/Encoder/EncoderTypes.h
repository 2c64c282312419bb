#pragma once

#include "Classes/Formats/TEnumSet.h"

// The enumerations of the streaming encoder and its connections. Keys are the value names without
// their prefix; configuration keys and script constants use them.

// The encoder's inputs: five mixers that players play into as into sound cards, and three live
// inputs fed by the record devices "Encoder_Mic", "Encoder_Line" and "Encoder_Aux".
#define TREVALON_TEncoderInput(V)            \
  V(eiPlayer, "Player Input")                \
  V(eiSecondary, "Player Input 2")           \
  V(eiPlayer3, "Player Input 3")             \
  V(eiPlayer4, "Player Input 4")             \
  V(eiHighPriority, "High Priority Input")   \
  V(eiMic, "Mic Input")                      \
  V(eiLine, "Line Input")                    \
  V(eiAux, "Aux Input")
TREVALON_ENUM(TEncoderInput, "ei", TREVALON_TEncoderInput)
using TEncoderInputs = TEnumSet<TEncoderInput>;
inline constexpr int kEncoderInputCount = 8;
// The inputs that have a mixer of their own (the playback side); the rest are live inputs.
inline constexpr bool IsPlayerSideInput(TEncoderInput iInput) {
  return iInput <= eiHighPriority;
}

// The taps of the encoder's mixer chain, in chain order.
#define TREVALON_TBassStreamingMixer(V)               \
  V(smPlayerLine, "Player + Line submix")             \
  V(smPlayerLineMic, "Player + Line + Mic submix")    \
  V(smMasterPreDSP, "Master (Pre-DSP)")               \
  V(smMaster, "Master")
TREVALON_ENUM(TBassStreamingMixer, "sm", TREVALON_TBassStreamingMixer)
inline constexpr int kStreamingMixerCount = 4;

// Where the encoder's own plug-in chain sits.
#define TREVALON_TEncoderDSPHook(V) V(dspMaster, "Master")
TREVALON_ENUM(TEncoderDSPHook, "dsp", TREVALON_TEncoderDSPHook)

#define TREVALON_TEncoderState(V) \
  V(esConnected)                  \
  V(esDisconnected)
TREVALON_ENUM(TEncoderState, "es", TREVALON_TEncoderState)

// Options of the encoder (configuration category "encoder", section "Options", one on/off key per
// value).
#define TREVALON_TEncoderOption(V)                                                               \
  V(eoLinkOnAir, "Connect/disconnect encoder when switching ON AIR mode")                        \
  V(eoLinkOnAirReverse, "Switch ON AIR mode when connecting/disconnecting encoder")              \
  V(eoDuckPlayerVolumeMic, "Duck player volume while microphone is active")                      \
  V(eoLineHighPriority, "Line input is high priority")                                           \
  V(eoNoMicPlayback, "Filter microphone signal from local playback")                             \
  V(eoPreDSPPlayback, "Local playback is pre-DSP")                                               \
  V(eoPFLMute, "Mute local output during PFL")                                                   \
  V(eoForwardMetadata, "Forward song title updates of relayed streams")
TREVALON_ENUM(TEncoderOption, "eo", TREVALON_TEncoderOption)
using TEncoderOptions = TEnumSet<TEncoderOption>;
inline constexpr TEncoderOptions kDefaultEncoderOptions{eoForwardMetadata};

// The state of one encoder connection.
#define TREVALON_TEncoderConnectionState(V) \
  V(ecsConnected)                           \
  V(ecsConnecting)                          \
  V(ecsDisconnected)                        \
  V(ecsError)
TREVALON_ENUM(TEncoderConnectionState, "ecs", TREVALON_TEncoderConnectionState)

// The formats of the command-line encoders.
#define TREVALON_TBassStreamingFormat(V) \
  V(sfMP3, "MP3")                        \
  V(sfOggVorbis, "Ogg Vorbis")           \
  V(sfOpus, "Opus")                      \
  V(sfCustom, "Custom")
TREVALON_ENUM(TBassStreamingFormat, "sf", TREVALON_TBassStreamingFormat)
using TBassStreamingFormats = TEnumSet<TBassStreamingFormat>;

// Change bits of an encoder connection. Those that include bit 4 restart an active connection.
inline constexpr std::uint32_t cdECGeneral = 4096;
inline constexpr std::uint32_t cdECState = 8192;
inline constexpr std::uint32_t cdECConnectionDetails = 16388;
inline constexpr std::uint32_t cdECMetadata = 32772;
inline constexpr std::uint32_t cdECListeners = 65536;

// The character set of the texts a streaming connection sends to its server (titles, stream name).
#define TREVALON_TEncoderConnectionCharset(V) \
  V(eccsAuto, "Automatic")                    \
  V(eccsUTF8, "UTF-8")                        \
  V(eccsLatin1, "Latin1")
TREVALON_ENUM(TEncoderConnectionCharset, "eccs", TREVALON_TEncoderConnectionCharset)
