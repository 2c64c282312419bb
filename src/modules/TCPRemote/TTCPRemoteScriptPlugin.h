#pragma once

#include "Classes/Scripting/TBaseScriptPlugin.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

class ITCPClientRemote;
class ITCPServerRemote;

// The TCP remote module's part of every script: its types and interfaces (TCPRemoteTypes.api,
// TCPRemoteInterfaces.api), the configured TCP client and server remotes by number, and strings
// sent once to any TCP or UDP peer. Registered in the factory under IScriptPlugin by the module.
class TTCPRemoteScriptPlugin : public TBaseScriptPlugin {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TBaseScriptPlugin::TBaseScriptPlugin;

  void OnCreate(const Ref<IScript>& iScript) override;
  void OnCompile(const Ref<IScript>& iScript) override;
  void Finalize() override {}

  // The iIndex-th (from 0) remote of that kind in the instance's remote list; "Unable to locate
  // remote: No such item" when there are not that many.
  Ref<ITCPClientRemote> TCPClientRemote(std::int32_t iIndex);
  Ref<ITCPServerRemote> TCPServerRemote(std::int32_t iIndex);
  // On the script's thread, with a connection or socket that lives only for the call; they wait for
  // no answer and raise with the reason on failure.
  static void TCPSendString(const QString& iServer, std::uint16_t iPort, const QByteArray& iString);
  static void UDPSendString(const QString& iServer, std::uint16_t iPort, const QByteArray& iString);
};
