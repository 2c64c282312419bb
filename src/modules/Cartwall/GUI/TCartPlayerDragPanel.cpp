/*
 * Starts a drag with empty MIME data and delivers the content through the drag source interface
 * instead: a target finds this panel as the drag's source, asks HasDragData, then fetches the list
 * with GetDragData.
 */
#include "modules/Cartwall/GUI/TCartPlayerDragPanel.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"

#include "Classes/Base/IInstanceData.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/Translate.h"

#include <QDrag>
#include <QMimeData>

TCartPlayerDragPanel::TCartPlayerDragPanel(QWidget* iParent, const Ref<IPlaylistItem>& iItem,
                                           const Ref<IInstanceData>& iInstance)
    : QWidget(iParent), fInstance(iInstance), fItem(iItem) {}

void TCartPlayerDragPanel::StartDrag() {
  auto* drag = new QDrag(this);
  drag->setMimeData(new QMimeData);
  drag->exec(Qt::CopyAction, Qt::CopyAction);
}

bool TCartPlayerDragPanel::HasDragData(const TGUID& iGUID) {
  return iGUID == IPlaylist::IID;
}

Ref<ISerializableList> TCartPlayerDragPanel::GetDragData(const TGUID& iGUID) {
  if (iGUID != IPlaylist::IID) throw Exception(Translate("Invalid data type"));
  const Ref<IPlaylist> playlist = CreatePlaylist(fInstance);
  // Cloning keeps the receiver's item separate from the cart's; without an item the playlist stays
  // empty.
  if (fItem) playlist->Add(Supports<IPlaylistItem>(fItem->Clone()));
  return playlist;
}
