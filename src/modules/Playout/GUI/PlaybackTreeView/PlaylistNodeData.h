#pragma once

#include "GUI/IPngImage.h"
#include "GUI/TListTreeModel.h"

#include "Classes/Base/ColorText.h"
#include "Classes/Formats/TrevalonGUITypes.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/IPlaylistItemMetadata.h"

#include <QRect>
#include <QString>

#include <array>

#include "Playlist/IInlineData.h"

// The kinds of rows of a playlist view.
enum TPlaylistNodeType : int { ntItem, ntUnderrun, ntRegion };

// What an item row holds under it, known from its item once it is bound: a container's items, a
// region container's regions, or nothing.
enum TPlaylistNodeContent : int { pncNone, pncContainer, pncRegions };

// One cached font of a row: face, size in points, style bits (1 bold, 2 italic, 4 underline,
// 8 strike-out) and colour.
struct TPlaylistNodeFont {
  QString Name;
  int Size = 0;
  int Style = 0;
  TColor Color = clBlack;
};

inline constexpr int kPlaylistFontCategoryCount = std::size(TEnumTraits<TPlaylistFontCategory>::kNames);

// What a playlist view keeps with each row. Item rows carry their item and its metadata in the
// playlist; an underrun row carries those of the item after it; a region row carries the region
// container and the region number (from 1) in ExtData.
struct TPlaylistNodeData : TListTreeNodeExtra {
  TPlaylistNodeType NodeType = ntItem;
  // Set on the rows that existed before a synchronisation began, so new rows can be told apart
  // and rows left over can be found.
  bool Marked = false;
  // State and InPlayer are current.
  bool CacheValid = false;
  Ref<IPlaylistItem> Item;
  Ref<IPlaylistItemMetadata> Metadata;
  // Item rows: asked of the item once, so a synchronisation looks only into rows that have content.
  TPlaylistNodeContent Content = pncNone;
  TPlayerState State = psEmpty;
  int InPlayer = -1;
  // The text part of the row, without progress bar, comment, warning line and padding.
  int BaseNodeHeight = 0;
  int IconSize = 0;
  QRect IconRect;
  TColor RowColor = clNone;
  bool RowColorValid = false;
  TColor RibbonColor = clNone;
  bool RibbonColorValid = false;
  int RowPadding = 0;
  bool RowPaddingValid = false;
  int TitlePadding = 0;
  bool TitlePaddingValid = false;
  std::array<TPlaylistNodeFont, kPlaylistFontCategoryCount> Fonts{};
  std::array<bool, kPlaylistFontCategoryCount> FontValid{};
  // The row has a comment button (its state is the row's check state).
  bool HasCommentButton = false;
  // Where the comment button was last painted, in the viewport (empty while none is shown).
  QRect CommentButtonRect;
  QString CommentText;
  bool AlbumArtProcessed = false;
  bool AlbumArtFound = false;
  QString AlbumArtMimeType;
  Ref<IInlineData> AlbumArtData;
  bool IconCacheValid = false;
  Ref<IPngImage> IconCachePNG;
  int ExtData = 0;
  // The measured height of the row; a tree of thousands of rows lays itself out often.
  int Height = 0;
  bool HeightValid = false;

  // A freed row's record, kept by the model, holds on to no item until a new row takes it.
  bool Renew() override {
    *this = TPlaylistNodeData();
    return true;
  }

  void InvalidateAppearance() {
    RowColorValid = RibbonColorValid = RowPaddingValid = TitlePaddingValid = HeightValid = false;
    FontValid.fill(false);
  }
};

// The node record of a row of a playlist view (every row has one).
inline TPlaylistNodeData& PlaylistNodeData(const TListTreeNode& iNode) {
  return static_cast<TPlaylistNodeData&>(*iNode.Extra);
}
