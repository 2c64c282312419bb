/*
 * Adds a block selection to the general page of the template item dialog and moves the chosen
 * number between the combo box and the item. The constructor fills the list from the station's
 * configuration, so it is complete before DoLoad selects an entry. DoLoad remembers the selected
 * index and DoSave compares against it, which makes the loaded index the test for a change by the
 * user.
 */
#include "DB/GUI/TAdvertisingDBTemplateItemConfigForm.h"

#include "DB/TAdvertisingDBTemplateItem.h"
#include "DB/TDBAdvertisingConfig.h"
#include "Playlist/IPlaylistImportSettings.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/Translate.h"
#include "Classes/Instance/IDBConnection.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>

const TConfigFormClass& TAdvertisingDBTemplateItemConfigForm::FormClassInfo() {
  static const auto info =
      TConfigFormClass::Declare<TAdvertisingDBTemplateItemConfigForm, TBaseDBTemplateItemConfigForm>(
          QStringLiteral("TAdvertisingDBTemplateItemConfigForm"), {SupportsObjectAttribute<IAdvertisingDBTemplateItem>()});
  return info;
}

TAdvertisingDBTemplateItemConfigForm::TAdvertisingDBTemplateItemConfigForm(QWidget* iOwner, void* iData,
                                                                           const Ref<IInterface>& iObject,
                                                                           const Ref<IInstanceData>& iInstance)
    : TBaseDBTemplateItemConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance), cbBlock(new QComboBox(this)) {
  cbBlock->setObjectName(QStringLiteral("cbBlock"));
  auto* group = new QGroupBox(Translate("Block"), this);
  (new QFormLayout(group))->addRow(Translate("Block:"), cbBlock);
  AddGeneralGroup(group);
  // Without a connection the configuration is built from an empty text instead of the station's
  // value.
  fAdConfig = std::make_unique<TDBAdvertisingConfig>(
      iInstance, Database() ? Database()->GetStationConfigValue(QStringLiteral("AdvertisingConfig"), {}) : QString());
  // Blocks count from 1 and combo entries from 0, so block 3 is entry 2. DoLoad and DoSave rely on
  // this fixed shift and on the entries staying in block order.
  for (int block = 1; block <= fAdConfig->GetBlockCount(); ++block) cbBlock->addItem(fAdConfig->GetBlockName(block, true));
}

// Defined here because the header only declares TDBAdvertisingConfig, and the unique_ptr needs the
// complete type to delete it.
TAdvertisingDBTemplateItemConfigForm::~TAdvertisingDBTemplateItemConfigForm() = default;

void TAdvertisingDBTemplateItemConfigForm::DoLoad() {
  TBaseDBTemplateItemConfigForm::DoLoad();
  const int block = Supports<IAdvertisingDBTemplateItem>(Object())->GetBlock();
  // With four configured blocks, a stored 2 selects entry 1, while a stored 6 selects nothing and
  // is remembered as -1.
  cbBlock->setCurrentIndex(block >= 1 && block <= cbBlock->count() ? block - 1 : -1);
  fLoadedIndex = cbBlock->currentIndex();
}

void TAdvertisingDBTemplateItemConfigForm::DoSave() {
  TBaseDBTemplateItemConfigForm::DoSave();
  // A block beyond the configured ones stays unless another one was picked.
  const int index = cbBlock->currentIndex();
  if (index >= 0 && index != fLoadedIndex) Supports<IAdvertisingDBTemplateItem>(Object())->SetBlock(index + 1);
}
