/*
 * Holds the module's class declaration, its start-up step and the factory method, which leaves all
 * building of the window to TLayoutMainForm.
 */
#include "modules/LayoutSkin/TLayoutSkinModule.h"

#include "modules/LayoutSkin/TDesignerMainWindow.h"
#include "modules/LayoutSkin/TLayoutMainForm.h"

#include "GUI/SkinCategory.h"

#include "Classes/Instance/ModuleAttributes.h"

const TInstanceObjectClass& TLayoutSkinModule::ClassInfo() {
  // Built at the first call and kept, so every caller gets a reference to the same object.
  static const auto info = TInstanceObjectClass::Declare<TLayoutSkinModule, TModule>(
      QStringLiteral("TLayoutSkinModule"),
      {ClassIDAttribute(QStringLiteral("LayoutSkin")), ClassDescriptionAttribute(QStringLiteral("Layout and skin support")),
       ProvidesMainWindowAttribute(QStringLiteral("designer"), &TDesignerMainWindow::WindowClassInfo(), 0)});
  return info;
}

void TLayoutSkinModule::Initialize() {
  TModule::Initialize();
  SetSkinCategory(QStringLiteral("skin"));
}

std::unique_ptr<TMainForm> TLayoutSkinModule::CreateLayoutMainForm(const Ref<IPlayoutInstance>& iInstance,
                                                                   bool iShowLayoutDesigner) {
  // Create has already run FormCreate, so the caller receives a built window, not yet shown by
  // this call.
  return TLayoutMainForm::Create(iInstance, iShowLayoutDesigner);
}
