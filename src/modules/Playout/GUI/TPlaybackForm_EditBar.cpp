// The playlist window's edit bar: the one selected item's timing, fixed time, comment, duration
// and end type, written through as they are edited, and the buttons that move it.
#include "modules/Playout/GUI/TPlaybackForm.h"

#include "modules/Playout/GUI/PlaybackTreeView/TPlaybackTreeView.h"

#include "GUI/SharedImageLists.h"
#include "GUI/TALButtonSkin.h"
#include "GUI/TPngImageList.h"
#include "GUI/TWaveformDisplay.h"

#include "Actions/IPlaybackControl.h"
#include "Playlist/IPlaylistItem.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kEditBarHeight = 36;
constexpr int kWaveformHeight = 100;

// Negative values become 00:00:00 and whole days drop out, so 90000 s gives 01:00:00. The second
// modulo catches rounding: 86399.9996 s rounds to 86,400,000 ms, which is no valid time of day,
// and wraps to midnight.
QTime TimeOfDay(double iSeconds) {
  const double day = std::fmod(std::max(0.0, iSeconds), 86400.0);
  return QTime::fromMSecsSinceStartOfDay(static_cast<int>(std::lround(day * 1000)) % 86'400'000);
}

// The inverse of TimeOfDay within one day: the result is at least 0 and below 86400, in steps of a
// millisecond.
double SecondsOf(const QTime& iTime) {
  return iTime.msecsSinceStartOfDay() / 1000.0;
}

}  // namespace

// Builds both panels hidden and wires their controls to the edited item. pnlMain must already have
// its QVBoxLayout, since the cast is unchecked, and fControlBarOptions must be set, since it
// decides where the move buttons show. The widgets are owned by their Qt parents; the raw pointers
// kept in the form only refer to them.
void TPlaybackForm::CreateEditBar() {
  auto* mainLayout = static_cast<QVBoxLayout*>(pnlMain->layout());
  pnlEditBar = new QWidget(pnlMain);
  pnlEditBar->setObjectName(QStringLiteral("pnlEditBar"));
  pnlEditBar->setFixedHeight(kEditBarHeight);
  QFont editFont(QStringLiteral("Tahoma"));
  editFont.setPixelSize(19);
  pnlEditBar->setFont(editFont);
  auto* bar = new QHBoxLayout(pnlEditBar);
  bar->setContentsMargins(1, 1, 1, 1);
  bar->setSpacing(2);
  // Stores the button and its skin under the same enum value, so the order of TEditBarButton is
  // also the index order of both arrays. RepaintEditBarButtons walks all four slots and needs each
  // of them filled.
  const auto button = [&](TEditBarButton iButton, const QString& iName, int iWidth, const QString& iHint) {
    auto* result = new TALGraphicButton(pnlEditBar);
    result->setObjectName(iName);
    result->setFixedWidth(iWidth);
    result->setToolTip(iHint);
    result->SetShowCaption(false);
    fEditBarButtons[iButton] = result;
    fEditBarButtonSkin[iButton] = std::make_unique<TALButtonSkin>();
    return result;
  };
  const auto timeEdit = [&](const QString& iName, int iWidth, const QString& iHint) {
    auto* result = new QTimeEdit(pnlEditBar);
    result->setObjectName(iName);
    result->setFixedWidth(iWidth);
    result->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    result->setToolTip(iHint);
    return result;
  };
  bar->addWidget(button(ebbEditTiming, QStringLiteral("btnEditTiming"), 50, Translate("Timing")));
  dtpEditFixTime = timeEdit(QStringLiteral("dtpEditFixTime"), 140, Translate("Fixed time"));
  bar->addWidget(dtpEditFixTime);
  bar->addWidget(button(ebbEditHourlyFixTime, QStringLiteral("btnEditHourlyFixTime"), 36, Translate("Hourly fixed time")));
  memEditComment = new QPlainTextEdit(pnlEditBar);
  memEditComment->setObjectName(QStringLiteral("memEditComment"));
  memEditComment->setToolTip(Translate("Comment/Description"));
  bar->addWidget(memEditComment, 1);
  dtpEditDuration = timeEdit(QStringLiteral("dtpEditDuration"), 106, QString());
  bar->addWidget(dtpEditDuration);
  edEditEndType = new QLineEdit(pnlEditBar);
  edEditEndType->setObjectName(QStringLiteral("edEditEndType"));
  edEditEndType->setFixedWidth(56);
  edEditEndType->setToolTip(Translate("End Type"));
  bar->addWidget(edEditEndType);
  bar->addWidget(button(ebbEditMoveUp, QStringLiteral("btnEditMoveUp"), 50, Translate("Move item up")));
  bar->addWidget(button(ebbEditMoveDown, QStringLiteral("btnEditMoveDown"), 50, Translate("Move item down")));
  // The move buttons sit on the control bar or on the edit bar, never on both.
  for (TEditBarButton move : {ebbEditMoveUp, ebbEditMoveDown})
    fEditBarButtons[move]->setVisible(!fControlBarOptions.Contains(cboUpDownButtons));
  // The timing button gets no picture here: LoadEditFields sets its index from the item's timing.
  fEditBarButtons[ebbEditHourlyFixTime]->SetImageIndex(0);
  fEditBarButtons[ebbEditMoveUp]->SetImageIndex(1);
  fEditBarButtons[ebbEditMoveDown]->SetImageIndex(2);
  // Hidden explicitly because EditBarVisible asks for this state; without the call the bar would
  // also appear together with the window.
  pnlEditBar->hide();
  mainLayout->addWidget(pnlEditBar);

  pnlWaveform = new QWidget(pnlMain);
  pnlWaveform->setObjectName(QStringLiteral("pnlWaveform"));
  pnlWaveform->setFixedHeight(kWaveformHeight);
  auto* waveformLayout = new QVBoxLayout(pnlWaveform);
  waveformLayout->setContentsMargins(2, 2, 2, 2);
  fWaveformDisplay = new TWaveformDisplay(pnlWaveform, Instance());
  waveformLayout->addWidget(fWaveformDisplay);
  pnlWaveform->hide();
  mainLayout->addWidget(pnlWaveform);

  mnuEditTiming = new QMenu(this);
  const TEnumTypeInfo& timing = EnumTypeInfo<TTiming>();
  // The loop index serves as the TTiming value, the caption index and the picture index at once,
  // so the enum has to run from 0 without gaps. It is also kept as the entry's data, from which
  // EditTimingClick finds the entry to check.
  for (int i = 0; i < timing.Count; ++i) {
    QAction* entry = mnuEditTiming->addAction(TimingImages16().Icon(i), Translate(timing.Captions[i]));
    entry->setData(i);
    entry->setCheckable(true);
    // The menu is open without blocking, so the selection can change or vanish meanwhile. The item
    // is therefore looked up when the entry is chosen, not when the menu opens.
    connect(entry, &QAction::triggered, this, [this, i] {
      if (fEditItem) fEditItem->SetTiming(static_cast<TTiming>(i));
    });
  }

  connect(fEditBarButtons[ebbEditTiming], &QAbstractButton::clicked, this, [this] { EditTimingClick(); });
  connect(fEditBarButtons[ebbEditHourlyFixTime], &QAbstractButton::clicked, this, [this] { EditHourlyFixTimeClick(); });
  connect(fEditBarButtons[ebbEditMoveUp], &QAbstractButton::clicked, this, [this] { MoveEditItem(-1); });
  connect(fEditBarButtons[ebbEditMoveDown], &QAbstractButton::clicked, this, [this] { MoveEditItem(1); });
  // The item keeps its fixed time as a fraction of a day: 06:00:00 is 21600 s and is written as
  // 0.25. The duration below is written in plain seconds.
  connect(dtpEditFixTime, &QTimeEdit::timeChanged, this, [this](const QTime& iTime) {
    if (!fLoadingEditFields && fEditItem) fEditItem->SetFixTime(SecondsOf(iTime) / 86400.0);
  });
  connect(dtpEditDuration, &QTimeEdit::timeChanged, this, [this](const QTime& iTime) {
    if (!fLoadingEditFields && fEditItem) fEditItem->SetDuration(SecondsOf(iTime));
  });
  connect(memEditComment, &QPlainTextEdit::textChanged, this, [this] {
    if (!fLoadingEditFields && fEditItem) fEditItem->SetComment(memEditComment->toPlainText());
  });
  connect(edEditEndType, &QLineEdit::textChanged, this, [this](const QString& iText) {
    if (!fLoadingEditFields && fEditItem) fEditItem->SetEndType(iText);
  });
}

// isHidden gives the bar's own state even while the window itself is not on screen, where
// isVisible would report false.
bool TPlaybackForm::EditBarVisible() const {
  return !pnlEditBar->isHidden();
}

// The visibility has to change before UpdateMoveAndEditBar runs, because that method loads the
// selected item only into a visible bar. Hiding the bar this way also lets go of the edited item
// and takes it off the waveform.
void TPlaybackForm::ToggleEditBar() {
  const bool visible = !EditBarVisible();
  pnlEditBar->setVisible(visible);
  pnlWaveform->setVisible(visible);
  fControlBar->SetActive(cbbEditBar, visible);
  UpdateMoveAndEditBar();
}

// Only the hourly button has an active look, read from the item's options. The timing button draws
// from its own image list and passes the same list for the disabled state.
void TPlaybackForm::RepaintEditBarButton(TEditBarButton iButton) {
  TALGraphicButton& button = *fEditBarButtons[iButton];
  const bool active = iButton == ebbEditHourlyFixTime && fEditItem &&
                      fEditItem->GetOptions().Contains(pioHourlyFixTime);
  if (iButton == ebbEditTiming)
    fEditBarButtonSkin[iButton]->HandleGraphicButton(button, false, &TimingImages22(), &TimingImages22());
  else
    fEditBarButtonSkin[iButton]->HandleGraphicButton(button, active, &GetImages(22), GetDisabledImages(22));
  button.update();
}

void TPlaybackForm::RepaintEditBarButtons() {
  for (int i = 0; i < int(fEditBarButtons.size()); ++i) RepaintEditBarButton(static_cast<TEditBarButton>(i));
}

// The bars follow first, so a handler of OnSelectionChange already finds EditItem and the move
// buttons matching the new selection.
void TPlaybackForm::SelectionChanged() {
  UpdateMoveAndEditBar();
  if (OnSelectionChange) OnSelectionChange();
}

// Rows that are not items are skipped, so one item selected together with such a row still counts
// as a single item. With no item or several, nothing can be moved or edited.
void TPlaybackForm::UpdateMoveAndEditBar() {
  // The selected item rows, and the list that holds the first of them.
  Ref<IPlaylist> parent;
  std::vector<const TListTreeNode*> items;
  for (const QModelIndex& index : fTreeView->selectionModel()->selectedRows()) {
    const TListTreeNode* node = fTreeView->Model().NodeOf(index);
    if (!node || PlaylistNodeData(*node).NodeType != ntItem) continue;
    if (items.empty()) parent = fTreeView->GetParentPlaylistOfNode(node);
    items.push_back(node);
  }
  const bool single = items.size() == 1 && parent;
  // The index is -1 without a single item and also when the list does not hold it. An index of 0
  // or more thus implies a non-null parent, which the GetCount call below relies on.
  const int index = single ? parent->IndexOf(PlaylistNodeData(*items[0]).Item) : -1;
  if (index >= 0) {
    fMoveItem = PlaylistNodeData(*items[0]).Item;
    fMoveItemParent = parent;
  } else {
    fMoveItem = nullptr;
    fMoveItemParent = nullptr;
  }
  // Both bars' move buttons move fMoveItem: they follow its place after every change, also when
  // the edited item stays the same (a move changes only its place).
  const bool canMoveUp = index > 0;
  const bool canMoveDown = index >= 0 && index < parent->GetCount() - 1;
  fControlBar->SetEnabled(cbbMoveUp, canMoveUp);
  fControlBar->SetEnabled(cbbMoveDown, canMoveDown);
  fEditBarButtons[ebbEditMoveUp]->setEnabled(canMoveUp);
  fEditBarButtons[ebbEditMoveDown]->setEnabled(canMoveDown);
  // A hidden bar holds no item, while fMoveItem is set regardless, so the control bar's move
  // buttons work without the edit bar. LoadEditFields runs even when SetEditItem finds the same
  // item, which is how changed values reach the fields.
  if (EditBarVisible() && index >= 0) {
    const TPlaylistNodeData& data = PlaylistNodeData(*items[0]);
    SetEditItem(data.Item, data.Metadata, parent);
    LoadEditFields();
  } else {
    SetEditItem(nullptr, nullptr, nullptr);
  }
  RepaintEditBarButtons();
}

void TPlaybackForm::SetEditItem(const Ref<IPlaylistItem>& iItem, const Ref<IPlaylistItemMetadata>& iMetadata,
                                const Ref<IPlaylist>& iParent) {
  // Nothing is set up again for the same item in the same list. The last test keeps a call with
  // nulls from returning here when no item is held, so the controls get disabled on the first
  // update too.
  if (iItem == fEditItem && iMetadata == fEditMetadata && iParent == fEditItemParent && fEditItem) return;
  fEditItem = iItem;
  fEditMetadata = iMetadata;
  fEditItemParent = iParent;
  fWaveformDisplay->SetItem(iItem);
  const bool editing = iItem && iMetadata;
  // The timing can be changed only for an item directly in this window's playlist, not for one
  // inside a container. The test of editing comes first and, further down, keeps GetCapabilities
  // from being called on a null item.
  fEditBarButtons[ebbEditTiming]->setEnabled(editing && iParent.Get() == static_cast<IPlaylist*>(fPlaybackControl.Get()));
  memEditComment->setEnabled(editing);
  edEditEndType->setEnabled(editing);
  dtpEditDuration->setEnabled(editing && iItem->GetCapabilities().Contains(picEditDuration));
  if (!editing) {
    fEditBarButtons[ebbEditHourlyFixTime]->setEnabled(false);
    dtpEditFixTime->setEnabled(false);
    fEditBarButtons[ebbEditTiming]->SetImageIndex(-1);
    // An item without metadata is still held in fEditItem, so without the flag this reset to 00:00
    // would be written to it as its fixed time.
    fLoadingEditFields = true;
    dtpEditFixTime->setTime(QTime(0, 0));
    fLoadingEditFields = false;
  }
}

// The flag stays set for the whole fill, as the setters emit the same signals as the user's
// typing. Otherwise loading would alter the item: a duration of 90000 s shows as 01:00:00 and
// would come back as 3600 s.
void TPlaybackForm::LoadEditFields() {
  if (!fEditItem) return;
  fLoadingEditFields = true;
  const TTiming timing = fEditItem->GetTiming();
  // The timing's enum value is used directly as the picture index in the timing images.
  fEditBarButtons[ebbEditTiming]->SetImageIndex(timing);
  // Fixed times belong to the playlist's own items; an item inside a container follows its container.
  const bool fixed = fEditItemParent.Get() == static_cast<IPlaylist*>(fPlaybackControl.Get()) &&
                     (timing == timHard || timing == timSoft);
  dtpEditFixTime->setEnabled(fixed);
  fEditBarButtons[ebbEditHourlyFixTime]->setEnabled(fixed);
  dtpEditFixTime->setTime(TimeOfDay(fEditItem->GetFixTime() * 86400.0));
  // Only a text that differs is set again: the item's own change message must not move the cursor
  // of the text being typed.
  if (memEditComment->toPlainText() != fEditItem->GetComment()) memEditComment->setPlainText(fEditItem->GetComment());
  dtpEditDuration->setTime(TimeOfDay(fEditItem->GetDuration()));
  if (edEditEndType->text() != fEditItem->GetEndType()) edEditEndType->setText(fEditItem->GetEndType());
  fLoadingEditFields = false;
}

// Choosing a checkable entry toggles its mark, and the item may have changed since the last time,
// so all marks are set anew from the item before the menu opens below the button.
void TPlaybackForm::EditTimingClick() {
  if (!fEditItem) return;
  for (QAction* entry : mnuEditTiming->actions()) entry->setChecked(entry->data().toInt() == fEditItem->GetTiming());
  QWidget& button = *fEditBarButtons[ebbEditTiming];
  mnuEditTiming->popup(button.mapToGlobal(QPoint(0, button.height())));
}

// Changes one option in a copy and writes the whole set back, so the other options are kept. The
// repaint follows the write because the button's active look is read from the item.
void TPlaybackForm::EditHourlyFixTimeClick() {
  if (!fEditItem) return;
  TPlaylistItemOptions options = fEditItem->GetOptions();
  if (options.Contains(pioHourlyFixTime))
    options.Exclude(pioHourlyFixTime);
  else
    options.Include(pioHourlyFixTime);
  fEditItem->SetOptions(options);
  RepaintEditBarButton(ebbEditHourlyFixTime);
}

// The index is looked up again under the guard, since the list may have changed after the
// selection was read. An item no longer in the list gives -1 and is refused, as is a target
// outside the list: index 0 with direction -1 gives -1.
bool TPlaybackForm::MoveItem(int iDirection) {
  if (!fMoveItem || !fMoveItemParent) return false;
  const TUpdateGuard guard(*fMoveItemParent);
  const int index = fMoveItemParent->IndexOf(fMoveItem);
  const int target = index + iDirection;
  if (index < 0 || target < 0 || target >= fMoveItemParent->GetCount()) return false;
  fMoveItemParent->Move(index, target);
  return true;
}

void TPlaybackForm::MoveEditItem(int iDirection) {
  if (!MoveItem(iDirection)) return;
  // The view is updated before the lookup, so that the node and its index reflect the new order.
  // If the view has no node for the item, it does not scroll.
  fTreeView->ForceUpdate();
  if (const TListTreeNode* node = fTreeView->NodeOfItem(fMoveItem)) fTreeView->scrollTo(fTreeView->Model().IndexOf(node));
}
