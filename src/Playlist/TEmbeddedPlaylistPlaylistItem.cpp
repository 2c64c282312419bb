/*
 * Lets a whole playlist act as a single item of another one. Change messages of the inner playlist
 * arrive through the item's queue, where DoProcessMessage turns them into a pending content
 * change, and IncUpdateState then takes over the new duration. Error checks and traversal are
 * passed on to the inner entries.
 */
#include "Playlist/TEmbeddedPlaylistPlaylistItem.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/Translate.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TMessageQueue.h"
#include "Classes/Serialization/PersistentFields.h"

#include <QStringList>

const TInstanceObjectClass& TEmbeddedPlaylistPlaylistItem::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TEmbeddedPlaylistPlaylistItem, TPlaylistItem>(
      QStringLiteral("TEmbeddedPlaylistPlaylistItem"),
      {ClassIDAttribute(QStringLiteral("EmbeddedPlaylist")),
       ClassDescriptionAttribute(QStringLiteral("Embedded Playlist")),
       PersistentFieldsAttribute({
           PersistentSerializable(&TEmbeddedPlaylistPlaylistItem::fPlaylist, QStringLiteral("Playlist"),
                                  pidContainerContent, cdPIContent, true),
       })});
  return info;
}

TEmbeddedPlaylistPlaylistItem::TEmbeddedPlaylistPlaylistItem(const Ref<IInstanceData>& iInstance)
    : TPlaylistItem(iInstance), fPlaylist(CreatePlaylist(iInstance)) {
  SetTitle(Translate("Embedded Playlist"));
  SetItemType(pitPlaylist);
  // Item and content use one lock, so code that holds the item's lock can work on the entries
  // without a second lock and its ordering.
  fPlaylist->SetSharedLock(Mutex());
}

TEmbeddedPlaylistPlaylistItem::~TEmbeddedPlaylistPlaylistItem() {
  // Called here because fPlaylist still exists at this point; by the time the base destructor runs
  // it is gone.
  MarkDeleting();
}

std::unique_ptr<TMessageQueue> TEmbeddedPlaylistPlaylistItem::CreateMessageQueue() {
  std::unique_ptr<TMessageQueue> queue = TPlaylistItem::CreateMessageQueue();
  queue->BeginObserve(fPlaylist.Get());
  return queue;
}

void TEmbeddedPlaylistPlaylistItem::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TPlaylistItem::DoProcessMessage(iMessage);
  const QString type = iMessage->GetMessageType();
  if (type == QStringLiteral("PLAYLIST_CHANGE") || type == QStringLiteral("PLAYLIST_ITEMCHANGE"))
    AddChanged(cdPIContent);
}

void TEmbeddedPlaylistPlaylistItem::IncUpdateState() {
  TPlaylistItem::IncUpdateState();
  // Without a content change the duration is left alone, so other updates of the item do not
  // recalculate it.
  if ((PendingChanges() & cdPIContent) != 0) SetDuration(fPlaylist->GetEffectiveDuration());
}

QString TEmbeddedPlaylistPlaylistItem::DoErrorCheck() {
  QStringList errors;
  for (int i = 0, count = fPlaylist->GetCount(); i < count; ++i) {
    const Ref<IPlaylistItem> entry = fPlaylist->GetItem(i);
    const QString error = entry->ErrorCheck();
    // Entries without an error add nothing, so an empty result means that no entry reported one.
    if (!error.isEmpty()) errors.append(QStringLiteral("%1: %2").arg(entry->GetSummary(), error));
  }
  return errors.join(QStringLiteral(", "));
}

void TEmbeddedPlaylistPlaylistItem::DoTraverse(const TItemCallback& iCallback) {
  TPlaylistItem::DoTraverse(iCallback);
  fPlaylist->Traverse(iCallback);
}
