/*
 * Packs a playlist's XML into a drag under its clipboard format and runs it.
 */
#include "GUI/PlaylistDrag.h"

#include "GUI/Clipboard.h"
#include "Playlist/IPlaylist.h"

#include <QDrag>
#include <QMimeData>
#include <QWidget>

void StartPlaylistDrag(QWidget* iSource, const Ref<IPlaylist>& iItems, Qt::DropAction iAction) {
  if (iItems->GetCount() == 0) return;
  auto* drag = new QDrag(iSource);
  auto* data = new QMimeData;
  data->setData(ClipboardFormatMimeType(RegisterClipboardFormatName(iItems->GetClipboardFormatName())),
                iItems->GetXML(true).toUtf8());
  drag->setMimeData(data);
  // The single supported action is also the default, so targets get no other choice.
  drag->exec(iAction, iAction);
}
