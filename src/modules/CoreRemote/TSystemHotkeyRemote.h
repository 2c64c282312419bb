#pragma once

#include "modules/CoreRemote/TBaseHotkeyRemote.h"
#include "modules/CoreRemote/TSysHotKey.h"

#include <QString>

#include <vector>

// "SystemHotkeys": the table's keys are taken from the whole X display while the remote runs, so
// they post their commands whatever program has the focus. A key another program holds stays
// without effect and without a message; activation names why it cannot take any key (Wayland, no
// X display). Keys are handled and its messages served on the main thread.
class TSystemHotkeyRemote : public TBaseHotkeyRemote {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TSystemHotkeyRemote(const Ref<IInstanceData>& iInstance);
  ~TSystemHotkeyRemote() override;

protected:
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  void DoActivate() override;
  void DoDeactivate() override;

private:
  TSysHotKey fHotKey;
  // The commands in the order of the registered keys; changed only while the keys are inactive.
  std::vector<QString> fActions;
};
