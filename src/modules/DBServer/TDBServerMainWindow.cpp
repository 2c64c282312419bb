/*
 * Serves one local database through a TDBServerSlot for as long as the front end runs. The base
 * class hands Start a connection that passed the constructor's filter; Start refuses a slot that
 * is not enabled and otherwise reports whether a listener is open. Stop undoes this in reverse
 * order.
 */
#include "modules/DBServer/TDBServerMainWindow.h"

#include "DB/SQL/ILocalDBConnection.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "modules/DBServer/TDBServerSlot.h"

const TMainWindowClass& TDBServerMainWindow::WindowClassInfo() {
  static const TMainWindowClass info{QStringLiteral("TDBServerMainWindow"), false, TInstanceConfigParts{},
                                     &TBaseMainWindow::CreateMainWindow<TDBServerMainWindow>};
  return info;
}

TDBServerMainWindow::TDBServerMainWindow(const TMainWindowArguments& iArguments)
    : THeadlessDatabaseMainWindow(iArguments, WindowClassInfo(), dboDBServerLogin, [](const Ref<IDBConnection>& iConnection) {
        return bool(Supports<ILocalDBConnection>(iConnection));
      }) {}

TDBServerMainWindow::~TDBServerMainWindow() = default;

QString TDBServerMainWindow::DisplayName() {
  return FormatText(Translate("%s Server"), {QStringLiteral("TrevalonDB")});
}

bool TDBServerMainWindow::Start(const Ref<IDBConnection>& iDatabase) {
  const Ref<ILocalDBConnection> database = Supports<ILocalDBConnection>(iDatabase);
  fSlot = MakeRef<TDBServerSlot>(Instance(), database);
  fSlot->SetLogSink([this](const QString& iText, bool iError) { SystemLog(iError ? lcError : lcInfo, iText); });
  fSlot->LoadSettings();
  // The slot's constructor disables it, so only loaded settings that enable it let the server
  // start.
  if (!fSlot->GetEnabled()) {
    SystemLog(lcError, FormatText(Translate("The server of database %s is not enabled (section \"%s\" of \"%s\")"),
                                  {database->GetCaption(), fSlot->SettingsSection(),
                                   QString::fromLatin1(TDBServerSlot::kConfigCategory)}));
    return false;
  }
  // One open listener is enough: in a mode with both, a bound HTTP port counts even when the HTTPS
  // port is 0.
  fSlot->SetActive(true);
  // A port that could not be bound was logged as an error: a server listening nowhere does not run on.
  return fSlot->BoundPort() != 0 || fSlot->BoundSSLPort() != 0;
}

void TDBServerMainWindow::Stop() {
  // The sink captures this window and must outlast the deactivation, which logs a last line.
  fSlot->SetActive(false);
  fSlot->SetLogSink({});
}
