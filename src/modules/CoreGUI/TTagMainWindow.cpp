/*
 * Runs the file tagger as a main window class whose Run does the whole job: remotes first, then
 * databases, then the application's icon and name, and last the modal tagger window. The order
 * puts the connections before the window that works on the same instance.
 */
#include "modules/CoreGUI/TTagMainWindow.h"

#include "modules/CoreGUI/TTagFilesForm.h"

#include "GUI/TPNGStore.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/IDatabaseList.h"
#include "Classes/Instance/IRemoteController.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

const TMainWindowClass& TTagMainWindow::WindowClassInfo() {
  static const TMainWindowClass info{QStringLiteral("TTagMainWindow"), true, std::nullopt,
                                     &TBaseMainWindow::CreateMainWindow<TTagMainWindow>};
  return info;
}

TTagMainWindow::TTagMainWindow(const TMainWindowArguments& iArguments)
    : TBaseMainWindow(iArguments, WindowClassInfo()) {}

int TTagMainWindow::Run(const Ref<IStrings>&) {
  if (Instance()->GetOptions().Contains(goRemotesForTagging))
    Instance()->GetRemoteController()->SetActive(true);
  Instance()->GetDatabases()->ConnectAllSync();
  QApplication::setWindowIcon(QIcon(QPixmap::fromImage(
      PNGStore().GetPNG(QStringLiteral("trevalon__32__tag"), 32, false, false, false)->GetImage())));
  QApplication::setApplicationDisplayName(QStringLiteral("Trevalon ") + Translate("File Tagger"));
  TTagFilesForm form(nullptr, Instance());
  // Blocks until the window closes. The form is a local object, so it is destroyed before Run
  // returns, while this main window still exists.
  form.exec();
  return 0;
}
