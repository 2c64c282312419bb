#pragma once

#include "modules/Cartwall/GUI/TCartwallGrid.h"

#include "Classes/Base/Ref.h"

#include "GUI/TBaseInstanceForm.h"

#include <functional>
#include <memory>
#include <vector>

class ICartwallControl;
class ICartwallPageControl;
class IPlaylist;
class IPlaylistItem;
class TCartPaintBox;
class TCartwallItemInfo;
class TCartwallSkin;
class TPlaylistDropTarget;

// One cartwall page as a grid of cart windows: it keeps a record per cart in the page's order
// (only carts that came get new windows, only those that left lose theirs), places the carts on
// the engine's grid, paints the grid and its numbers, lets carts be moved, resized, selected and
// closed in design mode, and turns items dropped onto it into carts at the cell under the mouse.
// Where carts go is the page's decision. Main thread only.
class TCartwallPageForm : public TBaseInstanceForm {
public:
  static const TFormClass& FormClassInfo();

  // The skin is not owned.
  TCartwallPageForm(QWidget* iOwner, TCartwallSkin& iSkin, const Ref<ICartwallPageControl>& iPage,
                    const Ref<ICartwallControl>& iCartwallControl, const Ref<IInstanceData>& iInstance);
  ~TCartwallPageForm() override;

  // The page's geometry in the item area as it is now.
  TCartwallGrid Grid() const;
  TPoint ClientToGrid(QPoint iPixel) const;
  // The first record whose cart covers the cell, or none.
  TCartwallItemInfo* GetItemInfoAtGridPoint(TPoint iCell) const;
  const Ref<ICartwallPageControl>& PageControl() const { return fPageControl; }
  const std::vector<std::unique_ptr<TCartwallItemInfo>>& Items() const { return fCurrentItems; }
  TCartwallItemInfo* SelectedItemInfo() const { return fSelectedItemInfo; }

  // Puts dropped items at the cell under the screen point: cartwall page items go to
  // fOnCartwallPageItemDropped, the others become carts, the first one replacing the cart there.
  void AudioItemsDroppedAt(QPoint iScreenPosition, const Ref<IPlaylist>& iItems);
  void AudioItemsDropped(const Ref<IPlaylist>& iItems);
  // Whether items dragged from outside the program may go to the cell under the point of pnlItems:
  // not onto a cart the page may not close (one that plays), and only playable items or pages.
  bool CanDropAt(QPoint iPixel, const Ref<IPlaylist>& iItems) const;
  void SetDesignMode(bool iDesignMode);
  bool DesignMode() const { return fDesignMode; }
  // Takes the background of the engine's mode and repaints the grid.
  void UpdateControls();
  // Makes the records follow the page's carts.
  void SynchronizeItems();
  void SelectItemInfo(TCartwallItemInfo* iInfo);

  std::function<void(TCartwallPageForm& iSender)> fOnToggleDesignMode;
  std::function<void(TCartwallPageForm& iSender)> fOnSelectionChange;
  std::function<void(TCartwallPageForm& iSender, const Ref<IPlaylistItem>& iItem)> fOnCartwallPageItemDropped;

  QWidget* pnlItems;
  TCartPaintBox* pbItemsBackground;

protected:
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  void resizeEvent(QResizeEvent* iEvent) override;
  bool eventFilter(QObject* iWatched, QEvent* iEvent) override;

private:
  void PaintGrid(QPainter& ioPainter);
  void PlaceItems();
  std::unique_ptr<TCartwallItemInfo> NewItemInfo(int iIndex);

  TCartwallSkin& fSkin;
  const Ref<ICartwallPageControl> fPageControl;
  const Ref<ICartwallControl> fCartwallControl;
  std::vector<std::unique_ptr<TCartwallItemInfo>> fCurrentItems;
  TCartwallItemInfo* fSelectedItemInfo = nullptr;
  bool fDesignMode = false;
  // Files and playlists from other programs, dropped onto the grid or a cart.
  std::unique_ptr<TPlaylistDropTarget> fDropTarget;
};
