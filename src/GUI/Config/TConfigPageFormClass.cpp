/*
 * Creates pages through the function pointer kept in the class descriptor, and finds out from the
 * attributes whether a class is a runtime page.
 */
#include "GUI/Config/TConfigPageFormClass.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/TBaseConfigPageForm.h"

#include "Classes/Base/Translate.h"
#include "Classes/Objects/EInstanceObjectError.h"

TBaseConfigPageForm* TConfigPageFormClass::CreatePage(QWidget* iOwner, bool iRuntime,
                                                      const Ref<IInstanceData>& iInstance) const {
  // Declare leaves the pointer null for an abstract class or one without the (owner, runtime,
  // instance) constructor.
  if (!fCreatePage)
    throw EInstanceObjectError(QString::asprintf(
        Translate("Cannot create an object of class %s").toUtf8().constData(), qUtf8Printable(Name())));
  return TBaseConfigPageForm::Created(fCreatePage(iOwner, iRuntime, iInstance));
}

bool TConfigPageFormClass::IsRuntimeConfigPage() const {
  // The search climbs to the root class, so a derived page inherits the attribute and cannot
  // switch it off.
  for (const TFormClass* current = this; current; current = current->Parent())
    for (const TAttribute& attribute : current->Attributes())
      if (attribute.Kind == kRuntimeConfigPageAttribute) return true;
  return false;
}
