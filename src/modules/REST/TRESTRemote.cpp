/*
 * Runs a REST server for as long as the remote is active and routes its authenticated requests to
 * plug-ins. Activation creates the server once, rebuilds the plug-in list, passes on the settings
 * and only then starts listening, so connection threads meet a finished list. Each request then
 * passes through HandleAuthenticatedRequest, which turns exceptions into responses, to Dispatch,
 * which filters the plug-ins by the user's permissions and takes the first answer. Deactivation
 * stops the server but keeps the object for the next activation.
 */
#include "modules/REST/TRESTRemote.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Serialization/PersistentFields.h"
#include "modules/REST/ERESTException.h"
#include "modules/REST/IRESTPlugin.h"
#include "modules/REST/RESTRequestParams.h"
#include "modules/REST/TBaseRESTServer.h"

#include <QStringList>

const TInstanceObjectClass& TRESTRemote::ClassInfo() {
  // Built on the first call and shared by all instances. The port and mode defaults also stand in
  // the header's member initialisers, so change both together.
  static const auto info = TInstanceObjectClass::Declare<TRESTRemote, TBaseRemote>(
      QStringLiteral("TRESTRemote"),
      {ClassIDAttribute(QStringLiteral("REST")),
       ClassDescriptionAttribute(QStringLiteral("REST Remote Access")),
       PersistentFieldsAttribute(
           {PersistentEnum(&TRESTRemote::fServerMode, QStringLiteral("ServerMode"), QStringLiteral("HTTP")),
            PersistentInteger(&TRESTRemote::fPort, QStringLiteral("Port"), 9300),
            PersistentInteger(&TRESTRemote::fSSLPort, QStringLiteral("SSLPort"), 9301),
            PersistentString(&TRESTRemote::fSSLCertificateFile, QStringLiteral("SSLCertificateFile")),
            PersistentString(&TRESTRemote::fSSLKeyFile, QStringLiteral("SSLKeyFile")),
            PersistentString(&TRESTRemote::fSSLRootCertificateFile, QStringLiteral("SSLRootCertificateFile")),
            PersistentString(&TRESTRemote::fBindAddress, QStringLiteral("BindAddress"))})});
  return info;
}

TRESTRemote::TRESTRemote(const Ref<IInstanceData>& iInstance) : TBaseRemote(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

TRESTRemote::~TRESTRemote() {
  // Has to happen in this destructor: once its body ends, fServer and fPlugins are destroyed, and
  // a virtual call from the base destructor would no longer reach this class's DoDeactivate.
  StopBeforeDestruction();
}

void TRESTRemote::DoActivate() {
  // The store is opened at the first activation: passive copies of the remote list never touch it.
  if (!fServer) {
    fServer = std::make_unique<TBaseRESTServer>(Instance(), QString::fromLatin1(kScope));
    // The callback captures this, which holds because the remote owns the server. It is set once
    // and stays valid across reactivations, since it reads fPlugins anew for each request.
    fServer->SetOnProcessRequestAuthenticated(
        [this](TRESTRequestInfo& ioRequest, const TAuthInfo& iAuthInfo, TRESTResponseInfo& oResponse) {
          HandleAuthenticatedRequest(ioRequest, iAuthInfo, oResponse);
        });
  }
  // The order the factory returns is kept and decides precedence in Dispatch. A class whose
  // instance does not offer IRESTPlugin is left out.
  fPlugins.clear();
  for (const Ref<IFactoryClass>& pluginClass : Instance()->GetFactory()->GetClasses(IRESTPlugin::IID))
    if (const Ref<IRESTPlugin> plugin = Supports<IRESTPlugin>(pluginClass->CreateInstance(Instance())))
      fPlugins.push_back(plugin);

  // Passed at every activation, so a changed port or certificate path reaches the server only when
  // the remote is activated again.
  fServer->SetSettings({fServerMode, fPort, fSSLPort, fSSLCertificateFile, fSSLKeyFile,
                        fSSLRootCertificateFile, fBindAddress, {}});
  fServer->SetActive(true);
  QStringList listeners;
  // A bound port of 0 means that protocol is not being served. With both on their defaults the
  // text becomes "HTTP port 9300, HTTPS port 9301".
  if (fServer->BoundPort() != 0) listeners << QStringLiteral("HTTP port %1").arg(fServer->BoundPort());
  if (fServer->BoundSSLPort() != 0) listeners << QStringLiteral("HTTPS port %1").arg(fServer->BoundSSLPort());
  const Ref<ILogger> logger = Instance()->GetLogger();
  if (!logger) return;
  logger->SystemLog(
      lcInfo, FormatText(Translate("REST remote listening on %s"), {listeners.join(QStringLiteral(", "))}), false);
  // Every request carries a password or a token, which plain HTTP shows to the whole network.
  if (fServer->BoundPort() != 0 && !IsLoopbackAddress(fBindAddress))
    logger->SystemLog(
        lcWarning,
        FormatText(
            Translate("The REST remote serves plain HTTP on port %d of %s: passwords and "
                      "tokens cross the network readable; serve HTTPS, or bind it to "
                      "127.0.0.1 behind a proxy that does"),
            {fServer->BoundPort(), fBindAddress.isEmpty() ? QStringLiteral("every address") : fBindAddress}),
        false);
}

bool TRESTRemote::IsLoopbackAddress(const QString& iBindAddress) {
  const QString address = iBindAddress.trimmed();
  return address.startsWith(QLatin1String("127.")) || address == QLatin1String("::1") ||
         address.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
}

void TRESTRemote::DoDeactivate() {
  // The server is null if the remote was never activated.
  if (fServer) fServer->SetActive(false);
}

void TRESTRemote::HandleAuthenticatedRequest(TRESTRequestInfo& ioRequest, const TAuthInfo& iAuthInfo,
                                             TRESTResponseInfo& oResponse) {
  // Set before dispatching so that error texts carry it too; a raw answer replaces it with its
  // own.
  oResponse.CharSet = QStringLiteral("UTF-8");
  try {
    Dispatch(ioRequest, iAuthInfo, oResponse);
  } catch (const ERESTException& error) {
    oResponse.ResponseNo = error.Code();
    oResponse.ResponseText = error.Message();
    oResponse.ContentType = QStringLiteral("text/plain");
    oResponse.ContentText = error.Content();
  } catch (const Exception& error) {
    oResponse.ResponseNo = 500;
    oResponse.ContentType = QStringLiteral("text/plain");
    oResponse.ContentText = error.Message();
  }
}

void TRESTRemote::Dispatch(const TRESTRequestInfo& iRequest, const TAuthInfo& iAuthInfo,
                           TRESTResponseInfo& oResponse) {
  // For example, "A, B,,C" yields A, B and C. Matching is case-sensitive, and an empty text
  // permits no plug-in, so the request ends in the 404 below.
  QStringList permitted = iAuthInfo.Permissions.split(QLatin1Char(','), Qt::SkipEmptyParts);
  for (QString& classID : permitted) classID = classID.trimmed();
  std::vector<Ref<IRESTPlugin>> plugins;
  for (const Ref<IRESTPlugin>& plugin : fPlugins)
    if (permitted.contains(plugin->GetObjectClassID())) plugins.push_back(plugin);

  TRESTRequest request;
  request.Method = iRequest.Method;
  request.Document = iRequest.Document;
  // Plug-ins get a copy, so the server's own parameters stay untouched; both passes below share
  // this one copy.
  request.Parameters = iRequest.Params->Clone();
  if (HasMediaType(iRequest.ContentType(), "application/json"))
    request.UploadDocument = JSONBytesToPersistentStorage(iRequest.Body);
  request.AuthUserID = static_cast<int>(iAuthInfo.UserID);
  request.AuthUserName = iAuthInfo.UserName;
  request.AuthUserPermissions = iAuthInfo.Permissions;

  for (const Ref<IRESTPlugin>& plugin : plugins) {
    Ref<IPersistentStorage> answer;
    // Leaving the answer null passes the request to the next plug-in, whereas an exception ends
    // the search and becomes the response.
    plugin->HandleRequest(request, answer);
    if (answer) {
      oResponse.ResponseNo = 200;
      oResponse.ContentType = QStringLiteral("application/json");
      oResponse.ContentText = answer->AsJSon(true, true);
      return;
    }
  }

  // Reached only when no permitted plug-in gave a JSON answer, so a JSON answer wins over a raw
  // one even from an earlier plug-in. The raw form carries neither the user nor the uploaded
  // document.
  const TRawRESTRequest rawRequest{request.Method, request.Document, request.Parameters};
  for (const Ref<IRESTPlugin>& plugin : plugins) {
    TRawRESTResponse answer;
    plugin->HandleRequestRaw(rawRequest, answer);
    if (answer.Handled) {
      oResponse.ResponseNo = answer.ResponseNo;
      oResponse.ContentType = answer.ContentType;
      oResponse.CharSet = answer.CharSet;
      oResponse.ContentText = answer.Data;
      return;
    }
  }
  // HandleAuthenticatedRequest turns this into the response. A resource whose plug-in the user may
  // not reach ends here as well, so it looks the same as one that does not exist.
  throw ERESTException(404, QStringLiteral("The requested resource was not found"),
                       QStringLiteral("Not found"));
}
