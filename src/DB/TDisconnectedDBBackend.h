#pragma once

#include "DB/TBaseDBBackend.h"

// The back end of a connection that is not connected: every request fails with "Not connected.",
// it reports no capabilities and read-only rights.
class TDisconnectedDBBackend : public TBaseDBBackend {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TDisconnectedDBBackend(const Ref<IInstanceData>& iInstance,
                                  TDBBackendOptions iOptions = TDBBackendOptions());

  bool IsConnectionAlive() override { return false; }
  TDBBackendCapabilities GetCapabilities() override { return {}; }

protected:
  void LoadPermissions() override;
  Ref<IPersistentStorage> DoProcessRequest(const TDBRequest& iRequest,
                                           const Ref<IProgressIndicator>& iProgressIndicator) override;
};
