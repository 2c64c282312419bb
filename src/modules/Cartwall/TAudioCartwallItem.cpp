/*
 * Makes a cart out of a playlist item: the item's title is the caption, and its change messages
 * become changes of the cart. The item may be null, so it is tested before use.
 * ReplacePlaylistItem keeps the queue's observation in step with the field, while
 * CreateMessageQueue takes up an item that was set before there was a queue.
 */
#include "modules/Cartwall/TAudioCartwallItem.h"

#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TMessageQueue.h"

const TInstanceObjectClass& TAudioCartwallItem::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TAudioCartwallItem, TBaseCartwallItem>(
      QStringLiteral("TAudioCartwallItem"),
      {ClassIDAttribute(QStringLiteral("Audio")), ClassDescriptionAttribute(QStringLiteral("Audio"))});
  return info;
}

TAudioCartwallItem::TAudioCartwallItem(const Ref<IInstanceData>& iInstance) : TBaseCartwallItem(iInstance) {}

TAudioCartwallItem::TAudioCartwallItem(const Ref<IInstanceData>& iInstance, const Ref<IPlaylistItem>& iItem)
    : TBaseCartwallItem(iInstance), fPlaylistItem(iItem) {}

TAudioCartwallItem::~TAudioCartwallItem() {
  MarkDeleting();
  // Others may hold the item and keep it alive after the cart, so the observation has to end here.
  if (TMessageQueue* queue = MessageQueue(); queue && fPlaylistItem) queue->EndObserve(fPlaylistItem.Get());
}

QString TAudioCartwallItem::GetCaption() {
  TReadGuard guard(*this);
  return fPlaylistItem ? fPlaylistItem->GetTitle() : QString();
}

std::unique_ptr<TMessageQueue> TAudioCartwallItem::CreateMessageQueue() {
  std::unique_ptr<TMessageQueue> queue = TBaseCartwallItem::CreateMessageQueue();
  if (fPlaylistItem) queue->BeginObserve(fPlaylistItem.Get());
  return queue;
}

void TAudioCartwallItem::ReplacePlaylistItem(const Ref<IPlaylistItem>& iItem) {
  TUpdateGuard guard(*this);
  if (iItem == fPlaylistItem) return;
  TMessageQueue* queue = MessageQueue();
  // The old item must be dropped before the field is overwritten, while it can still be reached.
  if (queue && fPlaylistItem) queue->EndObserve(fPlaylistItem.Get());
  fPlaylistItem = iItem;
  if (queue && fPlaylistItem) queue->BeginObserve(fPlaylistItem.Get());
  AddChanged(kChangedPlaylistItem);
}

void TAudioCartwallItem::ReadXMLData(const Ref<ISXMLNode>& iNode) {
  TBaseCartwallItem::ReadXMLData(iNode);
  Ref<IPlaylistItem> item;
  const Ref<ISXMLNodeList> children = iNode->GetChildNodes();
  for (int i = 0; i < children->GetCount(); ++i) {
    const Ref<ISXMLNode> child = children->GetItem(i);
    if (child->GetNodeName() == QLatin1String("PlaylistItem")) item = CreatePlaylistItemFromXML(Instance(), child);
  }
  // With no matching child this passes null, so reading into a cart that had an item clears it.
  ReplacePlaylistItem(item);
}

void TAudioCartwallItem::WriteXMLData(const Ref<ISXMLNode>& iNode, std::uint32_t iFilter) {
  TBaseCartwallItem::WriteXMLData(iNode, iFilter);
  if (fPlaylistItem) iNode->AppendChild(fPlaylistItem->SaveAsXML(iNode->GetOwnerDocument(), iFilter));
}

void TAudioCartwallItem::AssignFields(const Ref<ISerializable>& iSource, bool iCopy) {
  TBaseCartwallItem::AssignFields(iSource, iCopy);
  const Ref<IAudioCartwallItem> source = Supports<IAudioCartwallItem>(iSource);
  // A source that is no audio cart gives its base fields only. One without an item leaves this
  // cart's item as it is.
  if (!source) return;
  const Ref<IPlaylistItem> sourceItem = source->GetPlaylistItem();
  if (!sourceItem) return;
  // Assigning in place keeps the queue's observation valid. The clone in the other branch keeps
  // the two carts from sharing one item, where an edit to either would show in both.
  if (fPlaylistItem)
    fPlaylistItem->Assign(sourceItem);
  else
    ReplacePlaylistItem(InterfaceCast<IPlaylistItem>(sourceItem->Clone()));
}

void TAudioCartwallItem::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseCartwallItem::DoProcessMessage(iMessage);
  if (iMessage->GetMessageType() == QLatin1String("PLAYLISTITEM_CHANGE")) AddChanged(kChangedPlaylistItem);
}
