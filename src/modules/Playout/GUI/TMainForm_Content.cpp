// Saving a playlist's content from the main form, and the question before content may be lost.
#include "modules/Playout/GUI/TMainForm.h"

#include "modules/Playout/GUI/PlaybackTreeView/TPlaybackTreeView.h"

#include "GUI/MessageDialogs.h"
#include "GUI/PlaylistFileDialogs.h"
#include "GUI/TProgressForm.h"

#include "Actions/IPlaybackControl.h"
#include "Actions/IPlayoutInstance.h"
#include "Playlist/IPlaylistStorage.h"
#include "modules/Playout/IPlaylistContentInfo.h"
#include "modules/Playout/IPlaylistContentProvider.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Objects/TReadGuard.h"

bool TMainForm::PlaylistSaveConfirmation(int iPlaylist) {
  const TPlaybackTreeView* view = PlaylistView(iPlaylist);
  if (!view || !view->Options().Contains(plgoSaveConfirmation)) return true;
  const Ref<IPlaybackControl> control = fInstance->GetPlaybackControl(iPlaylist);
  const Ref<IPlaylistContentInfo> info = control->GetContentInfo();
  Ref<IPlaylistContentProvider> provider;
  {
    const TReadGuard guard(*info);
    if (!info->GetStatusFlags().Contains(pcsfModifiedLocally)) return true;
    provider = info->GetProvider();
  }
  QString question;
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
    default:
      return false;
  }
}

bool TMainForm::SavePlaylistContent(int iPlaylist) {
  const Ref<IPlaybackControl> control = fInstance->GetPlaybackControl(iPlaylist);
  const Ref<IPlaylistContentProvider> provider = control->GetContentInfo()->GetProvider();
  if (!provider || !provider->CanSaveContent()) return SavePlaylistContentAs(iPlaylist);
  try {
    control->ContentSave();
  } catch (const std::exception& error) {
    ShowException(error);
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
