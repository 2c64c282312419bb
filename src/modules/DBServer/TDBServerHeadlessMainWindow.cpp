/*
 * Runs the server slot of one local database without a window. The constructor gives the base
 * class a filter for usable connections; Start gets the chosen one, builds the slot on it and
 * opens the listeners, and Stop closes them.
 */
#include "modules/DBServer/TDBServerHeadlessMainWindow.h"

#include "DB/SQL/ILocalDBConnection.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "modules/DBServer/TDBServerSlot.h"

const TMainWindowClass& TDBServerHeadlessMainWindow::WindowClassInfo() {
  static const TMainWindowClass info{QStringLiteral("TDBServerHeadlessMainWindow"), false, TInstanceConfigParts{},
                                     &TBaseMainWindow::CreateMainWindow<TDBServerHeadlessMainWindow>};
  return info;
}

TDBServerHeadlessMainWindow::TDBServerHeadlessMainWindow(const TMainWindowArguments& iArguments)
    : THeadlessDatabaseMainWindow(iArguments, WindowClassInfo(), dboDBServerLogin, [](const Ref<IDBConnection>& iConnection) {
        return bool(Supports<ILocalDBConnection>(iConnection));
      }) {}

TDBServerHeadlessMainWindow::~TDBServerHeadlessMainWindow() = default;

QString TDBServerHeadlessMainWindow::DisplayName() {
  return FormatText(Translate("%s Server"), {QStringLiteral("TrevalonDB")});
}

bool TDBServerHeadlessMainWindow::Start(const Ref<IDBConnection>& iDatabase) {
  const Ref<ILocalDBConnection> database = Supports<ILocalDBConnection>(iDatabase);
  fSlot = MakeRef<TDBServerSlot>(Instance(), database);
  // Set before activation, because a failed start is only logged by the slot and its reason would
  // otherwise miss the system log.
  fSlot->SetLogSink([this](const QString& iText, bool iError) { SystemLog(iError ? lcError : lcInfo, iText); });
  fSlot->LoadSettings();
  if (!fSlot->GetEnabled()) {
    SystemLog(lcError, FormatText(Translate("The server of database %s is not enabled (section \"%s\" of \"%s\")"),
                                  {database->GetCaption(), fSlot->SettingsSection(),
                                   QString::fromLatin1(TDBServerSlot::kConfigCategory)}));
    return false;
  }
  // Activation catches its own exceptions, so the bound ports are the only sign of success.
  fSlot->SetActive(true);
  // A port that could not be bound was logged as an error: a server listening nowhere does not run on.
  return fSlot->BoundPort() != 0 || fSlot->BoundSSLPort() != 0;
}

void TDBServerHeadlessMainWindow::Stop() {
  fSlot->SetActive(false);
  // Removed after the deactivation, so that the line about the stopped server still reaches the
  // system log.
  fSlot->SetLogSink({});
}
