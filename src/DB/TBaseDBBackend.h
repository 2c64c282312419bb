#pragma once

#include "DB/IDBBackend.h"
#include "Classes/Objects/TUpdateObject.h"

// The base of back ends: requests run one at a time under the update lock, its own rights start as
// every right (TDBPermissions) and are lowered by LoadPermissions, which concrete back ends call at
// the end of their constructor.
class TBaseDBBackend : public TUpdateObject, public virtual IDBBackend {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  static constexpr std::int32_t kMinAPIVersion = 1;
  static constexpr std::int32_t kMaxAPIVersion = 1;

  TBaseDBBackend(const Ref<IInstanceData>& iInstance, TDBBackendOptions iOptions);

  Ref<IPersistentStorage> ProcessRequest(const TDBRequest& iRequest,
                                         const Ref<IProgressIndicator>& iProgressIndicator) override;
  Ref<IPersistentStorage> ProcessRequest2(const QString& iMethod, const QString& iURL,
                                          const QString& iStation) override;
  bool IsConnectionAlive() override { return true; }
  Ref<IDBPermissions> GetPermissions() override;

  // What every serving back end does first: refuses a version outside 1 … 1 with 400 "Invalid API
  // Version", fills in an empty parameter list, and gives the effective rights (its own
  // intersected with the request's; its own when the request brings none).
  TDBRequest PrepareServedRequest(const TDBRequest& iRequest);

protected:
  virtual void LoadPermissions() {}
  // Runs under the update lock with a copy of the request.
  virtual Ref<IPersistentStorage> DoProcessRequest(const TDBRequest& iRequest,
                                                   const Ref<IProgressIndicator>& iProgressIndicator) = 0;

  const TDBBackendOptions fOptions;
  const Ref<IDBPermissions> fPermissions;
};
