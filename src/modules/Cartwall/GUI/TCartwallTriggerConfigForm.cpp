/*
 * Builds and runs the dialog for one cart trigger. The constructor creates the fields and fills
 * the lists, DoLoad brings the trigger's values into them and DoSave writes them back. Condition
 * and action go through the base form's links, while the target cart and the additional actions
 * are moved by hand. The rows of cbOtherItem match fOtherItems index by index, and both load and
 * save rely on that.
 */
#include "modules/Cartwall/GUI/TCartwallTriggerConfigForm.h"

#include "modules/Cartwall/GUI/CartwallConfigData.h"

#include "Playlist/ICartwallItemList.h"
#include "Playlist/ICartwallPageControl.h"
#include "Playlist/ICartwallTrigger.h"
#include "Playlist/IActionList.h"
#include "Playlist/PlaylistFactory.h"

#include "GUI/ActionEditors/TEditActionListForm.h"
#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/Translate.h"
#include "Classes/Formats/TEnum.h"

#include <QComboBox>
#include <QGroupBox>
#include <QVBoxLayout>

namespace {

// Group and list get Qt parents, which delete them; the returned pointer is only for access.
QComboBox* NewTriggerDialogList(QWidget* iParent, QVBoxLayout& ioLayout, const QString& iGroup,
                                const char* iName) {
  auto* group = new QGroupBox(iGroup, iParent);
  auto* list = new QComboBox(group);
  list->setObjectName(QLatin1String(iName));
  (new QVBoxLayout(group))->addWidget(list);
  ioLayout.addWidget(group);
  return list;
}

}  // namespace

// The static is built on the first call and shared afterwards, so the reference handed to the base
// constructor stays valid.
const TConfigFormClass& TCartwallTriggerConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TCartwallTriggerConfigForm, TBaseConfigForm>(
      QStringLiteral("TCartwallTriggerConfigForm"), {SupportsObjectAttribute<ICartwallTrigger>()});
  return info;
}

TCartwallTriggerConfigForm::TCartwallTriggerConfigForm(QWidget* iOwner, void* iData,
                                                       const Ref<IInterface>& iObject,
                                                       const Ref<IInstanceData>& iInstance)
    : TBaseConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance),
      fActions(CreateActionList(iInstance)) {
  setObjectName(QStringLiteral("CartwallTriggerConfigForm"));
  setWindowTitle(Translate("Edit Trigger"));
  resize(420, 360);
  auto* layout = new QVBoxLayout(pnlMain);
  cbCondition = NewTriggerDialogList(pnlMain, *layout, Translate("Condition"), "cbCondition");
  cbAction = NewTriggerDialogList(pnlMain, *layout, Translate("Primary Action"), "cbAction");
  cbOtherItem = NewTriggerDialogList(pnlMain, *layout, Translate("Other Item"), "cbOtherItem");
  auto* additional = new QGroupBox(Translate("Additional Actions"), pnlMain);
  fActionsForm = TEditActionListForm::Create(additional, iInstance);
  fActionsForm->setObjectName(QStringLiteral("fActionsForm"));
  fActionsForm->EmbedInto(*additional);
  fActionsForm->SetActionList(fActions);
  layout->addWidget(additional, 1);
  for (const TCartwallTriggerCondition value : TEnumTraits<TCartwallTriggerCondition>::kValues)
    cbCondition->addItem(TEnum<TCartwallTriggerCondition>::ToCaption(value));
  // Rows follow kValues, and UpdateOtherItemState compares the row number with an enumerator.
  // Sorting or filtering this list would break that comparison.
  for (const TCartwallTriggerAction value : TEnumTraits<TCartwallTriggerAction>::kValues)
    cbAction->addItem(TEnum<TCartwallTriggerAction>::ToCaption(value));
  // iData must be null or point to a TCartwallConfigData, as the cast from void* checks nothing.
  // When it is null or has no PageControl, fOtherItems stays null, which the other methods test
  // for.
  if (const auto* data = static_cast<const TCartwallConfigData*>(iData); data && data->PageControl) {
    fOtherItems = data->PageControl->GetItems()->GetOtherItems(data->Item);
    for (int i = 0; i < fOtherItems->GetCount(); ++i)
      cbOtherItem->addItem(fOtherItems->GetItem(i)->GetCaption());
  }
  // A combo box selects its first row by itself when it is filled; this clears that choice until
  // DoLoad sets the real target.
  cbOtherItem->setCurrentIndex(-1);
  // Connected after cbAction is filled, because adding the first row already changes the index and
  // would run the update too early.
  connect(cbAction, &QComboBox::currentIndexChanged, this, [this] { UpdateOtherItemState(); });
  LinkTo(cbCondition, QStringLiteral("Condition"));
  LinkTo(cbAction, QStringLiteral("Action"));
}

void TCartwallTriggerConfigForm::DoLoad() {
  TBaseConfigForm::DoLoad();
  const Ref<ICartwallTrigger> trigger = Supports<ICartwallTrigger>(Object());
  if (trigger && fOtherItems)
    cbOtherItem->setCurrentIndex(fOtherItems->IndexOfUniqueID(trigger->GetOtherItem()));
  if (trigger) fActions->Copy(trigger->GetAdditionalActions());
  // Has to follow the target's selection: if the stored cart is not in the list, this picks the
  // first row for an action that needs a target.
  UpdateOtherItemState();
}

void TCartwallTriggerConfigForm::DoSave() {
  TBaseConfigForm::DoSave();
  const Ref<ICartwallTrigger> trigger = Supports<ICartwallTrigger>(Object());
  if (!trigger) return;
  trigger->GetAdditionalActions()->Copy(fActions);
  // Without the page's carts the stored target is all there is: it stays.
  if (!fOtherItems) return;
  // The row counts even while the list is disabled, so a target chosen earlier is kept when the
  // action changes to one without a target. No selection stores an empty ID.
  const int selected = cbOtherItem->currentIndex();
  trigger->SetOtherItem(selected >= 0 && selected < fOtherItems->GetCount()
                            ? fOtherItems->GetItem(selected)->GetID()
                            : QString());
}

void TCartwallTriggerConfigForm::UpdateOtherItemState() {
  const int action = cbAction->currentIndex();
  // The bound is inclusive: taFadeOutItem still enables the list, the next action disables it. An
  // index of -1, with no action selected, disables it too.
  if (!fOtherItems || action < 0 || action > taFadeOutItem) {
    cbOtherItem->setEnabled(false);
    return;
  }
  cbOtherItem->setEnabled(true);
  if (cbOtherItem->currentIndex() < 0 && cbOtherItem->count() > 0) cbOtherItem->setCurrentIndex(0);
}
