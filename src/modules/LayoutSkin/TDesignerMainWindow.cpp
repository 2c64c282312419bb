#include "modules/LayoutSkin/TDesignerMainWindow.h"

#include "modules/Playout/GUI/TMainForm.h"

const TMainWindowClass& TDesignerMainWindow::WindowClassInfo() {
  static const TMainWindowClass info{QStringLiteral("TDesignerMainWindow"), true, std::nullopt,
                                     &TBaseMainWindow::CreateMainWindow<TDesignerMainWindow>};
  return info;
}

TDesignerMainWindow::TDesignerMainWindow(const TMainWindowArguments& iArguments)
    : TBasePlayoutMainWindow(iArguments, WindowClassInfo()) {}

int TDesignerMainWindow::Run(const Ref<IStrings>&) {
  return ReportNotAvailable();
}

std::unique_ptr<TMainForm> TDesignerMainWindow::DoCreateForm(const Ref<IPlayoutInstance>&) {
  return nullptr;
}
