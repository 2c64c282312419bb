#pragma once

#include <cstdint>

// What the stand-in processor library was asked, read by the tests through "standin_State".
struct TStereoToolStandInState {
  int Created = 0;
  int Deleted = 0;
  std::int32_t SamplesPerChannel = 0;
  std::int32_t Channels = 0;
  std::int32_t SampleRate = 0;
  int Processed = 0;
  int PresetFilesLoaded = 0;
  char PresetFile[256] = {};
  std::int32_t PresetSettings = 0;
  int BuiltInPresetsSet = 0;
  std::int32_t BuiltInPreset = -1;
};
