/*
 * Starts a drag that carries no data of its own: the playlist is handed over through HasDragData
 * and GetDragData, which ask the item source at that moment.
 */
#include "GUI/TPlayerDragPanel.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"

#include <QDrag>
#include <QMimeData>

TPlayerDragPanel::TPlayerDragPanel(QWidget* iParent, const Ref<IInstanceData>& iInstance, TItemSource iItemSource,
                                   bool iOfferWithoutItem)
    : QWidget(iParent), fInstance(iInstance), fItemSource(std::move(iItemSource)), fOfferWithoutItem(iOfferWithoutItem) {}

void TPlayerDragPanel::StartDrag() {
  auto* drag = new QDrag(this);
  // Qt starts no drag without a MIME data object, so an empty one is set; the drag owns it, and Qt
  // deletes the drag afterwards.
  drag->setMimeData(new QMimeData);
  drag->exec(Qt::CopyAction, Qt::CopyAction);
}

bool TPlayerDragPanel::HasDragData(const TGUID& iGUID) {
  return iGUID == IPlaylist::IID && (fOfferWithoutItem || fItemSource());
}

Ref<ISerializableList> TPlayerDragPanel::GetDragData(const TGUID& iGUID) {
  if (iGUID != IPlaylist::IID) throw Exception(Translate("Invalid data type"));
  const Ref<IPlaylist> playlist = CreatePlaylist(fInstance);
  // The source is asked again, as its item may have changed since HasDragData.
  if (const Ref<IPlaylistItem> item = fItemSource()) playlist->Add(item);
  return playlist;
}
