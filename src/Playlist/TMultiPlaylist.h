#pragma once

#include "Playlist/IMultiPlaylist.h"
#include "Playlist/TPlaylist.h"

#include <utility>

class TMultiPlaylistItemMetadata;

// The multi-playlist (IMultiPlaylist): a playlist whose entries carry TMultiPlaylistItemMetadata
// and whose timing pass only takes the latest ends. The add operations run in one update of the
// multi-playlist and read their source under its read lock. Does not own its items.
class TMultiPlaylist : public TPlaylist, public virtual IMultiPlaylist {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TMultiPlaylist(const Ref<IInstanceData>& iInstance, bool iOwnsObjects = false);

  Ref<IMultiPlaylistItemMetadata> GetMultiMetadata(int iIndex) override;
  TByteSet GetRegions() override;
  using TPlaylist::GetRegions;
  void AddItem(const Ref<IPlaylistItem>& iItem, TTimeValue iOffset, bool iExpand, std::uint8_t iRegion, int iLevel,
               const Ref<IPlaylist>& iBlacklist) override;
  void AddPlaylist(const Ref<IPlaylist>& iList, TTimeValue iOffset, bool iExpand, std::uint8_t iRegion, int iLevel,
                   TTimeValue iExtraOffset, const Ref<IPlaylist>& iBlacklist) override;
  void AddMultiPlaylist(const Ref<IMultiPlaylist>& iList, TTimeValue iOffset, bool iExpand, std::uint8_t iRegion,
                        int iLevel, const Ref<IPlaylist>& iBlacklist) override;
  Ref<IStrings> CreateCueSheet(const QString& iFilename, TTimeValue iMinCueIn, const TByteSet& iRegions,
                               const TPlaylistItemTypes& iItemTypes) override;

  // The durations that AddPlaylist(iList, 0, true, 0, 0, 0, nullptr) gives an empty multi-playlist,
  // without making its entries; raises what AddPlaylist raises.
  static std::pair<TTimeValue, TTimeValue> LaidOutDurations(IPlaylist& iList);

  // Duration: the latest fade end (for an item that is not cueable, the end of its audible
  // duration); effective duration: the latest effective playback end; each from the entry's offset.
  void CalculateTimes(TDateTime iBaseTime) override;

protected:
  Ref<IInterface> CreateMetadata(const Ref<IInterface>& iItem) override;
  // A layout's entries are made anew with every layout and never looked up or stored by an ID: a
  // GUID for each was most of the cost of adding one.
  bool GivesEntriesUniqueIDs() const override { return false; }

private:
  // Adds one entry of a layout.
  void AppendEntry(const Ref<IPlaylistItem>& iItem, TTimeValue iOffset, std::uint8_t iRegion, int iLevel);
  // AppendEntry as the taker of a layout's entries.
  auto Appender() {
    return [this](const Ref<IPlaylistItem>& iItem, TTimeValue iOffset, std::uint8_t iRegion, int iLevel) {
      AppendEntry(iItem, iOffset, iRegion, iLevel);
    };
  }
  TMultiPlaylistItemMetadata& MultiMetadata(int iIndex) const;
};
