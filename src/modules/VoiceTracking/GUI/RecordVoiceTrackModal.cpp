#include "modules/VoiceTracking/GUI/RecordVoiceTrackModal.h"

#include "GUI/Editors/SaveVoiceTrackFile.h"
#include "GUI/Editors/TVTRecorderForm.h"

#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"

#include "Classes/Objects/TReadGuard.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <memory>

bool RecordVoiceTrackModal(const Ref<IInstanceData>& iInstance, const Ref<IPlaylist>& iPlaylist,
                           const Ref<IPlaylistItem>& iItemA, Ref<IFilePlaylistItem>& oOutput,
                           const Ref<IPlaylistItem>& iItemB) {
  oOutput = nullptr;
  // Not the single recorder of CreateVTRecorder: this front end has no other window to open one.
  const auto form = std::make_unique<TVTRecorderForm>(nullptr, iInstance, iItemA, iItemB);
  if (form->exec() != QDialog::Accepted) return false;
  const Ref<IFilePlaylistItem> voice = form->fFinalItemMic;
  const Ref<IPlaylistItem> insert = form->fFinalItemVT;
  const Ref<IPlaylistItem> finalA = form->fFinalItemA, finalB = form->fFinalItemB;
  // The file first: a voice that cannot be saved leaves A and B without a dip and a Start Next
  // into nothing.
  SaveVoiceTrackFile(iInstance, voice);
  if (iItemA && finalA) iItemA->Assign(finalA);
  if (iItemB && finalB) iItemB->Assign(finalB);
  oOutput = voice;
  TUpdateGuard guard(*iPlaylist);
  const int index = iItemA ? iPlaylist->IndexOf(iItemA) : -1;
  iPlaylist->Insert(index + 1, insert ? insert : Ref<IPlaylistItem>(voice));
  return true;
}
