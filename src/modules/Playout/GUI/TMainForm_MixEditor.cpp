// The mix editor of the main window: one window, made on first use and kept, opened without a
// modal loop on the items a playlist view hands over (its selection, or the focused item and its
// neighbour, zoomed to their mix point).
#include "modules/Playout/GUI/TMainForm.h"

#include "modules/Playout/GUI/PlaybackTreeView/TPlaybackTreeView.h"

#include "GUI/Editors/TMixEditorForm.h"
#include "GUI/MessageDialogs.h"

#include "Actions/IPlayoutInstance.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"

#include <QAction>

TMixEditorForm* TMainForm::MixEditorForm() const {
  return static_cast<TMixEditorForm*>(fMixEditorForm.get());
}

void TMainForm::OpenMixEditor(const Ref<IPlaylist>& iItems, bool iZoom) {
  ShowingErrors([this, iItems, iZoom] {
    if (!fMixEditorForm) {
      // No Qt parent: a window of its own that is not kept above this one.
      fMixEditorForm = std::make_unique<TMixEditorForm>(nullptr, Ref<IInstanceData>(fInstance));
      connect(fMixEditorForm.get(), &QDialog::finished, this, [this] { UpdateActions(); });
    }
    TMixEditorForm& editor = *MixEditorForm();
    editor.SetPlaylist(iItems ? iItems : CreatePlaylist(Ref<IInstanceData>(fInstance)));
    if (iZoom) editor.ZoomToFirstMixPoint();
    editor.show();
    editor.raise();
    editor.activateWindow();
    UpdateActions();
  })();
}

void TMainForm::MixEditorActionExecute() {
  if (fMixEditorForm && fMixEditorForm->isVisible()) {
    fMixEditorForm->close();
    return;
  }
  TPlaybackTreeView* view = LastFocusedTreeView();
  if (!view && PlaylistWindowCount() > 0) view = PlaylistView(0);
  OpenMixEditor(view ? view->GetSelection() : Ref<IPlaylist>(), false);
}
