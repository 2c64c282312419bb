/*
 * Sends the requests of a library connection to the database server through
 * PerformDBClientRequest. The constructor fetches the rights and then the capabilities; after
 * that, requests go through DoProcessRequest with the same URL and time-out, which are fixed for
 * the life of the object.
 */
#include "modules/DBClient/TDBClientBackend.h"

#include "modules/DBClient/DBClientWire.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/TStringsAdapter.h"

const TInstanceObjectClass& TDBClientBackend::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TDBClientBackend, TBaseDBBackend>(QStringLiteral("TDBClientBackend"), {});
  return info;
}

TDBClientBackend::TDBClientBackend(const Ref<IInstanceData>& iInstance, const QString& iURL,
                                   TDBBackendOptions iOptions, int iReadTimeout)
    : TBaseDBBackend(iInstance, iOptions), fURL(iURL), fReadTimeout(iReadTimeout) {
  // A virtual call in a constructor runs this class's version, and fURL and fReadTimeout, which it
  // needs, are already set by the initializer list.
  LoadPermissions();
  const Ref<IPersistentStorage> answer =
      PerformDBClientRequest(fURL, QStringLiteral("GET"), QStringLiteral("/capabilities"), {}, {}, {}, fReadTimeout);
  if (answer->GetType() != ptArray) return;
  const Ref<IPersistentArray> keys = answer->AsArray();
  for (int i = 0; i < keys->GetCount(); ++i) {
    // Keys this client does not know are skipped, so they do not stop the connection.
    TDBBackendCapability capability{};
    if (const Ref<IPersistentStorage> key = keys->GetItem(i);
        key->GetType() == ptString && TEnum<TDBBackendCapability>::TryFromKey(key->AsString()->GetValue(), capability))
      fCapabilities.Include(capability);
  }
}

void TDBClientBackend::LoadPermissions() {
  const Ref<IPersistentStorage> answer =
      PerformDBClientRequest(fURL, QStringLiteral("GET"), QStringLiteral("/permissions"), {}, {}, {}, fReadTimeout);
  if (answer->GetType() == ptObject) fPermissions->Load(answer);
}

Ref<IPersistentStorage> TDBClientBackend::DoProcessRequest(const TDBRequest& iRequest,
                                                           const Ref<IProgressIndicator>& iProgressIndicator) {
  // Works on a copy, so the caller's list stays as it is. The request's Station replaces a
  // "station" line: with Station "B", "station=A" and "x=1" go out as "x=1" and "station=B"; with
  // an empty Station the line is just dropped.
  const Ref<IStrings> parameters = iRequest.Parameters ? iRequest.Parameters->Clone() : MakeRef<TStringsAdapter>();
  if (const int station = parameters->IndexOfName(QStringLiteral("station")); station >= 0) parameters->Delete(station);
  if (!iRequest.Station.isEmpty()) parameters->Add(QStringLiteral("station=") + iRequest.Station);
  return PerformDBClientRequest(fURL, iRequest.Method, iRequest.Document, parameters, iRequest.UploadDocument,
                                iProgressIndicator, fReadTimeout);
}
