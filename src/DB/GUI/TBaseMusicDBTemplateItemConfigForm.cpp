/*
 * Adds a block number to the template item dialog for music items. There is no DoLoad or DoSave
 * here: the spin box is tied to the item's value by name, at the end of the constructor.
 */
#include "DB/GUI/TBaseMusicDBTemplateItemConfigForm.h"

#include "DB/IDBTemplateItemKinds.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/Translate.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QSpinBox>

const TConfigFormClass& TBaseMusicDBTemplateItemConfigForm::FormClassInfo() {
  static const auto info =
      TConfigFormClass::Declare<TBaseMusicDBTemplateItemConfigForm, TBaseDBTemplateItemConfigForm>(
          QStringLiteral("TBaseMusicDBTemplateItemConfigForm"), {SupportsObjectAttribute<IMusicDBTemplateItem>()});
  return info;
}

// The spin box starts with the form as its parent because the group does not exist yet; adding it
// to the group's layout moves it there.
TBaseMusicDBTemplateItemConfigForm::TBaseMusicDBTemplateItemConfigForm(QWidget* iOwner, void* iData,
                                                                       const Ref<IInterface>& iObject,
                                                                       const Ref<IInstanceData>& iInstance)
    : TBaseDBTemplateItemConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance), udBlock(new QSpinBox(this)) {
  udBlock->setObjectName(QStringLiteral("udBlock"));
  // Text that is no number keeps the previous block.
  udBlock->setRange(1, 32767);
  udBlock->setValue(1);
  auto* group = new QGroupBox(Translate("Block"), this);
  (new QFormLayout(group))->addRow(Translate("Block number:"), udBlock);
  AddGeneralGroup(group);
  // The name is matched as text, so it has to stay equal to the name the item uses.
  LinkTo(udBlock, QStringLiteral("Block"));
}
