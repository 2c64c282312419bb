#include "modules/Playout/GUI/TPlayoutMainWindow.h"

#include "modules/Playout/GUI/TAutoMainForm.h"

const TMainWindowClass& TPlayoutMainWindow::WindowClassInfo() {
  static const TMainWindowClass info{QStringLiteral("TPlayoutMainWindow"), true, std::nullopt,
                                     &TBaseMainWindow::CreateMainWindow<TPlayoutMainWindow>};
  return info;
}

TPlayoutMainWindow::TPlayoutMainWindow(const TMainWindowArguments& iArguments)
    : TBasePlayoutMainWindow(iArguments, WindowClassInfo()) {}

std::unique_ptr<TMainForm> TPlayoutMainWindow::DoCreateForm(const Ref<IPlayoutInstance>& iInstance) {
  return TMainForm::Create<TAutoMainForm>(iInstance);
}
