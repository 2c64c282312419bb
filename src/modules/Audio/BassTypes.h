#pragma once

#include "Classes/Formats/TEnumSet.h"

// Options of a sound card's output (configuration category "bass", section "Device %d", one on/off
// key per member without its prefix). Kept for the stored configurations; the output always mixes
// floats in software, so only "KeepOpen" acts.
#define TREVALON_TBassNativePlaybackDeviceOption(V)                         \
  V(bnpdoForceMultichannel, "Force multichannel output (requires restart)") \
  V(bnpdoIgnoreSpeakers, "Ignore speaker assignment (requires restart)")    \
  V(bnpdoSampleSoftware, "Disable hardware mixing (BASS_SAMPLE_SOFTWARE)")  \
  V(bnpdoSampleFloat, "Use floating point data (BASS_SAMPLE_FLOAT)")        \
  V(bnpdoKeepOpen, "Keep device open")
TREVALON_ENUM(TBassNativePlaybackDeviceOption, "bnpdo", TREVALON_TBassNativePlaybackDeviceOption)
using TBassNativePlaybackDeviceOptions = TEnumSet<TBassNativePlaybackDeviceOption>;

// Options of a sound card's input (section "Record Device %d"). Kept with the input's settings:
// captured audio is float on every path of the audio layer, which takes float from the card where
// it can and converts 16-bit samples itself, so a recording is float either way.
#define TREVALON_TBassNativeRecordDeviceOption(V) \
  V(bnrdoSampleFloat, "Use floating point data (BASS_SAMPLE_FLOAT)")
TREVALON_ENUM(TBassNativeRecordDeviceOption, "bnrdo", TREVALON_TBassNativeRecordDeviceOption)
using TBassNativeRecordDeviceOptions = TEnumSet<TBassNativeRecordDeviceOption>;

// Channel mode of an encoded stream (stored by key).
#define TREVALON_TAudioMode(V) \
  V(amMono, "Mono")            \
  V(amStereo, "Stereo")        \
  V(amJointStereo, "Joint Stereo")
TREVALON_ENUM(TAudioMode, "am", TREVALON_TAudioMode)
