/*
 * Provides the frame of a configuration page: a borderless widget whose single panel, pnlMain,
 * fills it without margins. Construction only builds this frame; FormCreate follows as a separate
 * step, and derived pages extend it. A page can ask its host to close the configuration through
 * the handler the host has set.
 */
#include "GUI/Config/TBaseConfigPageForm.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/TConfigPageFormAdapter.h"

#include <QVBoxLayout>

namespace {

Ref<IFactoryClass> CreateConfigPageAdapter(const TFormClass& iClass) {
  return MakeRef<TConfigPageFormAdapter>(iClass);
}

}  // namespace

const TConfigPageFormClass& TBaseConfigPageForm::FormClassInfo() {
  static const auto info = TConfigPageFormClass::Declare<TBaseConfigPageForm, TBaseInstanceForm>(
      QStringLiteral("TBaseConfigPageForm"),
      {ClassTypeDescriptionAttribute(QStringLiteral("Configuration page")),
       ImplementsInterfaceAttribute<IConfigPage>()},
      &CreateConfigPageAdapter);
  return info;
}

TBaseConfigPageForm::TBaseConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance)
    : TBaseConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance) {}

// FormCreate is left to the code that creates the page, since a virtual call made here would not
// reach the derived class. The runtime flag is fixed for the page's lifetime.
TBaseConfigPageForm::TBaseConfigPageForm(const TConfigPageFormClass& iClass, QWidget* iOwner, bool iRuntime,
                                         const Ref<IInstanceData>& iInstance)
    : TBaseInstanceForm(iClass, iOwner, iInstance), pnlMain(new QWidget(this)), fRuntime(iRuntime) {
  // A page is a borderless child of its host's sheet, never a window of its own.
  setWindowFlags(Qt::Widget);
  resize(571, 481);
  pnlMain->setObjectName(QStringLiteral("pnlMain"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pnlMain);
}

void TBaseConfigPageForm::FormCreate() {
  // The sheet's background shows through, so the page blends into it.
  setAutoFillBackground(false);
}

void TBaseConfigPageForm::DoCloseConfig() {
  // Without a handler the request is dropped silently.
  if (fOnCloseConfig) fOnCloseConfig(this);
}
