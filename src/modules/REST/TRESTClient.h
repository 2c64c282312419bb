#pragma once

#include "Classes/Objects/TInstanceObject.h"
#include "modules/REST/IRESTClient.h"

#include <QString>

class IStrings;

// A client of one REST server for scripts (CreateRESTClientWithToken and
// CreateRESTClientWithCredentials). Requests run on the caller's thread and block it up to the
// configured HTTP read time-out; they follow redirects.
class TRESTClient : public TInstanceObject, public virtual IRESTClient {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  // iUser "___BEARER___" sends iPassword (the token in Base64) as a bearer token; any other user
  // name Basic credentials with the first request.
  TRESTClient(const Ref<IInstanceData>& iInstance, const QString& iURL, const QString& iUser,
              const QString& iPassword);

  Ref<IPersistentStorage> Get(const QString& iDocument, const Ref<IStrings>& iParameters) override;
  Ref<IPersistentStorage> Delete(const QString& iDocument, const Ref<IStrings>& iParameters) override;
  Ref<IPersistentStorage> Post(const QString& iDocument, const Ref<IStrings>& iParameters) override;
  Ref<IPersistentStorage> PostJSON(const QString& iDocument, const Ref<IPersistentStorage>& iUploadDocument) override;
  Ref<IPersistentStorage> Put(const QString& iDocument, const Ref<IStrings>& iParameters) override;
  Ref<IPersistentStorage> PutJSON(const QString& iDocument, const Ref<IPersistentStorage>& iUploadDocument) override;

  // Sends the request to the base URL followed by iDocument: for GET and DELETE the parameters
  // (name=value lines) in the query string, for POST and PUT the upload document as JSON or else
  // the parameters as a form. A reply of media type "application/json" (whatever its parameters)
  // is parsed; any other gives a JSON null. "Invalid method" for other methods; HTTP errors raise.
  Ref<IPersistentStorage> PerformRequest(const QString& iMethod, const QString& iDocument,
                                         const Ref<IPersistentStorage>& iUploadDocument,
                                         const Ref<IStrings>& iParameters);

private:
  const QString fURL;
  const QString fUser;
  const QString fPassword;
};
