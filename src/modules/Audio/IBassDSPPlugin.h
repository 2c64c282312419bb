#pragma once

#include "modules/Audio/DSPPluginTypes.h"
#include "Classes/Config/IConfigObject.h"
#include "platform/audio/AudioTypes.h"

class ILevelInfo;
class IProgressIndicator;

// A configurable stage that processes the audio of one channel. Its list attaches it with a
// priority that encodes its place in the chain (higher priorities run first); it processes while
// attached and turned on (enabled and active).
class IBassDSPPlugin : public virtual IConfigObject {
public:
  static constexpr TGUID IID = "{7DA02831-C8E6-4142-A96D-AA83C1E196E6}"_guid;

  virtual TBassDSPPluginCapabilities GetCapabilities() = 0;
  // (Re)places the plug-in on a channel (0: off any channel). On the channel it is already on,
  // only its priority changes.
  virtual void Attach(TAudioHandle iChannel, int iPriority) = 0;
  virtual void Detach() = 0;
  // New level probes just before and just after the plug-in (its priority + 1 and - 1); none while
  // it is not attached. The caller owns the probe, which stays on the channel while held.
  virtual Ref<ILevelInfo> GetLevelBefore() = 0;
  virtual Ref<ILevelInfo> GetLevelAfter() = 0;
};

// The factory key of the plug-ins that may run on live channels.
class IBassStreamDSPPlugin : public virtual IBassDSPPlugin {
public:
  static constexpr TGUID IID = "{1CF6FBBF-7D5B-4EB8-BDB7-766269F7D394}"_guid;
};

// The factory key of the plug-ins that may run in offline file processing.
class IBassFileDSPPlugin : public virtual IBassDSPPlugin {
public:
  static constexpr TGUID IID = "{E177318B-22D4-408C-A828-97A6213359C8}"_guid;

  // Sees the whole file (a decoding channel at its start) before the plug-in is attached to it;
  // only plug-ins with pcNeedsPreprocessing do anything. The caller rewinds the channel.
  virtual void Preprocess(TAudioHandle iChannel, const Ref<IProgressIndicator>& iProgressIndicator) = 0;
};
