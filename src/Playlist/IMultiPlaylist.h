#pragma once

#include "Playlist/IPlaylist.h"

// Where an entry of a multi-playlist lies: the nesting level it came from, its region (0 to 255),
// whether it is expanded, and the offset in seconds on the common time axis at which position 0 of
// its item's audio lies. Each is stored as an element of the entry's item element ("Level",
// "Region", "Expanded", "Offset") when it differs from 0 or off; a save whose filter holds
// pidOffset leaves the offset out. Setting any of them marks every change bit.
class IMultiPlaylistItemMetadata : public virtual IPlaylistItemMetadata {
public:
  static constexpr TGUID IID = "{3B8E0F64-95C2-4D7A-A1E3-58D2C96B0E17}"_guid;

  virtual int GetLevel() = 0;
  virtual void SetLevel(int iValue) = 0;
  virtual int GetRegion() = 0;
  virtual void SetRegion(int iValue) = 0;
  virtual bool GetExpanded() = 0;
  virtual void SetExpanded(bool iValue) = 0;
  virtual TTimeValue GetOffset() = 0;
  virtual void SetOffset(TTimeValue iValue) = 0;
};

// Items laid out on one time axis instead of one after the other: each entry starts at its offset.
// Containers flatten their content into one to build a single source; editors, the mixdown and
// the cue-sheet export read it. Its duration is the latest fade end and its effective duration the
// latest effective playback end among the entries, each counted from the entry's offset; it
// computes no start times. XML element "MultiPlaylist".
class IMultiPlaylist : public virtual IPlaylist {
public:
  static constexpr TGUID IID = "{9F2D7C15-6A08-4E3B-8D41-C7B05E92F6A8}"_guid;

  // IPlaylist::GetMetadata as the multi-playlist's own metadata.
  virtual Ref<IMultiPlaylistItemMetadata> GetMultiMetadata(int iIndex) = 0;
  // The regions of all entries.
  virtual TByteSet GetRegions() = 0;
  using IPlaylist::GetRegions;
  // Adds one item at iOffset (nothing when iBlacklist holds it); with iExpand an aggregated item
  // (a container) is replaced by its content, one level deeper.
  virtual void AddItem(const Ref<IPlaylistItem>& iItem, TTimeValue iOffset, bool iExpand, std::uint8_t iRegion,
                       int iLevel, const Ref<IPlaylist>& iBlacklist) = 0;
  // Lays a playlist out from iOffset, one entry after the other, each placed so that its cue-in
  // falls on the running offset, which then grows by the entry's effective playback duration and
  // iExtraOffset (a padded entry lies its padding after the running offset and leaves it). Error
  // items and items iBlacklist holds are left out; an item that is not cueable raises "Item '%s'
  // is not cueable." and keeps what was added before it.
  virtual void AddPlaylist(const Ref<IPlaylist>& iList, TTimeValue iOffset, bool iExpand, std::uint8_t iRegion,
                           int iLevel, TTimeValue iExtraOffset, const Ref<IPlaylist>& iBlacklist) = 0;
  // Copies another multi-playlist's entries shifted by iOffset, with the given region and level.
  virtual void AddMultiPlaylist(const Ref<IMultiPlaylist>& iList, TTimeValue iOffset, bool iExpand,
                                std::uint8_t iRegion, int iLevel, const Ref<IPlaylist>& iBlacklist) = 0;
  // The cue sheet of the entries of those regions and item types for the audio file iFilename:
  // "FILE", then per entry "TRACK", "TITLE", "PERFORMER" and "INDEX 01 mm:ss:ff" (75 frames a
  // second) at its cue-in less iMinCueIn.
  virtual Ref<IStrings> CreateCueSheet(const QString& iFilename, TTimeValue iMinCueIn, const TByteSet& iRegions,
                                       const TPlaylistItemTypes& iItemTypes) = 0;
};
