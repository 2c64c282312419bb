/*
 * Keeps one cart's window, drag handles and close button in step with the cells the cart occupies.
 * Mouse events reach eventFilter, or the form's press callback in design mode, and run through
 * BeginNodeDrag, NodeDragTo and EndNodeDrag; fDraggedHandle, -1 when idle, is the state they
 * share. A drag asks the page to position the item and then lays everything out again from the
 * item's own cells. Changes made elsewhere arrive through the message queue and end in the same
 * Resize.
 */
#include "modules/Cartwall/GUI/TCartwallItemInfo.h"

#include "modules/Cartwall/GUI/TCartwallGrid.h"
#include "modules/Cartwall/GUI/TCartPaintBox.h"
#include "modules/Cartwall/GUI/TCartPlayerForm.h"
#include "modules/Cartwall/GUI/TCartwallSkin.h"

#include "Playlist/IAudioCartwallItem.h"
#include "Playlist/ICartwallControl.h"
#include "Playlist/ICartPlayerControl.h"
#include "Playlist/ICartwallItem.h"
#include "Playlist/ICartwallPageControl.h"

#include "GUI/DrawingTools.h"
#include "GUI/TALButton.h"
#include "GUI/TALButtonSkin.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TMainThreadMessageQueue.h"
#include "Classes/Objects/TReadGuard.h"

#include <QMouseEvent>
#include <QWidget>

namespace {

// Tested as a single bit of the message's first value, so a change that carries further bits still
// counts.
constexpr std::uint32_t kCartPositionChanged = 4;
constexpr int kCloseButtonSize = 20;

// Where handle n sits as fractions (0, 1/2, 1) of the cart window's width and height.
constexpr QPoint kHandleAnchors[] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}, {1, 1}};
// Indexed by handle number, like the anchors; opposite corners and opposite edges share a cursor.
constexpr Qt::CursorShape kHandleCursors[] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
                                              Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                              Qt::SizeBDiagCursor, Qt::SizeHorCursor, Qt::SizeAllCursor};

}  // namespace

TCartwallItemInfo::TCartwallItemInfo(const Ref<IInstanceData>& iInstance, TCartwallSkin& iSkin,
                                     const Ref<ICartwallItem>& iItem, const Ref<ICartPlayerControl>& iPlayerControl,
                                     const Ref<ICartwallPageControl>& iPage,
                                     const Ref<ICartwallControl>& iCartwallControl, const TPngImageList* iImages,
                                     QWidget* iParent, std::function<TCartwallGrid()> iGrid)
    : fInstance(iInstance),
      fSkin(iSkin),
      fItem(iItem),
      fPlayerControl(iPlayerControl),
      fPage(iPage),
      fCartwallControl(iCartwallControl),
      fGrid(std::move(iGrid)),
      fParent(iParent) {
  // Checked before a widget exists, so a refused item leaves nothing behind on iParent.
  if (!Supports<IAudioCartwallItem>(iItem)) throw Exception(Translate("Invalid item class"));
  fForm = std::make_unique<TCartPlayerForm>(iParent, iSkin, iPlayerControl, iPage, iCartwallControl, iInstance);
  fForm->fOnMouseDownIntercept = [this](TCartPlayerForm&, bool& ioContinue, QPoint iScreenPosition) {
    if (!fDesignMode) return;
    // The press moves the cart as handle 8 does; the cart's areas keep the mouse until the release.
    ioContinue = false;
    BeginNodeDrag(kMoveHandle, iScreenPosition);
  };
  fForm->fOnPlaylistDropped = [this](TCartPlayerForm&, const Ref<IPlaylist>& iItems) {
    if (fOnPlaylistDropped) fOnPlaylistDropped(*this, iItems);
  };
  fForm->show();
  // A press that starts a move lands on one of these areas, and Qt keeps sending the following
  // moves and the release there. The filter lets eventFilter carry on the drag from them.
  fForm->pbTitle->installEventFilter(this);
  fForm->pbProgressBar->installEventFilter(this);
  for (int handle = 0; handle < kHandleCount; ++handle) {
    // Handles are siblings of the cart's window, not its children, so they can stick out over its
    // edges.
    auto* node = new QWidget(iParent);
    node->setAutoFillBackground(true);
    node->setFixedSize(handle == kMoveHandle ? QSize(8, 8) : QSize(5, 5));
    node->setCursor(kHandleCursors[handle]);
    // Lets eventFilter tell a handle from the cart's own areas, which lack this property, and
    // gives it the handle number.
    node->setProperty("handle", handle);
    node->installEventFilter(this);
    node->hide();
    fResizeNodes[std::size_t(handle)] = node;
  }
  fCloseButtonSkin = std::make_unique<TALButtonSkin>();
  fCloseButton = new TALButton(iParent);
  fCloseButton->setFixedSize(kCloseButtonSize, kCloseButtonSize);
  fCloseButton->SetImages(iImages);
  fCloseButton->SetImageIndex(0);
  fCloseButtonSkin->HandleButton(*fCloseButton, false, iImages, iImages);
  fCloseButton->hide();
  // Only reports the click; removing the cart is left to whoever set fOnClose.
  connect(fCloseButton, &TALButton::clicked, this, [this] {
    if (fOnClose) fOnClose(*this);
  });
  fMessageQueue = std::make_unique<TMainThreadMessageQueue>(iInstance, false, QStringLiteral("TCartwallItemInfo"));
  fMessageQueue->SetHandlers([this](const Ref<IBaseMessage>& iMessage) { HandleMessage(iMessage); });
  // Observation starts once the handler is set and before the first Resize, so a position change
  // in between is not missed. Resize comes last because it moves the form, the handles and the
  // close button.
  fMessageQueue->BeginObserve(fItem.Get());
  UpdateNodeColors();
  Resize();
}

// The queue goes first, so no message can call Resize on deleted widgets. Handles and button are
// children of fParent and are deleted by hand here, which means this object has to be destroyed
// before that parent. The button also goes before its skin, a member released after this body.
TCartwallItemInfo::~TCartwallItemInfo() {
  fMessageQueue->EndObserve(fItem.Get());
  fMessageQueue.reset();
  for (QWidget* node : fResizeNodes) delete node;
  delete fCloseButton;
}

void TCartwallItemInfo::HandleMessage(const Ref<IBaseMessage>& iMessage) {
  if (iMessage->GetMessageType() == QLatin1String("CARTWALLITEM_CHANGE") &&
      (iMessage->GetData(0).toUInt() & kCartPositionChanged))
    Resize();
}

// The read guard covers only the copy of the rectangle and is released before widgets are moved.
// Right and Bottom are exclusive here: Left 1 and Right 3 make a cart two cells wide.
void TCartwallItemInfo::Resize() {
  TRect cells;
  {
    TReadGuard guard(*fItem);
    cells = fItem->GetRect();
  }
  const QRect bounds =
      fGrid().CartBounds(cells.Left, cells.Top, cells.Right - cells.Left, cells.Bottom - cells.Top);
  fForm->setGeometry(bounds);
  for (int handle = 0; handle < kHandleCount; ++handle) {
    const QPoint anchor = kHandleAnchors[handle];
    // Anchors count in halves, so 2 means the full width or height. The offset then centres the
    // handle on that point: 4 for the 8-pixel one, 2 for the 5-pixel ones.
    const QPoint marked(bounds.left() + anchor.x() * bounds.width() / 2, bounds.top() + anchor.y() * bounds.height() / 2);
    const int offset = handle == kMoveHandle ? 4 : 2;
    fResizeNodes[std::size_t(handle)]->move(marked - QPoint(offset, offset));
    fResizeNodes[std::size_t(handle)]->raise();
  }
  // 24 is the button's 20 pixels plus a gap of 4, matching the gap at the top.
  fCloseButton->move(bounds.left() + bounds.width() - 24, bounds.top() + 4);
  fCloseButton->raise();
}

void TCartwallItemInfo::SetDesignMode(bool iDesignMode) {
  fDesignMode = iDesignMode;
  // Stops before kMoveHandle, so the centre handle stays hidden; a move starts from a press on the
  // cart itself.
  for (int handle = 0; handle < kMoveHandle; ++handle) fResizeNodes[std::size_t(handle)]->setVisible(iDesignMode);
  fCloseButton->setVisible(iDesignMode);
}

void TCartwallItemInfo::SetSelected(bool iSelected) {
  fSelected = iSelected;
  UpdateNodeColors();
}

// The handles fill their own background, so the palette's Window colour is all that shows of them.
void TCartwallItemInfo::UpdateNodeColors() {
  const TColor color = fSkin.Colors[fSelected ? ccResizeNodeActive : ccResizeNodeInactive];
  for (QWidget* node : fResizeNodes) {
    QPalette colors = node->palette();
    colors.setColor(QPalette::Window, ToQColor(color));
    node->setPalette(colors);
  }
}

// The start point and bounds stay fixed for the whole drag, and the cart is selected even if the
// mouse never moves.
void TCartwallItemInfo::BeginNodeDrag(int iHandle, QPoint iScreenPosition) {
  fDraggedHandle = iHandle;
  fOldPos = iScreenPosition;
  fOldBounds = fForm->geometry();
  if (fOnSelect) fOnSelect(*this);
}

void TCartwallItemInfo::NodeDragTo(QPoint iScreenPosition, QPoint iAreaPosition) {
  if (fDraggedHandle < 0) return;
  QRect bounds = fForm->geometry();
  int l = bounds.left(), t = bounds.top(), r = bounds.left() + bounds.width(), b = bounds.top() + bounds.height();
  if (fDraggedHandle == kMoveHandle) {
    // Measured from the start of the drag, not from the current window, which snaps to cells after
    // each step. With cells 100 pixels wide, three steps of 30 add up to 90 and reach the next
    // cell; measured from the snapped window, each would round back to nothing.
    const QRect moved = fOldBounds.translated(iScreenPosition - fOldPos);
    l = moved.left();
    t = moved.top();
    r = moved.left() + moved.width();
    b = moved.top() + moved.height();
  } else {
    // A resize puts the dragged edge right under the mouse, in item area coordinates; the other
    // edges keep their current, snapped place.
    const int x = iAreaPosition.x(), y = iAreaPosition.y();
    switch (fDraggedHandle) {
      case 0: l = x; t = y; break;
      case 1: t = y; break;
      case 2: r = x; t = y; break;
      case 3: r = x; break;
      case 4: r = x; b = y; break;
      case 5: b = y; break;
      case 6: l = x; b = y; break;
      case 7: l = x; break;
      default: break;
    }
  }
  TRect cells;
  {
    TReadGuard guard(*fItem);
    const TRect current = fItem->GetRect();
    // r and b are exclusive while QRect's corner points are inclusive, hence the - 1. The result
    // has inclusive right and bottom cells, unlike the item's own rectangle.
    cells = fGrid().DraggedCells(fDraggedHandle, QRect(QPoint(l, t), QPoint(r - 1, b - 1)),
                                 current.Right - current.Left, current.Bottom - current.Top);
  }
  // Resize reads the item's cells again instead of using the requested ones, so the window shows
  // what the page made of the request.
  fPage->PositionItem(fItem, cells);
  Resize();
}

void TCartwallItemInfo::EndNodeDrag() {
  fDraggedHandle = -1;
}

// Returning true keeps an event from the watched widget. Without a drag, moves and releases are
// swallowed on handles but passed on to the cart's areas.
bool TCartwallItemInfo::eventFilter(QObject* iWatched, QEvent* iEvent) {
  auto* mouse = dynamic_cast<QMouseEvent*>(iEvent);
  if (!mouse) return QObject::eventFilter(iWatched, iEvent);
  const QPoint screen = mouse->globalPosition().toPoint();
  const QVariant handle = iWatched->property("handle");
  switch (iEvent->type()) {
    case QEvent::MouseButtonPress:
      // Presses on the cart itself go to its window, which asks the page whether it may play.
      if (!handle.isValid()) return false;
      // Other buttons do nothing on a handle, but their press is still consumed.
      if (mouse->button() == Qt::LeftButton) BeginNodeDrag(handle.toInt(), screen);
      return true;
    case QEvent::MouseMove:
      if (fDraggedHandle < 0) return handle.isValid();
      NodeDragTo(screen, fParent->mapFromGlobal(screen));
      return true;
    case QEvent::MouseButtonRelease:
      // Only the left button ends a drag; releasing another one meanwhile leaves it running.
      if (fDraggedHandle < 0 || mouse->button() != Qt::LeftButton) return handle.isValid();
      EndNodeDrag();
      return true;
    default:
      return false;
  }
}
