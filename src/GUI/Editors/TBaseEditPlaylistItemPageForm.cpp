/*
 * Holds the playlist item, its metadata and the player for one properties page, and moves values
 * between the item and linked controls. Descendants register their links with LinkToAttribute;
 * LoadItem then fills the controls, and SaveItem writes them back to the same item. ReleaseItem
 * empties the page, and each load begins with it.
 */
#include "GUI/Editors/TBaseEditPlaylistItemPageForm.h"

#include "GUI/Editors/TBaseEditPlaylistItemPageAdapter.h"

#include "Playlist/IPlaylistItem.h"
#include "modules/Playout/ISourceControl.h"

#include "Classes/Serialization/ISerializable.h"

namespace {

Ref<IFactoryClass> CreateEditPlaylistItemPageAdapter(const TFormClass& iClass) {
  return MakeRef<TBaseEditPlaylistItemPageAdapter>(iClass);
}

}  // namespace

const TFormClass& TBaseEditPlaylistItemPageForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TBaseEditPlaylistItemPageForm, TBaseInstanceForm>(
      QStringLiteral("TBaseEditPlaylistItemPageForm"),
      {ClassTypeDescriptionAttribute(QStringLiteral("Playlist item properties page"))},
      CreateEditPlaylistItemPageAdapter);
  return info;
}

// For the page class itself; a descendant hands its own class record to the other constructor.
TBaseEditPlaylistItemPageForm::TBaseEditPlaylistItemPageForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseEditPlaylistItemPageForm(FormClassInfo(), iOwner, iInstance) {}

TBaseEditPlaylistItemPageForm::TBaseEditPlaylistItemPageForm(const TFormClass& iClass, QWidget* iOwner,
                                                             const Ref<IInstanceData>& iInstance)
    : TBaseInstanceForm(iClass, iOwner, iInstance) {
  // A tab's content, not a window; its background is the tab sheet's.
  setWindowFlags(Qt::Widget);
  setAutoFillBackground(false);
  resize(750, 447);
}

void TBaseEditPlaylistItemPageForm::LoadItem(const Ref<IPlaylistItem>& iItem, const Ref<ISerializable>& iMetadata,
                                             const Ref<ISerializable>& iOriginalMetadata,
                                             const Ref<IPlaylistItem>& iOriginalItem) {
  // This also drops the player, so SetSourceControl has to follow LoadItem, not precede it.
  ReleaseItem();
  fItem = iItem;
  fMetadata = iMetadata;
  fOriginalMetadata = iOriginalMetadata;
  fOriginalItem = iOriginalItem;
  DoLoadItem();
}

void TBaseEditPlaylistItemPageForm::SaveItem() {
  DoSaveItem();
}

void TBaseEditPlaylistItemPageForm::ReleaseItem() {
  fItem = {};
  fMetadata = {};
  fSourceControl = {};
  fOriginalItem = {};
  fOriginalMetadata = {};
  // Runs last, when the references are already empty, so release code cannot reach the old item
  // through them.
  DoReleaseItem();
}

void TBaseEditPlaylistItemPageForm::SetSourceControl(const Ref<ISourceControl>& iValue) {
  fSourceControl = iValue;
}

void TBaseEditPlaylistItemPageForm::DoLoadItem() {
  LoadLinkedFields(fLinkedFields, fItem);
}

void TBaseEditPlaylistItemPageForm::DoSaveItem() {
  SaveLinkedFields(fLinkedFields, fItem);
}

// A link takes effect at the next load or save, so it must be added before LoadItem for the
// control to be filled. Duplicates are not filtered: linking a control twice gives two entries.
void TBaseEditPlaylistItemPageForm::LinkToAttribute(QWidget* iControl, const QString& iProperty) {
  fLinkedFields.push_back({iControl, iProperty, false, {}});
}
