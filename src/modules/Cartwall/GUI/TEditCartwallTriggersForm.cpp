/*
 * Sets up the generic list page for cart triggers. FormCreate supplies the classes that can be
 * added and the tree view, and the base form does the rest. SetConfigData passes the cart's
 * configuration data to the base and on to the view, which needs it to name target carts.
 */
#include "modules/Cartwall/GUI/TEditCartwallTriggersForm.h"

#include "modules/Cartwall/GUI/TCartwallTriggerListTreeView.h"

#include "Playlist/ICartwallTrigger.h"

#include "GUI/FormAttributes.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/IFactory.h"

const TConfigPageFormClass& TEditCartwallTriggersForm::FormClassInfo() {
  static const auto info = TConfigPageFormClass::Declare<TEditCartwallTriggersForm, TBaseListConfigPageForm>(
      QStringLiteral("TEditCartwallTriggersForm"),
      {ClassIDAttribute(QStringLiteral("EditCartwallTriggers"))});
  return info;
}

TEditCartwallTriggersForm::TEditCartwallTriggersForm(QWidget* iOwner, bool iRuntime,
                                                     const Ref<IInstanceData>& iInstance)
    : TBaseListConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance) {
  setObjectName(QStringLiteral("EditCartwallTriggersForm"));
  setWindowTitle(Translate("Edit Triggers"));
}

// The class list and the view are set before the base method runs, so it finds both in place.
void TEditCartwallTriggersForm::FormCreate() {
  fAddClasses = Instance()->GetFactory()->GetClasses(ICartwallTrigger::IID);
  fTreeView = new TCartwallTriggerListTreeView(this, Instance());
  TBaseListConfigPageForm::FormCreate();
}

void TEditCartwallTriggersForm::SetConfigData(void* iData) {
  TBaseListConfigPageForm::SetConfigData(iData);
  // The cast gives null if there is no view yet, and then only the base gets the data. iData must
  // really be a PCartwallConfigData, and since the view does not own it, it has to outlive its use
  // there.
  if (auto* view = dynamic_cast<TCartwallTriggerListTreeView*>(fTreeView))
    view->SetConfigData(static_cast<PCartwallConfigData>(iData));
}
