/*
 * Edits which library item a template entry uses. The chosen ID lives in fItemID rather than in
 * the edit field: loading takes it from the edited object, the picker and the clear button work on
 * it together with the field, and saving writes it back. Database calls are guarded, so without a
 * connection the field stays unfilled while the ID still passes from load to save.
 */
#include "DB/GUI/TSpecificDBTemplateItemConfigForm.h"

#include "DB/GUI/DBGUITools.h"
#include "DB/GUI/TButtonedEdit.h"
#include "DB/IDBTemplateItemKinds.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/Translate.h"
#include "Classes/Instance/IDBConnection.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QTimeEdit>

const TConfigFormClass& TSpecificDBTemplateItemConfigForm::FormClassInfo() {
  static const auto info =
      TConfigFormClass::Declare<TSpecificDBTemplateItemConfigForm, TBaseDBTemplateItemConfigForm>(
          QStringLiteral("TSpecificDBTemplateItemConfigForm"), {SupportsObjectAttribute<ISpecificDBTemplateItem>()});
  return info;
}

TSpecificDBTemplateItemConfigForm::TSpecificDBTemplateItemConfigForm(QWidget* iOwner, void* iData,
                                                                     const Ref<IInterface>& iObject,
                                                                     const Ref<IInstanceData>& iInstance)
    : TBaseDBTemplateItemConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance), edItem(new TButtonedEdit(this)) {
  edItem->setObjectName(QStringLiteral("edItem"));
  edItem->setPlaceholderText(Translate("Select..."));
  auto* gbItem = new QGroupBox(Translate("Item"), this);
  (new QFormLayout(gbItem))->addRow(Translate("Item:"), edItem);
  AddGeneralGroup(gbItem);
  edItem->OnClick = [this] { edItemClick(); };
  connect(edItem->RightButton(), &QAction::triggered, this, [this] {
    if (Database()) ClearItemEdit(Database(), *edItem, fItemID);
  });
}

void TSpecificDBTemplateItemConfigForm::DoLoad() {
  TBaseDBTemplateItemConfigForm::DoLoad();
  fItemID = Supports<ISpecificDBTemplateItem>(Object())->GetItem();
  // The ID "0" counts as no item and becomes empty text, so a later save passes an empty ID
  // instead of "0".
  if (fItemID == QLatin1String("0")) fItemID.clear();
  if (Database()) ShowItemInEdit(Database(), *edItem, fItemID);
}

void TSpecificDBTemplateItemConfigForm::DoSave() {
  TBaseDBTemplateItemConfigForm::DoSave();
  Supports<ISpecificDBTemplateItem>(Object())->SetItem(fItemID);
}

void TSpecificDBTemplateItemConfigForm::edItemClick() {
  double duration = 0;
  // The duration comes back in seconds and is wrapped at one day, since a QTime cannot hold 24
  // hours or more: 90000 s gives 90,000,000 % 86,400,000 = 3,600,000 ms, shown as 01:00. If the
  // picker returns false, the time stays as it was.
  if (Database() && SelectItemForEditWithDuration(Instance(), Database(), *edItem, duration, fItemID))
    dtpDuration->setTime(QTime::fromMSecsSinceStartOfDay(int(duration * 1000) % (86'400 * 1000)));
}
