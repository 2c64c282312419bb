#pragma once

#include "Classes/Base/Ref.h"

#include <QObject>
#include <QPoint>
#include <QRect>

#include <array>
#include <functional>
#include <memory>

class IBaseMessage;
class ICartPlayerControl;
class ICartwallControl;
class ICartwallItem;
class ICartwallPageControl;
class IInstanceData;
class IPlaylist;
class QWidget;
class TALButton;
class TALButtonSkin;
class TCartPlayerForm;
class TCartwallSkin;
class TMessageQueue;
class TPngImageList;
struct TCartwallGrid;

// What a cartwall page window keeps of one cart: the cart's window and, for design mode, its nine
// handles (0 to 7 the corners and edge middles clockwise from the top left, 8 the centre, which is
// never shown and moves the whole cart) and its close button. It places all of them from the
// cart's cells and follows the cart's position changes. Main thread only.
class TCartwallItemInfo : public QObject {
public:
  static constexpr int kHandleCount = 9;
  static constexpr int kMoveHandle = 8;

  // Raises "Invalid item class" for a cart that is not an audio cart. iGrid gives the page's
  // geometry at each placement.
  TCartwallItemInfo(const Ref<IInstanceData>& iInstance, TCartwallSkin& iSkin, const Ref<ICartwallItem>& iItem,
                    const Ref<ICartPlayerControl>& iPlayerControl, const Ref<ICartwallPageControl>& iPage,
                    const Ref<ICartwallControl>& iCartwallControl, const TPngImageList* iImages,
                    QWidget* iParent, std::function<TCartwallGrid()> iGrid);
  ~TCartwallItemInfo() override;

  const Ref<ICartwallItem>& Item() const { return fItem; }
  TCartPlayerForm& Form() const { return *fForm; }
  QWidget& Handle(int iHandle) const { return *fResizeNodes[std::size_t(iHandle)]; }
  TALButton& CloseButton() const { return *fCloseButton; }
  bool Selected() const { return fSelected; }

  // Places the cart's window, handles and close button from its cells.
  void Resize();
  void SetDesignMode(bool iDesignMode);
  void SetSelected(bool iSelected);

  // A drag of a handle: begins at a screen point, follows the mouse at a point of the item area,
  // ends on release. The page decides whether the new cells are free; the cart snaps to them or
  // back.
  void BeginNodeDrag(int iHandle, QPoint iScreenPosition);
  void NodeDragTo(QPoint iScreenPosition, QPoint iAreaPosition);
  void EndNodeDrag();

  std::function<void(TCartwallItemInfo& iSender)> fOnSelect;
  std::function<void(TCartwallItemInfo& iSender)> fOnClose;
  std::function<void(TCartwallItemInfo& iSender, const Ref<IPlaylist>& iItems)> fOnPlaylistDropped;

private:
  void HandleMessage(const Ref<IBaseMessage>& iMessage);
  bool eventFilter(QObject* iWatched, QEvent* iEvent) override;
  void UpdateNodeColors();

  const Ref<IInstanceData> fInstance;
  TCartwallSkin& fSkin;
  const Ref<ICartwallItem> fItem;
  const Ref<ICartPlayerControl> fPlayerControl;
  const Ref<ICartwallPageControl> fPage;
  const Ref<ICartwallControl> fCartwallControl;
  const std::function<TCartwallGrid()> fGrid;
  QWidget* const fParent;
  std::unique_ptr<TCartPlayerForm> fForm;
  std::array<QWidget*, kHandleCount> fResizeNodes{};
  TALButton* fCloseButton = nullptr;
  std::unique_ptr<TALButtonSkin> fCloseButtonSkin;
  std::unique_ptr<TMessageQueue> fMessageQueue;
  bool fDesignMode = false;
  bool fSelected = false;
  int fDraggedHandle = -1;
  QPoint fOldPos;
  QRect fOldBounds;
};
