#include "modules/CoreGUI/TTagMainWindow.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Instance/IDatabaseList.h"
#include "Classes/Instance/IRemoteController.h"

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
  return ReportNotAvailable();
}
