#pragma once

#include "Classes/Config/TConfigObject.h"
#include "Classes/Instance/IRemote.h"

#include <atomic>

// The base of every remote: a configured object (enabled, and active while the remote list is)
// with a message queue of its own, served by the "DispatchThread", that observes the instance.
// Input becomes a command through PostRemoteCommand; a remote may instead call the remote
// controller's ExecuteCommand on its own thread.
class TBaseRemote : public TConfigObject, public virtual IRemote {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TBaseRemote(const Ref<IInstanceData>& iInstance);

  // Whether the instance has a pre-fade listening source open, as far as its "INSTANCE_PFLON" and
  // "INSTANCE_PFLOFF" messages since the remote's creation tell.
  bool GetPFLActive() const { return fPFLActive.load(std::memory_order_acquire); }

protected:
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  // Subclasses call it first, then handle their own message types.
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  // Sends "REMOTE_COMMAND" with the text to the remote's observers (the remote list, whose
  // controller carries it out on its own queue); nothing for an empty text. Any thread; returns
  // at once.
  void PostRemoteCommand(const QString& iCommand);
  virtual void SetPFLActive(bool iActive);
  // A restart after a settings change whose hook raises leaves the remote inactive and passes the
  // error to the code that changed the setting (a port the station lacks must not look accepted).
  void IncUpdateState() override;

private:
  std::atomic<bool> fPFLActive{false};
};
