/*
 * Makes the REST functions available to scripts. OnCreate adds the two generated units to the
 * script, and OnCompile declares the functions, most of them bound to methods of this plugin
 * through RESTScriptMethod. Those methods pass the plugin's Instance() on to the REST client or
 * command code, while _RESTError is a free function that needs no plugin object.
 */
#include "modules/REST/TRESTScriptPlugin.h"

#include "modules/REST/ERESTException.h"
#include "modules/REST/SendRESTCommand.h"
#include "modules/REST/TRESTClient.h"

#include "Classes/Net/TIdHTTPEx.h"
#include "Classes/Scripting/IScript.h"
#include "scriptapi/RESTInterfaces.gen.h"
#include "scriptapi/RESTTypes.gen.h"

namespace {

// Raised to the script, which may catch it; one that leaves a REST handler answers the request
// with this status, reason phrase and body.
void RaiseRESTError(int iCode, const QString& iErrorMessage, const QString& iContent) {
  // The exception takes the content before the message, the reverse of the script's parameter
  // order.
  throw ERESTException(iCode, iContent, iErrorMessage);
}

// Each method given as template argument yields its own captureless lambda, so the method needs no
// storage; the object comes from the call's Self().
template <auto Method>
TScriptNativeFn RESTScriptMethod() {
  return [](TScriptNativeCall& iCall) { ScriptCallMethod(iCall.Self(), iCall, Method); };
}

}  // namespace

const TInstanceObjectClass& TRESTScriptPlugin::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TRESTScriptPlugin, TBaseScriptPlugin>(
      QStringLiteral("TRESTScriptPlugin"), {});
  return info;
}

void TRESTScriptPlugin::OnCreate(const Ref<IScript>& iScript) {
  iScript->AddPSPlugin(ScriptUnitRESTTypes());
  iScript->AddPSPlugin(ScriptUnitRESTInterfaces());
}

void TRESTScriptPlugin::OnCompile(const Ref<IScript>& iScript) {
  // The methods are registered together with this reference, which supplies the object they are
  // called on.
  const Ref<IInterface> self(this);
  // The declaration text and the C++ signature are written separately, so a change to one needs
  // the same change in the other.
  iScript->AddMethod(self, RESTScriptMethod<&TRESTScriptPlugin::RESTExecuteCommand>(),
                     QStringLiteral("procedure RESTExecuteCommand(iURL, iCommand: string);"));
  iScript->AddFunction(ScriptFunction(&RaiseRESTError),
                       QStringLiteral("procedure _RESTError(iCode: integer; iErrorMessage, iContent: string);"));
  iScript->AddMethod(
      self, RESTScriptMethod<&TRESTScriptPlugin::CreateRESTClientWithCredentials>(),
      QStringLiteral("function CreateRESTClientWithCredentials(iURL, iUser, iPassword: string): IRESTClient;"));
  iScript->AddMethod(self, RESTScriptMethod<&TRESTScriptPlugin::CreateRESTClientWithToken>(),
                     QStringLiteral("function CreateRESTClientWithToken(iURL, iToken: string): IRESTClient;"));
}

void TRESTScriptPlugin::RESTExecuteCommand(const QString& iURL, const QString& iCommand) {
  SendRESTCommand(Instance(), iURL, iCommand);
}

Ref<IRESTClient> TRESTScriptPlugin::CreateRESTClientWithCredentials(const QString& iURL, const QString& iUser,
                                                                    const QString& iPassword) {
  return MakeRef<TRESTClient>(Instance(), iURL, iUser, iPassword);
}

// The token travels as the password of a reserved user name, in Base64: "abc" is passed as "YWJj".
// Characters outside Latin-1 do not survive the conversion.
Ref<IRESTClient> TRESTScriptPlugin::CreateRESTClientWithToken(const QString& iURL, const QString& iToken) {
  // The token's 8-bit characters, as the bearer user's password carries them.
  return MakeRef<TRESTClient>(Instance(), iURL, QString::fromLatin1(TIdHTTPEx::kBearerUserName),
                              QString::fromLatin1(iToken.toLatin1().toBase64()));
}
