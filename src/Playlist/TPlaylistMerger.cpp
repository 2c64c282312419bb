#include "Playlist/TPlaylistMerger.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/ListDiff.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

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
  side.Keys.clear();
  side.Identities.clear();
  side.Contents.clear();
  TReadGuard guard(*side.Playlist);
  const int count = side.Playlist->GetCount();
  side.IDList.reserve(std::size_t(count));
  side.Keys.reserve(std::size_t(count));
  side.Contents.reserve(std::size_t(count));
  for (int i = 0; i < count; ++i) {
    const TItemID& id = side.IDList.emplace_back(MakeItemID(side.Playlist->GetItem(i), side.Playlist->GetMetadata(i)));
    side.Keys.push_back(id.Key);
    fIdentities.Add(id.Key);
    const auto hash = std::uint64_t(fHashKeys.try_emplace(id.Hash, int(fHashKeys.size())).first->second);
    side.Contents.push_back(
        fContentKeys.try_emplace(hash << 8 | std::uint64_t(id.State), int(fContentKeys.size())).first->second);
  }
  // The side's entries may have joined groups of the others'.
  for (TSideData& each : fSideData)
    if (each.Playlist) {
      each.Identities.resize(each.Keys.size());
      for (std::size_t i = 0; i < each.Keys.size(); ++i) each.Identities[i] = fIdentities.Of(each.Keys[i]);
    }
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
  fRuns.clear();
  fRecords.clear();
  fRowCount = int(fSideData[msBase].IDList.size());
  if (fRowCount > 0) fRuns.push_back({0, fRowCount, {0, -1, -1}});
  for (int side = msOurs; side < fSides; ++side) DiffSide(static_cast<TMergeSide>(side));
  ClassifyRuns();
}

template <class T>
const std::vector<T>& TPlaylistMerger::RowValues(std::vector<T> TSideData::*iValues, std::vector<T>& ioRows) const {
  // Before the first side is lined up, the rows are the base's entries.
  if (fRuns.size() == 1 && fRuns[0].First[msBase] == 0 && fRuns[0].Count == fRowCount)
    return fSideData[msBase].*iValues;
  ioRows.clear();
  ioRows.reserve(std::size_t(fRowCount));
  for (const TDiffRun& run : fRuns) {
    int side = 0;
    while (run.First[std::size_t(side)] < 0) ++side;
    const auto first = (fSideData[std::size_t(side)].*iValues).begin() + run.First[std::size_t(side)];
    ioRows.insert(ioRows.end(), first, first + run.Count);
  }
  return ioRows;
}

TPlaylistMerger::TDiffRun TPlaylistMerger::TDiffRun::Slice(int iOffset, int iCount) const {
  TDiffRun slice;
  slice.Count = iCount;
  for (std::size_t side = 0; side < kMergeSideCount; ++side)
    slice.First[side] = First[side] < 0 ? -1 : First[side] + iOffset;
  return slice;
}

// Lines the side's entries up against the rows made so far: an entry of the common subsequence
// fills its row; the side's other entries get new rows after the rows it lacks between the same
// two common entries, or, past the last common entry, before them.
void TPlaylistMerger::DiffSide(TMergeSide iSide) {
  const TSideData& entries = fSideData[std::size_t(iSide)];
  std::vector<TListDiffBlock> blocks;
  // Numbers take half the memory of keys, which keeps the lists compared in the processor's caches.
  if (fIdentities.Exact()) {
    std::vector<int> rows;
    ComputeListDiffBlocks(entries.Identities, RowValues(&TSideData::Identities, rows), blocks, kExactLinearSpace);
  } else {
    std::vector<TItemKey> rows;
    const auto same = [](const TItemKey& iA, const TItemKey& iB) { return SameItem(iA, iB); };
    ComputeListDiffBlocks(entries.Keys, RowValues(&TSideData::Keys, rows), blocks, kExactLinearSpace, same);
  }

  std::vector<TDiffRun> runs;
  runs.reserve(fRuns.size() + 2 * blocks.size() + 2);
  // Once the last side is lined up, every side of a run is known: it is split where they differ.
  const auto append = [&runs, this, last = iSide == fSides - 1](const TDiffRun& iPiece) {
    if (last)
      AppendSplitByContent(runs, iPiece);
    else
      runs.push_back(iPiece);
  };
  std::size_t run = 0;
  int offset = 0, rowsPassed = 0, entriesPassed = 0;
  // Passes the rows up to iEnd, the side holding them from entry iEntry on (-1: not at all).
  const auto passRows = [&](int iEnd, int iEntry) {
    while (rowsPassed < iEnd) {
      const TDiffRun& from = fRuns[run];
      const int count = std::min(from.Count - offset, iEnd - rowsPassed);
      TDiffRun piece = from.Slice(offset, count);
      piece.First[std::size_t(iSide)] = iEntry;
      append(piece);
      if (iEntry >= 0) iEntry += count;
      rowsPassed += count;
      offset += count;
      if (offset == from.Count) ++run, offset = 0;
    }
  };
  const auto newRows = [&](int iEnd) {
    if (iEnd <= entriesPassed) return;
    TDiffRun piece;
    piece.Count = iEnd - entriesPassed;
    piece.First[std::size_t(iSide)] = entriesPassed;
    append(piece);
    entriesPassed = iEnd;
  };
  for (const TListDiffBlock& block : blocks) {
    passRows(int(block.Second), -1);
    newRows(int(block.First));
    passRows(int(block.Second + block.Count), int(block.First));
    entriesPassed = int(block.First + block.Count);
  }
  newRows(int(entries.Keys.size()));
  passRows(fRowCount, -1);
  fRuns = std::move(runs);
  fRowCount = 0;
  for (const TDiffRun& piece : fRuns) fRowCount += piece.Count;
}

void TPlaylistMerger::AppendSplitByContent(std::vector<TDiffRun>& ioRuns, const TDiffRun& iRun) const {
  // The contents of the sides holding the run, compared pairwise with the first of them.
  std::array<const int*, kMergeSideCount> contents{};
  int held = 0;
  for (int side = 0; side < fSides; ++side)
    if (const int first = iRun.First[std::size_t(side)]; first >= 0)
      contents[std::size_t(held++)] = fSideData[std::size_t(side)].Contents.data() + first;
  const int* const one = contents[0];
  const int* const two = contents[1];
  // A missing third side compares the second with itself.
  const int* const three = held > 2 ? contents[2] : two;
  // Most runs agree throughout, which a comparison of whole arrays tells fastest.
  if (held < 2 ||
      (std::equal(one, one + iRun.Count, two) && (held < 3 || std::equal(one, one + iRun.Count, three)))) {
    ioRuns.push_back(iRun);
    return;
  }
  const auto appendPart = [&](int iOffset, int iCount, bool iDiffers) {
    if (iCount == 0) return;
    ioRuns.push_back(iRun.Slice(iOffset, iCount));
    ioRuns.back().Differs = iDiffers;
  };
  int start = 0;
  for (int offset = 0; offset < iRun.Count; ++offset) {
    if (one[offset] == two[offset] && one[offset] == three[offset]) continue;
    appendPart(start, offset - start, false);
    appendPart(offset, 1, true);
    start = offset + 1;
  }
  appendPart(start, iRun.Count - start, false);
}

void TPlaylistMerger::ClassifyRuns() {
  int row = 0;
  for (TDiffRun& run : fRuns) {
    run.Row = row;
    row += run.Count;
  }
  for (TDiffRun& run : fRuns) {
    if (run.Differs) {
      const TDiffItem& record = Record(run.Row);
      run.Conflict = record.Conflict;
      run.PreferSide = record.PreferSide;
      continue;
    }
    // The sides holding the rows agree in content, so only having the entry or not counts: no
    // conflict (two sides that both differ from the base in that agree with each other), the
    // state as the base's, the item of the side that added or removed the entry.
    const auto differsFromBase = [&run, this](TMergeSide iSide) {
      return iSide < fSides && (run.First[iSide] >= 0) != (run.First[msBase] >= 0);
    };
    run.PreferSide[icItem] = differsFromBase(msOurs) ? msOurs : differsFromBase(msTheirs) ? msTheirs : msBase;
  }
}

std::size_t TPlaylistMerger::RunOfRow(int iRow) const {
  if (iRow < 0 || iRow >= fRowCount) throw std::out_of_range("merge row out of range");
  const auto after = std::upper_bound(fRuns.begin(), fRuns.end(), iRow,
                                      [](int iValue, const TDiffRun& iRun) { return iValue < iRun.Row; });
  return std::size_t(after - fRuns.begin() - 1);
}

const TItemID* TPlaylistMerger::Entry(const TDiffRun& iRun, int iOffset, int iSide) const {
  const int first = iRun.First[std::size_t(iSide)];
  return first < 0 ? nullptr : &fSideData[std::size_t(iSide)].IDList[std::size_t(first + iOffset)];
}

TDiffItem& TPlaylistMerger::Record(int iRow) const {
  if (const auto found = fRecords.find(iRow); found != fRecords.end()) return found->second;
  // The row is checked before anything is kept for it.
  const TDiffRun& run = fRuns[RunOfRow(iRow)];
  TDiffItem& record = fRecords[iRow];
  for (int side = fSides - 1; side >= 0; --side)
    if (const TItemID* entry = Entry(run, iRow - run.Row, side)) {
      record.ID = *entry;
      FillSideInfo(record.SideInfo[std::size_t(side)], *entry);
    }
  Classify(record);
  return record;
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
    }
  }
  // Whether side iSide's component differs from side iOther's: the item as its diff state says,
  // the state where both hold the entry. A side beyond those merged changed nothing.
  const auto changed = [this, &ioRow](TMergeSide iSide, TMergeSide iOther, int iComponent) {
    if (iSide >= fSides || iOther >= fSides) return false;
    const TDiffSideInfo& side = ioRow.SideInfo[iSide];
    const TDiffSideInfo& other = ioRow.SideInfo[iOther];
    if (iComponent == icItem) return side.DiffState[iOther] != dsUnchanged;
    return side.Item && other.Item && side.State != other.State;
  };
  for (int c = 0; c < kItemComponentCount; ++c) {
    const bool oursChanged = changed(msOurs, msBase, c);
    const bool theirsChanged = changed(msTheirs, msBase, c);
    const bool sidesDiffer = changed(msOurs, msTheirs, c);
    if (oursChanged && theirsChanged && sidesDiffer)
      ioRow.Conflict[std::size_t(c)] = true;
    else if (oursChanged)
      ioRow.PreferSide[std::size_t(c)] = msOurs;
    else if (theirsChanged)
      ioRow.PreferSide[std::size_t(c)] = msTheirs;
  }
}

void TPlaylistMerger::AutoResolve(TItemComponent iComponent, TConflictResolution iResolution) {
  for (const TDiffRun& run : fRuns)
    if (run.Conflict[std::size_t(iComponent)])
      for (int row = run.Row; row < run.Row + run.Count; ++row) Record(row).Resolution[std::size_t(iComponent)] = iResolution;
}

bool TPlaylistMerger::TryMerge(Ref<IPlaylist>& oResult) const {
  oResult = nullptr;
  const Ref<IPlaylist> result = CreatePlaylist(fInstance);
  TUpdateGuard guard(*result);
  for (const TDiffRun& run : fRuns) {
    for (int offset = 0; offset < run.Count; ++offset) {
      std::array<bool, kMergeSideCount> itemSides{};
      if (!run.Conflict[icItem]) {
        itemSides[run.PreferSide[icItem]] = true;
      } else {
        switch (Record(run.Row + offset).Resolution[icItem]) {
          case crOurs: itemSides[msOurs] = true; break;
          case crTheirs: itemSides[msTheirs] = true; break;
          case crBoth: itemSides[msOurs] = itemSides[msTheirs] = true; break;
          case crUnknown: return false;
        }
      }
      TMergeSide stateSide = run.PreferSide[icState];
      if (run.Conflict[icState]) {
        switch (Record(run.Row + offset).Resolution[icState]) {
          case crOurs: stateSide = msOurs; break;
          case crTheirs: stateSide = msTheirs; break;
          case crUnknown:
          case crBoth: return false;
        }
      }
      const TItemID* state = Entry(run, offset, stateSide);
      // Theirs are the IDs saved last; a second copy gets a new ID from the playlist.
      const TItemID* theirs = fSides > msTheirs ? Entry(run, offset, msTheirs) : nullptr;
      for (int side = 0; side < kMergeSideCount; ++side) {
        const TItemID* entry = itemSides[std::size_t(side)] && side < fSides ? Entry(run, offset, side) : nullptr;
        if (!entry) continue;
        const int index = result->AddWithMetadata(entry->Item, theirs ? theirs->Metadata : entry->Metadata);
        if (state && state->Metadata) result->GetMetadata(index)->SetState(state->Metadata->GetState());
      }
    }
  }
  oResult = result;
  return true;
}
