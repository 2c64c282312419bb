/*
 * Shows the instance's recycle bin in a browser pane. Unlike the playlist file pane, FormCreate
 * attaches to a playlist the instance already has instead of creating one, so the pane holds no
 * copy. The tree view asks a handler set here for each time value, and the handler looks it up in
 * the item's metadata within the bin.
 */
#include "modules/CoreGUI/Browsers/TRecycleBinBrowserForm.h"

#include "GUI/Editors/TTextPlaylistTreeView.h"

#include "Classes/Objects/TReadGuard.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItemMetadata.h"
#include "Playlist/IRecycleBinPlaylist.h"
#include "Playlist/PlaylistFactory.h"

const TBrowserFormClass& TRecycleBinBrowserForm::FormClassInfo() {
  static const auto info = TBrowserFormClass::Declare<TRecycleBinBrowserForm, TBasePlaylistBrowserForm>(
      QStringLiteral("TRecycleBinBrowserForm"), {ClassIDAttribute(QStringLiteral("RecycleBinBrowser")),
                                                 ClassDescriptionAttribute(QStringLiteral("Recycle Bin"))});
  return info;
}

TRecycleBinBrowserForm::TRecycleBinBrowserForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBasePlaylistBrowserForm(FormClassInfo(), iOwner, iInstance) {}

void TRecycleBinBrowserForm::FormCreate() {
  fPlaylist = RecycleBinOf(Instance());
  TBasePlaylistBrowserForm::FormCreate();
  // Items are taken from here, never edited here.
  fTreeView->SetPlaylistOptions({poDragSource, poSorting});
  fTreeView->UseColumns((1u << TTextPlaylistTreeView::tcTime) | (1u << TTextPlaylistTreeView::tcTitle));
  // The result starts as the overflow value, so every early exit leaves that in place. The read
  // guard spans both the index lookup and the metadata access, because a change to the bin in
  // between could make the index point at another item. A negative index means the item is no
  // longer in the bin, and a start of 0 counts as none recorded.
  fTreeView->OnGetTimeValue = [this](TTextPlaylistTreeView&, const Ref<IPlaylistItem>& iItem, TDateTime& ioValue) {
    ioValue = TTextPlaylistTreeView::kOverflowTime;
    if (!fPlaylist) return;
    const TReadGuard guard(*fPlaylist);
    const int index = fPlaylist->IndexOf(iItem);
    if (index < 0) return;
    // The start the playlist recorded; the bin's own timing pass would only give times of the bin.
    if (const Ref<IPlaylistItemMetadata> metadata = Supports<IPlaylistItemMetadata>(fPlaylist->GetListItemMetadata(index)))
      if (const TDateTime started = metadata->GetStartTime(sttStarted); started > 0) ioValue = started;
  };
}
