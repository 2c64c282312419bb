/*
 * Edits the template items that draw on a sub-playlist. The three line edits are tied to
 * properties of the item by name through LinkTo, while the combo box is filled and read back by
 * hand in DoLoad and DoSave. fLoadedIndex carries the selection from one to the other, so DoLoad
 * has to run before DoSave can tell a user's choice from the loaded state.
 */
#include "DB/GUI/TBaseSubPlaylistDBTemplateItemConfigForm.h"

#include "DB/GUI/DBGUITools.h"
#include "DB/GUI/TEditDBTemplateData.h"
#include "DB/IDBTemplateItemKinds.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/Translate.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>

const TConfigFormClass& TBaseSubPlaylistDBTemplateItemConfigForm::FormClassInfo() {
  static const auto info =
      TConfigFormClass::Declare<TBaseSubPlaylistDBTemplateItemConfigForm, TBaseDBTemplateItemConfigForm>(
          QStringLiteral("TBaseSubPlaylistDBTemplateItemConfigForm"),
          {SupportsObjectAttribute<ISubPlaylistDBTemplateItem>()});
  return info;
}

TBaseSubPlaylistDBTemplateItemConfigForm::TBaseSubPlaylistDBTemplateItemConfigForm(
    QWidget* iOwner, void* iData, const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance)
    : TBaseSubPlaylistDBTemplateItemConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {}

// Takes the class record from the caller, so a derived dialog can pass its own; the public
// constructor passes FormClassInfo().
TBaseSubPlaylistDBTemplateItemConfigForm::TBaseSubPlaylistDBTemplateItemConfigForm(
    const TConfigFormClass& iClass, QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
    const Ref<IInstanceData>& iInstance)
    : TBaseDBTemplateItemConfigForm(iClass, iOwner, iData, iObject, iInstance),
      edStation(new QLineEdit(this)),
      cbSubPlaylist(new QComboBox(this)),
      edHourOffset(new QLineEdit(this)),
      edRegionMapping(new QLineEdit(this)) {
  cbSubPlaylist->setObjectName(QStringLiteral("cbSubPlaylist"));
  auto* group = new QGroupBox(Translate("Sub-Playlist"), this);
  auto* form = new QFormLayout(group);
  form->addRow(Translate("Station (empty=current):"), edStation);
  form->addRow(Translate("Sub-Playlist:"), cbSubPlaylist);
  form->addRow(Translate("Hour offset:"), edHourOffset);
  form->addRow(Translate("Region mapping:"), edRegionMapping);
  AddGeneralGroup(group);
  LinkTo(edStation, QStringLiteral("Station"));
  LinkTo(edHourOffset, QStringLiteral("HourOffset"));
  LinkTo(edRegionMapping, QStringLiteral("RegionMapping"));
}

void TBaseSubPlaylistDBTemplateItemConfigForm::DoLoad() {
  TBaseDBTemplateItemConfigForm::DoLoad();
  // Cleared first so that a second load does not append the entries again. Without edit data or a
  // list the box stays empty and its index is -1.
  cbSubPlaylist->clear();
  if (EditData() && EditData()->SubPlaylists)
    FillSubPlaylistComboBox(EditData()->SubPlaylists, *cbSubPlaylist,
                            Supports<ISubPlaylistDBTemplateItem>(Object())->GetSubPlaylist());
  fLoadedIndex = cbSubPlaylist->currentIndex();
}

void TBaseSubPlaylistDBTemplateItemConfigForm::DoSave() {
  TBaseDBTemplateItemConfigForm::DoSave();
  // A number the list lacks stays unless another sub-playlist was picked.
  const int index = cbSubPlaylist->currentIndex();
  // The row index itself is stored as the sub-playlist number. With -1 loaded and row 2 picked,
  // SetSubPlaylist(2) runs; with row 2 loaded and left alone, nothing is set.
  if (index >= 0 && index != fLoadedIndex) Supports<ISubPlaylistDBTemplateItem>(Object())->SetSubPlaylist(index);
}
