/*
 * Frames request handling for back ends. ProcessRequest hands a copy of the request to
 * DoProcessRequest under the update lock, and ProcessRequest2 is a short form that ends in the
 * same path. PrepareServedRequest gives a serving back end a request it can rely on, with its
 * version checked and its rights worked out.
 */
#include "DB/TBaseDBBackend.h"

#include "DB/EDBBackendException.h"
#include "DB/TDBPermissions.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/TStringsAdapter.h"

const TInstanceObjectClass& TBaseDBBackend::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TBaseDBBackend, TUpdateObject>(QStringLiteral("TBaseDBBackend"), {});
  return info;
}

TBaseDBBackend::TBaseDBBackend(const Ref<IInstanceData>& iInstance, TDBBackendOptions iOptions)
    : TUpdateObject(iInstance), fOptions(iOptions), fPermissions(MakeRef<TDBPermissions>(iInstance)) {}

Ref<IPersistentStorage> TBaseDBBackend::ProcessRequest(const TDBRequest& iRequest,
                                                       const Ref<IProgressIndicator>& iProgressIndicator) {
  // Copied before waiting for the lock, so later changes to the caller's fields do not reach this
  // request. The objects behind its references are still shared.
  const TDBRequest request = iRequest;
  TUpdateGuard guard(*this);
  return DoProcessRequest(request, iProgressIndicator);
}

Ref<IPersistentStorage> TBaseDBBackend::ProcessRequest2(const QString& iMethod, const QString& iURL,
                                                        const QString& iStation) {
  TDBRequest request;
  request.Method = iMethod;
  request.Document = iURL;
  request.Station = iStation;
  return ProcessRequest(request, {});
}

Ref<IDBPermissions> TBaseDBBackend::GetPermissions() {
  // A clone, so a caller that lowers the level, as TBaseDBConnection::AfterConnect does, leaves
  // the back end's own rights alone.
  return Supports<IDBPermissions>(fPermissions->Clone());
}

TDBRequest TBaseDBBackend::PrepareServedRequest(const TDBRequest& iRequest) {
  if (iRequest.APIVersion < kMinAPIVersion || iRequest.APIVersion > kMaxAPIVersion)
    throw EDBBackendException(400,
                              FormatText(Translate("Invalid API Version %d, supported by this server: %d to %d"),
                                         {iRequest.APIVersion, kMinAPIVersion, kMaxAPIVersion}),
                              QStringLiteral("Invalid API Version"));
  TDBRequest result = iRequest;
  if (!result.Parameters) result.Parameters = MakeRef<TStringsAdapter>();
  result.Permissions = fPermissions->Intersect(iRequest.Permissions);
  return result;
}
