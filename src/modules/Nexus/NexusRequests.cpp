/*
 * Builds XML requests for a scheduling server and carries them over HTTP. CreateRequest makes the
 * envelope, whose contents element the caller fills; SendRequest then serializes the document,
 * posts it and has the reply parsed and checked. No state is kept between calls, as each post
 * makes its own HTTP client. Whatever step fails, the caller sees one exception type with a common
 * prefix.
 */
#include "modules/Nexus/NexusRequests.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Net/TIdHTTPEx.h"

#include <QByteArray>

namespace {

// A schedule of a day with its song list stays far below this; more is no reply of a server.
constexpr qsizetype kMaxReplySize = 64 * 1024 * 1024;

QByteArray PostRequest(const Ref<IInstanceData>& iInstance, const QString& iURL, const QByteArray& iBody) {
  TNetSettings settings = NetSettingsOf(*iInstance);
  // Never unbounded: the database's thread waits for these replies.
  if (settings.ReadTimeout <= 0) settings.ReadTimeout = TNetSettings::kDefaultReadTimeout;
  TIdHTTPEx client(settings);
  client.SetContentType(QStringLiteral("text/xml; charset=utf-8"));
  QByteArray reply;
  // The body arrives in pieces, and the size is tested before each append, so an oversized reply
  // stops during the download instead of filling memory: with 60 MB collected, a further piece of
  // 5 MB raises the exception.
  client.Post(iURL, iBody, [&reply](QByteArrayView iData) {
    if (reply.size() + iData.size() > kMaxReplySize)
      throw Exception(FormatText(Translate("The reply is larger than %d MB"), {int(kMaxReplySize / (1024 * 1024))}));
    reply.append(iData);
  });
  return reply;
}

TNexusReply ReadReply(const Ref<IInstanceData>& iInstance, const QByteArray& iBody, bool iIgnoreContents) {
  TNexusReply reply;
  reply.Document = iInstance->GetFactory()->CreateXMLDocument();
  reply.Document->SetXMLUTF8(iBody);
  const Ref<ISXMLNode> root = reply.Document->GetDocumentElement();
  if (!root) throw Exception(Translate("Contents not found"));
  // Errors are looked for before the contents and also when the contents are ignored. A reply that
  // carries only errors would otherwise be reported as lacking contents, or pass as a success.
  const Ref<ISXMLNodeList> errors = root->SelectNodes(QStringLiteral("/mmReply/errors/error"));
  if (errors && errors->GetCount() > 0) {
    const Ref<IStrings> texts = iInstance->GetFactory()->CreateStrings();
    for (int i = 0; i < errors->GetCount(); ++i) texts->Add(errors->GetItem(i)->GetNodeText());
    throw Exception(FormatText(Translate("Server replied: %s"), {texts->GetCommaText()}));
  }
  if (!iIgnoreContents) {
    reply.Contents = root->SelectNode(QStringLiteral("/mmReply/contents"));
    if (!reply.Contents) throw Exception(Translate("Contents not found"));
  }
  return reply;
}

}  // namespace

TNexusRequest CreateRequest(const Ref<IInstanceData>& iInstance, const QString& iCommand, const QString& iStation) {
  TNexusRequest request;
  request.Document = iInstance->GetFactory()->CreateXMLDocument();
  const Ref<ISXMLNode> root = request.Document->CreateElement(QStringLiteral("mmRequest"));
  root->SetAttribute(QStringLiteral("command"), iCommand);
  root->SetAttribute(QStringLiteral("station"), iStation);
  request.Document->SetDocumentElement(root);
  request.Contents = root->AddChild(QStringLiteral("contents"));
  return request;
}

TNexusReply SendRequest(const Ref<IInstanceData>& iInstance, const QString& iURL, const TNexusRequest& iRequest,
                        bool iIgnoreContents) {
  try {
    return ReadReply(iInstance, PostRequest(iInstance, iURL, iRequest.Document->GetXMLUTF8(true)), iIgnoreContents);
  } catch (const std::exception& e) {
    // This has to come before the throw below, because the new exception carries on only the
    // message text of the caught one.
    SaveExceptionBugReport(iInstance, e);
    // what() is the message in UTF-8, for the program's exceptions and the others alike.
    throw Exception(FormatText(Translate("Request error: %s"), {QString::fromUtf8(e.what())}));
  }
}
