/*
 * Draws one row per cue marker type and lays real button widgets over the rows to step, find, set,
 * clear or audition a marker. Row index and position type are the same number throughout, so a row
 * can be turned back into its type. Buttons, the wheel and plain double clicks all end in
 * ExecuteButton, which acts on the selected row and changes the item directly. Rows read their
 * position from the item each time they are painted, so a change needs only a repaint; messages
 * from the observed item trigger one too.
 */
#include "GUI/Editors/TCueMarkerTreeView.h"

#include "GUI/DrawingTools.h"
#include "GUI/MessageDialogs.h"
#include "GUI/TPngImageList.h"

#include "Playlist/AudioEngineServices.h"
#include "Playlist/IPlaylistItem.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TMainThreadMessageQueue.h"

#include <QDrag>
#include <QFont>
#include <QInputDialog>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Rows are made for the ordinals 0 to 15, and the first index of fButtons is the same ordinal.
constexpr int kTypeCount = 16;
constexpr int kButtonCount = 6;
constexpr TColor kGridLineColor = 0xA4A0A0;
// The position text ends this far left of the right edge: between the minus and plus buttons.
constexpr int kPositionRightGap = 426;

// Width, caption and offset of the left edge from the right edge, by button type.
struct TCueButtonGeometry {
  int Width;
  const char* Caption;
  int RightOffset;
};
// One entry per TCueButtonType, in the order of the enum, because the button type is the index. In
// a viewport 1000 wide the minus button covers 414 to 444, the position text ends at 574 and the
// plus button starts at 586.
constexpr TCueButtonGeometry kButtonLayouts[kButtonCount] = {
    {30, nullptr, 586}, {30, nullptr, 414}, {100, "AUTO", 362},
    {90, "SET", 244},   {30, nullptr, 152}, {90, "TEST", 120},
};

// The step in seconds. Control is tested first, so it wins when Shift is held as well.
TTimeValue StepOf(Qt::KeyboardModifiers iShift) {
  if (iShift.testFlag(Qt::ControlModifier)) return 1.0;
  if (iShift.testFlag(Qt::ShiftModifier)) return 0.1;
  return 0.01;
}

// For the other types the AUTO button is still created but stays hidden, so fButtons has no gaps
// to check for.
bool HasAutoButton(TCuePositionType iType) {
  return iType == ptCueIn || iType == ptFadeOut || iType == ptCueOut;
}

QString FormatMarkerPosition(TTimeValue iSeconds) {
  return FormatDuration(QStringLiteral("hh:n!n:ss.zzz"), true, iSeconds);
}

QString MarkerCaption(TCuePositionType iType) {
  return TEnum<TCuePositionType>::ToCaption(iType);
}

const QString kMarkerMimeType = QStringLiteral("application/x-trevalon-cuemarker");

}  // namespace

TCueMarkerTreeView::TCueMarkerTreeView(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                       TCuePositionTypes iFilter)
    : QTreeWidget(iOwner),
      fInstance(iInstance),
      fMessageQueue(std::make_unique<TMainThreadMessageQueue>(iInstance, false, QStringLiteral("TCueMarkerTreeView"))),
      fHasAutoCueEngine(!iInstance->GetFactory()->GetClasses(IAutoCueEngine::IID).empty()),
      fFilter(iFilter),
      fButtonImages(CreatePngImageList(22,
                                       {QStringLiteral("icons8__22__Left_22"), QStringLiteral("icons8__22__Right_22"),
                                        QStringLiteral("icons8__22__Opera_Glasses_22"),
                                        QStringLiteral("icons8__22__Collect_22"),
                                        QStringLiteral("icons8__22__Delete_22_cross"),
                                        QStringLiteral("icons8__22__Speaker_22")},
                                       false, false)) {
  // The content of the message does not matter: whatever changed, the repaint reads the positions
  // anew.
  fMessageQueue->SetHandlers([this](const Ref<IBaseMessage>&) { viewport()->update(); });
  setHeaderHidden(true);
  setColumnCount(1);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragOnly);
  setDefaultDropAction(Qt::MoveAction);
  // The row stays marked while the user works the buttons or the waveform.
  QPalette colors = palette();
  colors.setColor(QPalette::Inactive, QPalette::Highlight, colors.color(QPalette::Active, QPalette::Highlight));
  setPalette(colors);
  CreateRows();
  UpdateButtonStates();
}

TCueMarkerTreeView::~TCueMarkerTreeView() {
  // Ends the observation of the current item while the message queue still exists.
  SetItem({});
}

void TCueMarkerTreeView::CreateRows() {
  for (int type = 0; type < kTypeCount; ++type) {
    const auto positionType = TEnum<TCuePositionType>::FromOrd(type);
    auto* row = new QTreeWidgetItem(this);
    row->setSizeHint(0, QSize(0, kRowHeight));
    const bool shown = fFilter.Contains(positionType);
    // Types outside the filter are hidden, not left out; skipping them would shift the later rows
    // away from their ordinals.
    row->setHidden(!shown);
    for (int kind = 0; kind < kButtonCount; ++kind) {
      const auto buttonType = static_cast<TCueButtonType>(kind);
      // As children of the viewport the buttons are clipped to the visible area, but the tree does
      // not lay them out; PlaceButtons does.
      auto* button = new TCueButton(viewport(), positionType, buttonType);
      const TCueButtonGeometry& geometry = kButtonLayouts[kind];
      button->resize(geometry.Width, 30);
      button->SetImages(fButtonImages.get());
      button->SetImageIndex(kind);
      if (geometry.Caption) button->setText(Translate(geometry.Caption));
      button->SetShowCaption(geometry.Caption != nullptr);
      button->setVisible(shown && (buttonType != btAuto || HasAutoButton(positionType)));
      // The pressed and clicked signals do not carry the held keys, so they are kept here for
      // ButtonClicked to pass on.
      button->OnMouseDown = [this](TCueButton&, Qt::MouseButton, Qt::KeyboardModifiers iShift) {
        fMouseShiftState = iShift;
      };
      // SET takes the position at the moment of the press, the others act on the click.
      if (buttonType == btSet)
        connect(button, &QAbstractButton::pressed, this, [this, button] { ButtonClicked(*button); });
      else
        connect(button, &QAbstractButton::clicked, this, [this, button] { ButtonClicked(*button); });
      fButtons[type][kind] = button;
    }
  }
  PlaceButtons();
}

// A position of 0 stands for a marker that is not set and gives an empty text.
QString TCueMarkerTreeView::PositionText(TCuePositionType iType) const {
  if (!fItem) return {};
  const TTimeValue position = fItem->GetCuePosition(iType);
  return position > 0 ? FormatMarkerPosition(position) : QString();
}

TCueButton* TCueMarkerTreeView::Button(TCuePositionType iType, TCueButtonType iButton) const {
  return fButtons[TEnum<TCuePositionType>::ToOrd(iType)][iButton];
}

void TCueMarkerTreeView::PlaceButtons() {
  // Qt lays the view out already while the constructor sets it up, before there are rows.
  if (topLevelItemCount() < kTypeCount || !fButtons[kTypeCount - 1][kButtonCount - 1]) return;
  const int width = viewport()->width();
  // Starts above the viewport by the scrolled distance. Hidden rows add no height, so the third
  // visible row begins at two row heights minus that offset, whatever its ordinal.
  int top = -verticalOffset();
  for (int type = 0; type < kTypeCount; ++type) {
    if (topLevelItem(type)->isHidden()) continue;
    for (int kind = 0; kind < kButtonCount; ++kind)
      fButtons[type][kind]->move(width - kButtonLayouts[kind].RightOffset, top + 2);
    top += kRowHeight;
  }
}

void TCueMarkerTreeView::resizeEvent(QResizeEvent* iEvent) {
  QTreeWidget::resizeEvent(iEvent);
  PlaceButtons();
}

// The buttons are placed from the absolute scroll offset rather than moved by iDY, so repeated
// scrolling cannot add up an error.
void TCueMarkerTreeView::scrollContentsBy(int iDX, int iDY) {
  QTreeWidget::scrollContentsBy(iDX, iDY);
  PlaceButtons();
}

void TCueMarkerTreeView::updateGeometries() {
  QTreeWidget::updateGeometries();
  PlaceButtons();
}

// Setting the same item again returns early, so it is not observed twice. The old item's
// observation ends before fItem is replaced, as that may drop the reference to it.
void TCueMarkerTreeView::SetItem(const Ref<IPlaylistItem>& iValue) {
  if (iValue == fItem) return;
  if (fItem) fMessageQueue->EndObserve(fItem.Get());
  fItem = iValue;
  if (fItem) fMessageQueue->BeginObserve(fItem.Get());
  UpdateButtonStates();
  viewport()->update();
}

void TCueMarkerTreeView::UpdateButtonStates() {
  // AUTO needs an item, a registered auto cue engine and an item that offers the capability; the
  // other buttons need only an item.
  const bool autoCue = fItem && fHasAutoCueEngine && fItem->GetCapabilities().Contains(picAutoCue);
  for (const auto& row : fButtons)
    for (TCueButton* button : row) button->setEnabled(button->ButtonType() == btAuto ? autoCue : bool(fItem));
}

// Returns false and leaves oType untouched when no row is current.
bool TCueMarkerTreeView::GetSelectedPositionType(TCuePositionType& oType) {
  QTreeWidgetItem* row = currentItem();
  if (!row) return false;
  oType = TEnum<TCuePositionType>::FromOrd(indexOfTopLevelItem(row));
  return true;
}

void TCueMarkerTreeView::SelectPositionType(TCuePositionType iType) {
  QTreeWidgetItem* row = topLevelItem(TEnum<TCuePositionType>::ToOrd(iType));
  setCurrentItem(row);
  scrollToItem(row);
}

void TCueMarkerTreeView::ButtonClicked(TCueButton& iButton) {
  // Must come first, because ExecuteButton acts on the selected row and is not told which row the
  // button belongs to.
  SelectPositionType(iButton.PositionType());
  ExecuteButton(iButton.ButtonType(), fMouseShiftState);
}

void TCueMarkerTreeView::ExecuteButton(TCueButtonType iButton, Qt::KeyboardModifiers iShift) {
  TCuePositionType type;
  // Wheel and double click get here without a button, so the disabled buttons alone would not keep
  // an empty view from being used.
  if (!fItem || !GetSelectedPositionType(type)) return;
  switch (iButton) {
    case btMinus:
    case btPlus: {
      const TTimeValue step = StepOf(iShift);
      const TTimeValue stepped = fItem->GetCuePosition(type) + (iButton == btPlus ? step : -step);
      // Stepped below 0 the marker is cleared; it never passes the end of a known duration.
      const TTimeValue duration = fItem->GetDuration();
      // With a duration of 180, a step of 0.01 from 179.995 gives 180.005 and is stored as 180; a
      // step back from 0.005 is stored as 0. A duration of 0 counts as unknown and sets no upper
      // limit.
      fItem->SetCuePosition(type, std::max<TTimeValue>(0, duration > 0 ? std::min(stepped, duration) : stepped));
      if (OnCueModeOn) OnCueModeOn(stepped);
      break;
    }
    case btAuto:
      fItem->AutoSearchPosition(type);
      break;
    case btSet:
      if (OnGetPosition) {
        // Without a position (no player and none chosen yet) the marker stays as it is.
        const TTimeValue position = OnGetPosition();
        // A negative result means no position; 0 is written, and the marker then counts as
        // cleared.
        if (position >= 0) fItem->SetCuePosition(type, position);
      }
      break;
    case btClear:
      fItem->SetCuePosition(type, 0);
      break;
    case btTest:
      TestMarker(type);
      break;
  }
  viewport()->update();
}

void TCueMarkerTreeView::TestMarker(TCuePositionType iType) {
  if (!OnPlayFromPosition) return;
  switch (iType) {
    // With Cue Out at 30 playback starts at 28; with Cue Out at 1.5 the difference is negative and
    // it starts at 0.
    case ptCueOut:
      // Cue Out is heard with what leads to it.
      OnPlayFromPosition(std::max<TTimeValue>(0, fItem->GetCuePosition(ptCueOut) - 2));
      break;
    case ptLoopIn:
    case ptLoopOut:
      if (OnSetLoopMode) OnSetLoopMode();
      // Starts one second before the loop's end, but not before its beginning: a loop from 10 to
      // 14 is heard from 13, one from 10 to 10.5 from 10.
      OnPlayFromPosition(std::max(fItem->GetCuePosition(ptLoopIn), fItem->GetCuePosition(ptLoopOut) - 1));
      break;
    default:
      OnPlayFromPosition(fItem->GetCuePosition(iType));
      break;
  }
}

void TCueMarkerTreeView::wheelEvent(QWheelEvent* iEvent) {
  // Without the focus the wheel nudges the focused marker; with it the list scrolls.
  if (hasFocus()) {
    QTreeWidget::wheelEvent(iEvent);
    return;
  }
  // Accepted even when no step follows, so that the event does not go on to scroll a parent
  // widget.
  iEvent->accept();
  const int delta = iEvent->angleDelta().y();
  // One event is one step, however large its delta. The held keys come from the event itself,
  // since fMouseShiftState only knows those of the last button press.
  if (delta != 0) ExecuteButton(delta > 0 ? btPlus : btMinus, iEvent->modifiers());
}

void TCueMarkerTreeView::mouseDoubleClickEvent(QMouseEvent* iEvent) {
  QTreeWidgetItem* row = itemAt(iEvent->position().toPoint());
  if (!row) {
    QTreeWidget::mouseDoubleClickEvent(iEvent);
    return;
  }
  setCurrentItem(row);
  iEvent->accept();
  // Shift opens the text entry for the marker. A plain double click auditions it, and the key
  // state passed along has no effect there because only the step buttons use it.
  if (iEvent->modifiers().testFlag(Qt::ShiftModifier))
    EditPosition(TEnum<TCuePositionType>::FromOrd(indexOfTopLevelItem(row)));
  else
    ExecuteButton(btTest, fMouseShiftState);
}

// The input starts with the formatted position even when that is 0, where the row itself shows
// nothing. Cancelling leaves the marker alone.
void TCueMarkerTreeView::EditPosition(TCuePositionType iType) {
  if (!fItem) return;
  const QString caption = MarkerCaption(iType);
  bool ok = false;
  const QString text = QInputDialog::getText(this, caption, FormatText(Translate("Enter new value for %s:"), {caption}),
                                             QLineEdit::Normal,
                                             FormatMarkerPosition(fItem->GetCuePosition(iType)), &ok);
  if (!ok) return;
  TTimeValue position = 0;
  if (!TryParseDuration(text.trimmed(), position)) {
    // A typing error keeps the marker; saying so beats silently clearing it.
    ShowMessage(FormatText(Translate("\"%s\" is not a valid time."), {text}));
    return;
  }
  fItem->SetCuePosition(iType, position);
  viewport()->update();
}

void TCueMarkerTreeView::startDrag(Qt::DropActions) {
  TCuePositionType type;
  if (!fItem || !GetSelectedPositionType(type)) return;
  auto* data = new QMimeData;
  // The marker travels as the key of its type in UTF-8, under a MIME type of its own; no position
  // is included. The drag object takes ownership of the data.
  data->setData(kMarkerMimeType, TEnum<TCuePositionType>::ToKey(type).toUtf8());
  auto* drag = new QDrag(this);
  drag->setMimeData(data);
  drag->exec(Qt::MoveAction);
}

void TCueMarkerTreeView::drawRow(QPainter* iPainter, const QStyleOptionViewItem& iOption,
                                 const QModelIndex& iIndex) const {
  // The base paints the background and the selection first; everything below is drawn over it.
  QTreeWidget::drawRow(iPainter, iOption, iIndex);
  // Hidden rows still count in the model index, so the row number is the type's ordinal under any
  // filter.
  const auto type = TEnum<TCuePositionType>::FromOrd(iIndex.row());
  const QRect row = iOption.rect;
  // Paired with the restore at the end, so that pen, brush and font do not carry over into the
  // next row the view paints.
  iPainter->save();
  iPainter->setPen(ToQColor(kGridLineColor));
  iPainter->drawLine(row.left(), row.bottom(), row.right(), row.bottom());
  iPainter->setPen(Qt::black);
  iPainter->setBrush(ToQColor(GetCuePositionGroupColor(GetCuePositionGroup(type))));
  iPainter->drawRect(row.left() + 2, row.top() + 2, 29, 29);
  QFont font(QStringLiteral("Tahoma"));
  // Smaller than the buttons' text, so that the longest caption ends before the minus button.
  font.setPixelSize(18);
  iPainter->setFont(font);
  const bool selected = selectionModel()->isSelected(iIndex);
  iPainter->setPen(selected ? Qt::white : Qt::black);
  iPainter->drawText(QRect(row.left() + 40, row.top() + 4, row.width(), row.height() - 4),
                     Qt::AlignLeft | Qt::AlignTop, MarkerCaption(type));
  // The row's left edge cancels out in the width, so the text ends at the viewport width minus 426
  // and stays in line with the buttons, which are also placed from the right.
  const QRect position(row.left(), row.top() + 4, viewport()->width() - kPositionRightGap - row.left(),
                       row.height() - 4);
  iPainter->drawText(position, Qt::AlignRight | Qt::AlignTop, PositionText(type));
  iPainter->restore();
}
