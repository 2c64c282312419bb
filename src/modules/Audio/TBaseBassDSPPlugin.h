#pragma once

#include "modules/Audio/IBassDSPPlugin.h"
#include "Classes/Config/TConfigObject.h"

// The base of every DSP plug-in: remembers the channel and priority its list gave it and keeps its
// processing (fDSP) on that channel exactly while it is attached and turned on (enabled and
// active). Switching "Enabled" off bypasses it at once while it keeps its place and channel.
// Everything runs under the object's lock, which a plug-in in a list shares with the list.
// Concrete classes implement IBassStreamDSPPlugin, IBassFileDSPPlugin or both, exactly the factory
// keys they are registered under.
class TBaseBassDSPPlugin : public TConfigObject, public virtual IBassDSPPlugin {
public:
  // Change bit: the processing's settings (parameters, routing) changed.
  static constexpr std::uint32_t kParametersChanged = 0x1000;

  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TBaseBassDSPPlugin(const Ref<IInstanceData>& iInstance);

  TBassDSPPluginCapabilities GetCapabilities() override;
  void Attach(TAudioHandle iChannel, int iPriority) override;
  void Detach() override;
  Ref<ILevelInfo> GetLevelBefore() override;
  Ref<ILevelInfo> GetLevelAfter() override;

  // What is installed on the channel (0: nothing) and the priority given last; for tests and
  // dialogs.
  TAudioHandle InstalledHandle() { return ReadLocked(fDSP); }
  int AttachedPriority() { return ReadLocked(fAttachedPriority); }

protected:
  void DoActivate() override;
  void DoDeactivate() override;
  // Puts the processing on fAttachedChannel at fAttachedPriority and keeps its handle in fDSP;
  // raises when it cannot. Called under the lock with a channel attached.
  virtual void DoAttach() {}
  // Takes the processing off the channel and clears fDSP; never raises.
  virtual void DoDetach() {}
  // Subclasses whose DoAttach installs something call StopBeforeDestruction in their destructor.

  TAudioHandle fAttachedChannel = 0;
  int fAttachedPriority = 0;
  TAudioChannelInfo fAttachedChannelInfo;
  bool fIsTurnedOn = false;
  TAudioHandle fDSP = 0;

private:
  // Reads the channel's format for the subclasses, then DoAttach.
  void Install();
  Ref<ILevelInfo> NewLevelInfo(int iOffset);
};
