// Pre-fade listening in the database window: one item at a time on the devices of "TrevalonDB",
// never on air.
#include "DB/GUI/TDBMainForm.h"

#include "DB/GUI/TreeViews/TDBItemTreeView.h"
#include "GUI/ISerializableListDragSource.h"
#include "GUI/MessageDialogs.h"
#include "modules/Playout/ISourceControl.h"
#include "modules/Playout/TExtPFLSourceControl.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Tools/TextTemplates.h"
#include "Playlist/IContainerLikePlaylistItem.h"
#include "Playlist/IHookContainerPlaylistItems.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/TPlaylistTemplateItem.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <cmath>

// Plays one item on the given devices. The new control is built and started before it replaces the
// old one, so if its constructor or Play throws, control goes to the handler. That clears the
// field as well, so a failed start also ends whatever was playing before.
void TDBMainForm::StartPFL(const Ref<IPlaylistItem>& iItem) {
  try {
    const Ref<IAudioDeviceConfig> devices = Instance()->GetDeviceConfig();
    // Without a device configuration the control gets an empty device list instead of a null
    // access here.
    const TPlaybackDeviceArray playbackDevices =
        devices ? devices->GetPlaybackDevices(QStringLiteral("TrevalonDB")) : TPlaybackDeviceArray{};
    const Ref<ISourceControl> control = MakeRef<TExtPFLSourceControl>(Instance(), iItem, playbackDevices);
    control->Play();
    // The previous player stops with its last reference.
    fPFLSourceControl = control;
  } catch (const std::exception& error) {
    fPFLSourceControl = {};
    ShowMessage(FormatText(Translate("Error playing item: %s"), {QString::fromUtf8(error.what())}));
  }
  // Runs after success and failure alike, so the buttons match the player that is really there.
  UpdatePFLControls();
}

void TDBMainForm::StartPFLOfSelection() {
  const Ref<IPlaylist> items = GetSelectedItems();
  // Only the first selected item is played, however many are selected.
  if (items && items->GetCount() > 0) StartPFL(items->GetItem(0));
  // Needed when nothing is selected: StartPFL has not run then, and the buttons must still be set
  // back to the true state.
  UpdatePFLControls();
}

void TDBMainForm::StopPFL() {
  fPFLSourceControl = {};
  UpdatePFLControls();
}

void TDBMainForm::EndMonPFL() {
  if (fPFLSourceControl) fPFLSourceControl->EndMon(-1);
}

// Whether fPFLSourceControl is set decides everything here, so call this after each change of that
// field.
void TDBMainForm::UpdatePFLControls() {
  if (fPFLSourceControl) {
    const bool cueable = fPFLSourceControl->IsCueable();
    tbPFLPosition->setEnabled(cueable);
    btnPFLEndMon->setEnabled(cueable);
    if (!cueable) lblPFLTime->setText(QStringLiteral("---"));
    btnPFLStart->setChecked(true);
    btnPFLStop->setChecked(false);
    btnPFLStop->setEnabled(true);
    tbPFLPosition->setToolTip(FormatItemDisplayTitle(TemplateItemOf(fPFLSourceControl->GetItem())));
  } else {
    tbPFLPosition->setEnabled(false);
    // PFLPositionChanged returns at once while fDontSeek is set, so moving the slider from code is
    // not taken for a seek by the user.
    fDontSeek = true;
    tbPFLPosition->setValue(0);
    fDontSeek = false;
    btnPFLEndMon->setEnabled(false);
    btnPFLStart->setChecked(false);
    btnPFLStop->setEnabled(false);
    btnPFLStop->setChecked(true);
    lblPFLTime->setText(QStringLiteral("---"));
    tbPFLPosition->setToolTip(QString());
  }
  const bool connected = fDatabase->GetState() == dsConnected;
  // Applies with and without a player: starting needs a connected database and a focused library
  // row.
  btnPFLStart->setEnabled(connected && fLibraryItemTreeView->FocusedRow() >= 0);
}

void TDBMainForm::PFLTimer() {
  fDontSeek = true;
  if (fPFLSourceControl && fPFLSourceControl->IsCueable()) {
    const TTimeValue duration = fPFLSourceControl->GetDuration();
    // Guards the division below; with no known duration, slider and label keep their last state.
    if (duration > 0) {
      const TTimeValue position = fPFLSourceControl->GetPosition();
      // The slider counts thousandths of the duration: position 30 of 240 gives 125.
      tbPFLPosition->setValue(static_cast<int>(std::ceil(position / duration * 1000)));
      lblPFLTime->setText(FormatDuration(QStringLiteral("hh:nn:ss"), false, position) + QStringLiteral(" / ") +
                          FormatDuration(QStringLiteral("hh:nn:ss"), false, duration - position));
    }
  }
  fDontSeek = false;
}

void TDBMainForm::PFLPositionChanged(int iValue) {
  if (fDontSeek || !fPFLSourceControl || !fPFLSourceControl->IsCueable()) return;
  // 1000 and 1001 both mean the end.
  const int permille = std::min(iValue, 1000);
  // Turns thousandths back into a position: 125 with a duration of 240 gives 30.
  fPFLSourceControl->SetPosition(std::trunc(fPFLSourceControl->GetDuration() * permille / 1000.0));
  fPFLSourceControl->Play();
}

bool TDBMainForm::AcceptsPFLDrag(QObject* iSource) {
  auto* source = dynamic_cast<ISerializableListDragSource*>(iSource);
  if (!source || !source->HasDragData(IPlaylist::IID)) return false;
  const Ref<IPlaylist> items = Supports<IPlaylist>(source->GetDragData(IPlaylist::IID));
  // Only the first item is tested for being playable, even if several are dragged.
  return items && items->GetCount() > 0 && items->GetItem(0)->IsPlayable();
}

void TDBMainForm::DropOnPFL(QObject* iSource, bool iHook) {
  auto* source = dynamic_cast<ISerializableListDragSource*>(iSource);
  if (!source || !source->HasDragData(IPlaylist::IID)) return;
  PlayDroppedItems(Supports<IPlaylist>(source->GetDragData(IPlaylist::IID)), iHook);
}

// Turns the dropped list into the one item StartPFL can play: a hook container, a copy of the
// single item, or a container around copies of several. Copies are used in each case, so the
// player does not work on the items of the list they were dragged from.
void TDBMainForm::PlayDroppedItems(const Ref<IPlaylist>& iItems, bool iHook) {
  if (!iItems || iItems->GetCount() == 0) return;
  Ref<IPlaylistItem> item;
  if (iHook) {
    item = CreateHookContainer(Instance(), Supports<IPlaylist>(iItems->CloneList()));
  } else if (iItems->GetCount() == 1) {
    item = Supports<IPlaylistItem>(iItems->GetItem(0)->Clone());
  } else {
    item = CreateContainerPlaylistItem(Instance());
    Supports<IContainerLikePlaylistItem>(item)->GetPlaylist()->InsertList(0, iItems->CloneList(), true);
  }
  StartPFL(item);
}
