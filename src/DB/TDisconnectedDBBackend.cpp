/*
 * Stands in as the back end while there is no connection, so that callers meet an exception or
 * empty rights instead of a null back end.
 */
#include "DB/TDisconnectedDBBackend.h"

#include "Classes/Base/Translate.h"

const TInstanceObjectClass& TDisconnectedDBBackend::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TDisconnectedDBBackend, TBaseDBBackend>(
      QStringLiteral("TDisconnectedDBBackend"), {});
  return info;
}

TDisconnectedDBBackend::TDisconnectedDBBackend(const Ref<IInstanceData>& iInstance, TDBBackendOptions iOptions)
    : TBaseDBBackend(iInstance, iOptions) {
  // Within the constructor this call resolves to this class's version, even for a derived object.
  LoadPermissions();
}

void TDisconnectedDBBackend::LoadPermissions() {
  fPermissions->SetUserLevel(ulReadOnly);
  fPermissions->SetGeneralPermissions({});
}

// Throws without looking at the request, so no storage is ever returned.
Ref<IPersistentStorage> TDisconnectedDBBackend::DoProcessRequest(const TDBRequest&, const Ref<IProgressIndicator>&) {
  throw Exception(Translate("Not connected."));
}
