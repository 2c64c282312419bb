#pragma once

#include <QString>

#include <cstdint>

// The broadcast processor's shared library ("plugins/generic_stereo_tool.so" in the program's
// folder) and the C functions the program calls. The shared instance is loaded at the first
// plug-in that asks, retried by later ones until a load succeeds, and never unloaded. A library
// without the processing functions (create, process, delete) counts as not loaded; the others may
// be missing and are then not called.
class TStereoToolLibrary {
public:
  using TCreate = void* (*)(const char* iKey);
  using TProcess = void (*)(void* iHandle, float* ioSamples, std::int32_t iSamplesPerChannel,
                            std::int32_t iChannels, std::int32_t iSampleRate);
  using TDelete = void (*)(void* iHandle);
  using TLoadPreset = bool (*)(void* iHandle, const char* iFilename, std::int32_t iSettings);
  using TSetBuiltInPreset = bool (*)(void* iHandle, std::int32_t iPreset);
  using TGetBuiltInPresetName = bool (*)(void* iHandle, std::int32_t iPreset, std::int32_t* oIndent,
                                         std::uint8_t* oReserved, char* oName);
  using TGUICreate = void* (*)(void* iHandle);
  using TGUIShow = void (*)(void* iEditor, void* iParentWindow);
  using TGUISetSize = void (*)(void* iEditor, std::int32_t iWidth, std::int32_t iHeight);
  using TGUIDelete = void (*)(void* iEditor);

  // The process-wide library; null while it cannot be loaded.
  static const TStereoToolLibrary* Shared();
  // Where the shared library is looked for.
  static QString DefaultPath();

  // Opens the library at iPath; Loaded() tells whether it can process.
  explicit TStereoToolLibrary(const QString& iPath);
  TStereoToolLibrary(const TStereoToolLibrary&) = delete;
  TStereoToolLibrary& operator=(const TStereoToolLibrary&) = delete;

  bool Loaded() const { return Create && Process && Delete; }
  const QString& Path() const { return fPath; }

  TCreate Create = nullptr;
  TProcess Process = nullptr;
  TDelete Delete = nullptr;
  TLoadPreset LoadPreset = nullptr;
  TSetBuiltInPreset SetBuiltInPreset = nullptr;
  TGetBuiltInPresetName GetBuiltInPresetName = nullptr;
  TGUICreate GUICreate = nullptr;
  TGUIShow GUIShow = nullptr;
  TGUISetSize GUISetSize = nullptr;
  TGUIDelete GUIDelete = nullptr;

private:
  QString fPath;
};
