/*
 * Keeps a table of methods and path patterns and routes each structured request to one handler.
 * Subclasses fill the table through AddEndpoint; HandleRequest reads it without a lock, so it must
 * not change while requests are served. Raw requests bypass the table: a subclass overrides
 * HandleRequestRaw and fills the reply through the two Set helpers, which mark it as handled.
 */
#include "modules/REST/TBaseRESTPlugin.h"

#include "Classes/Formats/DataStructureTools.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/ISXMLDocument.h"

const TInstanceObjectClass& TBaseRESTPlugin::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TBaseRESTPlugin, TInstanceObject>(QStringLiteral("TBaseRESTPlugin"), {});
  return info;
}

TBaseRESTPlugin::TBaseRESTPlugin(const Ref<IInstanceData>& iInstance) : TInstanceObject(iInstance) {}

void TBaseRESTPlugin::AddEndpoint(const QString& iMethod, const QString& iDocumentPattern,
                                  const QString& iDescription, TEndpointHandler iHandler) {
  fEndpoints.push_back({iMethod, iDocumentPattern, iDescription, std::move(iHandler)});
}

void TBaseRESTPlugin::HandleRequest(const TRESTRequest& iRequest, Ref<IPersistentStorage>& oResponse) {
  for (const TEndpointInfo& endpoint : fEndpoints) {
    if (endpoint.Method != iRequest.Method) continue;
    Ref<IStrings> match;
    // The anchors make the pattern cover the whole path, so "/execute" does not match
    // "/execute/now". Alternatives in a pattern need a group of their own, since in "^a|b$" each
    // anchor binds to one side only.
    if (!RegExprMatchToStrings(QStringLiteral("^") + endpoint.DocumentPattern + QStringLiteral("$"),
                               iRequest.Document, match, true))
      continue;
    oResponse = endpoint.Handler(iRequest, match);
    return;
  }
}

void TBaseRESTPlugin::HandleRequestRaw(const TRawRESTRequest&, TRawRESTResponse&) {}

void TBaseRESTPlugin::SetTextResponse(TRawRESTResponse& oResponse, const QString& iData,
                                      const QString& iContentType) {
  oResponse.ContentType = iContentType;
  oResponse.Data = iData;
  oResponse.Handled = true;
}

void TBaseRESTPlugin::SetXMLResponse(TRawRESTResponse& oResponse, const Ref<ISXMLDocument>& iDocument) {
  oResponse.ContentType = QString::fromLatin1(kRESTContentTypeXML);
  oResponse.Data = iDocument->GetXML(false);
  oResponse.CharSet = QStringLiteral("UTF-8");
  oResponse.Handled = true;
}
