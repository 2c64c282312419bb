#include "Playlist/TBaseContainerPlaylistItem.h"

#include "Playlist/ContainerContent.h"
#include "Playlist/TContainerPlaylist.h"
#include "Classes/Formats/TStringsAdapter.h"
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

void TBaseContainerPlaylistItem::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TAggregatedPlaylistItem::DoProcessMessage(iMessage);
  if (IsContentChange(iMessage)) AddChanged(cdPIContent);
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
