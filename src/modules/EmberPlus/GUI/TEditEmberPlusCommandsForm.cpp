/*
 * Supplies the command list page that the Ember+ remote's settings embed: the inherited list page
 * does the work, and this class contributes its class info, a path that cannot be asked for, and
 * the tree.
 */
#include "modules/EmberPlus/GUI/TEditEmberPlusCommandsForm.h"

#include "modules/EmberPlus/GUI/TEmberPlusCommandListTreeView.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfigObjectList.h"

const TConfigPageFormClass& TEditEmberPlusCommandsForm::FormClassInfo() {
  static const auto info = TConfigPageFormClass::Declare<TEditEmberPlusCommandsForm, TConfigObjectListConfigPageForm>(
      QStringLiteral("TEditEmberPlusCommandsForm"), {});
  return info;
}

QString TEditEmberPlusCommandsForm::GetPath() {
  throw Exception(Translate("Invalid call"));
}

TEditEmberPlusCommandsForm::TEditEmberPlusCommandsForm(QWidget* iOwner, bool iRuntime,
                                                       const Ref<IInstanceData>& iInstance)
    : TConfigObjectListConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance) {}

// Fills the inherited fTreeView with the four-column Ember+ list, handing on the page's own
// runtime flag and instance.
void TEditEmberPlusCommandsForm::CreateTreeView() {
  fTreeView = new TEmberPlusCommandListTreeView(this, Runtime(), Instance());
}
