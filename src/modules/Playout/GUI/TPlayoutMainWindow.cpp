/*
 * Supplies the station window's class description and chooses its form. DoCreateForm only forwards
 * to the free function CreatePlayoutMainForm, so other callers get the same choice without a
 * TPlayoutMainWindow.
 */
#include "modules/Playout/GUI/TPlayoutMainWindow.h"

#include "modules/Playout/GUI/IDesignedLayoutFactory.h"
#include "modules/Playout/GUI/TAutoMainForm.h"

#include "Actions/IPlayoutInstance.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/InstanceTools.h"

const TMainWindowClass& TPlayoutMainWindow::WindowClassInfo() {
  static const TMainWindowClass info{QStringLiteral("TPlayoutMainWindow"), true, std::nullopt,
                                     &TBaseMainWindow::CreateMainWindow<TPlayoutMainWindow>};
  return info;
}

TPlayoutMainWindow::TPlayoutMainWindow(const TMainWindowArguments& iArguments)
    : TBasePlayoutMainWindow(iArguments, WindowClassInfo()) {}

std::unique_ptr<TMainForm> TPlayoutMainWindow::DoCreateForm(const Ref<IPlayoutInstance>& iInstance) {
  return CreatePlayoutMainForm(iInstance);
}

std::unique_ptr<TMainForm> CreatePlayoutMainForm(const Ref<IPlayoutInstance>& iInstance) {
  // Both conditions must hold for the designed form: a "layout" category without a factory module
  // falls through to the automatic form, as does a factory module without that category.
  if (iInstance->GetConfig()->ConfigExists(QStringLiteral("layout")))
    if (const auto designed = GetModule<IDesignedLayoutFactory>(Ref<IInstanceData>(iInstance), false))
      return designed->CreateLayoutMainForm(iInstance, false);
  return TMainForm::Create<TAutoMainForm>(iInstance);
}
