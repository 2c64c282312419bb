#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Formats/TrevalonTypes.h"

class IInstanceData;
class IPlaylist;
class IPlaylistItem;
class IStrings;
class QWidget;

// The playlist routines that windows share beside the file dialogs. Main thread.

// A new playlist of the files (folders as their audio files, playlists as the tasks say), filled
// under a progress window that closes by itself.
Ref<IPlaylist> CreatePlaylistFromFiles(const Ref<IInstanceData>& iInstance, const Ref<IStrings>& iFiles,
                                       TFileImportTasks iImportTasks);
// The audio files chosen in the open dialog "Insert Files", started in the configured folder for
// inserting files; none when it was cancelled.
Ref<IStrings> ChooseFilesToInsert(QWidget* iOwner, const Ref<IInstanceData>& iInstance);
// Checks every item under a progress window that stays open with the errors found and the result
// ("Error check completed, %d errors found") until the user closes it.
void CheckPlaylistWithProgress(const Ref<IInstanceData>& iInstance, const Ref<IPlaylist>& iPlaylist);
// Asks for the address of a stream item (history "StreamURLs") and sets it on OK; true at once for
// any other item.
bool InputStreamURL(const Ref<IInstanceData>& iInstance, const Ref<IPlaylistItem>& iItem);
// The playlist as indented XML in its own clipboard format and as text, and the local files of its
// file items as a file list under their export names, so that a file manager pastes the audio
// files and another playlist view the items.
void CopyListToClipboard(const Ref<IInstanceData>& iInstance, const Ref<IPlaylist>& iPlaylist);
