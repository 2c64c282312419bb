/*
 * Offers the player's item for dragging: the Qt drag carries empty mime data, and the content
 * comes from GetDragData, which reads the item only when it is asked.
 */
#include "modules/Playout/GUI/TPlayerDragPanel.h"

#include "modules/Playout/IPlayerControl.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Objects/TReadGuard.h"

#include <QDrag>
#include <QMimeData>

TPlayerDragPanel::TPlayerDragPanel(QWidget* iParent, const Ref<IPlayerControl>& iPlayerControl,
                                   const Ref<IInstanceData>& iInstance)
    : QWidget(iParent), fInstance(iInstance), fPlayerControl(iPlayerControl) {}

void TPlayerDragPanel::StartDrag() {
  auto* drag = new QDrag(this);
  drag->setMimeData(new QMimeData);
  drag->exec(Qt::CopyAction, Qt::CopyAction);
}

bool TPlayerDragPanel::HasDragData(const TGUID& iGUID) {
  return iGUID == IPlaylist::IID && fPlayerControl->GetItem();
}

Ref<ISerializableList> TPlayerDragPanel::GetDragData(const TGUID& iGUID) {
  if (iGUID != IPlaylist::IID) throw Exception(Translate("Invalid data type"));
  const Ref<IPlaylist> playlist = CreatePlaylist(fInstance);
  // The read guard spans reading the item and adding it. The player may have been emptied since
  // HasDragData was asked; the result is then an empty playlist, not null.
  TReadGuard guard(*fPlayerControl);
  if (const Ref<IPlaylistItem> item = fPlayerControl->GetItem()) playlist->Add(item);
  return playlist;
}
