#pragma once

#include "Classes/Instance/TBaseRemote.h"
#include "Classes/Net/TTCPLineServer.h"
#include "modules/TCPRemote/ITCPServerRemote.h"

#include <map>
#include <memory>
#include <mutex>

// "TCPServer": listens on port 9302 (of the addresses in BindIP, separated by "," or ";", or of
// every address) and runs every line a client sends (UTF-8, ended by LF or CR LF) as a command,
// filtered by the command prefix. With a password a client must first send "AUTH <password>"
// ("AUTH OK"); until then every line is answered "AUTH REQUIRED" and not run. Each client is
// served on a thread of its own; a line beyond 16384 bytes ends that client's connection.
class TTCPServerRemote : public TBaseRemote, public virtual ITCPServerRemote {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TTCPServerRemote(const Ref<IInstanceData>& iInstance);
  ~TTCPServerRemote() override;

  void SendString(const QByteArray& iString) override;
  void WriteLine(const QString& iLine) override;

  // The port listened on while running (the one chosen when Port is 0), else 0.
  int ListeningPort() const { return fServer.BoundPort(); }

protected:
  // An address that cannot be bound makes activation fail.
  void DoActivate() override;
  void DoDeactivate() override;

private:
  // What the server knows of one connected client.
  struct TClientData {
    QString Password;
    QString CommandPrefix;
    bool Authenticated = false;
    QString PeerAddress;
  };
  // On the client's connection thread; they never take the remote's lock, which the thread that
  // stops the server holds while it waits for them.
  void ClientConnected(TTCPLineServer::TConnection& iConnection);
  void LineReceived(TTCPLineServer::TConnection& iConnection, const QByteArray& iLine);
  void ClientDisconnected(TTCPLineServer::TConnection& iConnection);
  void LogInfo(const QString& iFormat, const QString& iPeerAddress);

  std::int32_t fPort = 9302;
  QString fBindIP;
  QString fPassword;
  QString fCommandPrefix;

  std::mutex fClientsMutex;
  // The settings the server runs with, copied at activation; under fClientsMutex.
  QString fActivePassword;
  QString fActiveCommandPrefix;
  std::map<TTCPLineServer::TConnection*, TClientData> fClients;
  TTCPLineServer fServer;
};
