#pragma once

#include "modules/REST/TSimpleAuthManager.h"

class IInstanceData;

// The auth manager of the instance's servers: the store is "auth.db" in the configuration folder;
// a tightened file and errors of the store go to the system log.
class TTrevalonAuthManager : public TSimpleAuthManager {
public:
  TTrevalonAuthManager(const Ref<IInstanceData>& iInstance, const QString& iScope);

  // The store's file of an instance.
  static QString StoreFile(const Ref<IInstanceData>& iInstance);

protected:
  void ReportStoreError(const QString& iText) override;

private:
  const Ref<IInstanceData> fInstance;
};
