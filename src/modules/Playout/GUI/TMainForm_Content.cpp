// The playlist content commands of the main form (new, open, save, insert, append), and the question
// before content may be lost.
#include "modules/Playout/GUI/TMainForm.h"

#include "modules/Playout/GUI/PlaybackTreeView/TPlaybackTreeView.h"

#include "GUI/MessageDialogs.h"
#include "GUI/PlaylistFileDialogs.h"
#include "GUI/TProgressForm.h"

#include "Actions/IPlaybackControl.h"
#include "Actions/IPlayoutInstance.h"
#include "Playlist/IPlaylistStorage.h"
#include "Playlist/PlaylistFactory.h"
#include "modules/Playout/IPlaylistContentInfo.h"
#include "modules/Playout/IPlaylistContentProvider.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Objects/TUpdateGuard.h"

// Carries out the content commands for one playlist, given by its zero-based index.
// ExecutePlaylistContentCommand is the entry, and the commands that replace the content go through
// PlaylistSaveConfirmation first, as does closing the window. A Yes there saves through
// SavePlaylistContent, which turns to SavePlaylistContentAs when the provider cannot save. The two
// save methods return true only after the content was written, while true from the confirmation
// means the caller may go on.
bool TMainForm::PlaylistSaveConfirmation(int iPlaylist) {
  const TPlaybackTreeView* view = PlaylistView(iPlaylist);
  // Without a view, or without this option on it, nothing is asked and the caller goes ahead.
  if (!view || !view->Options().Contains(plgoSaveConfirmation)) return true;
  const Ref<IPlaybackControl> control = fInstance->GetPlaybackControl(iPlaylist);
  const Ref<IPlaylistContentInfo> info = control->GetContentInfo();
  Ref<IPlaylistContentProvider> provider;
  {
    // Flags and provider are read under one lock, which ends with this block: the question below
    // waits for the user and must not hold it.
    const TReadGuard guard(*info);
    if (!info->GetStatusFlags().Contains(pcsfModifiedLocally)) return true;
    provider = info->GetProvider();
  }
  QString question;
  // The content is named only when it can be saved under that name. Otherwise the question gives
  // the playlist's number, counted from 1: index 1 asks about playlist 2. A single playlist needs
  // no number.
  if (provider && provider->CanSaveContent())
    question = FormatText(Translate("Save changes to %s?"), {provider->GetShortCaption()});
  else if (fInstance->GetPlaybackControlCount() == 1)
    question = Translate("Save changed playlist?");
  else
    question = FormatText(Translate("Save changed playlist %d?"), {iPlaylist + 1});
  switch (ConfirmYesNoCancel(question)) {
    case mrYes:
      // Agreeing to a save that did not happen would lose the edits: the answer stands only when
      // the content was written.
      return SavePlaylistContent(iPlaylist);
    case mrNo:
      return true;
    // Cancel changes nothing, and false tells the caller to stop.
    default:
      return false;
  }
}

bool TMainForm::SavePlaylistContent(int iPlaylist) {
  const Ref<IPlaybackControl> control = fInstance->GetPlaybackControl(iPlaylist);
  const Ref<IPlaylistContentProvider> provider = control->GetContentInfo()->GetProvider();
  // Content with no place of its own to be saved to needs a file chosen; cancelling that dialog
  // counts as not saved.
  if (!provider || !provider->CanSaveContent()) return SavePlaylistContentAs(iPlaylist);
  try {
    control->ContentSave();
  } catch (const std::exception& error) {
    ShowException(error);
    // The error has been shown, and false keeps a pending New, Open or close from dropping the
    // edits.
    return false;
  }
  return true;
}

bool TMainForm::SavePlaylistContentAs(int iPlaylist) {
  const Ref<IPlaybackControl> control = fInstance->GetPlaybackControl(iPlaylist);
  const Ref<IPlaylistContentInfo> info = control->GetContentInfo();
  QString currentFilename;
  Ref<IPlaylistExporter> currentExporter;
  {
    // Name and exporter are copied under the lock and it is released before the file dialog opens.
    // Content that does not come from a file leaves both empty.
    const TReadGuard guard(*info);
    if (const Ref<IFilePlaylistContentProvider> file = Supports<IFilePlaylistContentProvider>(info->GetProvider())) {
      currentFilename = file->GetFilename();
      currentExporter = file->GetExporter();
    }
  }
  QString filename;
  Ref<IPlaylistExporter> exporter;
  if (!ChoosePlaylistExportFile(Ref<IInstanceData>(fInstance), Translate("Save playlist"), currentExporter, filename,
                                exporter, currentFilename))
    return false;
  try {
    control->ContentSaveAsFile(filename, exporter, MakeRef<TProgressFormWrapper>(Ref<IInstanceData>(fInstance), true));
  } catch (const std::exception& error) {
    ShowException(error);
    return false;
  }
  return true;
}

void TMainForm::ExecutePlaylistContentCommand(int iPlaylist, TPlaylistContentCommand iCommand) {
  const Ref<IPlaybackControl> control = fInstance->GetPlaybackControl(iPlaylist);
  const Ref<IInstanceData> instance(fInstance);
  // Makes a new progress form at each call, so commands that load nothing create none.
  const auto progress = [&] { return MakeRef<TProgressFormWrapper>(instance, true); };
  // A playlist file loaded into a new playlist, or none when the dialog was cancelled.
  const auto loadFile = [&](const QString& iTitle) {
    // The file is read into a playlist of its own, so a cancelled or failed load leaves the target
    // as it was.
    const Ref<IPlaylist> loaded = CreatePlaylist(instance);
    return LoadPlaylistDialog(instance, loaded, iTitle, {}, progress(), true) ? loaded : Ref<IPlaylist>();
  };
  // The save methods show their own errors. This handler takes those of the other commands,
  // including a failure while a file is being loaded.
  try {
    switch (iCommand) {
      case pccNew:
        if (PlaylistSaveConfirmation(iPlaylist)) control->ContentNew();
        break;
      case pccOpen: {
        TImportedPlaylistInfo imported;
        // The question comes before the file dialog, and the content is replaced only after both
        // were agreed to. Cancelling the file dialog keeps the present content, even if it was
        // just saved.
        if (PlaylistSaveConfirmation(iPlaylist) &&
            ImportPlaylistDialog(instance, Translate("Open Playlist"), true, {}, progress(), imported))
          control->ContentLoadFileData(imported.Filename, imported.Importer, imported.Playlist);
        break;
      }
      case pccOpenDefault:
        if (PlaylistSaveConfirmation(iPlaylist)) control->ContentLoadDefault();
        break;
      case pccSave:
        SavePlaylistContent(iPlaylist);
        break;
      case pccSaveAs:
        SavePlaylistContentAs(iPlaylist);
        break;
      case pccSaveDefault:
        if (ConfirmYesNo(Translate("Save current playlist content as default?"), true)) control->ContentSaveDefault();
        break;
      case pccInsert: {
        Ref<IPlaylist> target;
        int index = 0;
        TPlaybackTreeView* view = PlaylistView(iPlaylist);
        // The place is settled before the file dialog: without an insertion point the user is not
        // asked for a file.
        if (!view || !view->GetCurrentInsertionPoint(target, index)) break;
        if (const Ref<IPlaylist> loaded = loadFile(Translate("Insert playlist"))) {
          // Opened after the dialog has closed, so the update covers the insertion alone.
          TUpdateGuard guard(*target);
          target->InsertList(index, loaded, true);
        }
        break;
      }
      case pccAppend:
        if (const Ref<IPlaylist> loaded = loadFile(Translate("Append playlist"))) {
          // Appending needs no insertion point, so it works without a view too.
          TUpdateGuard guard(*control);
          control->Append(loaded, true);
        }
        break;
    }
  } catch (const std::exception& error) {
    ShowException(error);
  }
}
