#pragma once

#include "Playlist/IRegionContainerPlaylistItem.h"
#include "Playlist/TAggregatedPlaylistItem.h"

#include <array>

// The region container (class ID "RegionContainer", type Container): one content playlist per
// content region (elements "RegionContent" with "Region"; JSON object "Content"), played together
// on the output regions that the instance's region mapping gives each, the shorter regions filled
// by the auto-fill method ("AutoFill") with silence or the filler ("Filler"). Only the regions up
// to the active region count play; the durations are those of the longest content of any region.
// The content playlists keep the lock the container had when each was made.
class TRegionContainerPlaylistItem : public TAggregatedPlaylistItem, public virtual IRegionContainerPlaylistItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TRegionContainerPlaylistItem(const Ref<IInstanceData>& iInstance);
  ~TRegionContainerPlaylistItem() override;

  bool HasContent(std::uint8_t iRegion) override;
  Ref<IPlaylist> GetContent(std::uint8_t iRegion) override;
  TAutoFillMethod GetAutoFillMethod() override { return ReadLocked(fAutoFillMethod); }
  void SetAutoFillMethod(TAutoFillMethod iValue) override { SetField(fAutoFillMethod, cdPIOther, iValue); }
  Ref<IPlaylistItem> GetFiller() override { return ReadLocked(fFiller); }
  void SetFiller(const Ref<IPlaylistItem>& iValue) override { SetField(fFiller, cdPIOther, iValue); }
  // The content regions that hold items (iDefault is not used).
  TByteSet GetRegions(std::uint8_t iDefault) override;

  void ReadXMLData(const Ref<ISXMLNode>& iNode) override;
  void WriteXMLData(const Ref<ISXMLNode>& iNode, std::uint32_t iFilter) override;
  void ReadPersistentData(const Ref<IPersistentObject>& iObject) override;
  void WritePersistentData(std::uint32_t iFilter, const Ref<IPersistentObject>& iObject) override;
  void AssignFields(const Ref<ISerializable>& iSource, bool iCopy) override;

protected:
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  void IncUpdateState() override;
  // The content items' errors, "summary: error" each, joined by ", "; the filler is not checked.
  QString DoErrorCheck() override;
  // The container, then the content of every region that holds items.
  void DoTraverse(const TItemCallback& iCallback) override;
  Ref<IMultiPlaylist> DoGetMultiPlaylist(const Ref<IPlaylist>& iBlacklist, int& oErrorCount) override;
  // The items of each active region's content, the filler (copies of it fill the gaps), the
  // auto-fill method and the instance's regions.
  bool GetLayoutInputs(std::vector<TLayoutInput>& oInputs) override;

private:
  // The region's content; the playlist is made (and observed) when missing.
  Ref<IPlaylist> GetOrCreateContent(int iRegion);
  // Drops the region's content, marking every change.
  void ClearContent(int iRegion);
  void ClearAllContent();
  // The content of a region that holds items, else none.
  Ref<IPlaylist> FilledContent(int iRegion) const;

  std::array<Ref<IPlaylist>, 256> fContent;
  TAutoFillMethod fAutoFillMethod = afmSilence;
  Ref<IPlaylistItem> fFiller;
};
