#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"
#include "modules/REST/RESTTypes.h"

// A set of REST endpoints that a module registers in the factory under this GUID; the REST remote
// creates one object of every registered class when it starts. A user reaches a plug-in only when
// its class ID is in his permission list. Requests arrive on the server's connection threads,
// several at once.
class IRESTPlugin : public virtual IInterface {
public:
  static constexpr TGUID IID = "{2A51B6E0-6FBB-44C4-B749-B1F4A7A0059A}"_guid;

  // The plug-in class's class ID, which is also the permission that opens it.
  virtual QString GetObjectClassID() const = 0;
  // Sets oResponse to the answer (a JSON value) when the plug-in serves the request; leaves it
  // empty otherwise. Raises ERESTException to answer with a status of its choice.
  virtual void HandleRequest(const TRESTRequest& iRequest, Ref<IPersistentStorage>& oResponse) = 0;
  // Sets oResponse.Handled when the plug-in served the request with a reply of its own content
  // type.
  virtual void HandleRequestRaw(const TRawRESTRequest& iRequest, TRawRESTResponse& oResponse) = 0;
};
