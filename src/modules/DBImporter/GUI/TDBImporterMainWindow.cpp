/*
 * Chooses between the importer with a window and the one without, and runs the former. The class
 * record's factory picks the main window class from the parameters. Run then connects to a
 * library, shows the form and stays in the event loop until the form finishes or the application
 * quits.
 */
#include "modules/DBImporter/GUI/TDBImporterMainWindow.h"

#include "modules/DBImporter/GUI/TDBImporterMainForm.h"
#include "modules/DBImporter/TDBImporterHeadlessMainWindow.h"

#include "DB/GUI/DBGUITools.h"

#include "Classes/Instance/IDBConnection.h"

#include <QApplication>

namespace {

// The same test decides in the factory below, so a run that claims no display also gets the window
// class that needs none.
bool NeedsDisplay(const QStringList& iParameters) {
  return !THeadlessDatabaseMainWindow::RunsHeadless(iParameters);
}

}  // namespace

const TMainWindowClass& TDBImporterMainWindow::WindowClassInfo() {
  static const TMainWindowClass info{
      QStringLiteral("TDBImporterMainWindow"), TNeedsDisplay(&NeedsDisplay), TInstanceConfigParts{},
      [](const TMainWindowArguments& iArguments) {
        return THeadlessDatabaseMainWindow::RunsHeadless(iArguments.Parameters)
                   ? TBaseMainWindow::CreateMainWindow<TDBImporterHeadlessMainWindow>(iArguments)
                   : TBaseMainWindow::CreateMainWindow<TDBImporterMainWindow>(iArguments);
      }};
  return info;
}

TDBImporterMainWindow::TDBImporterMainWindow(const TMainWindowArguments& iArguments)
    : TBaseMainWindow(iArguments, WindowClassInfo()) {}

TDBImporterMainWindow::~TDBImporterMainWindow() {
  FinalizeInstance();
}

int TDBImporterMainWindow::Run(const Ref<IStrings>&) {
  QApplication::setWindowIcon(TDBImporterMainForm::ImporterIcon());
  QApplication::setApplicationDisplayName(TDBImporterMainForm::Caption());
  Ref<IDBConnection> connection;
  // The filter accepts every library. Ending without a connection is no error, so the exit code is
  // 0 here too.
  if (!SelectAndConnectDatabase(
          Instance(), [](const Ref<IDBConnection>&) { return true; }, dboAutoImporterLogin, connection))
    return 0;
  {
    TDBImporterMainForm form(nullptr, Instance(), connection);
    // Hidden in the tray the window is no reason to end; the form's end is.
    QApplication::setQuitOnLastWindowClosed(false);
    // With quitting on the last closed window switched off, this link is what ends exec when the
    // form is closed.
    QObject::connect(&form, &QDialog::finished, qApp, &QCoreApplication::quit);
    // SIGTERM ends the event loop without the question (TGuiApplication); the form's end saves.
    form.show();
    QApplication::exec();
  }
  // The form's scope has ended by now. Its destructor stops the importer and saves the folders
  // under the library's ID, so the connection has to outlast it.
  connection->SetActive(false);
  return 0;
}
