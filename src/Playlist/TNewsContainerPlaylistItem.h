#pragma once

#include "Playlist/INewsContainerPlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/TAggregatedPlaylistItem.h"

#include <array>

// The news container (class ID "NewsContainer", type News): the stories (element "Content", an
// ordinary playlist sharing the container's lock) and the role items (element "Items", each item
// with its "Role"; JSON array "Items"), laid out on output region 0: the opener, then the stories
// with a bumper between two, the music bed under them from the first story and fading out when the
// last ends, then the closer. Changes of the stories reach the container through its queue and
// refresh its flattening and durations, as for the other containers.
class TNewsContainerPlaylistItem : public TAggregatedPlaylistItem, public virtual INewsContainerPlaylistItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TNewsContainerPlaylistItem(const Ref<IInstanceData>& iInstance);
  ~TNewsContainerPlaylistItem() override;

  Ref<IPlaylist> GetContent() override { return fContent; }
  Ref<IPlaylistItem> GetItem(TNewsContainerItemRole iRole) override;
  void SetItem(TNewsContainerItemRole iRole, const Ref<IPlaylistItem>& iValue) override;

  void ReadXMLData(const Ref<ISXMLNode>& iNode) override;
  void WriteXMLData(const Ref<ISXMLNode>& iNode, std::uint32_t iFilter) override;
  void ReadPersistentData(const Ref<IPersistentObject>& iObject) override;
  void WritePersistentData(std::uint32_t iFilter, const Ref<IPersistentObject>& iObject) override;
  void AssignFields(const Ref<ISerializable>& iSource, bool iCopy) override;

protected:
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  // Releases the role items; the stories stay.
  void DoClear() override;
  // The container, the stories, then the role items in role order.
  void DoTraverse(const TItemCallback& iCallback) override;
  Ref<IMultiPlaylist> DoGetMultiPlaylist(const Ref<IPlaylist>& iBlacklist, int& oErrorCount) override;

private:
  Ref<IPlaylist> fContent;
  std::array<Ref<IPlaylistItem>, 4> fItems;
};
