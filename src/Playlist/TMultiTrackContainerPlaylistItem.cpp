/*
 * Plays a set of tracks that keep their places in a multi-playlist held by the container. The two
 * share one lock, and a content change of the playlist comes in through the container's message
 * queue and goes out as a change of the container's own content. A request for the layout is
 * answered with a newly made multi-playlist, so adding to or removing from the result leaves the
 * stored one as it is.
 */
#include "Playlist/TMultiTrackContainerPlaylistItem.h"

#include "Playlist/ContainerContent.h"
#include "Playlist/IMultiPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Objects/TMessageQueue.h"
#include "Classes/Serialization/PersistentFields.h"

const TInstanceObjectClass& TMultiTrackContainerPlaylistItem::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TMultiTrackContainerPlaylistItem, TAggregatedPlaylistItem>(
          QStringLiteral("TMultiTrackContainerPlaylistItem"),
          {ClassIDAttribute(QStringLiteral("MultiTrackContainer")),
           ClassDescriptionAttribute(QStringLiteral("Multi-Track Container")),
           PersistentFieldsAttribute({
               PersistentSerializable(&TMultiTrackContainerPlaylistItem::fPlaylist, QStringLiteral("Items"), 0,
                                      cdPIContent, true),
           })});
  return info;
}

TMultiTrackContainerPlaylistItem::TMultiTrackContainerPlaylistItem(const Ref<IInstanceData>& iInstance)
    : TAggregatedPlaylistItem(iInstance), fPlaylist(CreateMultiPlaylist(iInstance)) {
  SetItemType(pitContainer);
  // With one mutex for both, code that holds the container's lock needs no second lock to reach
  // the tracks, so no lock order between the two can arise.
  fPlaylist->SetSharedLock(Mutex());
}

TMultiTrackContainerPlaylistItem::~TMultiTrackContainerPlaylistItem() {
  // Called in the destructor's body because fPlaylist still exists here; members are destroyed
  // only after it.
  MarkDeleting();
}

std::unique_ptr<TMessageQueue> TMultiTrackContainerPlaylistItem::CreateMessageQueue() {
  std::unique_ptr<TMessageQueue> queue = TAggregatedPlaylistItem::CreateMessageQueue();
  queue->BeginObserve(fPlaylist.Get());
  return queue;
}

void TMultiTrackContainerPlaylistItem::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TAggregatedPlaylistItem::DoProcessMessage(iMessage);
  if (IsContentChange(iMessage)) AddChanged(cdPIContent);
}

void TMultiTrackContainerPlaylistItem::DoTraverse(const TItemCallback& iCallback) {
  TAggregatedPlaylistItem::DoTraverse(iCallback);
  fPlaylist->Traverse(iCallback);
}

Ref<IMultiPlaylist> TMultiTrackContainerPlaylistItem::DoGetMultiPlaylist(const Ref<IPlaylist>&, int& oErrorCount) {
  // The blacklist is not consulted and no track is dropped, so there is nothing to count.
  oErrorCount = 0;
  const Ref<IMultiPlaylist> multi = CreateMultiPlaylist(Instance());
  multi->Assign(fPlaylist);
  return multi;
}
