#pragma once

#include "modules/REST/TSimpleAuthManager.h"

class IInstanceData;

// The auth manager of the instance's servers: the store is "auth.db" in the configuration folder.
class TTrevalonAuthManager : public TSimpleAuthManager {
public:
  TTrevalonAuthManager(const Ref<IInstanceData>& iInstance, const QString& iScope);

  // The store's file of an instance.
  static QString StoreFile(const Ref<IInstanceData>& iInstance);

private:
  const Ref<IInstanceData> fInstance;
};
