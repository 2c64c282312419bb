// Pre-listening from the playlist view: the item properties window in its playback mode for one
// item, or for a container of copies of the selection or of the whole playlist.
#include "modules/Playout/GUI/PlaybackTreeView/TPlaybackTreeView.h"

#include "GUI/Editors/TEditPlaylistItemForm.h"

#include "Actions/IPlaybackControl.h"
#include "Playlist/IContainerPlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "modules/Playout/IPlayerControl.h"
#include "modules/Playout/IPlaylistPlayerControl.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Objects/TUpdateGuard.h"

void TPlaybackTreeView::ExtraPFLOfSelection() {
  const Ref<IPlaylist> selection = GetSelection();
  if (selection->GetCount() == 1)
    SwitchExtraPFL(selection->GetItem(0), epOn);
  else if (selection->GetCount() > 1)
    ShowExtraPFLOfCopies(selection, Translate("Selection PFL"));
}

void TPlaybackTreeView::ExtraPFLOfPlaylist() {
  ShowExtraPFLOfCopies(fPlaybackControl, Translate("Playlist PFL"));
}

void TPlaybackTreeView::ShowExtraPFLOfCopies(const Ref<IPlaylist>& iItems, const QString& iTitle) {
  const Ref<IContainerPlaylistItem> container = CreateContainerFromPlaylist(fInstance, iItems, true);
  {
    const TUpdateGuard guard(*container);
    container->SetTitle(iTitle);
    container->SetFadeDuration(fInstance->GetDefaultFadeDuration());
    container->SetInnerFadeDuration(fInstance->GetDefaultFadeDuration());
  }
  ShowPlaylistItemProperties(this, fInstance, container, false, nullptr);
}

void TPlaybackTreeView::SwitchExtraPFL(const Ref<IPlaylistItem>& iItem, TExtraPFLSwitch iSwitch) {
  if (!iItem) return;
  if (iSwitch != epOn && CloseEditPlaylistItemDialog(iItem)) return;
  if (iSwitch == epOff) return;
  // For an item on air the window starts with the end monitor, ahead of where its player will end.
  const int player = fPlaybackControl->GetPlayerOfItem(iItem);
  const bool playing = player >= 0 && fPlaybackControl->GetPlayer(player)->GetState() == psPlaying;
  ShowPlaylistItemProperties(this, fInstance, iItem, playing, fPlaybackControl->GetMetadataOfItem(iItem));
}
