/*
 * Starts the database server's front end with a window or without a display, depending on the
 * arguments. One test, RunsHeadless, decides both whether a display is needed and which class gets
 * created, so the two answers agree. In the window case Run has a local database chosen, shows the
 * form on it until the form finishes, and then disconnects.
 */
#include "modules/DBServer/GUI/TDBServerMainWindow.h"

#include "modules/DBServer/GUI/TDBServerMainForm.h"
#include "modules/DBServer/TDBServerHeadlessMainWindow.h"

#include "DB/GUI/DBGUITools.h"
#include "DB/SQL/ILocalDBConnection.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"

#include <QApplication>

#include <memory>


namespace {

bool NeedsDisplay(const QStringList& iParameters) {
  return !TDBServerMainWindow::RunsHeadless(iParameters);
}

}  // namespace

const TMainWindowClass& TDBServerMainWindow::WindowClassInfo() {
  static const TMainWindowClass info{
      QStringLiteral("TDBServerMainWindow"),
      TNeedsDisplay(&NeedsDisplay), TInstanceConfigParts{},
      [](const TMainWindowArguments& iArguments) {
        return RunsHeadless(iArguments.Parameters)
                   ? TBaseMainWindow::CreateMainWindow<TDBServerHeadlessMainWindow>(iArguments)
                   : TBaseMainWindow::CreateMainWindow<TDBServerMainWindow>(iArguments);
      }};
  return info;
}

bool TDBServerMainWindow::RunsHeadless(const QStringList& iParameters) {
  return THeadlessDatabaseMainWindow::RunsHeadless(iParameters);
}

TDBServerMainWindow::TDBServerMainWindow(const TMainWindowArguments& iArguments)
    : TBaseMainWindow(iArguments, WindowClassInfo()) {}

TDBServerMainWindow::~TDBServerMainWindow() {
  FinalizeInstance();
}

int TDBServerMainWindow::Run(const Ref<IStrings>&) {
  QApplication::setWindowIcon(TDBServerMainForm::ServerIcon());
  QApplication::setApplicationDisplayName(FormatText(Translate("%s Server"), {QStringLiteral("TrevalonDB")}));
  Ref<IDBConnection> connection;
  // The filter lets only connections through that support ILocalDBConnection, which the cast for
  // the form below relies on.
  if (!SelectAndConnectDatabase(
          Instance(), [](const Ref<IDBConnection>& iConnection) { return bool(Supports<ILocalDBConnection>(iConnection)); },
          dboDBServerLogin, connection))
    return 0;
  {
    // The form lives in its own block so that its destructor saves the settings and stops the slot
    // while the database is still connected.
    TDBServerMainForm form(nullptr, Instance(), Supports<ILocalDBConnection>(connection));
    // Hidden in the tray the window is no reason to end; the form's end is.
    QApplication::setQuitOnLastWindowClosed(false);
    // With quitting on the last closed window switched off, this connection is what ends the event
    // loop when the form closes.
    QObject::connect(&form, &QDialog::finished, qApp, &QCoreApplication::quit);
    // SIGTERM ends the event loop without the question (TGuiApplication); the form's end saves.
    form.show();
    QApplication::exec();
  }
  connection->SetActive(false);
  return 0;
}
