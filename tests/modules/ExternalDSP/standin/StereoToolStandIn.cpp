// A stand-in for the broadcast processor's library: the C functions the plug-in and its dialog
// call, which halve the audio, name three built-in presets and note how they were called. It has
// no editor of its own.

#include "StereoToolStandIn.h"

#include <cstring>

namespace {

TStereoToolStandInState gState;

}  // namespace

extern "C" {

__attribute__((visibility("default"))) TStereoToolStandInState* standin_State() {
  return &gState;
}

__attribute__((visibility("default"))) void* stereoTool_Create(const char*) {
  ++gState.Created;
  return new int(0);
}

__attribute__((visibility("default"))) void stereoTool_Delete(void* iHandle) {
  ++gState.Deleted;
  delete static_cast<int*>(iHandle);
}

__attribute__((visibility("default"))) void stereoTool_Process(void*, float* ioSamples,
                                                               std::int32_t iSamplesPerChannel,
                                                               std::int32_t iChannels,
                                                               std::int32_t iSampleRate) {
  gState.SamplesPerChannel = iSamplesPerChannel;
  gState.Channels = iChannels;
  gState.SampleRate = iSampleRate;
  ++gState.Processed;
  for (std::int32_t i = 0; i < iSamplesPerChannel * iChannels; ++i) ioSamples[i] *= 0.5f;
}

__attribute__((visibility("default"))) bool stereoTool_LoadPreset(void*, const char* iFilename,
                                                                  std::int32_t iSettings) {
  ++gState.PresetFilesLoaded;
  std::strncpy(gState.PresetFile, iFilename, sizeof(gState.PresetFile) - 1);
  gState.PresetSettings = iSettings;
  return std::strstr(iFilename, "broken") == nullptr;
}

// Three built-in presets, the last two under the first.
__attribute__((visibility("default"))) bool stereoTool_GetBuiltInPresetName(void*, std::int32_t iPreset,
                                                                            std::int32_t* oIndent,
                                                                            std::uint8_t*, char* oName) {
  static const char* const kNames[] = {"FM", "FM Loud", "FM Soft"};
  if (iPreset < 0 || iPreset >= 3) return false;
  *oIndent = iPreset == 0 ? 0 : 1;
  std::strcpy(oName, kNames[iPreset]);
  return true;
}

__attribute__((visibility("default"))) bool stereoTool_SetBuiltInPreset(void*, std::int32_t iPreset) {
  ++gState.BuiltInPresetsSet;
  gState.BuiltInPreset = iPreset;
  return true;
}
}
