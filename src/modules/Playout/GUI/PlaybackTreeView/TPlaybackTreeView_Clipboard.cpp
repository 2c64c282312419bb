// Copy, Cut and Paste: the selection goes to the clipboard as the program's playlist format, as text
// and as the list of its local files; a paste prefers the playlist over a file list.
#include "modules/Playout/GUI/PlaybackTreeView/TPlaybackTreeView.h"

#include "GUI/Clipboard.h"
#include "GUI/MessageDialogs.h"
#include "GUI/PlaylistRoutines.h"

#include "Actions/IPlaybackControl.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Objects/TUpdateGuard.h"
#include "Playlist/PlaylistFactory.h"

void TPlaybackTreeView::CopySelection() {
  const Ref<IPlaylist> selection = GetSelection();
  if (selection->GetCount() > 0) CopyListToClipboard(fInstance, selection);
}

void TPlaybackTreeView::CutSelection() {
  const Ref<IPlaylist> removed = DeleteSelectedItems();
  if (removed->GetCount() > 0) CopyListToClipboard(fInstance, removed);
}

void TPlaybackTreeView::Paste() {
  if (!OpenAppClipboard()) {
    // The clipboard is held by another part of the program; the desktop gives no error code.
    ShowMessage(FormatText(Translate("Cannot open clipboard: error %d"), {0}));
    return;
  }
  struct TCloser {
    ~TCloser() { CloseAppClipboard(); }
  } closer;
  Ref<IPlaylist> list;
  int index = 0;
  if (!GetInsertionTarget(FocusedNode(), dmAbove, list, index)) return;
  const Ref<IPlaylist> pasted = CreatePlaylist(fInstance);
  const TClipboardFormat format = RegisterClipboardFormatName(pasted->GetClipboardFormatName());
  if (ClipboardHasFormat(format)) {
    pasted->LoadFromXML(GetClipboardXML(format)->GetDocumentElement());
  } else if (ClipboardHasFiles()) {
    const Ref<IPlaylist> files = CreatePlaylistFromFiles(fInstance, GetClipboardFiles(), TFileImportTasks::AllValues());
    if (files) pasted->Append(files, true);
  }
  if (pasted->GetCount() == 0) return;
  TUpdateGuard guard(*list);
  list->InsertList(index, pasted, true);
}
