/*
 * Creates database forms through the function pointer stored in their class descriptor, and wraps
 * such a descriptor in its factory record. Both paths raise EInstanceObjectError for a class that
 * does not qualify.
 */
#include "DB/GUI/TDBFormClass.h"

#include "DB/GUI/TBaseDBForm.h"
#include "DB/GUI/TBaseDBFormAdapter.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Objects/EInstanceObjectError.h"

TBaseDBForm* TDBFormClass::CreateDBForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                        const Ref<IDBConnection>& iDatabase) const {
  // Declare leaves fCreate null for an abstract class or one without the (owner, instance,
  // connection) constructor.
  if (!fCreate) throw EInstanceObjectError(FormatText(Translate("Cannot create an object of class %s"), {Name()}));
  return fCreate(iOwner, iInstance, iDatabase);
}

Ref<IFactoryClass> TDBFormClass::CreateDBFormAdapter(const TFormClass& iClass) {
  // A descendant declared as a plain form class inherits this adapter kind without being one.
  const auto* dbClass = dynamic_cast<const TDBFormClass*>(&iClass);
  if (!dbClass) throw EInstanceObjectError(FormatText(Translate("%s is not a database form"), {iClass.Name()}));
  return MakeRef<TBaseDBFormAdapter>(*dbClass);
}
