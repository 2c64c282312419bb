/*
 * Builds the placeholder dialog: creates the four editors, places them in a group added to the
 * base form, and links each to an item property by name. Loading and saving have no code of their
 * own here and rest on those links.
 */
#include "DB/GUI/TDummyDBTemplateItemConfigForm.h"

#include "DB/IDBTemplateItemKinds.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/TColorBox.h"

#include "Classes/Base/Translate.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>

const TConfigFormClass& TDummyDBTemplateItemConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TDummyDBTemplateItemConfigForm, TBaseDBTemplateItemConfigForm>(
      QStringLiteral("TDummyDBTemplateItemConfigForm"), {SupportsObjectAttribute<IBaseDummyDBTemplateItem>()});
  return info;
}

TDummyDBTemplateItemConfigForm::TDummyDBTemplateItemConfigForm(QWidget* iOwner, void* iData,
                                                               const Ref<IInterface>& iObject,
                                                               const Ref<IInstanceData>& iInstance)
    : TBaseDBTemplateItemConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance),
      edItemTitle(new QLineEdit(this)),
      edItemArtist(new QLineEdit(this)),
      cbItemType(new QComboBox(this)),
      cbItemColor(new TColorBox(this)) {
  edItemTitle->setObjectName(QStringLiteral("edItemTitle"));
  auto* group = new QGroupBox(Translate("Item Properties"), this);
  auto* form = new QFormLayout(group);
  form->addRow(Translate("Title:"), edItemTitle);
  form->addRow(Translate("Artist:"), edItemArtist);
  form->addRow(Translate("Type:"), cbItemType);
  form->addRow(Translate("Color:"), cbItemColor);
  AddGeneralGroup(group);
  cbItemType->setMaxVisibleItems(24);
  // Takes index 0, standing in for the enum's value 0, whose caption is not offered.
  cbItemType->addItem(Translate("(not set)"));
  // Starts at 1 so that each box index equals the enum value: type 3 sits at index 3. Inserting or
  // sorting entries would break this match.
  for (int type = 1; type < TEnum<TPlaylistItemType>::Count(); ++type)
    cbItemType->addItem(TEnum<TPlaylistItemType>::ToCaption(TPlaylistItemType(type)));
  // The names must match the item's properties exactly, as they are plain strings the compiler
  // cannot check.
  LinkTo(edItemTitle, QStringLiteral("ItemTitle"));
  LinkTo(edItemArtist, QStringLiteral("ItemArtist"));
  LinkTo(cbItemType, QStringLiteral("ItemType"));
  LinkTo(cbItemColor, QStringLiteral("ItemColor"));
}
