#include "Playlist/TPlaylistMerger.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/ListDiff.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <limits>

namespace {

[[noreturn]] void RaiseMergerAssertion() { throw Exception(Translate("Assertion failure")); }

// Two days of 20,000 entries would need a table of 400 million counts; the search in linear space
// finds a longest common subsequence whatever the number of edits.
const TListDiffLimits kExactLinearSpace{TListDiffLimits().TableCells, std::numeric_limits<std::size_t>::max()};

void FillSideInfo(TDiffSideInfo& oInfo, const TItemID& iEntry) {
  oInfo.Item = iEntry.Item;
  oInfo.Metadata = iEntry.Metadata;
  oInfo.Hash = iEntry.Hash;
  oInfo.State = iEntry.State;
}

bool MergeRowHasSide(const TDiffItem& iRow, int iSide) { return bool(iRow.SideInfo[std::size_t(iSide)].Item); }

}  // namespace

TPlaylistMerger::TPlaylistMerger(const Ref<IInstanceData>& iInstance, int iSides)
    : fInstance(iInstance), fSides(iSides) {
  if (iSides != 2 && iSides != 3) RaiseMergerAssertion();
}

TPlaylistMerger::~TPlaylistMerger() = default;

void TPlaylistMerger::SetPlaylist(TMergeSide iSide, const Ref<IPlaylist>& iPlaylist) {
  if (iSide >= fSides) RaiseMergerAssertion();
  TSideData& side = fSideData[std::size_t(iSide)];
  side.OrigPlaylist = iPlaylist;
  side.Playlist = Supports<IPlaylist>(iPlaylist->CloneList());
  side.IDList.clear();
  TReadGuard guard(*side.Playlist);
  const int count = side.Playlist->GetCount();
  side.IDList.reserve(std::size_t(count));
  for (int i = 0; i < count; ++i) side.IDList.push_back(MakeItemID(side.Playlist->GetItem(i), side.Playlist->GetMetadata(i)));
}

TItemID TPlaylistMerger::MakeItemID(const Ref<IPlaylistItem>& iItem, const Ref<IPlaylistItemMetadata>& iMetadata) {
  TItemID id;
  id.Item = iItem;
  id.Metadata = iMetadata;
  // An entry without unique ID (none has one without metadata) is known by its summary alone, so
  // that two entries lacking IDs do not count as one.
  if (const QString uniqueID = iMetadata ? iMetadata->GetUniqueID() : QString(); !uniqueID.isEmpty())
    id.Key.UniqueID = fUniqueKeys.try_emplace(uniqueID, int(fUniqueKeys.size())).first->second;
  id.Key.Summary = fSummaryKeys.try_emplace(iItem->GetSummary(), int(fSummaryKeys.size())).first->second;
  id.Hash = iItem->GetHash();
  if (iMetadata) id.State = iMetadata->GetState();
  return id;
}

Ref<IPlaylist> TPlaylistMerger::GetOrigPlaylist(TMergeSide iSide) const {
  return fSideData[std::size_t(iSide)].OrigPlaylist;
}

const std::vector<TItemID>& TPlaylistMerger::GetIDList(TMergeSide iSide) const {
  return fSideData[std::size_t(iSide)].IDList;
}

void TPlaylistMerger::Diff() {
  for (int side = 0; side < fSides; ++side)
    if (!fSideData[std::size_t(side)].Playlist) RaiseMergerAssertion();
  fItems.clear();
  fItems.reserve(fSideData[msBase].IDList.size());
  for (const TItemID& id : fSideData[msBase].IDList) {
    auto row = std::make_unique<TDiffItem>();
    row->ID = id;
    FillSideInfo(row->SideInfo[msBase], id);
    fItems.push_back(std::move(row));
  }
  for (int side = msOurs; side < fSides; ++side) DiffSide(static_cast<TMergeSide>(side));
  for (const auto& row : fItems) Classify(*row);
}

// Lines the side's entries up against the rows made so far: an entry of the common subsequence
// fills its row, any other entry gets a new row right after the last row matched or made.
void TPlaylistMerger::DiffSide(TMergeSide iSide) {
  const std::vector<TItemID>& entries = fSideData[std::size_t(iSide)].IDList;
  std::vector<TItemKey> entryKeys, rowKeys, common;
  entryKeys.reserve(entries.size());
  for (const TItemID& entry : entries) entryKeys.push_back(entry.Key);
  rowKeys.reserve(fItems.size());
  for (const auto& row : fItems) rowKeys.push_back(row->ID.Key);
  const auto same = [](const TItemKey& iA, const TItemKey& iB) { return SameItem(iA, iB); };
  ComputeListDiff(entryKeys, rowKeys, common, kExactLinearSpace, same);
  rowKeys = {};

  std::vector<std::unique_ptr<TDiffItem>> rows;
  rows.reserve(fItems.size() + entries.size() - common.size());
  std::size_t p = 0, r = 0;
  // Passes the rows before the one of common[p]; every entry of the subsequence has one ahead.
  const auto passRowsBeforeCommon = [&] {
    while (r < fItems.size() && !SameItem(fItems[r]->ID.Key, common[p])) rows.push_back(std::move(fItems[r++]));
    if (r == fItems.size()) RaiseMergerAssertion();
  };
  for (const TItemID& entry : entries) {
    if (p < common.size() && SameItem(entry.Key, common[p])) {
      passRowsBeforeCommon();
      FillSideInfo(fItems[r]->SideInfo[std::size_t(iSide)], entry);
      rows.push_back(std::move(fItems[r++]));
      ++p;
      continue;
    }
    if (p < common.size()) passRowsBeforeCommon();
    auto row = std::make_unique<TDiffItem>();
    row->ID = entry;
    FillSideInfo(row->SideInfo[std::size_t(iSide)], entry);
    rows.push_back(std::move(row));
  }
  while (r < fItems.size()) rows.push_back(std::move(fItems[r++]));
  fItems = std::move(rows);
}

void TPlaylistMerger::Classify(TDiffItem& ioRow) const {
  for (int i = 0; i < fSides; ++i) {
    TDiffSideInfo& info = ioRow.SideInfo[std::size_t(i)];
    for (int j = 0; j < fSides; ++j) {
      if (i == j) continue;
      const TDiffSideInfo& other = ioRow.SideInfo[std::size_t(j)];
      const bool has = MergeRowHasSide(ioRow, i), otherHas = MergeRowHasSide(ioRow, j);
      TDiffState state = dsUnchanged;
      if (has && !otherHas)
        state = dsAdded;
      else if (!has && otherHas)
        state = dsRemoved;
      else if (has && otherHas && info.Hash != other.Hash)
        state = dsModified;
      info.DiffState[std::size_t(j)] = state;
      info.Changed[std::size_t(j)][icItem] = state != dsUnchanged;
      info.Changed[std::size_t(j)][icState] =
          has && otherHas && info.State != other.State;
    }
  }
  const TDiffSideInfo& ours = ioRow.SideInfo[msOurs];
  const TDiffSideInfo& theirs = ioRow.SideInfo[msTheirs];
  for (int c = 0; c < kItemComponentCount; ++c) {
    const bool oursChanged = ours.Changed[msBase][std::size_t(c)];
    const bool theirsChanged = theirs.Changed[msBase][std::size_t(c)];
    const bool sidesDiffer = ours.Changed[msTheirs][std::size_t(c)];
    if (oursChanged && theirsChanged && sidesDiffer)
      ioRow.Conflict[std::size_t(c)] = true;
    else if (oursChanged)
      ioRow.PreferSide[std::size_t(c)] = msOurs;
    else if (theirsChanged)
      ioRow.PreferSide[std::size_t(c)] = msTheirs;
  }
}

void TPlaylistMerger::AutoResolve(TItemComponent iComponent, TConflictResolution iResolution) {
  for (const auto& row : fItems)
    if (row->Conflict[std::size_t(iComponent)]) row->Resolution[std::size_t(iComponent)] = iResolution;
}

bool TPlaylistMerger::TryMerge(Ref<IPlaylist>& oResult) const {
  oResult = nullptr;
  const Ref<IPlaylist> result = CreatePlaylist(fInstance);
  TUpdateGuard guard(*result);
  for (const auto& row : fItems) {
    std::array<bool, kMergeSideCount> itemSides{};
    if (!row->Conflict[icItem]) {
      itemSides[row->PreferSide[icItem]] = true;
    } else {
      switch (row->Resolution[icItem]) {
        case crOurs: itemSides[msOurs] = true; break;
        case crTheirs: itemSides[msTheirs] = true; break;
        case crBoth: itemSides[msOurs] = itemSides[msTheirs] = true; break;
        case crUnknown: return false;
      }
    }
    TMergeSide stateSide = row->PreferSide[icState];
    if (row->Conflict[icState]) {
      switch (row->Resolution[icState]) {
        case crOurs: stateSide = msOurs; break;
        case crTheirs: stateSide = msTheirs; break;
        case crUnknown:
        case crBoth: return false;
      }
    }
    const Ref<IPlaylistItemMetadata>& state = row->SideInfo[stateSide].Metadata;
    for (int side = 0; side < kMergeSideCount; ++side) {
      const TDiffSideInfo& info = row->SideInfo[std::size_t(side)];
      if (!itemSides[std::size_t(side)] || !info.Item) continue;
      // Theirs are the IDs saved last; a second copy gets a new ID from the playlist.
      const TDiffSideInfo& theirs = row->SideInfo[msTheirs];
      const int index = result->AddWithMetadata(info.Item, theirs.Item ? theirs.Metadata : info.Metadata);
      if (state) result->GetMetadata(index)->SetState(state->GetState());
    }
  }
  oResult = result;
  return true;
}
