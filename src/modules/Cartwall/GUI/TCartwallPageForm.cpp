/*
 * Shows one cartwall page as cart windows above a painted grid and keeps both in step with the
 * page and the engine. A page message about its items runs SynchronizeItems, an engine message
 * runs UpdateControls. Drops and close requests change only the page; the records here follow
 * through SynchronizeItems and are not touched directly. The selection is a plain pointer into the
 * records, so it has to be cleared before its record is destroyed.
 */
#include "modules/Cartwall/GUI/TCartwallPageForm.h"

#include "modules/Cartwall/GUI/TCartPaintBox.h"
#include "modules/Cartwall/GUI/TCartPlayerForm.h"
#include "modules/Cartwall/GUI/TCartwallItemInfo.h"
#include "modules/Cartwall/GUI/TCartwallSkin.h"

#include "Playlist/ICartPlayerControl.h"
#include "Playlist/ICartwallControl.h"
#include "Playlist/ICartwallItemList.h"
#include "Playlist/ICartwallPageControl.h"
#include "Playlist/IPlaylistItemKinds.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"

#include "GUI/DrawingTools.h"
#include "GUI/FormAttributes.h"
#include "GUI/ISerializableListDragSource.h"
#include "GUI/TPlaylistDropTarget.h"

#include "Classes/Formats/ListDiff.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TMessageQueue.h"
#include "Classes/Objects/TReadGuard.h"

#include <QCursor>
#include <QDropEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// A bit in the first data value of the page's change message. It is tested as a mask, so it is
// recognised together with other bits.
constexpr std::uint32_t kPageItemsChanged = 1;

}  // namespace

const TFormClass& TCartwallPageForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TCartwallPageForm, TBaseInstanceForm>(
      QStringLiteral("TCartwallPageForm"),
      {ClassIDAttribute(QStringLiteral("CartwallPageForm")), PNGImageSizeAttribute(16),
       PNGImageAttribute(QStringLiteral("close"))});
  return info;
}

TCartwallPageForm::TCartwallPageForm(QWidget* iOwner, TCartwallSkin& iSkin, const Ref<ICartwallPageControl>& iPage,
                                     const Ref<ICartwallControl>& iCartwallControl, const Ref<IInstanceData>& iInstance)
    : TBaseInstanceForm(FormClassInfo(), iOwner, iInstance),
      fSkin(iSkin),
      fPageControl(iPage),
      fCartwallControl(iCartwallControl) {
  // The page fills its cartwall window's client area.
  setWindowFlags(Qt::Widget);
  resize(570, 328);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  pnlItems = new QWidget(this);
  pnlItems->setObjectName(QStringLiteral("pnlItems"));
  pnlItems->setAutoFillBackground(true);
  // Lets eventFilter see the item area's own resizing, on which the geometry of the carts depends.
  pnlItems->installEventFilter(this);
  layout->addWidget(pnlItems);
  // Created before any cart, so that cart windows added to the same parent later lie above it and
  // only the empty cells receive its mouse events.
  pbItemsBackground = new TCartPaintBox(pnlItems);
  pbItemsBackground->setObjectName(QStringLiteral("pbItemsBackground"));
  pbItemsBackground->OnPaint = [this](QPainter& ioPainter) { PaintGrid(ioPainter); };
  pbItemsBackground->OnMouseDown = [this](QMouseEvent* iEvent) {
    if (iEvent->button() == Qt::LeftButton) SelectItemInfo(nullptr);
  };
  pbItemsBackground->installEventFilter(this);
  pbItemsBackground->OnDragEnter = [](QDragEnterEvent* iEvent) {
    // Qt gives a source only for drags that began in this program. For others it is null, the cast
    // yields null and the event is ignored here; those drags are the drop target's business.
    auto* source = dynamic_cast<ISerializableListDragSource*>(iEvent->source());
    if (source && source->HasDragData(IPlaylist::IID))
      iEvent->acceptProposedAction();
    else
      iEvent->ignore();
  };
  pbItemsBackground->OnDrop = [this](QDropEvent* iEvent) {
    auto* source = dynamic_cast<ISerializableListDragSource*>(iEvent->source());
    if (!source || !source->HasDragData(IPlaylist::IID)) return;
    iEvent->acceptProposedAction();
    // AudioItemsDroppedAt expects a screen point, so the position within the background is
    // converted first.
    if (const Ref<IPlaylist> items = Supports<IPlaylist>(source->GetDragData(IPlaylist::IID)))
      AudioItemsDroppedAt(pbItemsBackground->mapToGlobal(iEvent->position().toPoint()), items);
  };
  // The cart windows take no drops: a drag from outside over one reaches this window, over the
  // empty grid the background passes it on (eventFilter). Both lie at the window's origin, so
  // their points are the item area's.
  fDropTarget = std::make_unique<TPlaylistDropTarget>(Instance(), *this);
  fDropTarget->OnCanDrop = [this](TPlaylistDropTarget& iSender, const Ref<IPlaylist>& iItems, bool& oAccept) {
    oAccept = CanDropAt(iSender.Position(), iItems);
  };
  fDropTarget->OnDrop = [this](TPlaylistDropTarget& iSender, const Ref<IPlaylist>& iItems) {
    AudioItemsDroppedAt(pnlItems->mapToGlobal(iSender.Position()), iItems);
  };
  // Observation starts before the page is first read, so a change in between is reported and not
  // missed.
  MessageQueue().BeginObserve(fPageControl.Get());
  MessageQueue().BeginObserve(fCartwallControl.Get());
  SynchronizeItems();
  UpdateControls();
}

bool TCartwallPageForm::CanDropAt(QPoint iPixel, const Ref<IPlaylist>& iItems) const {
  // A cell without a cart has no record and skips this test, so only an occupied cell can refuse
  // the drop here.
  if (const TCartwallItemInfo* covered = GetItemInfoAtGridPoint(ClientToGrid(iPixel)))
    if (!fPageControl->CanCloseItem(covered->Item())) return false;
  for (int i = 0; i < iItems->GetCount(); ++i) {
    const Ref<IPlaylistItem> item = Supports<IPlaylistItem>(iItems->GetListItem(i));
    // One unsuitable item refuses the whole drag; the list is not cut down to the usable ones.
    if (!item || !(item->IsPlayable() || Supports<ICartwallPagePlaylistItem>(item))) return false;
  }
  return iItems->GetCount() > 0;
}

TCartwallPageForm::~TCartwallPageForm() {
  // The drop target goes first because its callbacks use this form. The records are then cleared
  // while pnlItems still exists, since Qt deletes child widgets only in the base class destructor,
  // after this body.
  fDropTarget.reset();
  MessageQueue().EndObserve(fCartwallControl.Get());
  MessageQueue().EndObserve(fPageControl.Get());
  fSelectedItemInfo = nullptr;
  fCurrentItems.clear();
}

// Computed afresh on each call from the engine's settings and the area's present size, so callers
// should not keep the result across a resize or a settings change.
TCartwallGrid TCartwallPageForm::Grid() const {
  return {fCartwallControl->GetGridWidth(), fCartwallControl->GetGridHeight(), fCartwallControl->GetPadding(),
          pnlItems->width(), pnlItems->height()};
}

TPoint TCartwallPageForm::ClientToGrid(QPoint iPixel) const {
  const QPoint cell = Grid().ClientToGrid(iPixel);
  return {cell.x(), cell.y()};
}

TCartwallItemInfo* TCartwallPageForm::GetItemInfoAtGridPoint(TPoint iCell) const {
  for (const auto& info : fCurrentItems) {
    const TRect cells = info->Item()->GetRect();
    // Right and Bottom are exclusive: a cart with Left 1 and Right 3 covers columns 1 and 2, so
    // neighbouring carts do not both claim a cell.
    if (iCell.X >= cells.Left && iCell.X < cells.Right && iCell.Y >= cells.Top && iCell.Y < cells.Bottom)
      return info.get();
  }
  return nullptr;
}

// Makes the records match the page's carts in two passes, first removing, then inserting, so that
// carts present in both lists keep their windows.
void TCartwallPageForm::SynchronizeItems() {
  {
    const Ref<ICartwallItemList> items = fPageControl->GetItems();
    // Held through both passes because NewItemInfo asks the page again by index, and that index
    // must still mean the same cart. The block ends before PlaceItems, which does not need the
    // guard.
    TReadGuard guard(*items);
    std::vector<Ref<ICartwallItem>> shown, listed, common;
    for (const auto& info : fCurrentItems) shown.push_back(info->Item());
    for (int i = 0; i < items->GetCount(); ++i) listed.push_back(items->GetItem(i));
    // Both passes walk the common carts in step, so these must come in the order they have in both
    // lists. With A, B, C shown and A, C, D listed, A and C are common: B is erased, then D is
    // inserted at index 2. Carts that swapped places cannot all be common, so one of them gets a
    // new record.
    ComputeListDiff(shown, listed, common);
    // Records of carts that left go; those of carts that stay keep their windows.
    std::size_t next = 0;
    for (auto it = fCurrentItems.begin(); it != fCurrentItems.end();) {
      if (next < common.size() && (*it)->Item() == common[next]) {
        ++next;
        ++it;
        continue;
      }
      // Must come before the erase: SelectItemInfo visits all records and informs the listener,
      // and the pointer would otherwise refer to a destroyed record.
      if (it->get() == fSelectedItemInfo) SelectItemInfo(nullptr);
      it = fCurrentItems.erase(it);
    }
    next = 0;
    // On reaching i, the records before i already match the listed carts before i, so inserting at
    // i puts the new record in its final place and is never beyond the end.
    for (int i = 0; i < int(listed.size()); ++i) {
      if (next < common.size() && listed[std::size_t(i)] == common[next]) {
        ++next;
        continue;
      }
      fCurrentItems.insert(fCurrentItems.begin() + i, NewItemInfo(i));
    }
  }
  PlaceItems();
}

// The cart and its player are fetched by the same index, so the page's list must not change
// between the two calls. The grid is passed as a function so that the record gets the current
// geometry whenever it asks.
std::unique_ptr<TCartwallItemInfo> TCartwallPageForm::NewItemInfo(int iIndex) {
  auto info = std::make_unique<TCartwallItemInfo>(
      Instance(), fSkin, fPageControl->GetItems()->GetItem(iIndex), fPageControl->GetPlayerControl(iIndex),
      fPageControl, fCartwallControl, &GetImages(16), pnlItems, [this] { return Grid(); });
  // SetDesignMode reaches only the records existing at the time, so a later one has to take over
  // the mode here.
  info->SetDesignMode(fDesignMode);
  info->fOnSelect = [this](TCartwallItemInfo& iSender) { SelectItemInfo(&iSender); };
  // Only the page's list is changed. The record that sent the request is not erased here, as that
  // would destroy it during its own callback.
  info->fOnClose = [this](TCartwallItemInfo& iSender) { fPageControl->GetItems()->Remove(iSender.Item()); };
  info->fOnPlaylistDropped = [this](TCartwallItemInfo&, const Ref<IPlaylist>& iItems) { AudioItemsDropped(iItems); };
  return info;
}

void TCartwallPageForm::PlaceItems() {
  pbItemsBackground->setGeometry(pnlItems->rect());
  for (const auto& info : fCurrentItems) info->Resize();
}

void TCartwallPageForm::resizeEvent(QResizeEvent* iEvent) {
  TBaseInstanceForm::resizeEvent(iEvent);
  PlaceItems();
}

bool TCartwallPageForm::eventFilter(QObject* iWatched, QEvent* iEvent) {
  // The drop target is asked first, and an event it handles does not reach the background's own
  // drag handlers. The null test matters because the filter is installed before the target is
  // made, and the destructor releases the target while the background still exists.
  if (iWatched == pbItemsBackground && fDropTarget && fDropTarget->HandleEvent(*iEvent)) return true;
  if (iWatched == pnlItems && iEvent->type() == QEvent::Resize) PlaceItems();
  // The double click is not consumed; it goes on to normal handling after the callback.
  if (iWatched == pbItemsBackground && iEvent->type() == QEvent::MouseButtonDblClick && fOnToggleDesignMode)
    fOnToggleDesignMode(*this);
  return TBaseInstanceForm::eventFilter(iWatched, iEvent);
}

// Null clears the selection. Telling every record whether it is the chosen one keeps at most one
// selected, and the listener is called even when the same record is chosen again.
void TCartwallPageForm::SelectItemInfo(TCartwallItemInfo* iInfo) {
  fSelectedItemInfo = iInfo;
  for (const auto& info : fCurrentItems) info->SetSelected(info.get() == iInfo);
  if (fOnSelectionChange) fOnSelectionChange(*this);
}

void TCartwallPageForm::SetDesignMode(bool iDesignMode) {
  fDesignMode = iDesignMode;
  for (const auto& info : fCurrentItems) info->SetDesignMode(iDesignMode);
  // The grid's lines and numbers depend on the mode, so the background must be repainted.
  pbItemsBackground->update();
}

void TCartwallPageForm::UpdateControls() {
  QPalette colors = pnlItems->palette();
  // Colours the panel beneath the grid, which fills itself with its palette's window colour.
  // PaintGrid draws only lines and numbers over it.
  colors.setColor(QPalette::Window, ToQColor(fSkin.OnAirModeColors[fCartwallControl->GetOnAirMode()][ccBackground]));
  pnlItems->setPalette(colors);
  pbItemsBackground->update();
}

void TCartwallPageForm::PaintGrid(QPainter& ioPainter) {
  // Uses a padding of 0, unlike Grid(), so the lines are drawn from cells without the gap left
  // around carts.
  const TCartwallGrid grid{fCartwallControl->GetGridWidth(), fCartwallControl->GetGridHeight(), 0,
                           pbItemsBackground->width(), pbItemsBackground->height()};
  const TCartwallOptions options = fCartwallControl->GetOptions();
  const QColor color = ToQColor(fSkin.OnAirModeColors[fCartwallControl->GetOnAirMode()][ccGrid]);
  ioPainter.setPen(color);
  ioPainter.setBrush(Qt::NoBrush);
  QFont font = ioPainter.font();
  font.setPointSize(24);
  ioPainter.setFont(font);
  const bool lines = fDesignMode || options.Contains(coAlwaysShowGrid);
  // Outside design mode the numbers need both options; the number option alone shows nothing.
  const bool numbers = fDesignMode || (options.Contains(coAlwaysShowGrid) && options.Contains(coAlwaysShowGridNumbers));
  const TCartwallNumbering numbering = fCartwallControl->GetNumbering();
  for (int row = 0; row < grid.Rows; ++row)
    for (int column = 0; column < grid.Columns; ++column) {
      const QRect cell = grid.CellRect(row, column);
      // Each line is drawn once over the full length, vertical ones while in the first row,
      // horizontal ones while in the first column. A grid of 3 columns and 2 rows gets two
      // vertical lines and one horizontal line, and no outer border.
      if (lines && column > 0 && row == 0) ioPainter.drawLine(cell.left(), 0, cell.left(), grid.Height);
      if (lines && row > 0 && column == 0) ioPainter.drawLine(0, cell.top(), grid.Width, cell.top());
      // A number of zero or less leaves its cell blank.
      if (const int number = CartwallCellNumber(numbering, grid, row, column); numbers && number > 0)
        ioPainter.drawText(cell, Qt::AlignCenter, QString::number(number));
    }
}

void TCartwallPageForm::AudioItemsDropped(const Ref<IPlaylist>& iItems) {
  // The cart's callback carries no position, so the mouse's present place decides the cell.
  AudioItemsDroppedAt(QCursor::pos(), iItems);
}

void TCartwallPageForm::AudioItemsDroppedAt(QPoint iScreenPosition, const Ref<IPlaylist>& iItems) {
  const TPoint cell = ClientToGrid(pnlItems->mapFromGlobal(iScreenPosition));
  // Collects the future carts apart from the page items, in their dropped order, so that a page
  // file in the middle of the list leaves no gap.
  const Ref<IPlaylist> carts = CreatePlaylist(Instance());
  for (int i = 0; i < iItems->GetCount(); ++i) {
    const Ref<IPlaylistItem> item = Supports<IPlaylistItem>(iItems->GetListItem(i));
    if (!item) continue;
    if (Supports<ICartwallPagePlaylistItem>(item)) {
      // Without a handler a page item is passed over; it never becomes a cart.
      if (fOnCartwallPageItemDropped) fOnCartwallPageItemDropped(*this, item);
    } else {
      carts->Add(item);
    }
  }
  // A drop consisting only of page items does not touch the carts of this page.
  if (carts->GetCount() > 0) fPageControl->AddPlaylistItems(Supports<IPlaylist>(carts->Clone()), cell, true);
}

void TCartwallPageForm::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseInstanceForm::DoProcessMessage(iMessage);
  const QString type = iMessage->GetMessageType();
  // Page changes without the item bit need no work here, since the set of records stays the same.
  if (type == kCartwallPageChange && (iMessage->GetData(0).toUInt() & kPageItemsChanged))
    SynchronizeItems();
  else if (type == kCartwallControlChange)
    UpdateControls();
}
