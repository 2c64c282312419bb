/*
 * Finds, places and selects carts on the page's grid. Rectangles are half-open, with Right and
 * Bottom one past the last cell, and the hit test and the overlap test both rely on it. Adding a
 * playlist searches for a free cell through GetItemAtPos, then asks CellsTaken whether the default
 * size fits there; moving a cart asks CellsTaken alone. Grid size, numbering and options are read
 * from the engine on each call, so a change there counts from the next call on.
 */
#include "modules/Cartwall/TCartwallPageControl.h"

#include "modules/Cartwall/IActiveCartwallItemList.h"
#include "modules/Cartwall/TAudioCartwallItem.h"
#include "Playlist/ICartwallControl.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Classes/Formats/PlayingStates.h"

namespace {

bool PageCellInRect(const TPoint& iCell, const TRect& iRect) {
  return iCell.X >= iRect.Left && iCell.X < iRect.Right && iCell.Y >= iRect.Top && iCell.Y < iRect.Bottom;
}

// Rectangles that only touch do not overlap: columns 0 to 2 and 2 to 4 share no cell, since 2 < 2
// is false.
bool PageRectsOverlap(const TRect& iA, const TRect& iB) {
  return iA.Left < iB.Right && iB.Left < iA.Right && iA.Top < iB.Bottom && iB.Top < iA.Bottom;
}

}  // namespace

// The first cart in list order that covers the cell wins; a cell no cart covers gives null.
Ref<ICartwallItem> TCartwallPageControl::GetItemAtPos(const TPoint& iPosition) {
  TReadGuard guard(*fItems);
  for (int i = 0; i < fItems->GetCount(); ++i)
    if (const Ref<ICartwallItem> cart = fItems->GetItem(i); PageCellInRect(iPosition, cart->GetRect())) return cart;
  return nullptr;
}

bool TCartwallPageControl::GetFirstFreeSpot(const TPoint& iFrom, TPoint& oResult) {
  TReadGuard guard(*this);
  ICartwallControl* const cartwall = fCartwallControl.load();
  const int width = cartwall->GetGridWidth(), height = cartwall->GetGridHeight();
  const TCartwallNumbering numbering = cartwall->GetNumbering();
  // These two numberings scan down a column before moving to the next one; the others scan along
  // the rows.
  const bool byColumn = numbering == cnTopToBottom || numbering == cnTopToBottomOccupied;
  // Cells in scan order: the outer count runs over rows (or columns), the inner over the others.
  const int outerCount = byColumn ? width : height, innerCount = byColumn ? height : width;
  const int fromOuter = byColumn ? iFrom.X : iFrom.Y, fromInner = byColumn ? iFrom.Y : iFrom.X;
  for (int outer = 0; outer < outerCount; ++outer)
    for (int inner = 0; inner < innerCount; ++inner) {
      // Cells before iFrom in scan order are skipped, and the search does not wrap round to them.
      // Scanning by rows in a grid 4 wide and 3 high, a start at {2, 1} tries {2, 1}, {3, 1} and
      // then {0, 2}.
      if (outer < fromOuter || (outer == fromOuter && inner < fromInner)) continue;
      const TPoint cell = byColumn ? TPoint{outer, inner} : TPoint{inner, outer};
      if (GetItemAtPos(cell)) continue;
      oResult = cell;
      return true;
    }
  return false;
}

// A null iExcept leaves no cart out, which is what a cart not yet on the page needs.
bool TCartwallPageControl::CellsTaken(const TRect& iRect, const Ref<ICartwallItem>& iExcept) {
  TReadGuard guard(*fItems);
  for (int i = 0; i < fItems->GetCount(); ++i)
    if (const Ref<ICartwallItem> cart = fItems->GetItem(i); cart != iExcept && PageRectsOverlap(iRect, cart->GetRect()))
      return true;
  return false;
}

bool TCartwallPageControl::PositionItem(const Ref<ICartwallItem>& iItem, const TRect& iNewRect) {
  // The caller names the last cells; a cart's rectangle ends after them.
  const TRect cells{iNewRect.Left, iNewRect.Top, iNewRect.Right + 1, iNewRect.Bottom + 1};
  TReadGuard guard(*fItems);
  // The cart itself is left out of the check, so it may move or grow over cells it already covers.
  // A cart that is not in the list is refused.
  if (fItems->IndexOf(iItem) < 0 || CellsTaken(cells, iItem)) return false;
  iItem->SetRect(cells);
  return true;
}

bool TCartwallPageControl::AddPlaylistItems(const Ref<IPlaylist>& iItems, const TPoint& iPoint,
                                            bool iAllowReplaceForFirst) {
  TUpdateGuard guard(*this);
  ICartwallControl* const cartwall = fCartwallControl.load();
  const int width = cartwall->GetDefaultWidth(), height = cartwall->GetDefaultHeight();
  const int gridWidth = cartwall->GetGridWidth(), gridHeight = cartwall->GetGridHeight();
  // The old cart goes before the loop, so that the first search from iPoint finds its cell free. A
  // cart that CanCloseItem refuses stays, and an empty playlist removes nothing.
  if (iAllowReplaceForFirst && iItems->GetCount() > 0)
    if (const Ref<ICartwallItem> replaced = GetItemAtPos(iPoint); replaced && CanCloseItem(replaced))
      fItems->Remove(replaced);
  bool added = false;
  for (int i = 0; i < iItems->GetCount(); ++i) {
    TPoint spot;
    if (!GetFirstFreeSpot(iPoint, spot)) return false;
    if (width < 1 || height < 1) continue;
    // The default size only where it fits: inside the grid and on free cells, else one cell,
    // so that no new cart covers another.
    TRect rect{spot.X, spot.Y, spot.X + width, spot.Y + height};
    // With a grid 4 wide and a default width of 2, a spot at X 3 would end at 5, so that cart
    // takes the single cell from 3 to 4.
    if (rect.Right > gridWidth || rect.Bottom > gridHeight || CellsTaken(rect, nullptr))
      rect = {spot.X, spot.Y, spot.X + 1, spot.Y + 1};
    const Ref<TAudioCartwallItem> cart = MakeRef<TAudioCartwallItem>(Instance(), iItems->GetItem(i));
    cart->SetRect(rect);
    fItems->Add(cart);
    added = true;
  }
  return added;
}

void TCartwallPageControl::SelectItem(const Ref<ICartwallItem>& iItem) {
  TUpdateGuard guard(*this);
  // An already selected cart returns here, before the interlock could clear its column.
  if (!iItem || iItem->GetSelected()) return;
  ICartwallControl* const cartwall = fCartwallControl.load();
  const TCartwallOptions options = cartwall->GetOptions();
  const TCartwallNumbering numbering = cartwall->GetNumbering();
  if (options.Contains(coSelectionInterlockColumn) && (numbering == cnLeftToRight || numbering == cnTopToBottom)) {
    // The column comes from the cart's index, not its rectangle, so a cart several cells wide
    // counts in one column only.
    const int column = cartwall->IndexToPosition(iItem->GetIndex()).X;
    std::vector<Ref<ICartwallItem>> sameColumn;
    bool columnRuns = false;
    {
      TReadGuard listGuard(*fItems);
      for (int i = 0; i < fItems->GetCount(); ++i) {
        const Ref<ICartwallItem> cart = fItems->GetItem(i);
        if (cartwall->IndexToPosition(cart->GetIndex()).X != column) continue;
        sameColumn.push_back(cart);
        // The player is looked up by place in the list, not by the cart's own index used above.
        if (const Ref<ICartPlayerControl> player = GetPlayerControl(i))
          columnRuns = columnRuns || IsPlayingOrFading(player->GetState());
      }
    }
    // One playing or fading cart blocks the change, iItem's own player included. Otherwise the
    // whole column is cleared first, which leaves iItem as its only selected cart.
    if (columnRuns && options.Contains(coSelectionInterlockColumnPlaying)) return;
    for (const Ref<ICartwallItem>& cart : sameColumn) cart->SetSelected(false);
  }
  iItem->SetSelected(true);
}

void TCartwallPageControl::UnselectItem(const Ref<ICartwallItem>& iItem) {
  TUpdateGuard guard(*this);
  if (iItem) iItem->SetSelected(false);
}
