/*
 * Lets a host that holds only a form adapter score, prepare, run and embed configuration dialogs.
 * The constructor checks the descriptor's type once, and later calls go through the reference it
 * stored.
 */
#include "GUI/Config/TConfigFormAdapter.h"

#include "GUI/Config/TBaseConfigForm.h"
#include "GUI/Config/TConfigFormClass.h"

#include "Classes/Base/Translate.h"
#include "Classes/Objects/EInstanceObjectError.h"

namespace {

// The pointer form of dynamic_cast gives null on a mismatch instead of throwing std::bad_cast, so
// the error raised can name the class.
const TConfigFormClass& DialogClassOf(const TFormClass& iClass) {
  const auto* dialogClass = dynamic_cast<const TConfigFormClass*>(&iClass);
  if (!dialogClass)
    throw EInstanceObjectError(QString::asprintf(
        Translate("%s is not a configuration dialog").toUtf8().constData(), qUtf8Printable(iClass.Name())));
  return *dialogClass;
}

}  // namespace

// Keeps a reference, not a copy, so iClass must outlive the adapter. If the check raises, no
// adapter comes into being.
TConfigFormAdapter::TConfigFormAdapter(const TFormClass& iClass)
    : TBaseInstanceFormAdapter(iClass), fDialogClass(DialogClassOf(iClass)) {}

int TConfigFormAdapter::SupportsObject(const Ref<IInterface>& iObject) {
  return fDialogClass.SupportsObject(iObject);
}

bool TConfigFormAdapter::PreConfigureObject(const Ref<IInstanceData>& iInstance,
                                            const Ref<IInterface>& iObject, void* iData) {
  return fDialogClass.PreConfigureObject(iInstance, iObject, iData);
}

bool TConfigFormAdapter::ConfigureObject(const Ref<IInstanceData>& iInstance, const Ref<IInterface>& iObject,
                                         void* iData) {
  return fDialogClass.ConfigureExistingObject(iInstance, iObject, iData);
}

TBaseConfigForm* TConfigFormAdapter::CreateEmbeddedConfigForm(QWidget* iOwner,
                                                              const Ref<IInstanceData>& iInstance,
                                                              void* iData, const Ref<IInterface>& iObject) {
  // CreateDialog has already run the dialog's FormCreate when it returns, so that handler runs
  // before SetEmbedded(true) is called.
  TBaseConfigForm* form = fDialogClass.CreateDialog(iOwner, iData, iObject, iInstance);
  form->SetEmbedded(true);
  return form;
}

TBaseInstanceForm* TConfigFormAdapter::CreateForm(QWidget*, const Ref<IInstanceData>&) {
  throw EInstanceObjectError(Translate("Use CreateEmbeddedConfigForm."));
}
