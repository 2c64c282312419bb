// The library list's work on the items' audio files: export, external editing and mass edit.
#include "DB/GUI/TreeViews/TDBItemTreeView.h"

#include "GUI/Editors/TAudioEditorForm.h"
#include "GUI/Editors/TMassEditItemForm.h"
#include "GUI/MessageDialogs.h"
#include "GUI/TProgressForm.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FileSystem.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TDummyProgressIndicator.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Instance/InstanceConfigKeys.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Net/TIdFTPEx.h"
#include "Classes/Net/TIdHTTPExWithProgress.h"
#include "Classes/Tools/FileTools.h"
#include "Classes/Tools/TextTemplates.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/TPlaylistTemplateItem.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

#include <memory>

namespace {

// Downloads the URL into a new file at iDestination.
void DownloadURL(const QString& iURL, const QString& iDestination, const Ref<IProgressIndicator>& iProgress) {
  // The scheme alone picks the transport, and a failure leaves as an exception, so a normal return
  // means that the transfer calls came back without raising.
  const QUrl url(iURL);
  const QString protocol = url.scheme().toLower();
  if (protocol == QLatin1String("http") || protocol == QLatin1String("https")) {
    // The target is opened before the request is made, so a path that cannot be written raises
    // without any network traffic. Truncate discards what an existing file of that name held.
    QFile file(iDestination);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      throw Exception(FormatText(Translate("Cannot create file \"%s\". %s"), {iDestination, file.errorString()}));
    // A null iProgress is allowed here: the downloader then gets a null reference in place of a
    // sub-indicator.
    TIdHTTPExWithProgress http(iProgress ? iProgress->CreateSubIndicator() : Ref<IProgressIndicator>(), {}, true,
                               10000);
    // The callback writes through a reference to the local file, which is closed by its destructor
    // both on return and when Get raises.
    http.Get(iURL, [&file](QByteArrayView iData) { file.write(iData.data(), iData.size()); });
    return;
  }
  if (protocol == QLatin1String("ftp")) {
    // QUrl reports -1 when the address names no port, which becomes "21"; an explicit 2121 is
    // passed on as "2121".
    const QString port = url.port() < 0 ? QStringLiteral("21") : QString::number(url.port());
    FTPDownloadFile(url.host(), port, url.path(), iDestination, url.userName(), url.password());
    return;
  }
  // Text without a scheme also ends here, with an empty protocol in the message.
  throw Exception(FormatText(Translate("Invalid protocol: %s"), {protocol}));
}

}  // namespace

// The kind of filename decides how the data is fetched, and each failure is raised.
// ExportAudioFile turns such an error into a progress message, while EditAudioFile lets it through
// to stop the edit.
void TDBItemTreeView::CopyAudioFile(const QString& iSourceFilename, const QString& iDestinationFilename,
                                    const Ref<IProgressIndicator>& iProgress) {
  switch (GetFilenameType(iSourceFilename)) {
    case ftDBServer: {
      QString url;
      // A server reference is first turned into a URL and then takes the same download path as a
      // plain ftURL name.
      if (!ResolveDBClientFile(fInstance, iSourceFilename, url))
        throw Exception(FormatText(Translate("Cannot resolve URL: %s"), {iSourceFilename}));
      DownloadURL(url, iDestinationFilename, iProgress);
      break;
    }
    case ftLocal:
      CopyFileOrRaise(iSourceFilename, iDestinationFilename, true);
      break;
    case ftURL:
      DownloadURL(iSourceFilename, iDestinationFilename, iProgress);
      break;
    case ftMemory:
      throw Exception(QStringLiteral("Cannot access RAM data from here."));
    case ftEmpty:
      throw Exception(Translate("No filename given"));
  }
}

bool TDBItemTreeView::ExportAudioFile(const QString& iSourceFilename, const QString& iDestinationFilename,
                                      const Ref<IProgressIndicator>& iProgressIndicator) {
  // The handler below calls AddMessage without a null test, so it depends on the indicator
  // obtained here and not on the parameter.
  const Ref<IProgressIndicator> progress = EnsureProgressIndicator(iProgressIndicator);
  try {
    CopyAudioFile(iSourceFilename, iDestinationFilename, progress);
    return true;
  } catch (const std::exception& error) {
    progress->AddMessage(
        FormatText(Translate("Error exporting %s: %s"), {iSourceFilename, QString::fromUtf8(error.what())}));
    return false;
  }
}

int TDBItemTreeView::ExportItems(const Ref<IPlaylist>& iItems, const QString& iFolder, const QStringList& iNames,
                                 const Ref<IProgressIndicator>& iProgress) {
  // An empty folder stays empty, so the names are then used as they stand. "/tmp/out" becomes
  // "/tmp/out/", and a folder that already ends in a slash is left alone.
  const QString folder = iFolder.isEmpty() || iFolder.endsWith(QLatin1Char('/')) ? iFolder : iFolder + QLatin1Char('/');
  int exported = 0;
  for (int i = 0; i < iItems->GetCount(); ++i) {
    iProgress->SetCurrentItem(iNames.value(i));
    // AsFile() is used unchecked, so the caller must pass file items only. iNames runs parallel to
    // the items; a failed file adds nothing to the count, but the indicator still steps.
    if (ExportAudioFile(iItems->GetItem(i)->AsFile()->GetFilename(), folder + iNames.value(i), iProgress))
      ++exported;
    iProgress->StepIt();
    // Cancelling is noticed between files: the current one is finished first, and -1 then replaces
    // the count even if files have already been written.
    if (iProgress->WasCanceled()) return -1;
  }
  return exported;
}

int TDBItemTreeView::ExportSelectedAudioFiles() {
  const QString startFolder = GetDefaultDirectory(*fInstance->GetConfig(), ddExportAudio, QString());
  const Ref<IPlaylist> items = GetSelection();
  if (!items || items->GetCount() == 0) return 0;
  // One item that is not a file refuses the whole selection before a destination is asked for.
  // ExportItems relies on this check.
  for (int i = 0; i < items->GetCount(); ++i)
    if (!items->GetItem(i)->IsFile()) {
      ShowMessage(Translate("Only file items can be exported."));
      return 0;
    }
  const QString format = fInstance->GetConfig()->ReadString(kInstanceCategory, QStringLiteral("Options"),
                                                             QStringLiteral("ExportFilenameFormat"), QString());
  // The template gets a position counted from 1, so index 0 is passed as 1.
  const auto exportName = [&](int iIndex) {
    const Ref<IPlaylistItem> item = items->GetItem(iIndex);
    return GetExportFilename(format, fInstance, TemplateItemOf(item), iIndex + 1, fInstance->FakeNow());
  };
  QString folder;
  QStringList names;
  if (items->GetCount() == 1) {
    // suffix() is the part after the last dot: "a.b.mp3" gives "mp3". It serves as the filter and
    // is appended when the user types a name without an extension.
    const QString extension = QFileInfo(items->GetItem(0)->AsFile()->GetFilename()).suffix();
    QFileDialog dialog(this, QString(), startFolder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("*.%1").arg(extension));
    dialog.setDefaultSuffix(extension);
    dialog.selectFile(exportName(0));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return 0;
    // The chosen path is split into folder and name so that both branches hand ExportItems the
    // same kind of arguments.
    const QFileInfo chosen(dialog.selectedFiles().first());
    folder = chosen.absolutePath();
    names.append(chosen.fileName());
  } else {
    folder = QFileDialog::getExistingDirectory(this, Translate("Destination folder"), startFolder,
                                               QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    if (folder.isEmpty()) return 0;
    for (int i = 0; i < items->GetCount(); ++i) names.append(exportName(i));
  }
  int exported = 0;
  {
    // The inner block drops this reference to the progress window before the result message is
    // shown.
    const Ref<TProgressFormWrapper> progress =
        MakeRef<TProgressFormWrapper>(fInstance, false, items->GetCount(), Translate("Export audio files..."));
    progress->StartProgress();
    exported = ExportItems(items, folder, names, progress);
    progress->StopProgress();
  }
  // After a cancel there is no message and the result is 0, whatever was written before it.
  if (exported < 0) return 0;
  // Only the files that arrived count; failures are listed in the progress window.
  ShowMessage(FormatText(Translate("Successfully exported %d file(s)."), {exported}));
  return exported;
}

void TDBItemTreeView::EditAudioFile() {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty() || !OnImportEditedFile) return;
  const Ref<IPlaylistItem> item = fDatabase->CreatePlaylistItem(GetDatabaseID(rows.front()));
  const Ref<IFilePlaylistItem> file = item->AsFile();
  const QString original = file->GetFilename();
  // The copy keeps the original's extension, so "x.wav" is edited under a name made for "wav".
  const QString temporary = fInstance->GetTempFilename(QFileInfo(original).suffix());
  // A shared_ptr runs its deleter even for a null pointer, so the copy is removed on every way
  // out, exceptions included. It stands before the copying so that a partly written file goes too.
  const std::shared_ptr<void> removeTemporary(nullptr, [&](void*) { QFile::remove(temporary); });
  // A failed export stops here with its error: an editor on an empty file could otherwise replace
  // the item's audio with nothing.
  CopyAudioFile(original, temporary, MakeRef<TDummyProgressIndicator>());
  if (!EditInAudioEditor(fInstance, temporary)) return;
  // file and item are the same object seen through two interfaces, so the item added to the
  // playlist below now names the edited copy.
  file->SetFilename(temporary);
  const Ref<IPlaylist> edited = CreatePlaylist(fInstance);
  edited->Add(item);
  // The copy is deleted as soon as this function returns, so the handler must have finished
  // reading it by then.
  OnImportEditedFile(edited, item->GetDatabaseID());
}

void TDBItemTreeView::MassEdit() {
  const Ref<IPlaylist> selection = GetSelection();
  TMassEditItemForm form(this, false, selection, fInstance);
  if (form.exec() != QDialog::Accepted) return;
  // The form was given this same playlist, so its changes are stored from there. Storing comes
  // before Reload so that the new list can show them.
  fDatabase->UpdatePlaylistItems(selection);
  Reload();
}
