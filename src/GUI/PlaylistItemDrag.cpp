/*
 * Answers drag events for an event filter, asking one callback about the source and handing drops
 * to another.
 */
#include "GUI/PlaylistItemDrag.h"

#include <QDropEvent>

bool HandlePlaylistItemDrag(QEvent& iEvent, bool (*iAccepts)(QObject* iSource),
                            const std::function<void(QObject* iSource)>& iDrop, TRefusedDrag iRefused) {
  const QEvent::Type type = iEvent.type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
  // Entering and moving drags are QDragMoveEvents, which are QDropEvents as well.
  auto& drag = static_cast<QDropEvent&>(iEvent);
  // The source is null for drags from other applications, so iAccepts has to cope with null.
  if (!iAccepts(drag.source())) {
    if (iRefused == rdPassOn) return false;
    drag.ignore();
    return true;
  }
  drag.acceptProposedAction();
  if (type == QEvent::Drop) iDrop(drag.source());
  return true;
}
