/*
 * Connects playlists with the user interface: choosing files, building and checking playlists
 * under a progress form, asking for stream addresses and copying to the clipboard.
 * ChooseFilesToInsert yields the kind of list that CreatePlaylistFromFiles takes. Item types are
 * told apart by asking for an interface with Supports, and an item without it is passed over.
 */
#include "GUI/PlaylistRoutines.h"

#include "GUI/Clipboard.h"
#include "GUI/FileDialogFilters.h"
#include "GUI/TInputQueryHistoryForm.h"
#include "GUI/TProgressForm.h"

#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IStreamPlaylistItems.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/PlaylistFileOperations.h"
#include "Playlist/TPlaylistTemplateItem.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/InstanceConfigKeys.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Tools/FileFilters.h"
#include "Classes/Tools/FileTools.h"
#include "Classes/Tools/TextTemplates.h"

#include <QFileDialog>

Ref<IStrings> ChooseFilesToInsert(QWidget* iOwner, const Ref<IInstanceData>& iInstance) {
  const Ref<IStrings> extensions = iInstance->GetFactory()->GetAudioFileExtensions();
  QStringList list;
  for (int i = 0; i < extensions->GetCount(); ++i) list.append(extensions->GetItem(i));
  QFileDialog dialog(iOwner, Translate("Insert Files"),
                     GetDefaultDirectory(*iInstance->GetConfig(), ddInsertFiles, QString()));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setNameFilters(DialogFilterToNameFilters(GetAudioFileFilter(list)));
  // A cancelled dialog gives a null reference, not an empty list, so callers have to test for it.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  const Ref<IStrings> files = MakeRef<TStringsAdapter>();
  for (const QString& file : dialog.selectedFiles()) files->Add(file);
  return files;
}

Ref<IPlaylist> CreatePlaylistFromFiles(const Ref<IInstanceData>& iInstance, const Ref<IStrings>& iFiles,
                                       TFileImportTasks iImportTasks) {
  const Ref<IPlaylist> playlist = CreatePlaylist(iInstance);
  // The playlist is new and empty, so position 0 is its only valid insertion point.
  InsertFilesIntoPlaylist(iInstance, playlist, 0, iFiles, iImportTasks,
                          MakeRef<TProgressFormWrapper>(iInstance, true));
  return playlist;
}

void CheckPlaylistWithProgress(const Ref<IInstanceData>& iInstance, const Ref<IPlaylist>& iPlaylist) {
  const Ref<TProgressFormWrapper> progress = MakeRef<TProgressFormWrapper>(
      iInstance, false, iPlaylist->GetCount(), Translate("Check playlist for errors"));
  // The form that follows the check also receives the summary below, so it is kept in a variable.
  const int errors = iPlaylist->ErrorCheck(nullptr, progress);
  progress->AddMessage(errors == 0 ? Translate("Error check completed, no errors found")
                                   : FormatText(Translate("Error check completed, %d errors found"), {errors}));
}

bool InputStreamURL(const Ref<IInstanceData>& iInstance, const Ref<IPlaylistItem>& iItem) {
  const Ref<IStreamPlaylistItem> stream = Supports<IStreamPlaylistItem>(iItem);
  // Other items need no address, so true tells the caller to carry on; false means only that the
  // user cancelled.
  if (!stream) return true;
  // The present address is the query's starting text, and the item is changed only after the user
  // confirms.
  QString url = stream->GetURL();
  if (!InputQueryWithHistory(iInstance, QStringLiteral("StreamURLs"), Translate("New Stream"), url,
                             Translate("Enter URL")))
    return false;
  stream->SetURL(url);
  return true;
}

void CopyListToClipboard(const Ref<IInstanceData>& iInstance, const Ref<IPlaylist>& iPlaylist) {
  // If the clipboard cannot be opened, the call ends without a message and the old content stays.
  if (!OpenAppClipboard()) return;
  EmptyAppClipboard();
  const QString xml = iPlaylist->GetXML(true);
  // The same XML goes in twice: under the playlist's own format for playlist views, and as plain
  // text for other programs.
  SetClipboardText(RegisterClipboardFormatName(iPlaylist->GetClipboardFormatName()), xml);
  SetClipboardText(CF_UNICODETEXT, xml);
  const QString exportFormat =
      iInstance->GetConfig()->ReadString(kInstanceCategory, QStringLiteral("Options"),
                                         QStringLiteral("ExportFilenameFormat"), QString());
  const Ref<IStrings> files = MakeRef<TStringsAdapter>();
  const Ref<IStrings> names = MakeRef<TStringsAdapter>();
  {
    // The read guard spans the count and the item accesses, so the indices stay valid during the
    // loop. Its block ends before the lists go to the clipboard.
    TReadGuard guard(*iPlaylist);
    for (int i = 0; i < iPlaylist->GetCount(); ++i) {
      const Ref<IPlaylistItem> item = iPlaylist->GetItem(i);
      const Ref<IFilePlaylistItem> file = Supports<IFilePlaylistItem>(item);
      // Streams and other items without a file, and files that are not local, are left out of both
      // lists.
      if (!file || GetFilenameType(file->GetFilename()) != ftLocal) continue;
      files->Add(file->GetFilename());
      // The count is taken after the file was added, so numbering starts at 1 and skips left-out
      // items: a stream followed by two local files gives 1 and 2. Each name has the same index as
      // its file.
      names->Add(GetExportFilename(exportFormat, iInstance, TemplateItemOf(item), files->GetCount(),
                                   iInstance->FakeNow()));
    }
  }
  SetClipboardFiles(files);
  SetClipboardFileNameMap(names);
  CloseAppClipboard();
}
