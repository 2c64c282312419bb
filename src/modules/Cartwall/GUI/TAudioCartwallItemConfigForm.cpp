/*
 * Adds a "Triggers" tab to the common cart dialog and edits the triggers on a clone. The
 * constructor embeds the trigger editor, DoLoad clones the cart's list and hands the clone to the
 * editor, and DoSave copies the clone back. The clone is thus the only link between loading and
 * saving.
 */
#include "modules/Cartwall/GUI/TAudioCartwallItemConfigForm.h"

#include "modules/Cartwall/GUI/TEditCartwallTriggersForm.h"

#include "Playlist/IAudioCartwallItem.h"
#include "Playlist/ICartwallTrigger.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/Translate.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <QTabWidget>
#include <QVBoxLayout>

const TConfigFormClass& TAudioCartwallItemConfigForm::FormClassInfo() {
  static const auto info =
      TConfigFormClass::Declare<TAudioCartwallItemConfigForm, TBaseCartwallItemConfigForm>(
          QStringLiteral("TAudioCartwallItemConfigForm"), {SupportsObjectAttribute<IAudioCartwallItem>()});
  return info;
}

TAudioCartwallItemConfigForm::TAudioCartwallItemConfigForm(QWidget* iOwner, void* iData,
                                                           const Ref<IInterface>& iObject,
                                                           const Ref<IInstanceData>& iInstance)
    : TBaseCartwallItemConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  auto* tab = new QWidget(pcMain);
  pcMain->addTab(tab, Translate("Triggers"));
  auto* layout = new QVBoxLayout(tab);
  // The page is created from the editor's own form class, which is what makes the downcast valid.
  fTriggersForm = static_cast<TEditCartwallTriggersForm*>(
      TEditCartwallTriggersForm::FormClassInfo().CreatePage(tab, true, iInstance));
  layout->addWidget(fTriggersForm);
  fTriggersForm->SetConfigData(iData);
  fTriggersForm->show();
}

void TAudioCartwallItemConfigForm::DoLoad() {
  TBaseCartwallItemConfigForm::DoLoad();
  const Ref<IAudioCartwallItem> cart = Supports<IAudioCartwallItem>(Object());
  // An object that is no audio cart leaves fClonedTriggers unset, and DoSave then leaves triggers
  // alone.
  if (!cart) return;
  fClonedTriggers = Supports<ICartwallTriggerList>(cart->GetTriggers()->CloneList());
  fTriggersForm->SetList(fClonedTriggers);
}

void TAudioCartwallItemConfigForm::DoSave() {
  TBaseCartwallItemConfigForm::DoSave();
  const Ref<IAudioCartwallItem> cart = Supports<IAudioCartwallItem>(Object());
  if (!cart || !fClonedTriggers) return;
  const Ref<ICartwallTriggerList> triggers = cart->GetTriggers();
  // The guard spans the whole copy and ends with the method.
  TUpdateGuard guard(*triggers);
  triggers->Copy(fClonedTriggers);
}
