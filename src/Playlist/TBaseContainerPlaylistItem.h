#pragma once

#include "Playlist/IContainerPlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/TAggregatedPlaylistItem.h"

// What every container with a content playlist shares (the plain and the hook containers): the
// content (element "Playlist", a TContainerPlaylist that does not own its items and keeps the lock
// the container had when it was made), the inner fade duration ("InnerFadeDuration", 2 s), the
// automatic StartNext, and the content's changes, which reach the container through its queue and
// refresh its flattening and durations. Type Container.
class TBaseContainerPlaylistItem : public TAggregatedPlaylistItem, public virtual IContainerPlaylistItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TBaseContainerPlaylistItem(const Ref<IInstanceData>& iInstance);
  ~TBaseContainerPlaylistItem() override;

  Ref<IPlaylist> GetPlaylist() override { return fPlaylist; }
  TTimeValue GetInnerFadeDuration() override { return ReadLocked(fInnerFadeDuration); }
  void SetInnerFadeDuration(TTimeValue iValue) override { SetFieldDefault(fInnerFadeDuration, iValue); }
  // The regions of the content.
  TByteSet GetRegions(std::uint8_t iDefault) override;

protected:
  void AssignFields(const Ref<ISerializable>& iSource, bool iCopy) override;
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  // The content's errors, "summary: error" one per line; the container's own source is not built.
  QString DoErrorCheck() override;
  // The container, then its content.
  void DoTraverse(const TItemCallback& iCallback) override;

  Ref<IPlaylist> fPlaylist;
  TTimeValue fInnerFadeDuration = 2.0;

private:
  // The content list's update state the container has taken in: the list's message about a copy
  // into it arrives after the copy has laid the container out, and changes nothing then.
  int fContentStateSeen = 0;
};
