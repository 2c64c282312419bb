// Voice tracking from the main window: the single recorder for the focused item and the next one;
// a saved take writes its voice file first, then changes the two items and inserts the voice.
#include "modules/Playout/GUI/TMainForm.h"

#include "modules/Playout/GUI/PlaybackTreeView/TPlaybackTreeView.h"

#include "GUI/Editors/SaveVoiceTrackFile.h"
#include "GUI/Editors/TVTRecorderForm.h"
#include "GUI/MessageDialogs.h"

#include "Actions/IPlaybackControl.h"
#include "Actions/IPlayoutInstance.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylistItem.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Objects/TUpdateGuard.h"

void TMainForm::VoiceTrackingActionExecute() {
  ShowingErrors([this] {
    // The recorder that is open (perhaps hidden by its frame) comes back with its takes.
    if (TVTRecorderForm* open = ActiveVTRecorder()) {
      open->show();
      open->raise();
      open->activateWindow();
      return;
    }
    TPlaybackTreeView* view = FocusedTreeView();
    if (!view) view = LastFocusedTreeView();
    if (!view) return;
    Ref<IPlaylistItem> itemA, itemB;
    view->GetVTItems(itemA, itemB);
    const Ref<IPlaybackControl> playlist = view->PlaybackControl();
    const Ref<IInstanceData> instance(fInstance);
    // Owned by the window, so it goes before the instance does.
    TVTRecorderForm* recorder = CreateVTRecorder(this, instance, itemA, itemB);
    recorder->fOnSuccess = [instance, playlist, itemA, itemB](TVTRecorderForm& iRecorder) {
      try {
        SaveVoiceTrackFile(instance, iRecorder.fFinalItemMic);
      } catch (const std::exception& iError) {
        ShowMessage(FormatText(Translate("Error saving voice track: %s"), {QString::fromUtf8(iError.what())}));
        return false;
      }
      TUpdateGuard guard(*playlist);
      if (itemA && iRecorder.fFinalItemA) itemA->Assign(iRecorder.fFinalItemA);
      if (itemB && iRecorder.fFinalItemB) itemB->Assign(iRecorder.fFinalItemB);
      const int index = itemA ? playlist->IndexOf(itemA) : -1;
      playlist->Insert(index + 1, iRecorder.fFinalItemVT);
      return true;
    };
    recorder->show();
  })();
}
