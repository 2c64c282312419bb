// What the main form inserts into the playlists: files, playlists, containers, remote files and new
// items of the addable classes at the focused view's insertion point, and the browser's items.
#include "modules/Playout/GUI/TMainForm.h"

#include "modules/Playout/GUI/PlaybackTreeView/TPlaybackTreeView.h"

#include "GUI/PlaylistFileDialogs.h"
#include "GUI/PlaylistRoutines.h"
#include "GUI/TProgressForm.h"

#include "Actions/IPlaybackControl.h"
#include "Actions/IPlayoutInstance.h"
#include "Playlist/IContainerLikePlaylistItem.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/PlaylistFileOperations.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Objects/IFactoryClass.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <QInputDialog>

// Brings new entries into the playlists in three ways. Files and playlists go straight to the
// insertion point of the focused view. Containers, remote files and items of the addable classes
// are built first and pass through EditNewItem to the properties dialog, which inserts them when
// it is saved. Items from the browser or a database window go through InsertFromBrowser into the
// first playlist, or a container in it, whatever view has the focus. Cancelling a file or address
// dialog adds nothing.
void TMainForm::InsertFiles() {
  TPlaybackTreeView* view = FocusedTreeView();
  Ref<IPlaylist> list;
  int index = 0;
  if (!view || !view->GetCurrentInsertionPoint(list, index)) return;
  const Ref<IInstanceData> instance(fInstance);
  const Ref<IStrings> files = ChooseFilesToInsert(this, instance);
  if (!files) return;
  InsertFilesIntoPlaylist(instance, list, index, files, TFileImportTasks::AllValues(),
                          MakeRef<TProgressFormWrapper>(instance, true));
}

void TMainForm::InsertPlaylist() {
  TPlaybackTreeView* view = FocusedTreeView();
  Ref<IPlaylist> list;
  int index = 0;
  if (!view || !view->GetCurrentInsertionPoint(list, index)) return;
  const Ref<IInstanceData> instance(fInstance);
  // Loaded apart from the target, so a cancelled dialog leaves the playlist untouched.
  const Ref<IPlaylist> loaded = CreatePlaylist(instance);
  if (!LoadPlaylistDialog(instance, loaded, Translate("Insert Playlist"), {},
                          MakeRef<TProgressFormWrapper>(instance, true), true))
    return;
  // The update begins only once the dialog is done and spans the insertion of the whole list.
  TUpdateGuard guard(*list);
  list->InsertList(index, loaded, true);
}

void TMainForm::InsertContainer() {
  // Only the presence of a view is checked here. The place for the container is looked up when the
  // dialog is saved, so the user may still move the cursor.
  if (!FocusedTreeView()) return;
  const Ref<IInstanceData> instance(fInstance);
  const Ref<IStrings> files = ChooseFilesToInsert(this, instance);
  if (!files) return;
  const Ref<IPlaylistItem> container = CreateContainerPlaylistItem(instance);
  container->SetTitle(Translate("Container"));
  // The files fill the container's own playlist from index 0, before the container belongs to any
  // playlist. Closing the dialog unsaved therefore leaves the playlists unchanged.
  InsertFilesIntoPlaylist(instance, InterfaceCast<IContainerLikePlaylistItem>(container)->GetPlaylist(), 0,
                          files, TFileImportTasks::AllValues(), MakeRef<TProgressFormWrapper>(instance, true));
  EditNewItem(container);
}

void TMainForm::InsertRemoteFile() {
  bool confirmed = false;
  const QString url = QInputDialog::getText(this, Translate("Insert remote file"), Translate("URL"),
                                            QLineEdit::Normal, QString(), &confirmed);
  if (!confirmed || url.isEmpty()) return;
  EditNewItem(CreateFilePlaylistItem(Ref<IInstanceData>(fInstance), url, TFileImportTasks::AllValues()));
}

// iClassIndex must be a valid position in fAddableItemClasses; it is not checked here.
void TMainForm::InsertItemOfClass(int iClassIndex) {
  const Ref<IInstanceData> instance(fInstance);
  const Ref<IPlaylistItem> item =
      InterfaceCast<IPlaylistItem>(fAddableItemClasses[std::size_t(iClassIndex)]->CreateInstance(instance));
  // A stream item asks for its address first; cancelling that adds nothing.
  if (InputStreamURL(instance, item)) EditNewItem(item);
}

// Takes the view that had the focus last, as the dialogs shown before this may have taken the
// focus away. The item has no metadata yet, and true makes the dialog insert it on saving.
void TMainForm::EditNewItem(const Ref<IPlaylistItem>& iItem) {
  if (fLastFocusedTreeView) OpenItemEditor(iItem, {}, true, *fLastFocusedTreeView);
}

// The item is edited where it stands: false keeps saving from inserting it again, and its metadata
// comes from the playback control of the same view.
void TMainForm::EditFocusedItem() {
  TPlaybackTreeView* view = FocusedTreeView();
  if (!view) return;
  if (const Ref<IPlaylistItem> item = view->FocusedItem())
    OpenItemEditor(item, view->PlaybackControl()->GetMetadataOfItem(item), false, *view);
}

void TMainForm::InsertFromBrowser(QObject* iSender, const Ref<IPlaylist>& iPlaylist, TInsertPosition iPosition,
                                  Qt::KeyboardModifiers iKeys) {
  (void)iSender;
  if (fInstance->GetPlaybackControlCount() == 0) return;
  const Ref<IPlaybackControl> control = fInstance->GetPlaybackControl(0);
  // The keys count only for ipAuto. Shift is tested first, so Shift and Ctrl together mean the
  // top; with neither key the items go to the cursor.
  if (iPosition == ipAuto)
    iPosition = iKeys.testFlag(Qt::ShiftModifier) ? ipTop : iKeys.testFlag(Qt::ControlModifier) ? ipBottom : ipCursor;
  // The playback control is itself a playlist. This target and index 0 are already the answer for
  // ipTop; the other positions change one or both.
  Ref<IPlaylist> target = control;
  int index = 0;
  switch (iPosition) {
    case ipCursor:
      // The cursor may stand inside a container: the items go there, not to the same number in the
      // playlist itself.
      if (Ref<IPlaylist> list; PlaylistView(0)->GetCurrentInsertionPoint(list, index)) {
        target = list;
      } else {
        // Without an insertion point the items go to the end: with 12 entries the index is 12, one
        // past the last.
        TReadGuard guard(*control);
        index = control->GetCount();
      }
      break;
    case ipNext:
      index = control->GetNextIndex();
      break;
    case ipTop:
      break;
    // ipBottom ends up here, and so would a position without a case of its own.
    default: {
      TReadGuard guard(*control);
      index = control->GetCount();
      break;
    }
  }
  // The read guards above have ended with their blocks, so none is still held on the playlist when
  // the update starts.
  TUpdateGuard guard(*target);
  target->InsertList(index, iPlaylist, true);
}
