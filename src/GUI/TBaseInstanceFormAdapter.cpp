/*
 * Answers questions about a form class by passing each one to the class descriptor it holds by
 * reference, so the descriptor must outlive the adapter. Forms come out of CreateForm alone; the
 * two general creation methods raise instead.
 */
#include "GUI/TBaseInstanceFormAdapter.h"

#include "GUI/TFormClass.h"

#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Objects/EInstanceObjectError.h"

QString TBaseInstanceFormAdapter::GetClassID() {
  return fClass.GetClassID();
}
QString TBaseInstanceFormAdapter::GetClassDescription() {
  return fClass.GetClassDescription();
}
QString TBaseInstanceFormAdapter::GetClassTypeDescription() {
  return fClass.GetClassTypeDescription();
}
QString TBaseInstanceFormAdapter::GetClassCategory() {
  return fClass.GetClassCategory();
}
int TBaseInstanceFormAdapter::GetClassPriority() {
  return fClass.GetClassPriority();
}
TColor TBaseInstanceFormAdapter::GetClassColor() {
  return fClass.GetClassColor();
}

// The class's own ID is compared first, so the list of other IDs is searched only when that fails.
bool TBaseInstanceFormAdapter::SupportsClassID(const QString& iID) {
  return iID == fClass.GetClassID() || fClass.GetOtherClassIDs()->Contains(iID);
}

// Neither general creation method has a parameter for the owner widget that CreateForm hands to
// the class.
Ref<IInterface> TBaseInstanceFormAdapter::CreateInstance(const Ref<IInstanceData>&) {
  throw EInstanceObjectError(Translate("Use CreateForm."));
}

Ref<IInterface> TBaseInstanceFormAdapter::CreateInstanceWithParameters(const Ref<IInstanceData>&,
                                                                       const QVariantList&) {
  throw EInstanceObjectError(Translate("Use CreateForm."));
}

TBaseInstanceForm* TBaseInstanceFormAdapter::CreateForm(QWidget* iOwner,
                                                        const Ref<IInstanceData>& iInstance) {
  return fClass.CreateForm(iOwner, iInstance);
}
