/*
 * Adds a title, an artist and an item type to the sub-playlist dialog. The widgets themselves hold
 * the values between load and save; there is no copy in the form. Loading and saving let the base
 * class handle its own fields first and then ask the edited object for its container interface.
 */
#include "DB/GUI/TSubPlaylistContainerDBTemplateItemConfigForm.h"

#include "DB/IDBTemplateItemKinds.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/MenuTools.h"

#include "Classes/Base/Translate.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>

const TConfigFormClass& TSubPlaylistContainerDBTemplateItemConfigForm::FormClassInfo() {
  static const auto info =
      TConfigFormClass::Declare<TSubPlaylistContainerDBTemplateItemConfigForm, TBaseSubPlaylistDBTemplateItemConfigForm>(
          QStringLiteral("TSubPlaylistContainerDBTemplateItemConfigForm"),
          {SupportsObjectAttribute<ISubPlaylistContainerDBTemplateItem>()});
  return info;
}

TSubPlaylistContainerDBTemplateItemConfigForm::TSubPlaylistContainerDBTemplateItemConfigForm(
    QWidget* iOwner, void* iData, const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance)
    : TBaseSubPlaylistDBTemplateItemConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance),
      edTitle(new QLineEdit(this)),
      edArtist(new QLineEdit(this)),
      cbItemType(new QComboBox(this)) {
  auto* group = new QGroupBox(Translate("Container Properties"), this);
  auto* form = new QFormLayout(group);
  form->addRow(Translate("Title:"), edTitle);
  form->addRow(Translate("Artist:"), edArtist);
  form->addRow(Translate("Type:"), cbItemType);
  AddGeneralGroup(group);
  // The entries must exist before DoLoad runs, because selecting an index in an empty combo box
  // has no effect.
  FillItemTypeCombo(*cbItemType);
}

void TSubPlaylistContainerDBTemplateItemConfigForm::DoLoad() {
  TBaseSubPlaylistDBTemplateItemConfigForm::DoLoad();
  const Ref<ISubPlaylistContainerDBTemplateItem> item = Supports<ISubPlaylistContainerDBTemplateItem>(Object());
  edTitle->setText(item->GetTitle());
  edArtist->setText(item->GetArtist());
  // The combo index doubles as the ordinal of the item type, here and in DoSave, so the entries
  // have to stay in ordinal order.
  cbItemType->setCurrentIndex(item->GetItemType());
}

void TSubPlaylistContainerDBTemplateItemConfigForm::DoSave() {
  TBaseSubPlaylistDBTemplateItemConfigForm::DoSave();
  const Ref<ISubPlaylistContainerDBTemplateItem> item = Supports<ISubPlaylistContainerDBTemplateItem>(Object());
  item->SetTitle(edTitle->text());
  item->SetArtist(edArtist->text());
  // QComboBox reports -1 while nothing is selected; that is saved as ordinal 0 instead of an
  // invalid type.
  item->SetItemType(TPlaylistItemType(std::max(cbItemType->currentIndex(), 0)));
}
