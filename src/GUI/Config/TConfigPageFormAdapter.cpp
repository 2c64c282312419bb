/*
 * Creates configuration pages for one class descriptor and answers questions about that class. The
 * constructor checks the descriptor's type and keeps a reference to it, to which creation, path
 * and runtime queries are passed, so the descriptor must outlive the adapter.
 */
#include "GUI/Config/TConfigPageFormAdapter.h"

#include "GUI/Config/TBaseConfigPageForm.h"
#include "GUI/Config/TConfigPageFormClass.h"

#include "Classes/Base/Translate.h"
#include "Classes/Objects/EInstanceObjectError.h"

namespace {

// Called from the constructor's initializer list, so a class of the wrong kind raises before an
// adapter exists and fPageClass is always bound to a real page class.
const TConfigPageFormClass& PageClassOf(const TFormClass& iClass) {
  const auto* pageClass = dynamic_cast<const TConfigPageFormClass*>(&iClass);
  if (!pageClass)
    throw EInstanceObjectError(QString::asprintf(
        Translate("%s is not a configuration page").toUtf8().constData(), qUtf8Printable(iClass.Name())));
  return *pageClass;
}

}  // namespace

TConfigPageFormAdapter::TConfigPageFormAdapter(const TFormClass& iClass)
    : TBaseInstanceFormAdapter(iClass), fPageClass(PageClassOf(iClass)) {}

TBaseConfigPageForm* TConfigPageFormAdapter::CreateForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                                        bool iRuntime) {
  return fPageClass.CreatePage(iOwner, iRuntime, iInstance);
}

TBaseInstanceForm* TConfigPageFormAdapter::CreateForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance) {
  return CreateForm(iOwner, iInstance, false);
}

QString TConfigPageFormAdapter::GetPath() {
  return fPageClass.GetPath();
}

bool TConfigPageFormAdapter::IsRuntimeConfigPage() {
  return fPageClass.IsRuntimeConfigPage();
}
