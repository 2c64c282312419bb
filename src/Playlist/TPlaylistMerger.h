#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Formats/TEnumSet.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Playlist/ItemIdentities.h"

#include <QString>

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

class IInstanceData;
class IPlaylist;
class IPlaylistItem;
class IPlaylistItemMetadata;

// The versions of a playlist a merge compares: the content as it was when editing began, the
// user's edited content, and the content somebody else saved meanwhile.
#define TREVALON_TMergeSide(V) \
  V(msBase) \
  V(msOurs) \
  V(msTheirs)
TREVALON_ENUM(TMergeSide, "ms", TREVALON_TMergeSide)

// What of an entry a side may change: the item's own data, or its state in the playlist (kept in
// the entry's metadata).
#define TREVALON_TItemComponent(V) \
  V(icItem) \
  V(icState)
TREVALON_ENUM(TItemComponent, "ic", TREVALON_TItemComponent)

#define TREVALON_TConflictResolution(V) \
  V(crUnknown, "Select...") \
  V(crOurs, "Keep local change") \
  V(crTheirs, "Keep remote change") \
  V(crBoth, "Keep both items")
TREVALON_ENUM(TConflictResolution, "cr", TREVALON_TConflictResolution)

// What one side shows compared with another: added = this side has the entry and the other has
// not, removed = the other has it and this one has not, modified = both have it with different
// item data.
#define TREVALON_TDiffState(V) \
  V(dsUnchanged) \
  V(dsAdded) \
  V(dsRemoved) \
  V(dsModified)
TREVALON_ENUM(TDiffState, "ds", TREVALON_TDiffState)

inline constexpr int kMergeSideCount = 3;
inline constexpr int kItemComponentCount = 2;

// An entry of one version: its item and its metadata in that version's playlist, who it is, and
// its item's content hash and its state, taken once.
struct TItemID {
  Ref<IPlaylistItem> Item;
  Ref<IPlaylistItemMetadata> Metadata;
  TItemKey Key;
  QString Hash;
  TPlaylistItemState State = pisNormal;
};

// What one side holds of a merge row, and how it differs from each other side.
struct TDiffSideInfo {
  // Both empty when the side does not have the entry.
  Ref<IPlaylistItem> Item;
  Ref<IPlaylistItemMetadata> Metadata;
  std::array<TDiffState, kMergeSideCount> DiffState{};
  // The item's content hash (empty without an item) and the entry's state, as the side was set.
  QString Hash;
  TPlaylistItemState State = pisNormal;
};

// One row of a merge: an entry that at least one side holds.
struct TDiffItem {
  // The entry under which the row was made: the base's, or that of the first side that brought it.
  TItemID ID;
  std::array<TDiffSideInfo, kMergeSideCount> SideInfo;
  // Per component: both edited sides changed it differently.
  std::array<bool, kItemComponentCount> Conflict{};
  // Per component: the user's choice for a conflict.
  std::array<TConflictResolution, kItemComponentCount> Resolution{crUnknown, crUnknown};
  // Per component: the side whose version is taken when there is no conflict.
  std::array<TMergeSide, kItemComponentCount> PreferSide{msBase, msBase};
};

// The three-way merge of a playlist: lines each edited version up against the base on a longest
// common subsequence of entries, records what each side did to every entry, takes what only one
// side changed, flags what both changed differently as a conflict, and builds the merged playlist
// once every conflict has a resolution. It works on clones of the playlists it is given, so the
// caller's playlists never change. The rows are kept as runs of entries that follow each other on
// every side holding them; a row's record (GetItem) is made when first asked for, so that a day of
// entries with a few edits costs its edits, not a record per entry. Owned by its caller, used on
// one thread.
class TPlaylistMerger {
public:
  // iSides must be 2 (base and ours) or 3; anything else raises "Assertion failure".
  TPlaylistMerger(const Ref<IInstanceData>& iInstance, int iSides);
  ~TPlaylistMerger();
  TPlaylistMerger(const TPlaylistMerger&) = delete;
  TPlaylistMerger& operator=(const TPlaylistMerger&) = delete;

  // Keeps the playlist and works on a clone of it (items and metadata), whose entries it identifies
  // and hashes here.
  void SetPlaylist(TMergeSide iSide, const Ref<IPlaylist>& iPlaylist);
  Ref<IPlaylist> GetOrigPlaylist(TMergeSide iSide) const;
  // The side's entries in playlist order.
  const std::vector<TItemID>& GetIDList(TMergeSide iSide) const;
  // Rebuilds the rows from the sides and classifies them; every side must have been set
  // ("Assertion failure" otherwise). Memory stays linear in the playlists' lengths.
  void Diff();
  // Sets the resolution of iComponent in every row with a conflict there, replacing earlier choices.
  void AutoResolve(TItemComponent iComponent, TConflictResolution iResolution);
  // The merged playlist, a new one holding the chosen sides' items (not copies); false and an empty
  // result while a conflict has no usable resolution (unknown, or both for a state). The rows
  // stay as they are.
  bool TryMerge(Ref<IPlaylist>& oResult) const;

  int GetCount() const { return fRowCount; }
  // The row's record, valid until the next Diff; a resolution set in it counts for TryMerge. An
  // index out of range raises std::out_of_range.
  TDiffItem& GetItem(int iIndex) { return Record(iIndex); }
  const TDiffItem& GetItem(int iIndex) const { return Record(iIndex); }

private:
  struct TSideData {
    Ref<IPlaylist> Playlist;
    Ref<IPlaylist> OrigPlaylist;
    std::vector<TItemID> IDList;
    // Per entry, for the Diff's loops: who it is (as keys, and as numbers while the numbers tell),
    // and its content hash and state as one number.
    std::vector<TItemKey> Keys;
    std::vector<int> Identities;
    std::vector<int> Contents;
  };
  // Count rows from Row on whose entries follow each other on every side holding them: side s
  // holds entries First[s], First[s] + 1, … of its list (-1: the side has none of them). Every
  // row of a run has the same sides and is classified alike: a row whose sides differ in content
  // is a run of its own.
  struct TDiffRun {
    int Row = 0;
    int Count = 0;
    std::array<int, kMergeSideCount> First{-1, -1, -1};
    // A single row whose sides differ in content (classified by its record).
    bool Differs = false;
    std::array<bool, kItemComponentCount> Conflict{};
    std::array<TMergeSide, kItemComponentCount> PreferSide{msBase, msBase};

    // Rows [iOffset, iOffset + iCount) of the run, not yet numbered or classified.
    TDiffRun Slice(int iOffset, int iCount) const;
  };

  TItemID MakeItemID(const Ref<IPlaylistItem>& iItem, const Ref<IPlaylistItemMetadata>& iMetadata);
  // The values (keys or identities) of the rows made so far, by the entry each row was made under:
  // the base's own before the first side is lined up, else gathered into ioRows.
  template <class T>
  const std::vector<T>& RowValues(std::vector<T> TSideData::*iValues, std::vector<T>& ioRows) const;
  // The last side's pass makes the final runs.
  void DiffSide(TMergeSide iSide);
  // Appends the run, with every row whose sides differ in content split off as a run of its own.
  void AppendSplitByContent(std::vector<TDiffRun>& ioRuns, const TDiffRun& iRun) const;
  // Numbers the rows and classifies the runs (those whose sides differ in content by their
  // records, made here).
  void ClassifyRuns();
  void Classify(TDiffItem& ioRow) const;
  std::size_t RunOfRow(int iRow) const;
  // The side's entry of a row of the run, or nullptr.
  const TItemID* Entry(const TDiffRun& iRun, int iOffset, int iSide) const;
  TDiffItem& Record(int iRow) const;

  Ref<IInstanceData> fInstance;
  int fSides;
  std::array<TSideData, kMergeSideCount> fSideData;
  std::vector<TDiffRun> fRuns;
  int fRowCount = 0;
  // The records made so far, by row (a map's values keep their place as it grows).
  mutable std::unordered_map<int, TDiffItem> fRecords;
  // The numbers given to unique IDs, summaries and content hashes, and to pairs of content hash and
  // state.
  std::unordered_map<QString, int> fUniqueKeys, fSummaryKeys, fHashKeys;
  std::unordered_map<std::uint64_t, int> fContentKeys;
  // Of every entry set, including those of a side set again.
  TItemIdentities fIdentities;
};
