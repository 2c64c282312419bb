/*
 * Runs the database front end from start to finish: Run sets the application's icon and name,
 * switches the remote controls on where the options ask for it, lets the user connect a database
 * and then blocks in the database window. The connection sits in one function-local static, which
 * CurrentConnection exposes; Run fills it before the window is built and clears it on leaving.
 * Ending without a connection and closing the window both return 0.
 */
#include "DB/GUI/TDBMainWindow.h"

#include "DB/GUI/DBGUITools.h"
#include "DB/GUI/TDBMainForm.h"
#include "DB/GUI/TreeViews/DBRequestThread.h"
#include "GUI/TPNGStore.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Instance/IRemoteController.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include <memory>

namespace {

Ref<IDBConnection>& CurrentDBConnection() {
  static Ref<IDBConnection> connection;
  return connection;
}

}  // namespace

const TMainWindowClass& TDBMainWindow::WindowClassInfo() {
  static const TMainWindowClass info{QStringLiteral("TDBMainWindow"), true, std::nullopt,
                                     &TBaseMainWindow::CreateMainWindow<TDBMainWindow>};
  return info;
}

TDBMainWindow::TDBMainWindow(const TMainWindowArguments& iArguments) : TBaseMainWindow(iArguments, WindowClassInfo()) {}

const Ref<IDBConnection>& TDBMainWindow::CurrentConnection() {
  return CurrentDBConnection();
}

int TDBMainWindow::Run(const Ref<IStrings>&) {
  QApplication::setWindowIcon(QIcon(QPixmap::fromImage(
      PNGStore().GetPNG(QStringLiteral("mainicon_02"), 32, false, false, false)->GetImage())));
  QApplication::setApplicationDisplayName(QStringLiteral("TrevalonDB"));
  const Ref<IRemoteController> remotes = Instance()->GetRemoteController();
  if (remotes && Instance()->GetOptions().Contains(goRemotesForTagging)) remotes->SetActive(true);
  Ref<IDBConnection> connection;
  // Whatever ends the front end, the remotes stop and the current connection is cleared.
  const std::shared_ptr<void> cleanup(nullptr, [&](void*) {
    // A shared_ptr calls its deleter even for a null pointer, so this runs on each way out of Run,
    // including an exception that unwinds it. The connection is declared before the guard because
    // the lambda refers to it and it must still exist here.
    if (connection) connection->SetActive(false);
    if (remotes) remotes->SetActive(false);
    CurrentDBConnection() = {};
  });
  if (!SelectAndConnectDatabase(Instance(), [](const Ref<IDBConnection>&) { return true; }, dboManagementLogin,
                                connection))
    return 0;
  CurrentDBConnection() = connection;
  {
    TDBMainForm form(nullptr, Instance(), connection);
    form.show();
    form.exec();
  }
  // Requests the window started end before its database goes.
  WaitForDBRequests();
  return 0;
}
