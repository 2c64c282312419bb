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
#include "Playlist/RampCountdown.h"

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
  TListTreeNode& root = fModel->Root();
  // Item rows are told by their kind, without reaching into their records: most rows are items.
  for (auto& child : root.Children)
    if (!IsItemNode(*child) && PlaylistNodeData(*child).NodeType == ntUnderrun) PlaylistNodeData(*child).Marked = true;
  if (fOptions.Contains(plgoUnderruns)) {
    for (std::size_t row = 0; row < root.Children.size(); ++row) {
      const TListTreeNode& node = *root.Children[row];
      if (!IsItemNode(node)) continue;
      const TPlaylistNodeData& data = PlaylistNodeData(node);
      if (!data.Metadata || data.Metadata->GetCalculatedDuration(cdtUnderrun) <= 0) continue;
      TListTreeNode* underrun = row > 0 ? root.Children[row - 1].get() : nullptr;
      if (!underrun || PlaylistNodeData(*underrun).NodeType != ntUnderrun) {
        underrun = InsertNode(root, int(row), ntUnderrun);
        ++row;
      }
      TPlaylistNodeData& underrunData = PlaylistNodeData(*underrun);
      underrunData.Item = data.Item;
      underrunData.Metadata = data.Metadata;
      underrunData.Marked = false;
      RepaintNode(underrun);
    }
  }
  std::vector<TListTreeNode*> stale;
  for (auto& child : root.Children)
    if (!IsItemNode(*child) && PlaylistNodeData(*child).NodeType == ntUnderrun && PlaylistNodeData(*child).Marked)
      stale.push_back(child.get());
  fModel->DeleteNodes(stale);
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
