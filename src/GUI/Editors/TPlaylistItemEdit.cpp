/*
 * Holds one playlist item in a read-only line edit. The clear button, drags from the program's
 * views and outside drops all end in TakeItem, which stores the item, calls OnItemChange and
 * refreshes the text. EditClick changes the held item in place and raises the same callback after
 * the dialog is accepted, while SetItem stays silent so that a host can load a value without being
 * called back.
 */
#include "GUI/Editors/TPlaylistItemEdit.h"

#include "GUI/Editors/DraggedPlaylistItems.h"
#include "GUI/Editors/TEditPlaylistItemForm.h"
#include "GUI/TPNGStore.h"
#include "GUI/TPlaylistDropTarget.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"

#include <QAction>
#include <QDropEvent>
#include <QPixmap>

#include <memory>

namespace {

QIcon PlaylistItemEditIcon(const QString& iName) {
  return QIcon(QPixmap::fromImage(PNGStore().GetPNG(iName, 16, false, false, true)->GetImage()));
}

}  // namespace

TPlaylistItemEdit::TPlaylistItemEdit(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : QLineEdit(iOwner),
      fInstance(iInstance),
      fClearButton(addAction(PlaylistItemEditIcon(QStringLiteral("playlistitemedit_clear")), QLineEdit::TrailingPosition)),
      fEditButton(addAction(PlaylistItemEditIcon(QStringLiteral("playlistitemedit_edit")), QLineEdit::LeadingPosition)),
      fDropTarget(new TPlaylistDropTarget(iInstance, *this)) {
  setReadOnly(true);
  setAcceptDrops(true);
  fClearButton->setToolTip(Translate("Clear"));
  fEditButton->setToolTip(Translate("Edit..."));
  connect(fClearButton, &QAction::triggered, this, [this] { ClearClick(); });
  connect(fEditButton, &QAction::triggered, this, [this] { EditClick(); });
  fDropTarget->OnCanDrop = [](TPlaylistDropTarget&, const Ref<IPlaylist>& iItems, bool& oAccept) {
    oAccept = iItems->GetCount() > 0;
  };
  // A longer list is accepted too, but just its first item is taken.
  fDropTarget->OnDrop = [this](TPlaylistDropTarget&, const Ref<IPlaylist>& iItems) {
    if (iItems->GetCount() > 0) TakeItem(iItems->GetItem(0));
  };
  ShowItem();
}

void TPlaylistItemEdit::SetItem(const Ref<IPlaylistItem>& iValue) {
  fItem = iValue;
  ShowItem();
}

void TPlaylistItemEdit::ShowItem() {
  fClearButton->setEnabled(bool(fItem));
  fEditButton->setEnabled(bool(fItem));
  if (!fItem) {
    setText({});
    return;
  }
  const QString artist = fItem->GetArtist();
  // Artist "A" and title "B" show as "A - B"; without an artist the text is "B" alone.
  setText(artist.isEmpty() ? fItem->GetTitle() : FormatText(QStringLiteral("%s - %s"), {artist, fItem->GetTitle()}));
}

void TPlaylistItemEdit::TakeItem(const Ref<IPlaylistItem>& iItem) {
  fItem = iItem;
  // The item is stored before the callback, so a handler already sees the new one in Item().
  // ShowItem reads fItem again afterwards, so a handler that calls SetItem gets its own item
  // shown.
  if (OnItemChange) OnItemChange(*this);
  ShowItem();
}

void TPlaylistItemEdit::ClearClick() {
  TakeItem({});
}

void TPlaylistItemEdit::EditClick() {
  if (!fItem) return;
  // The unique_ptr destroys the dialog when this call ends instead of leaving it to the parent
  // widget.
  const auto dialog = std::make_unique<TEditPlaylistItemForm>(this, false, false, false, omFirst, nullptr, fItem, fInstance);
  if (dialog->exec() != QDialog::Accepted) return;
  if (OnItemChange) OnItemChange(*this);
  ShowItem();
}

void TPlaylistItemEdit::dragEnterEvent(QDragEnterEvent* iEvent) {
  dragMoveEvent(iEvent);
}

bool TPlaylistItemEdit::CanDropFrom(QObject* iSource) const {
  // The box refuses itself as a source, so it cannot replace its item with a copy of that same
  // item.
  return iSource != this && OffersPlaylistItems(iSource);
}

bool TPlaylistItemEdit::DropFrom(QObject* iSource) {
  if (!CanDropFrom(iSource)) return false;
  const Ref<IPlaylistItem> first = CopyOfFirstDraggedItem(iSource);
  // Without a copy the held item stays and the caller ignores the event.
  if (!first) return false;
  TakeItem(first);
  return true;
}

void TPlaylistItemEdit::dragMoveEvent(QDragMoveEvent* iEvent) {
  if (CanDropFrom(iEvent->source())) {
    // Copy is forced so that the drag's source is not told its items were moved.
    iEvent->setDropAction(Qt::CopyAction);
    iEvent->accept();
  } else {
    iEvent->ignore();
  }
}

void TPlaylistItemEdit::dropEvent(QDropEvent* iEvent) {
  if (!DropFrom(iEvent->source())) {
    iEvent->ignore();
    return;
  }
  iEvent->setDropAction(Qt::CopyAction);
  iEvent->accept();
}
