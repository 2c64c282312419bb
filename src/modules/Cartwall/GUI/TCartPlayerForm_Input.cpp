// How a cart window answers presses, drags, drops, its volume slider, its menu and the change
// messages of what it shows.
#include "modules/Cartwall/GUI/TCartPlayerForm.h"

#include "modules/Cartwall/GUI/CartwallConfigData.h"
#include "modules/Cartwall/GUI/TCartPaintBox.h"
#include "GUI/TPlayerDragPanel.h"

#include "Playlist/IAudioCartwallItem.h"
#include "Playlist/ICartPlayerControl.h"
#include "Playlist/ICartwallControl.h"
#include "Playlist/ICartwallItemList.h"
#include "Playlist/ICartwallPageControl.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"

#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Editors/TEditPlaylistItemForm.h"
#include "GUI/ISerializableListDragSource.h"
#include "GUI/PlaylistRoutines.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Levels.h"
#include "Classes/Base/Translate.h"
#include "Classes/Objects/IBaseMessage.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDropEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QSlider>
#include <QToolTip>

#include <utility>

namespace {

// These names are compared with the message type in DoProcessMessage, so they must match what the
// senders use exactly.
const QString kPlaylistItemChangeMessage = QStringLiteral("PLAYLISTITEM_CHANGE");
const QString kCartwallItemChangeMessage = QStringLiteral("CARTWALLITEM_CHANGE");

// The playlist a drag offers, or none.
Ref<IPlaylist> OfferedPlaylist(QObject* iSource) {
  // The drag carries its data through the source object, not through MIME data. Qt reports a null
  // source for a drag from another application, and the cast then gives null, so such drags offer
  // nothing.
  auto* source = dynamic_cast<ISerializableListDragSource*>(iSource);
  if (!source || !source->HasDragData(IPlaylist::IID)) return nullptr;
  return Supports<IPlaylist>(source->GetDragData(IPlaylist::IID));
}

}  // namespace

void TCartPlayerForm::MousePress(QMouseEvent* iEvent) {
  if (iEvent->button() != Qt::LeftButton) return;
  bool proceed = true;
  // The interceptor runs before any option is looked at, so a swallowed press neither fires the
  // cart nor arms a drag.
  if (fOnMouseDownIntercept) fOnMouseDownIntercept(*this, proceed, iEvent->globalPosition().toPoint());
  if (!proceed) return;
  const TCartwallOptions options = fCartwallControl->GetOptions();
  // Tested before coIgnoreMouseClicks, so a cart that ignores clicks can still be dragged;
  // MouseRelease makes that second check itself.
  if (options.Contains(coDragItems)) {
    // The release fires the cart; a move past the drag distance drags it instead.
    fLeftButtonDown = true;
    fPressPosition = iEvent->position().toPoint();
  } else if (!options.Contains(coIgnoreMouseClicks)) {
    fPlayerControl->Click();
  }
}

void TCartPlayerForm::MouseMove(QMouseEvent* iEvent) {
  if (!fLeftButtonDown) return;
  // The distance is the sum of both axes: with a start distance of 10, a move by 6 and 3 is still
  // a click, one by 6 and 4 starts the drag.
  if ((iEvent->position().toPoint() - fPressPosition).manhattanLength() < QApplication::startDragDistance()) return;
  // Cleared before the drag begins, so further moves start no second drag and the release does not
  // fire the cart.
  fLeftButtonDown = false;
  if (fCartwallControl->GetOptions().Contains(coDragItems)) fDragPanel->StartDrag();
}

void TCartPlayerForm::MouseRelease(QMouseEvent* iEvent) {
  // The flag is taken and cleared in one step, but only for the left button; releasing another
  // button leaves a pending press armed.
  if (iEvent->button() != Qt::LeftButton || !std::exchange(fLeftButtonDown, false)) return;
  const TCartwallOptions options = fCartwallControl->GetOptions();
  if (options.Contains(coDragItems) && !options.Contains(coIgnoreMouseClicks)) fPlayerControl->Click();
}

void TCartPlayerForm::DragEnter(QDragEnterEvent* iEvent) {
  // Refusing first means that each early return below leaves the drag rejected; only the last line
  // accepts it.
  iEvent->ignore();
  // A cart does not accept its own drag, and the page must allow this cart to be closed.
  if (iEvent->source() == fDragPanel || !fItem || !fCartwallPage->CanCloseItem(fItem)) return;
  const Ref<IPlaylist> offered = OfferedPlaylist(iEvent->source());
  if (!offered || offered->GetCount() == 0) return;
  // Only the first offered item is checked for being playable.
  const Ref<IPlaylistItem> first = Supports<IPlaylistItem>(offered->GetListItem(0));
  if (first && first->IsPlayable()) iEvent->acceptProposedAction();
}

void TCartPlayerForm::Drop(QDropEvent* iEvent) {
  // The source is asked again, because nothing is kept from the entering event.
  const Ref<IPlaylist> offered = OfferedPlaylist(iEvent->source());
  if (!offered || offered->GetCount() == 0) return;
  iEvent->acceptProposedAction();
  if (fOnPlaylistDropped) fOnPlaylistDropped(*this, offered);
}

void TCartPlayerForm::VolumeChanged(int iPosition) {
  // Reverses the conversion in UpdateAll: slider value 75 becomes fader position 0.25.
  const double volume = FaderPositionToDecibel(0, 1 - double(iPosition) / 100.0);
  fPlayerControl->SetVolume(float(volume));
  tbVolume->setToolTip(QString::number(volume, 'f', 1) + QStringLiteral(" dB"));
  QToolTip::showText(QCursor::pos(), tbVolume->toolTip(), tbVolume);
}

void TCartPlayerForm::contextMenuEvent(QContextMenuEvent* iEvent) {
  ShowMenu(iEvent->globalPos());
}

// The menu lives on the stack and exec blocks until it closes, so its actions and their
// connections last just as long as they are needed.
void TCartPlayerForm::ShowMenu(QPoint iAt) {
  if (!fItem) return;
  QMenu menu(this);
  connect(menu.addAction(Translate("PFL")), &QAction::triggered, this, [this] { ShowItemPFL(false); });
  menu.addSeparator();
  QMenu* options = menu.addMenu(Translate("Options"));
  const TCartwallItemOptions current = fItem->GetOptions();
  for (const TCartwallItemOption option : TEnumTraits<TCartwallItemOption>::kValues) {
    QAction* action = options->addAction(TEnum<TCartwallItemOption>::ToCaption(option));
    action->setCheckable(true);
    action->setChecked(current.Contains(option));
    connect(action, &QAction::triggered, this, [this, option] {
      // The options are read again when the action fires, so only this one option is flipped and
      // changes made while the menu was open are kept.
      TCartwallItemOptions changed = fItem->GetOptions();
      if (changed.Contains(option))
        changed.Exclude(option);
      else
        changed.Include(option);
      fItem->SetOptions(changed);
    });
  }
  connect(menu.addAction(Translate("Cart Settings...")), &QAction::triggered, this,
          [this] { ShowCartSettings(); });
  menu.addSeparator();
  connect(menu.addAction(Translate("Copy")), &QAction::triggered, this, [this] {
    const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
    playlist->Add(fItem->GetPlaylistItem());
    CopyListToClipboard(Instance(), playlist);
  });
  menu.addSeparator();
  QAction* close = menu.addAction(Translate("Close"));
  // A playing cart cannot be closed from the menu; this is decided as the menu is built.
  close->setEnabled(!IsPlaying());
  connect(close, &QAction::triggered, this, [this] { fCartwallPage->GetItems()->Remove(fItem); });
  menu.addSeparator();
  connect(menu.addAction(Translate("Item Properties...")), &QAction::triggered, this, [this] { ShowItemProperties(); });
  menu.exec(iAt);
}

void TCartPlayerForm::ShowCartSettings() {
  if (!fItem) return;
  // The dialog receives a pointer to this local structure, which works because the call returns
  // only after the modal dialog has closed.
  TCartwallConfigData data{fCartwallControl, fCartwallPage, Ref<ICartwallItem>(fItem)};
  ConfigureObjectByAdapter(Instance(), fItem, &data);
}

void TCartPlayerForm::ShowItemPFL(bool iToggle) {
  const Ref<IPlaylistItem> item = fItem ? fItem->GetPlaylistItem() : nullptr;
  if (!item) return;
  // On air, the window starts with the end monitor, ahead of where the cart will end.
  const bool playing = fPlayerControl->GetState() == psPlaying;
  if (iToggle)
    ToggleEditPlaylistItemDialog(this, Instance(), item, playing, nullptr);
  else
    ShowPlaylistItemProperties(this, Instance(), item, playing, nullptr);
}

void TCartPlayerForm::ShowItemProperties() {
  const Ref<IPlaylistItem> item = fItem ? fItem->GetPlaylistItem() : nullptr;
  if (!item) return;
  TEditPlaylistItemForm dialog(this, false, false, false, omDefault, nullptr, item, Instance());
  dialog.exec();
}

// Accepts a command by exact, case-sensitive prefix and acts on what follows it. For cart 7,
// "CARTWALL 7 EXTRAPFL ON" leaves "ON". A command for cart 70 does not match, because the prefix
// has a space right after the number. Without a match the rest stays empty and nothing happens.
void TCartPlayerForm::ExecuteCommand(const QString& iCommand) {
  if (!fItem || !Instance()->GetFeatures().Contains(mfExtraPFL)) return;
  const QString own = QStringLiteral("CARTWALL %1 EXTRAPFL ").arg(fItem->GetIndex());
  const QString selected = QStringLiteral("CARTWALL SELECTED EXTRAPFL ");
  QString change;
  if (iCommand.startsWith(own))
    change = iCommand.mid(own.size());
  else if (iCommand.startsWith(selected) && fItem->GetSelected())
    change = iCommand.mid(selected.size());
  if (change == QLatin1String("ON")) {
    ShowItemPFL(false);
  } else if (change == QLatin1String("OFF")) {
    if (const Ref<IPlaylistItem> item = fItem->GetPlaylistItem()) CloseEditPlaylistItemDialog(item);
  } else if (change == QLatin1String("ON/OFF")) {
    ShowItemPFL(true);
  }
}

// Sorts messages into commands, which return at once, and changes, which end in a full update.
// Types not named here are left to the base class.
void TCartPlayerForm::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseInstanceForm::DoProcessMessage(iMessage);
  const QString type = iMessage->GetMessageType();
  if (type == QLatin1String("EXECUTE")) {
    if (iMessage->GetDataCount() > 0) ExecuteCommand(iMessage->GetData(0).toString());
    return;
  }
  if (type == kCartwallControlChange) {
    // The numbering may have been switched on or off, which changes the row heights, so the layout
    // is renewed before UpdateAll.
    UpdateLayout();
  } else if (type == kPlaylistItemChangeMessage) {
    // The item may now have another icon; the next paint loads it again.
    fIconCacheValid = false;
  } else if (type != kCartwallPageChange && type != kCartPlayerControlChange && type != kCartwallItemChangeMessage) {
    return;
  }
  UpdateAll();
  update();
}
