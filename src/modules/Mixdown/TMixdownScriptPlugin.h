#pragma once

#include "Classes/Formats/ByteSet.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Scripting/TBaseScriptPlugin.h"

class IPlaylist;

// Gives scripts MixdownPlaylist and MixdownPlaylistEx, which render a playlist into a file and
// return when it is complete.
class TMixdownScriptPlugin : public TBaseScriptPlugin {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TBaseScriptPlugin::TBaseScriptPlugin;

  void OnCreate(const Ref<IScript>&) override {}
  void OnCompile(const Ref<IScript>& iScript) override;
  void Finalize() override {}

  // 44100 Hz, no encoder options, every region.
  void MixdownPlaylist(const Ref<IPlaylist>& iItems, const QString& iOutputFilename, TEncoderFileFormat iFileFormat,
                       int iBitrate, TEncoderStereoMode iStereoMode);
  void MixdownPlaylistEx(const Ref<IPlaylist>& iItems, const QString& iOutputFilename,
                         TEncoderFileFormat iFileFormat, int iBitrate, TEncoderStereoMode iStereoMode,
                         int iSampleRate, const QString& iEncoderOptions, const TByteSet& iIncludedRegions);
};
