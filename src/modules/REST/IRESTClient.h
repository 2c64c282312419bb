#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"

#include <QString>

class IPersistentStorage;
class IStrings;

// A client of one REST server (above all another instance's REST remote): each request goes to
// the base URL followed by the document, with the client's credentials, and answers the reply's
// JSON value (a JSON null for a reply of another content type). Transport and HTTP errors raise.
class IRESTClient : public virtual IInterface {
public:
  static constexpr TGUID IID = "{3FFF7E90-3B1F-4F7A-9E0A-58CE24307451}"_guid;

  // The parameters (name=value lines) go in the query string.
  virtual Ref<IPersistentStorage> Get(const QString& iDocument, const Ref<IStrings>& iParameters) = 0;
  virtual Ref<IPersistentStorage> Delete(const QString& iDocument, const Ref<IStrings>& iParameters) = 0;
  // The parameters go in the body as a form.
  virtual Ref<IPersistentStorage> Post(const QString& iDocument, const Ref<IStrings>& iParameters) = 0;
  // The document goes in the body as JSON.
  virtual Ref<IPersistentStorage> PostJSON(const QString& iDocument,
                                           const Ref<IPersistentStorage>& iUploadDocument) = 0;
  virtual Ref<IPersistentStorage> Put(const QString& iDocument, const Ref<IStrings>& iParameters) = 0;
  virtual Ref<IPersistentStorage> PutJSON(const QString& iDocument,
                                          const Ref<IPersistentStorage>& iUploadDocument) = 0;
};
