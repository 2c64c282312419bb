/*
 * Makes a dialog from its descriptor in two steps: construction, then FormCreate.
 */
#include "GUI/Config/TConfigFormClass.h"

#include "GUI/Config/TBaseConfigForm.h"

#include "Classes/Base/Translate.h"
#include "Classes/Objects/EInstanceObjectError.h"

#include <memory>

TBaseConfigForm* TConfigFormClass::CreateDialog(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                                const Ref<IInstanceData>& iInstance) const {
  if (!fCreate)
    throw EInstanceObjectError(QString::asprintf(
        Translate("Cannot create an object of class %s").toUtf8().constData(), qUtf8Printable(Name())));
  // The unique_ptr deletes the dialog if FormCreate throws; on success release() hands it to the
  // caller.
  std::unique_ptr<TBaseConfigForm> form(fCreate(iOwner, iData, iObject, iInstance));
  form->FormCreate();
  return form.release();
}
