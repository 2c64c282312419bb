/*
 * Provides the main window class whose form is a TLayoutMainForm created with true as its second
 * argument, and describes that class in a static record holding its name and the function that
 * creates it.
 */
#include "modules/LayoutSkin/TDesignerMainWindow.h"

#include "modules/LayoutSkin/TLayoutMainForm.h"

const TMainWindowClass& TDesignerMainWindow::WindowClassInfo() {
  static const TMainWindowClass info{QStringLiteral("TDesignerMainWindow"), true, std::nullopt,
                                     &TBaseMainWindow::CreateMainWindow<TDesignerMainWindow>};
  return info;
}

TDesignerMainWindow::TDesignerMainWindow(const TMainWindowArguments& iArguments)
    : TBasePlayoutMainWindow(iArguments, WindowClassInfo()) {}

std::unique_ptr<TMainForm> TDesignerMainWindow::DoCreateForm(const Ref<IPlayoutInstance>& iInstance) {
  return TLayoutMainForm::Create(iInstance, true);
}
