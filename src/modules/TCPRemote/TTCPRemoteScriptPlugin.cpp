/*
 * Gives scripts the configured TCP remotes and one-shot TCP and UDP sends. OnCreate adds the unit
 * declarations, and OnCompile then registers the routines, each with the signature a script sees.
 * The two remote lookups are bound to this plugin object because they search its instance; the two
 * sends are static and need no object.
 */
#include "modules/TCPRemote/TTCPRemoteScriptPlugin.h"

#include "modules/TCPRemote/ITCPClientRemote.h"
#include "modules/TCPRemote/ITCPServerRemote.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Remotes/FindRemote.h"
#include "Classes/Net/TCPSendOnce.h"
#include "Classes/Net/TUDPSocket.h"
#include "Classes/Scripting/IScript.h"
#include "scriptapi/TCPRemoteInterfaces.gen.h"
#include "scriptapi/TCPRemoteTypes.gen.h"

namespace {

// How long a script waits at most for a peer to accept its connection.
constexpr int kScriptConnectTimeoutMs = 5000;

// The method is a template argument, so the lambda captures nothing and each method gets a native
// function of its own. The object to call it on comes from the call itself.
template <auto Method>
TScriptNativeFn TCPRemoteScriptMethod() {
  return [](TScriptNativeCall& iCall) { ScriptCallMethod(iCall.Self(), iCall, Method); };
}

}  // namespace

const TInstanceObjectClass& TTCPRemoteScriptPlugin::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TTCPRemoteScriptPlugin, TBaseScriptPlugin>(
      QStringLiteral("TTCPRemoteScriptPlugin"), {});
  return info;
}

void TTCPRemoteScriptPlugin::OnCreate(const Ref<IScript>& iScript) {
  iScript->AddPSPlugin(ScriptUnitTCPRemoteTypes());
  iScript->AddPSPlugin(ScriptUnitTCPRemoteInterfaces());
}

void TTCPRemoteScriptPlugin::OnCompile(const Ref<IScript>& iScript) {
  // The object both lookups are registered with.
  const Ref<IInterface> self(this);
  iScript->AddMethod(self, TCPRemoteScriptMethod<&TTCPRemoteScriptPlugin::TCPClientRemote>(),
                     QStringLiteral("function TCPClientRemote(iIndex: integer): ITCPClientRemote;"));
  iScript->AddMethod(self, TCPRemoteScriptMethod<&TTCPRemoteScriptPlugin::TCPServerRemote>(),
                     QStringLiteral("function TCPServerRemote(iIndex: integer): ITCPServerRemote;"));
  // The declared types have to fit the C++ parameters: string is QString, word is std::uint16_t (0
  // to 65535) and AnsiString is QByteArray.
  iScript->AddFunction(ScriptFunction(&TTCPRemoteScriptPlugin::TCPSendString),
                       QStringLiteral("procedure TCPSendString(iServer: string; iPort: word; iString: AnsiString);"));
  iScript->AddFunction(ScriptFunction(&TTCPRemoteScriptPlugin::UDPSendString),
                       QStringLiteral("procedure UDPSendString(iServer: string; iPort: word; iString: AnsiString);"));
}

Ref<ITCPClientRemote> TTCPRemoteScriptPlugin::TCPClientRemote(std::int32_t iIndex) {
  return FindRemoteForScript<ITCPClientRemote>(Instance(), iIndex);
}

Ref<ITCPServerRemote> TTCPRemoteScriptPlugin::TCPServerRemote(std::int32_t iIndex) {
  return FindRemoteForScript<ITCPServerRemote>(Instance(), iIndex);
}

void TTCPRemoteScriptPlugin::TCPSendString(const QString& iServer, std::uint16_t iPort, const QByteArray& iString) {
  // Only the host name is converted to UTF-8; the payload goes out byte for byte.
  TCPSendOnce(iServer.toUtf8(), iPort, iString, kScriptConnectTimeoutMs);
}

void TTCPRemoteScriptPlugin::UDPSendString(const QString& iServer, std::uint16_t iPort, const QByteArray& iString) {
  TUDPSocket::SendDatagram(iServer.toUtf8(), iPort, iString);
}
