#pragma once

#include "modules/Audio/IBassDSPPluginList.h"
#include "Classes/Config/TConfigObjectList.h"

// The chain of DSP plug-ins on one channel: item i is attached at priority -3·i (the first item
// processes first), the chain's meters sit at 1 and -999. A list is created active and detached;
// its owner attaches it once the channel exists and detaches it before the channel goes. Adding,
// removing or moving items and a new channel re-attach the chain at the end of the update bracket
// (moving only changes priorities); a plug-in that fails to attach is logged and left out. A
// passive list (a copy for editing) never activates, attaches or detaches its plug-ins.
class TBaseBassDSPPluginList : public TConfigObjectList, public virtual IBassDSPPluginList {
public:
  // Change bit: the list's channel changed.
  static constexpr std::uint32_t kChannelChanged = 0x1000;
  // The priority step between neighbouring plug-ins and the chain's meters.
  static constexpr int kPriorityStep = 3;
  static constexpr int kLevelBeforePriority = 1;
  static constexpr int kLevelAfterPriority = -999;

  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  // iOwnsObjects: whether the plug-ins share the list's lock and have it as their owner.
  explicit TBaseBassDSPPluginList(const Ref<IInstanceData>& iInstance, bool iOwnsObjects = false);

  void Attach(TAudioHandle iChannel) override;
  void Detach() override;
  Ref<ILevelInfo> GetLevelBefore() override;
  Ref<ILevelInfo> GetLevelAfter() override;
  Ref<IBassDSPPlugin> GetPlugin(int iIndex) override;

  TAudioHandle AttachedChannel() { return ReadLocked(fChannel); }

protected:
  void IncUpdateState() override;
  void ItemDeleting(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex,
                    bool iClearing) override;
  // The item at the index without locking, for the list's own locked code.
  Ref<IBassDSPPlugin> InternalGetItem(int iIndex);

private:
  void SetChannel(TAudioHandle iChannel);
  Ref<ILevelInfo> NewLevelInfo(int iPriority);

  TAudioHandle fChannel = 0;
};
