// Keeping the rows in line with the playback control, and the periodic refresh of playing rows.
#include "modules/Playout/GUI/PlaybackTreeView/TPlaybackTreeView.h"

#include "modules/Playout/IPlaylistPlayerControl.h"

#include "Actions/IPlaybackControl.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Formats/PlayingStates.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Objects/TUpdateGuard.h"
#include "Playlist/IAudioSource.h"
#include "Playlist/IContainerLikePlaylistItem.h"
#include "Playlist/IRegionContainerPlaylistItem.h"
#include "Playlist/PlaylistChangeMessage.h"
#include "Playlist/RampCountdown.h"

#include <algorithm>

namespace {

// Whether the item row's entry starts after a gap, which an underrun row before it shows.
bool HasUnderrun(const TPlaylistNodeData& iItem) {
  return iItem.Metadata && iItem.Metadata->GetCalculatedDuration(cdtUnderrun) > 0;
}

// The underrun row shows the gap before the item row's entry.
void BindUnderrunRow(TPlaylistNodeData& ioUnderrun, const TPlaylistNodeData& iItem) {
  ioUnderrun.Item = iItem.Item;
  ioUnderrun.Metadata = iItem.Metadata;
  ioUnderrun.Marked = false;
}

}  // namespace

void TPlaybackTreeView::SyncTree() {
  ++fSyncTreeRuns;
  BeginSync();
  {
    TReadGuard guard(*fPlaybackControl);
    TListTreeNode& root = fModel->Root();
    // Marks tell the rows made by this run, which only the expansion of new containers asks for:
    // setting them reaches into every row's record, spread over memory in a long list.
    const bool expandNew = fOptions.Contains(plgoExpandContainers) && fOptions.Contains(plgoAlwaysExpandContainers);
    if (expandNew)
      for (auto& child : root.Children) PlaylistNodeData(*child).Marked = true;
    SyncListTreeNodes(*this, *this, *fModel, root, TakeListSnapshot(*fPlaybackControl));
    if (fOptions.Contains(plgoExpandContainers) && fContentRows > 0) {
      SyncContainerChildren(root);
      // Rows made by this run open expanded; rows the user opened or closed stay as they are.
      if (expandNew)
        for (auto& child : root.Children)
          if (IsItemNode(*child) && !PlaylistNodeData(*child).Marked && !child->Children.empty())
            expand(fModel->IndexOf(child.get()));
    }
  }
  EndSync();
  UpdateArtwork();
}

void TPlaybackTreeView::SyncChildrenWithList(TListTreeNode& ioNode, const Ref<IPlaylist>& iList) {
  SyncListTreeNodes(*this, *this, *fModel, ioNode, TakeListSnapshot(*iList));
}

void TPlaybackTreeView::SyncContainerChildren(TListTreeNode& ioNode) {
  for (auto& child : ioNode.Children) {
    if (!IsItemNode(*child) || PlaylistNodeData(*child).Content == pncNone) continue;
    const Ref<IPlaylistItem>& item = PlaylistNodeData(*child).Item;
    if (const Ref<IContainerLikePlaylistItem> container = Supports<IContainerLikePlaylistItem>(item)) {
      SyncChildrenWithList(*child, container->GetPlaylist());
      SyncContainerChildren(*child);
    } else if (const Ref<IRegionContainerPlaylistItem> regions = Supports<IRegionContainerPlaylistItem>(item)) {
      // The effective regions do not change while the view lives: rows once made always match.
      if (child->Children.empty())
        for (int region = 1; region <= std::min<int>(fRegions.size(), 255); ++region) {
          TListTreeNode* row = InsertNode(*child, -1, ntRegion);
          TPlaylistNodeData& data = PlaylistNodeData(*row);
          data.Item = item;
          data.ExtData = region;
        }
      for (auto& regionRow : child->Children) {
        const auto region = std::uint8_t(PlaylistNodeData(*regionRow).ExtData);
        if (regions->HasContent(region))
          SyncChildrenWithList(*regionRow, regions->GetContent(region));
        else
          fModel->DeleteChildren(*regionRow);
      }
    }
  }
}

void TPlaybackTreeView::UpdateUnderrunRows() {
  // The metadata share the playback control's lock: held here, each row's underrun is read
  // without taking it again, and all of them at one moment.
  TReadGuard guard(*fPlaybackControl);
  fUnderrunsUnknown = false;
  fUnderrunItems.clear();
  fUnderrunRowsToCheck.clear();
  TListTreeNode& root = fModel->Root();
  // Item rows are told by their kind, without reaching into their records: most rows are items.
  for (auto& child : root.Children)
    if (!IsItemNode(*child) && PlaylistNodeData(*child).NodeType == ntUnderrun) PlaylistNodeData(*child).Marked = true;
  if (fOptions.Contains(plgoUnderruns)) {
    for (std::size_t row = 0; row < root.Children.size(); ++row) {
      const TListTreeNode& node = *root.Children[row];
      if (!IsItemNode(node)) continue;
      const TPlaylistNodeData& data = PlaylistNodeData(node);
      if (!HasUnderrun(data)) continue;
      TListTreeNode* underrun = row > 0 ? root.Children[row - 1].get() : nullptr;
      if (!underrun || PlaylistNodeData(*underrun).NodeType != ntUnderrun) {
        underrun = InsertNode(root, int(row), ntUnderrun);
        ++row;
      }
      BindUnderrunRow(PlaylistNodeData(*underrun), data);
      RepaintNode(underrun);
    }
  }
  std::vector<TListTreeNode*> stale;
  for (auto& child : root.Children)
    if (!IsItemNode(*child) && PlaylistNodeData(*child).NodeType == ntUnderrun && PlaylistNodeData(*child).Marked)
      stale.push_back(child.get());
  fModel->DeleteNodes(stale);
}

// Reading every row's underrun after a change reaches into every row's record and metadata, spread
// over memory in a long list; the playlist tells whose underrun its timing changed, and the view
// knows which rows it made and where rows went.
void TPlaybackTreeView::UpdateChangedUnderrunRows() {
  if (fUnderrunsUnknown) return UpdateUnderrunRows();
  TReadGuard guard(*fPlaybackControl);
  TListTreeNode& root = fModel->Root();
  std::unordered_set<TListTreeNode*> rows = std::exchange(fUnderrunRowsToCheck, {});
  const auto checkItem = [&](std::int64_t iItemID) {
    const auto found = fItemIDNodeMap.find(iItemID);
    if (found != fItemIDNodeMap.end()) rows.insert(found->second);
  };
  for (const std::int64_t item : std::exchange(fUnderrunItems, {})) checkItem(item);
  // An underrun row no longer directly before its item's row goes (rows were removed after it or
  // made before its item); its item's row is looked at again.
  std::vector<TListTreeNode*> stale;
  for (std::size_t row = 0; row < root.Children.size(); ++row) {
    TListTreeNode& node = *root.Children[row];
    if (IsItemNode(node) || PlaylistNodeData(node).NodeType != ntUnderrun) continue;
    const TPlaylistNodeData& data = PlaylistNodeData(node);
    const TListTreeNode* next = row + 1 < root.Children.size() ? root.Children[row + 1].get() : nullptr;
    if (next && IsItemNode(*next) && PlaylistNodeData(*next).Item.Get() == data.Item.Get()) continue;
    stale.push_back(&node);
    if (data.Item) checkItem(data.Item->GetObjectID());
  }
  fModel->DeleteNodes(stale);
  // From the last row up, so that a row made before one keeps the places of those above it.
  std::vector<std::pair<int, TListTreeNode*>> ordered;
  for (TListTreeNode* node : rows)
    if (node->Parent == &root && IsItemNode(*node)) ordered.emplace_back(node->Row(), node);
  std::sort(ordered.begin(), ordered.end(), [](const auto& iA, const auto& iB) { return iA.first > iB.first; });
  const bool shown = fOptions.Contains(plgoUnderruns);
  std::vector<TListTreeNode*> gone;
  for (const auto& [row, node] : ordered) {
    const TPlaylistNodeData& data = PlaylistNodeData(*node);
    const bool wanted = shown && HasUnderrun(data);
    // Every underrun row left stands directly before its own item's row.
    TListTreeNode* underrun = row > 0 ? root.Children[row - 1].get() : nullptr;
    if (underrun && (IsItemNode(*underrun) || PlaylistNodeData(*underrun).NodeType != ntUnderrun)) underrun = nullptr;
    if (!wanted) {
      if (underrun) gone.push_back(underrun);
      continue;
    }
    if (!underrun) underrun = InsertNode(root, row, ntUnderrun);
    BindUnderrunRow(PlaylistNodeData(*underrun), data);
    RepaintNode(underrun);
  }
  fModel->DeleteNodes(gone);
}

bool TPlaybackTreeView::NoteUnderrunChanges(const IBaseMessage& iMessage) {
  const std::optional<TPlaylistItemIDs> items = UnderrunChangesOf(iMessage);
  if (!items) {
    fUnderrunsUnknown = true;
    return true;
  }
  if (!fUnderrunsUnknown) fUnderrunItems.insert(fUnderrunItems.end(), items->begin(), items->end());
  return !items->isEmpty();
}

void TPlaybackTreeView::NoteUnderrunRowToCheck(TListTreeNode& ioNode) {
  if (!fUnderrunsUnknown && ioNode.Parent == &fModel->Root()) fUnderrunRowsToCheck.insert(&ioNode);
}

void TPlaybackTreeView::UpdateOverlay() {
  QString text;
  const auto append = [&text](const QString& iPart) {
    if (!text.isEmpty()) text += QStringLiteral(" / ");
    text += iPart;
  };
  const bool truncate = fOptions.Contains(plgoTruncateTime);
  {
    TUpdateGuard guard(*fPlaybackControl);
    if (fProgressBarOptions.Contains(pboEnabled) || fOptions.Contains(plgoShowPosition) ||
        fOptions.Contains(plgoRampOverlay) || fOptions.Contains(plgoEOFWarningOverlay)) {
      for (int i = 0; i < fPlaybackControl->GetPlayerCount(); ++i) {
        const Ref<IPlaylistPlayerControl> player = fPlaybackControl->GetPlayer(i);
        const TPlayerState state = player->GetState();
        const Ref<IPlaylistItem> item = player->GetItem();
        const TListTreeNode* node = NodeOfItem(item);
        if (fOptions.Contains(plgoEOFWarningOverlay) && state == psEOF) {
          append(QStringLiteral("EOF"));
        } else if (IsPlayingOrFading(state) && item) {
          const Ref<IAudioSource> source = player->GetSource();
          const bool cueable = source && source->IsCueable();
          if (fOptions.Contains(plgoRampOverlay) && cueable) {
            const QString ramps = FormatRampCountdown(item, source->GetPosition(), fTimeFormatRampOverlay, fRampSeparator,
                                                      false, truncate, fOptions.Contains(plgoNearestRamp));
            if (!ramps.isEmpty()) append(ramps);
          }
          const TTimeValue warning = player->GetEOFWarning();
          if (fOptions.Contains(plgoEOFWarningOverlay) && warning > 0 && cueable) {
            const TTimeValue end = item->GetEffectiveDisplayEnd();
            const TTimeValue position = source->GetPosition();
            if (position > end - warning)
              append(end >= position
                         ? QLatin1Char('-') + FormatDuration(fTimeFormatEOFWarningOverlay, truncate, end - position)
                         : QStringLiteral("EOF"));
          }
          if (fOptions.Contains(plgoShowPosition) && item->IsCueable() && node) {
            RepaintCell(node, pcDuration);
            if (item->GetCuePosition(ptRamp1) > 0) RepaintCell(node, pcRamp);
          }
        }
        if (fProgressBarOptions.Contains(pboEnabled) && (player->GetPFL() || IsPlayingOrFading(state)))
          RepaintCell(node, pcTitle);
      }
    }
  }
  if (text == fOverlayString) return;
  fOverlayString = text;
  viewport()->update();
}

void TPlaybackTreeView::GetNodeStartTime(const TListTreeNode& iNode, TDateTime& ioStartTime) {
  const TPlaylistNodeData& data = PlaylistNodeData(iNode);
  if (iNode.Parent && iNode.Parent != &fModel->Root()) {
    GetNodeStartTime(*iNode.Parent, ioStartTime);
    if (ioStartTime >= 0 && data.NodeType == ntItem) ioStartTime += data.Metadata->GetStartTime(sttCalculated);
    return;
  }
  if (data.NodeType != ntItem) return;
  if (data.Metadata->GetStatusFlags().Contains(pisfOverflow))
    ioStartTime = -2;
  else if (data.Item->GetPadding() > 0)
    ioStartTime = -3;
  else if (const TDateTime start = data.Metadata->GetStartTime(sttCalculated); start < 0)
    ioStartTime = -1;
  else
    ioStartTime = start;
}
