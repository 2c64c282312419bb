/*
 * Sends a file's URI to the file manager service on the session bus and falls back to opening the
 * containing folder. The fallback is taken at once when the service is absent, or later from the
 * watcher's callback when the call ends in an error.
 */
#include "modules/FileRecorder/GUI/ShowInFileManager.h"

#include "Classes/Base/ShellOpen.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QUrl>

namespace {

const QString kFileManagerService = QStringLiteral("org.freedesktop.FileManager1");

bool FileManagerServiceExists(const QDBusConnection& iBus) {
  if (!iBus.isConnected()) return false;
  const QDBusConnectionInterface* bus = iBus.interface();
  if (!bus) return false;
  if (bus->isServiceRegistered(kFileManagerService).value()) return true;
  // A service that is not running still counts if the bus can start it on demand.
  return bus->activatableServiceNames().value().contains(kFileManagerService);
}

void OpenFolderOf(const QString& iFilename) {
  ShellOpen(QFileInfo(iFilename).absolutePath());
}

}  // namespace

void ShowInFileManager(const QString& iFilename) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!FileManagerServiceExists(bus)) {
    OpenFolderOf(iFilename);
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(kFileManagerService, QStringLiteral("/org/freedesktop/FileManager1"),
                                                     kFileManagerService, QStringLiteral("ShowItems"));
  // The arguments are a list of URIs and a startup ID, left empty here. The path is made absolute
  // because a file URI cannot carry a relative one.
  call << QStringList{QUrl::fromLocalFile(QFileInfo(iFilename).absoluteFilePath()).toString()} << QString();
  // Asynchronous: a file manager that starts slowly does not hold up the window.
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
  // The name is captured by value: the reply arrives after this function has returned.
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [iFilename](QDBusPendingCallWatcher* iCall) {
    if (iCall->isError()) OpenFolderOf(iFilename);
    iCall->deleteLater();
  });
}
