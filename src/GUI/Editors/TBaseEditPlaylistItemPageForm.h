#pragma once

#include "GUI/Config/LinkedFields.h"
#include "GUI/TBaseInstanceForm.h"

#include "Playlist/IPlaylistItem.h"
#include "modules/Playout/ISourceControl.h"

#include "Classes/Base/Ref.h"
#include "Classes/Serialization/ISerializable.h"

#include <functional>

// Base of the tabs of the item properties dialog: a borderless form that edits the dialog's clone
// of an item. The dialog drives a page in this order: SupportsItem, then LoadItem (or ReleaseItem
// when the page does not apply), any number of ItemChange, SetSourceControl and ReleaseFile calls,
// SupportsItem and SaveItem on every apply and before exports, and ReleaseItem for the next item
// or at the dialog's end. Controls bound with LinkToAttribute move to and from the item's field of
// that name without code of their own; overrides of DoLoadItem, DoSaveItem and DoReleaseItem call
// the base first. Pages write into the clone only, never into the caller's item. Main thread only.
class TBaseEditPlaylistItemPageForm : public TBaseInstanceForm {
public:
  static const TFormClass& FormClassInfo();

  TBaseEditPlaylistItemPageForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  // True when the page applies to the item (asked with the caller's item and metadata).
  virtual bool SupportsItem(const Ref<IPlaylistItem>& iItem, const Ref<ISerializable>& iMetadata) = 0;
  // Releases the item held so far, keeps the four references and fills the controls.
  void LoadItem(const Ref<IPlaylistItem>& iItem, const Ref<ISerializable>& iMetadata,
                const Ref<ISerializable>& iOriginalMetadata, const Ref<IPlaylistItem>& iOriginalItem);
  // Writes the controls into the clone.
  void SaveItem();
  // Lets go of the item, the original and the preview player.
  void ReleaseItem();
  // The dialog's preview player (none: drop it).
  virtual void SetSourceControl(const Ref<ISourceControl>& iValue);
  // Closes any audio file the page keeps open (before the file's tag is written).
  virtual void ReleaseFile() {}
  // The edited item changed while shown; iDetails are the change bits of its change message.
  virtual void ItemChange(int iDetails) { (void)iDetails; }

  const Ref<IPlaylistItem>& Item() const { return fItem; }
  const Ref<ISerializable>& Metadata() const { return fMetadata; }
  const Ref<IPlaylistItem>& OriginalItem() const { return fOriginalItem; }
  const Ref<ISerializable>& OriginalMetadata() const { return fOriginalMetadata; }
  const Ref<ISourceControl>& SourceControl() const { return fSourceControl; }

  // Asks the dialog to create its preview player.
  std::function<void()> OnWantSourceControl;
  // Asks the dialog for its preview player, created when needed.
  std::function<Ref<ISourceControl>()> OnGetPFLSourceControl;

protected:
  TBaseEditPlaylistItemPageForm(const TFormClass& iClass, QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  // Fills the controls from Item(); the base loads the linked fields.
  virtual void DoLoadItem();
  // Writes the controls into Item(); the base saves the linked fields.
  virtual void DoSaveItem();
  // Runs after the page let go of its item.
  virtual void DoReleaseItem() {}

  // Binds a control to the item's field of that name (see LinkedFields.h for the control kinds).
  void LinkToAttribute(QWidget* iControl, const QString& iProperty);

private:
  TLinkedFields fLinkedFields;
  Ref<IPlaylistItem> fItem;
  Ref<ISerializable> fMetadata;
  Ref<IPlaylistItem> fOriginalItem;
  Ref<ISerializable> fOriginalMetadata;
  Ref<ISourceControl> fSourceControl;
};
