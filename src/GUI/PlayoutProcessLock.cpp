#include "GUI/PlayoutProcessLock.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/MD5.h"
#include "Classes/Base/Translate.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

namespace {

constexpr int kPlayoutLockTimeout = 10000;
constexpr char kRestoreRequest[] = "restore\n";

// Connects to the playout holding the name; the socket is connected when it runs.
void ConnectToPlayout(QLocalSocket& ioSocket, const QString& iClassName) {
  ioSocket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
  ioSocket.connectToServer(iClassName);
  ioSocket.waitForConnected(kPlayoutLockTimeout);
}

}  // namespace

QString PlayoutWindowClassNameOf(const QString& iRootFolder) {
  QString folder = QFileInfo(iRootFolder).canonicalFilePath();
  // A folder that does not exist (yet) has no canonical path: its cleaned absolute one stands in.
  if (folder.isEmpty()) folder = QDir::cleanPath(QFileInfo(iRootFolder).absoluteFilePath());
  return QStringLiteral("Trevalon ") + MD5HexOfText(folder);
}

QString GetPlayoutWindowClassName(const Ref<IInstanceData>& iInstance) {
  return PlayoutWindowClassNameOf(iInstance->GetRootFolder());
}

bool PlayoutProcessRunning(const QString& iClassName) {
  QLocalSocket socket;
  ConnectToPlayout(socket, iClassName);
  return socket.state() == QLocalSocket::ConnectedState;
}

TPlayoutProcessLock::TPlayoutProcessLock(const QString& iClassName) : fClassName(iClassName) {}

TPlayoutProcessLock::~TPlayoutProcessLock() = default;

bool TPlayoutProcessLock::Acquire() {
  // The holder may end between a failed listen and the connection: one more round then.
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    if (server->listen(fClassName)) {
      fServer = std::move(server);
      AcceptRequests();
      return true;
    }
    if (server->serverError() != QAbstractSocket::AddressInUseError)
      throw Exception(
          FormatText(Translate("Cannot open the local socket %s: %s"), {fClassName, server->errorString()}));
    QLocalSocket socket;
    ConnectToPlayout(socket, fClassName);
    if (socket.state() != QLocalSocket::ConnectedState) continue;
    socket.write(kRestoreRequest);
    socket.waitForBytesWritten(kPlayoutLockTimeout);
    socket.disconnectFromServer();
    return false;
  }
  throw Exception(FormatText(Translate("Cannot open the local socket %s: %s"),
                             {fClassName, Translate("it is in use, but nobody answers")}));
}

void TPlayoutProcessLock::AcceptRequests() {
  QObject::connect(fServer.get(), &QLocalServer::newConnection, fServer.get(), [this] {
    while (QLocalSocket* socket = fServer->nextPendingConnection()) {
      QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
        while (socket->canReadLine())
          if (socket->readLine() == kRestoreRequest && OnRestore) OnRestore();
        // Only the one short request is spoken here; anything longer is dropped.
        if (socket->bytesAvailable() > 64) socket->abort();
      });
    }
  });
}
