#pragma once

#include "Playlist/IEnvelope.h"
#include "Playlist/IMultiPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Classes/Base/Ref.h"
#include "Classes/Files/IPeakAnalyzer.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Formats/TrevalonGUITypes.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <QImage>
#include <QRect>

// How the multi-item waveform editor reads its playlist.
enum TWaveformEditorMode : int {
  // One lane per item of an ordinary playlist.
  wemPlaylist,
  // As wemPlaylist, and every multi-track container is followed by one lane per item inside it.
  wemPlaylistExpanded,
  // The playlist is a multi-playlist: every entry lies at the offset of its metadata.
  wemMultiPlaylist
};

enum TWaveformInfoRole : int {
  // An item of the playlist in the two playlist modes.
  wirItem,
  // An entry of a multi-playlist.
  wirMultiItem,
  // An item inside an expanded multi-track container.
  wirSubMultiItem
};

// One lane of the multi-item waveform editor: the item, where it lies on the time line, its peaks
// and picture for the visible columns, and the provisional values of an edit in progress (in
// force only from the press to the release of the mouse button). Main thread.
struct TWaveformInfo {
  Ref<IPlaylistItem> Item;
  // The entry's metadata (its offset) for wirMultiItem and wirSubMultiItem.
  Ref<IMultiPlaylistItemMetadata> MultiMetadata;
  TWaveformInfoRole Role = wirItem;
  // A container whose content lanes follow it.
  bool Expanded = false;
  // 0 for playlist items and multi-playlist entries, 1 inside a container; picks the skin.
  int Level = 0;
  // Time-line second of the item's position 0 (its file start).
  double PlaybackOffset = 0;
  Ref<IPeakAnalyzer> PeakAnalyzer;
  // One peak per column of the visible time line.
  TSingleArray PeakData;
  bool DataValid = false;
  bool IncompleteData = true;
  QImage Image;
  bool ImageValid = false;
  // Item second at the left edge of the view.
  double DrawOffset = 0;
  // The whole lane across the control, and the part of it the item covers.
  QRect DrawRect;
  QRect WaveformRect;
  // The nearest earlier lane in the sequence; -1 for none.
  int PreviousItemIndex = -1;
  TTimeValue TempPosition = -1;
  TCuePositionType TempPositionType = ptCueIn;
  TTimeValue TempOffset = 0;
  bool TempOffsetUsed = false;
  Ref<IEnvelope> TempEnvelope;
  Ref<IEnvelopePoint> TempEnvelopePoint;
  TTimeValue TempPadding = -1;
  // The item's own envelope point that TempEnvelopePoint copies.
  Ref<IEnvelopePoint> OriginalTempEnvelopePoint;
};
