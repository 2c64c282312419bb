#pragma once

#include "Classes/Objects/TInstanceObject.h"
#include "modules/REST/IRESTPlugin.h"

#include <QString>

#include <functional>
#include <vector>

class ISXMLDocument;

// The base of REST plug-ins: a table of endpoints (method and path pattern) that subclasses fill
// in their constructors, and the dispatch of requests to them.
class TBaseRESTPlugin : public TInstanceObject, public virtual IRESTPlugin {
public:
  // Receives the request and the match of the path pattern: line 0 the whole path, then each
  // captured group.
  using TEndpointHandler =
      std::function<Ref<IPersistentStorage>(const TRESTRequest& iRequest, const Ref<IStrings>& iParameters)>;

  struct TEndpointInfo {
    // Compared with letter case.
    QString Method;
    // A regular expression that must match the whole path.
    QString DocumentPattern;
    QString Description;
    TEndpointHandler Handler;
  };

  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TBaseRESTPlugin(const Ref<IInstanceData>& iInstance);

  QString GetObjectClassID() const override { return TInstanceObject::GetObjectClassID(); }
  // Calls the handler of the first endpoint, in table order, whose method equals the request's
  // and whose pattern matches the whole path; leaves oResponse empty when none does.
  void HandleRequest(const TRESTRequest& iRequest, Ref<IPersistentStorage>& oResponse) override;
  // Serves nothing.
  void HandleRequestRaw(const TRawRESTRequest& iRequest, TRawRESTResponse& oResponse) override;

  const std::vector<TEndpointInfo>& Endpoints() const { return fEndpoints; }

protected:
  void AddEndpoint(const QString& iMethod, const QString& iDocumentPattern, const QString& iDescription,
                   TEndpointHandler iHandler);
  static void SetTextResponse(TRawRESTResponse& oResponse, const QString& iData, const QString& iContentType);
  static void SetXMLResponse(TRawRESTResponse& oResponse, const Ref<ISXMLDocument>& iDocument);

private:
  std::vector<TEndpointInfo> fEndpoints;
};
