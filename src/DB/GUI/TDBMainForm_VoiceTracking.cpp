// Voice tracking on the playlist page: the single recorder for the item around the cursor and the
// next one; a saved take writes its voice file first, then changes the slot's playlist.
#include "DB/GUI/TDBMainForm.h"

#include "DB/GUI/TreeViews/TDBMainTextPlaylistTreeView.h"

#include "GUI/Editors/SaveVoiceTrackFile.h"
#include "GUI/Editors/TVTRecorderForm.h"
#include "GUI/MessageDialogs.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Objects/TUpdateGuard.h"

// ShowingErrors returns a wrapped function, which the trailing () runs at once. A second call
// brings the open recorder to the front instead of creating another. A new recorder is only shown
// here, not waited for; its take arrives later through fOnSuccess, whose lambda holds its own
// references to both items.
void TDBMainForm::PlaylistVoiceTracking() {
  ShowingErrors([this] {
    if (TVTRecorderForm* open = ActiveVTRecorder()) {
      open->show();
      open->raise();
      open->activateWindow();
      return;
    }
    Ref<IPlaylistItem> itemA, itemB;
    fPlaylistTreeView->GetVTItems(itemA, itemB);
    // Owned by the window, so it goes before the instance does.
    TVTRecorderForm* recorder = CreateVTRecorder(this, Instance(), itemA, itemB);
    recorder->fOnSuccess = [this, itemA, itemB](TVTRecorderForm& iRecorder) {
      return VoiceTrackDone(iRecorder, itemA, itemB);
    };
    recorder->show();
  })();
}

bool TDBMainForm::VoiceTrackDone(TVTRecorderForm& iRecorder, const Ref<IPlaylistItem>& iItemA,
                                 const Ref<IPlaylistItem>& iItemB) {
  try {
    // On failure the method leaves before the playlist is touched, so no entry can point to an
    // unwritten voice file.
    SaveVoiceTrackFile(Instance(), iRecorder.fFinalItemMic);
  } catch (const std::exception& iError) {
    ShowMessage(FormatText(Translate("Error saving voice track: %s"), {QString::fromUtf8(iError.what())}));
    return false;
  }
  const QString database = fDatabase->GetUniqueID();
  const auto markOwn = [&database](const Ref<IPlaylistItem>& iItem) {
    if (iItem && iItem->GetDatabase() == database) iItem->SetCustomized(true);
  };
  const Ref<IPlaylist>& content = fPlaylistInfo.Content;
  {
    TUpdateGuard guard(*content);
    // Assign writes the recorder's results into the existing objects, so they keep their places
    // and IndexOf below can still find item A.
    if (iItemA && iRecorder.fFinalItemA) iItemA->Assign(iRecorder.fFinalItemA);
    if (iItemB && iRecorder.fFinalItemB) iItemB->Assign(iRecorder.fFinalItemB);
    // With item A at index 4 the voice track goes to 5 and the items behind it move up by one.
    // Without an item A, or if it has left the playlist meanwhile, the index is -1 and the track
    // is appended.
    const int indexA = iItemA ? content->IndexOf(iItemA) : -1;
    const Ref<IPlaylistItem> voiceTrack = iRecorder.fFinalItemVT;
    voiceTrack->SetCustomized(true);
    if (indexA >= 0)
      content->Insert(indexA + 1, voiceTrack);
    else
      content->Add(voiceTrack);
    markOwn(iItemA);
    markOwn(iItemB);
  }
  ImportRecordedVoiceTrack(iRecorder.fFinalItemVT);
  return true;
}
