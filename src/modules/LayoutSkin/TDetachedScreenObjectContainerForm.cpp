#include "modules/LayoutSkin/TDetachedScreenObjectContainerForm.h"

#include <QCloseEvent>
#include <QVBoxLayout>

const TFormClass& TDetachedScreenObjectContainerForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TDetachedScreenObjectContainerForm, TBaseInstanceForm>(
      QStringLiteral("TDetachedScreenObjectContainerForm"), {});
  return info;
}

TDetachedScreenObjectContainerForm::TDetachedScreenObjectContainerForm(QWidget* iOwner,
                                                                       const Ref<IInstanceData>& iInstance)
    : TBaseInstanceForm(FormClassInfo(), iOwner, iInstance) {
  setObjectName(QStringLiteral("DetachedScreenObjectContainerForm"));
  // A plain window, not a dialog: a window manager gives it its own task-bar entry although the
  // station's window owns it.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
  setWindowTitle(QStringLiteral("Trevalon"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
}

void TDetachedScreenObjectContainerForm::SetObject(QWidget* iObject) {
  layout()->addWidget(iObject);
  iObject->show();
}

void TDetachedScreenObjectContainerForm::reject() {
  // Escape would hide the window as it does a dialog's.
}

void TDetachedScreenObjectContainerForm::closeEvent(QCloseEvent* iEvent) {
  if (!fCloseAllowed) iEvent->ignore();
}
