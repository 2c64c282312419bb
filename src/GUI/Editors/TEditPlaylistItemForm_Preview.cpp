// The preview player of the item properties dialog: created on first use on the "CueEditor"
// devices, shared with the pages, released for the next item and while the file's tag is written.
#include "GUI/Editors/TEditPlaylistItemForm.h"

#include "GUI/Editors/TBaseEditPlaylistItemPageForm.h"
#include "GUI/TPngImageList.h"

#include "Playlist/IPlaylistItem.h"
#include "modules/Playout/ISourceControl.h"
#include "modules/Playout/TExtPFLSourceControl.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Formats/PlayingStates.h"
#include "Classes/Objects/TMessageQueue.h"

#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include <cmath>

namespace {

// Positions of the two button pictures in the list returned by GetImages(), so the order here must
// match that list.
enum : int { kPreviewIconPlay, kPreviewIconPause };

}  // namespace

// Creates the player on demand and returns the same one until ReleaseSourceControl drops it. It
// plays the clone, not the caller's item. Without a device configuration it gets an empty device
// array.
Ref<ISourceControl> TEditPlaylistItemForm::GetSourceControl() {
  if (fSourceControl) return fSourceControl;
  const Ref<IAudioDeviceConfig> devices = Instance()->GetDeviceConfig();
  const TPlaybackDeviceArray playbackDevices =
      devices ? devices->GetPlaybackDevices(QStringLiteral("CueEditor")) : TPlaybackDeviceArray{};
  const Ref<ISourceControl> control = MakeRef<TExtPFLSourceControl>(Instance(), fClonedItem, playbackDevices);
  TSourceControlOptions options = control->GetOptions();
  options.Include(scoAutoFadeOut);
  options.Include(scoAutoCueOut);
  control->SetOptions(options);
  // The field is set before the pages are told, so a page that asks the form for the player
  // meanwhile gets this one and not a second.
  fSourceControl = control;
  MessageQueue().BeginObserve(fSourceControl.Get());
  for (TBaseEditPlaylistItemPageForm* page : fPages) page->SetSourceControl(fSourceControl);
  UpdatePlaybackControls();
  return fSourceControl;
}

void TEditPlaylistItemForm::ReleaseSourceControl() {
  if (!fSourceControl) return;
  // Pages let go of the player and the file first, and observing ends while the pointer is still
  // valid; clearing the field comes last.
  for (TBaseEditPlaylistItemPageForm* page : fPages) {
    page->SetSourceControl({});
    page->ReleaseFile();
  }
  MessageQueue().EndObserve(fSourceControl.Get());
  // The last reference stops the preview.
  fSourceControl = {};
  UpdatePlaybackControls();
}

void TEditPlaylistItemForm::btnPlaybackClick() {
  if (fSourceControl && IsPlayingOrFading(fSourceControl->GetState()))
    fSourceControl->Pause();
  else
    GetSourceControl()->Play();
  UpdatePlaybackControls();
}

void TEditPlaylistItemForm::btnEndMonClick() {
  GetSourceControl()->EndMon(10.0);
  UpdatePlaybackControls();
}

// The slider counts thousandths of the duration: with a duration of 245.5, value 500 gives 122.75,
// cut to 122. Seeking also starts a paused preview.
void TEditPlaylistItemForm::PositionChanged(int iValue) {
  if (fDontSeek || !fSourceControl || !fSourceControl->IsCueable()) return;
  const int permille = std::min(iValue, 1000);
  fSourceControl->SetPosition(std::trunc(fSourceControl->GetDuration() * permille / 1000.0));
  fSourceControl->Play();
}

void TEditPlaylistItemForm::PlaybackTimer() {
  if (!fSourceControl || !fSourceControl->IsCueable()) return;
  const TTimeValue duration = fSourceControl->GetDuration();
  if (duration <= 0) return;
  // Keeps the timer's own slider move from coming back through PositionChanged as a seek, which
  // would also restart a paused preview.
  fDontSeek = true;
  {
    const QSignalBlocker blocker(tbPlaybackPosition);
    // Rounded up: position 30 of 245 is 122.4 thousandths and shows as 123. The check above keeps
    // the division away from a zero duration.
    tbPlaybackPosition->setValue(static_cast<int>(std::ceil(fSourceControl->GetPosition() / duration * 1000)));
  }
  fDontSeek = false;
}

void TEditPlaylistItemForm::UpdatePlaybackControls() {
  if (fSourceControl) {
    tbPlaybackPosition->setEnabled(fSourceControl->IsCueable());
    btnPlayback->setIcon(GetImages().Icon(IsPlayingOrFading(fSourceControl->GetState()) ? kPreviewIconPause
                                                                                        : kPreviewIconPlay));
  } else {
    btnPlayback->setIcon(GetImages().Icon(kPreviewIconPlay));
    tbPlaybackPosition->setEnabled(false);
    const QSignalBlocker blocker(tbPlaybackPosition);
    tbPlaybackPosition->setValue(0);
  }
  // Depends on the clone, not the player, because btnEndMonClick creates the player itself when
  // there is none.
  btnEndMon->setEnabled(fClonedItem && fClonedItem->IsCueable());
}
