#pragma once

#include "modules/Audio/TBaseBassDSPPluginList.h"

// The chain of offline file processing (XML element "FileDSPPlugins", sections "FileDSPPlugin%d"):
// its items are the plug-ins registered for files, and it runs whole files through them.
class TBassFileDSPPluginList : public TBaseBassDSPPluginList, public virtual IBassFileDSPPluginList {
public:
  static constexpr int kProcessBlockBytes = 131072;

  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TBassFileDSPPluginList(const Ref<IInstanceData>& iInstance, bool iOwnsObjects = false)
      : TBaseBassDSPPluginList(iInstance, iOwnsObjects) {}

  Ref<IBassFileDSPPlugin> GetFilePlugin(int iIndex) override;
  Ref<IFileData> ProcessFile(const Ref<IFileData>& iFile,
                             const Ref<IProgressIndicator>& iProgressIndicator) override;

private:
  // Clones of the enabled items, one list per pass: a new pass at the first item and at every
  // item that needs preprocessing (also a disabled one).
  std::vector<Ref<TBassFileDSPPluginList>> SplitIntoPasses();
  // Decodes iFile through the pass's plug-ins into a float WAV file in memory.
  Ref<IFileData> RunPass(TBassFileDSPPluginList& iPass, const Ref<IFileData>& iFile,
                         const Ref<IProgressIndicator>& iProgressIndicator);
};
