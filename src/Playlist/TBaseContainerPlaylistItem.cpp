/*
 * Ties a container to the playlist it holds: the constructor makes the playlist and hands it the
 * container's lock, and the message queue observes it. A content change coming through that queue
 * ends in AddChanged, unless the container has already taken it in. Regions, error text and
 * traversal are passed on to the playlist. AssignFields and DoProcessMessage share
 * fContentStateSeen, which tells a late list message from a new change.
 */
#include "Playlist/TBaseContainerPlaylistItem.h"

#include "Playlist/ContainerContent.h"
#include "Playlist/TContainerPlaylist.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TMessageQueue.h"
#include "Classes/Serialization/PersistentFields.h"

const TInstanceObjectClass& TBaseContainerPlaylistItem::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseContainerPlaylistItem, TAggregatedPlaylistItem>(
      QStringLiteral("TBaseContainerPlaylistItem"),
      {PersistentFieldsAttribute({
          PersistentSerializable(&TBaseContainerPlaylistItem::fPlaylist, QStringLiteral("Playlist"),
                                 pidContainerContent, cdPIContent, true),
          PersistentFloat(&TBaseContainerPlaylistItem::fInnerFadeDuration, QStringLiteral("InnerFadeDuration"), 2.0),
      })});
  return info;
}

TBaseContainerPlaylistItem::TBaseContainerPlaylistItem(const Ref<IInstanceData>& iInstance)
    : TAggregatedPlaylistItem(iInstance), fPlaylist(MakeRef<TContainerPlaylist>(iInstance)) {
  SetItemType(pitContainer);
  fAutoStartNext = true;
  // Container and content lock the same mutex, so the guard that GetRegions takes on the container
  // covers the list as well.
  fPlaylist->SetSharedLock(Mutex());
}

TBaseContainerPlaylistItem::~TBaseContainerPlaylistItem() {
  MarkDeleting();
}

std::unique_ptr<TMessageQueue> TBaseContainerPlaylistItem::CreateMessageQueue() {
  std::unique_ptr<TMessageQueue> queue = TAggregatedPlaylistItem::CreateMessageQueue();
  queue->BeginObserve(fPlaylist.Get());
  return queue;
}

void TBaseContainerPlaylistItem::AssignFields(const Ref<ISerializable>& iSource, bool iCopy) {
  TAggregatedPlaylistItem::AssignFields(iSource, iCopy);
  // Read after the base class has assigned the fields; a state read earlier would make the copy's
  // own message look like a new change.
  fContentStateSeen = fPlaylist->GetUpdateState();
}

void TBaseContainerPlaylistItem::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TAggregatedPlaylistItem::DoProcessMessage(iMessage);
  if (!IsContentChange(iMessage)) return;
  if (iMessage->GetMessageType() == QStringLiteral("PLAYLIST_CHANGE")) {
    const int state = fPlaylist->GetUpdateState();
    // With 7 seen, a list message that finds state 7 is dropped, while state 8 is stored and goes
    // on to the layout check.
    if (state == fContentStateSeen) return;
    fContentStateSeen = state;
  }
  // Several messages about one change of a content item: the first lays out, the others would
  // only pass a change on to every container above.
  if (IsContentAsLaidOut()) return;
  AddChanged(cdPIContent);
}

TByteSet TBaseContainerPlaylistItem::GetRegions(std::uint8_t iDefault) {
  TReadGuard guard(*this);
  return fPlaylist->GetRegions(iDefault);
}

QString TBaseContainerPlaylistItem::DoErrorCheck() {
  const Ref<IStrings> messages = MakeRef<TStringsAdapter>();
  fPlaylist->ErrorCheck(messages, nullptr);
  return ContentErrorText(messages);
}

void TBaseContainerPlaylistItem::DoTraverse(const TItemCallback& iCallback) {
  TAggregatedPlaylistItem::DoTraverse(iCallback);
  fPlaylist->Traverse(iCallback);
}
