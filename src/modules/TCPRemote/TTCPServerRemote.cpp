/*
 * Runs a line-based command server on top of TTCPLineServer, whose three callbacks report a
 * client's connect, lines and disconnect. Activation copies the settings and starts listening;
 * each client then gets its own record in fClients with the password and prefix that hold for it.
 * A received line either settles the login or becomes a remote command. fClientsMutex guards the
 * records and the copied settings, because connection threads and senders use them at the same
 * time.
 */
#include "modules/TCPRemote/TTCPServerRemote.h"

#include "modules/TCPRemote/TCPCommandLine.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/DataStructureTools.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/TAttribute.h"
#include "Classes/Remotes/ASCIIText.h"
#include "Classes/Serialization/PersistentFields.h"

#include <QStringList>

const TInstanceObjectClass& TTCPServerRemote::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TTCPServerRemote, TBaseRemote>(
      QStringLiteral("TTCPServerRemote"),
      {ClassIDAttribute(QStringLiteral("TCPServer")), ClassDescriptionAttribute(QStringLiteral("TCP/IP Server")),
       PersistentFieldsAttribute(
           {PersistentInteger(&TTCPServerRemote::fPort, QStringLiteral("Port"), 9302),
            PersistentString(&TTCPServerRemote::fBindIP, QStringLiteral("BindIP")),
            PersistentPassword(&TTCPServerRemote::fPassword, QStringLiteral("Password")),
            PersistentString(&TTCPServerRemote::fCommandPrefix, QStringLiteral("CommandPrefix"))})});
  return info;
}

// The callbacks capture this, so the server must not outlive the object or run while its members
// go away.
TTCPServerRemote::TTCPServerRemote(const Ref<IInstanceData>& iInstance)
    : TBaseRemote(iInstance),
      fServer(QStringLiteral("TTCPServerRemote"),
              {[this](TTCPLineServer::TConnection& iConnection) { ClientConnected(iConnection); },
               [this](TTCPLineServer::TConnection& iConnection, const QByteArray& iLine) {
                 LineReceived(iConnection, iLine);
               },
               [this](TTCPLineServer::TConnection& iConnection) { ClientDisconnected(iConnection); }}) {
  ApplyFieldDefaults(ClassInfo());
}

TTCPServerRemote::~TTCPServerRemote() {
  StopBeforeDestruction();
  // Connection threads call back into this object, so they have to be finished before fClients and
  // its mutex are destroyed.
  fServer.Stop();
}

void TTCPServerRemote::DoActivate() {
  TBaseRemote::DoActivate();
  QStringList addresses;
  if (!fBindIP.trimmed().isEmpty()) {
    // The pattern takes the blanks around a separator with it, so "a ; b" gives "a" and "b". Empty
    // parts, as in "a;;b", are skipped below.
    const Ref<IStrings> parts = RegExprSplit(QStringLiteral("\\s*(,|;)\\s*"), fBindIP.trimmed());
    for (int i = 0; i < parts->GetCount(); ++i)
      if (!parts->GetItem(i).isEmpty()) addresses.append(parts->GetItem(i));
  }
  {
    // Copied before the server starts, since a client may connect at once. Connection threads read
    // these copies and not the configured fields, so a changed password counts from the next
    // activation.
    std::lock_guard lock(fClientsMutex);
    fActivePassword = fPassword;
    fActiveCommandPrefix = fCommandPrefix;
  }
  fServer.Start(addresses, fPort);
}

void TTCPServerRemote::DoDeactivate() {
  // No callback may arrive once the base class deactivates, so the server goes first.
  fServer.Stop();
  TBaseRemote::DoDeactivate();
}

void TTCPServerRemote::ClientConnected(TTCPLineServer::TConnection& iConnection) {
  {
    std::lock_guard lock(fClientsMutex);
    // An empty password makes the client authenticated from the start, so its first line already
    // runs as a command.
    fClients[&iConnection] = {fActivePassword, fActiveCommandPrefix, fActivePassword.isEmpty(),
                              iConnection.PeerAddress()};
  }
  LogInfo(Translate("%s: Connect from %s"), iConnection.PeerAddress());
}

void TTCPServerRemote::ClientDisconnected(TTCPLineServer::TConnection& iConnection) {
  {
    std::lock_guard lock(fClientsMutex);
    // SendString keeps the same mutex while it writes, so this waits for a write in progress, and
    // afterwards no sender can reach the connection.
    fClients.erase(&iConnection);
  }
  LogInfo(Translate("%s: Disconnect from %s"), iConnection.PeerAddress());
}

void TTCPServerRemote::LineReceived(TTCPLineServer::TConnection& iConnection, const QByteArray& iLine) {
  // Lines are read as UTF-8, as clients (this program's among them) send their passwords.
  const QString line = QString::fromUtf8(iLine);
  QString command;
  const char* answer = nullptr;
  {
    std::lock_guard lock(fClientsMutex);
    const auto client = fClients.find(&iConnection);
    if (client == fClients.end()) return;
    TClientData& data = client->second;
    if (data.Authenticated) {
      command = CommandOfLine(line, data.CommandPrefix);
    } else if (line == QStringLiteral("AUTH ") + data.Password) {
      data.Authenticated = true;
      answer = "AUTH OK\r\n";
    } else {
      answer = "AUTH REQUIRED\r\n";
    }
  }
  // Answering and posting happen after the lock is released, so a slow client or command does not
  // hold up the others.
  if (answer) iConnection.Write(answer);
  PostRemoteCommand(command);
}

void TTCPServerRemote::SendString(const QByteArray& iString) {
  // Only to clients that may give commands: the others have not shown they belong to the station.
  std::lock_guard lock(fClientsMutex);
  for (auto& [connection, data] : fClients)
    if (data.Authenticated) connection->Write(iString);
}

void TTCPServerRemote::WriteLine(const QString& iLine) {
  SendString(ASCIIText(iLine) + "\r\n");
}

void TTCPServerRemote::LogInfo(const QString& iFormat, const QString& iPeerAddress) {
  // The format's first %s takes the translated server name, the second the peer address. Without a
  // logger nothing is recorded.
  if (const Ref<ILogger> logger = Instance()->GetLogger())
    logger->SystemLog(lcInfo, FormatText(iFormat, {Translate("TCP/IP Server"), iPeerAddress}), false);
}
