#pragma once

#include "modules/Audio/IBassDSPPlugin.h"
#include "Classes/Config/IConfigObjectList.h"

class IFileData;

// An ordered chain of DSP plug-ins on one channel: the item at index i runs at priority -3·i, with
// a meter in front of the whole chain (priority 1) and one behind it (-999).
class IBassDSPPluginList : public virtual IConfigObjectList {
public:
  static constexpr TGUID IID = "{CDD04EBA-691D-4C11-B5A1-D5C884C5939B}"_guid;

  virtual void Attach(TAudioHandle iChannel) = 0;
  virtual void Detach() = 0;
  // New meters on the attached channel; none while detached. The caller owns them.
  virtual Ref<ILevelInfo> GetLevelBefore() = 0;
  virtual Ref<ILevelInfo> GetLevelAfter() = 0;
  virtual Ref<IBassDSPPlugin> GetPlugin(int iIndex) = 0;
};

// The chain of a playing channel (encoder inputs and outputs, mixdown).
class IBassStreamDSPPluginList : public virtual IBassDSPPluginList {
public:
  static constexpr TGUID IID = "{B57C2414-87BF-4B8F-8270-DE22B9B69039}"_guid;

  virtual Ref<IBassStreamDSPPlugin> GetStreamPlugin(int iIndex) = 0;
};

// The chain of offline file processing (editors, voice tracking).
class IBassFileDSPPluginList : public virtual IBassDSPPluginList {
public:
  static constexpr TGUID IID = "{5425EFA3-FB6F-4374-9470-B560A9582768}"_guid;

  virtual Ref<IBassFileDSPPlugin> GetFilePlugin(int iIndex) = 0;
  // Runs the file through the chain's enabled plug-ins, decoding in float without a sound device,
  // on the caller's thread, and returns the processed audio as a float WAV file in memory (the
  // given file itself when nothing runs). A plug-in that needs preprocessing starts a pass of its
  // own, which first scans the previous pass's output. A cancelled progress ends the running pass
  // with what it has; the caller decides by WasCanceled what to do with the result.
  virtual Ref<IFileData> ProcessFile(const Ref<IFileData>& iFile,
                                     const Ref<IProgressIndicator>& iProgressIndicator) = 0;
};
