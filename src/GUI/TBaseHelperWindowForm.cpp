/*
 * Gives helper windows their independence from the owner and ties their place on screen to their
 * class ID. RestorePosition reads the place and the destructor writes it, both under the same ID.
 */
#include "GUI/TBaseHelperWindowForm.h"

#include "GUI/FormAttributes.h"
#include "GUI/FormPosition.h"

const TFormClass& TBaseHelperWindowForm::FormClassInfo() {
  static const auto info = Declare<TBaseHelperWindowForm, TBaseInstanceForm>(
      QStringLiteral("TBaseHelperWindowForm"), {ClassTypeDescriptionAttribute(QStringLiteral("Helper window"))});
  return info;
}

bool TBaseHelperWindowForm::IsAvailable(const Ref<IInstanceData>&) {
  return true;
}

TBaseHelperWindowForm::TBaseHelperWindowForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseHelperWindowForm(FormClassInfo(), iOwner, iInstance) {}

TBaseHelperWindowForm::TBaseHelperWindowForm(const TFormClass& iClass, QWidget* iOwner,
                                             const Ref<IInstanceData>& iInstance)
    : TBaseInstanceForm(iClass, iOwner, iInstance) {
  // A window of its own: with an owner it would stay above the owner and share its taskbar button.
  setParent(nullptr);
  // Replaces the whole set of flags, so each title bar button wanted has to be named.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint);
}

TBaseHelperWindowForm::~TBaseHelperWindowForm() {
  // Without an instance there is nowhere to save to, so the place is dropped.
  if (Instance()) SaveFormPosition(Instance(), FormClass().GetClassID(), *this);
}

void TBaseHelperWindowForm::RestorePosition() {
  RestoreFormPosition(Instance(), FormClass().GetClassID(), *this, false);
}

Ref<IFactoryClass> TBaseHelperWindowForm::CreateAdapter(const TFormClass& iClass, TIsAvailable iIsAvailable) {
  return MakeRef<TBaseHelperWindowFormAdapter>(iClass, iIsAvailable);
}
