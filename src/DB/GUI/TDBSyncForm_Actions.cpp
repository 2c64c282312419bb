// What the storage synchronisation does with its lists: imports new files, deletes the items of
// missing ones and fixes a renamed file.
#include "DB/GUI/TDBSyncForm.h"

#include "DB/DBFolderTree.h"
#include "DB/SQL/ILocalDBConnection.h"
#include "GUI/MessageDialogs.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"

#include <QComboBox>
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QListWidget>
#include <QProgressBar>
#include <QScopeGuard>

#include <algorithm>

namespace {

// The rows selected, in list order.
std::vector<QListWidgetItem*> SelectedInOrder(QListWidget& iView) {
  // Pointers are collected rather than row numbers, because the callers delete rows while going
  // through the result and the rows below move up.
  std::vector<QListWidgetItem*> result;
  for (int row = 0; row < iView.count(); ++row)
    if (iView.item(row)->isSelected()) result.push_back(iView.item(row));
  return result;
}

}  // namespace

// Walks down from fSelectedFolderNode, which ImportSelectedFiles sets beforehand, one level per
// part of the path. For "Rock/Live" with an existing "Rock", only "Live" is created. An empty
// directory has no parts and yields the selected folder itself.
QString TDBSyncForm::FolderForDirectory(const QString& iDirectory) {
  if (const auto found = fFoldersCache.constFind(iDirectory); found != fFoldersCache.constEnd()) return *found;
  TDBFolderTreeNode* node = fSelectedFolderNode;
  QString directory = iDirectory;
  while (directory.endsWith(QLatin1Char('/'))) directory.chop(1);
  for (const QString& name : directory.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    TDBFolderTreeNode* next = nullptr;
    for (const auto& subfolder : node->Subfolders())
      if (subfolder->Name().toUpper() == name.toUpper()) {
        next = subfolder.get();
        break;
      }
    // The new folder goes into the tree as well as the database, so "Rock/Studio" later finds the
    // "Rock" that was made for "Rock/Live".
    if (!next)
      next = node->AddSubfolder(std::make_unique<TDBFolderTreeNode>(fDatabase->CreateFolder(name, node->ID()), name));
    node = next;
  }
  fFoldersCache.insert(iDirectory, node->ID());
  return node->ID();
}

void TDBSyncForm::ImportSelectedFiles() {
  const QString folder = cbeFolder->currentData().toString();
  const bool preserve = cbPreserveFolderStructure->isChecked();
  if (preserve && folder == QLatin1String("unsorted")) {
    ShowMessage(Translate("Preserving the folder structure does not work with the \"Unsorted\" folder. Please "
                          "select a different one."));
    return;
  }
  if (preserve) {
    // FindByID delivers through its second argument, so the pointer is cleared first to recognise
    // a miss, which falls back to the root of the tree. The cache is emptied because its IDs
    // belong to the folder selected for the previous import.
    fSelectedFolderNode = nullptr;
    fFoldersTree->FindByID(folder, fSelectedFolderNode);
    if (!fSelectedFolderNode) fSelectedFolderNode = fFoldersTree.get();
    fFoldersCache.clear();
  }
  fImporting = true;
  fStop = false;
  QElapsedTimer started;
  started.start();
  UpdateControls();
  TFileImportTasks tasks{fitTMD,      fitTags,        fitNativeTags, fitDuration,       fitTilde,
                         fitAutoCue, fitLoudness, fitNormalize,  fitUnpackPlaylists};
  if (cbNoAutoCue->isChecked()) tasks.Exclude(fitAutoCue);
  const std::vector<QListWidgetItem*> selected = SelectedInOrder(*vstNewFiles);
  const int total = int(selected.size());
  fProgressBar->setRange(0, total);
  fProgressBar->setValue(0);
  fProgressBar->show();
  int number = 0;
  int imported = 0;
  int errors = 0;
  // Runs however the method is left from here on, also when an exception passes through, so the
  // busy flag cannot stay set. The flag is cleared before UpdateControls, which would otherwise
  // keep the buttons disabled.
  const auto finish = qScopeGuard([&] {
    fImporting = false;
    UpdateControls();
    const QString elapsed = ElapsedText(started.elapsed());
    SetStatus(FormatText(fStop ? Translate("Import canceled. %d files were imported (%d errors) in %s.")
                               : Translate("Import complete. %d files were imported (%d errors) in %s."),
                         {imported, errors, elapsed}),
              {});
    fProgressBar->hide();
    if (errors > 0)
      ShowMessage(FormatText(Translate("%d errors were found during import. Double-click a file which caused errors "
                                       "to see the error message."),
                             {errors}));
  });
  for (QListWidgetItem* node : selected) {
    if (fStop) break;
    ++number;
    const qint64 remaining = started.elapsed() / number * (total - number);
    SetStatus(FormatText(Translate("Importing file %d of %d (%d errors). Estimated time remaining: %s"),
                         {number, total, errors, ElapsedText(remaining)}),
              QFileInfo(node->text()).fileName());
    // Shows the new status and lets Escape arrive. fStop is tested at the next turn, so the file
    // just announced is still imported.
    ProcessMessages();
    const QString relative = node->text();
    try {
      const Ref<IPlaylistItem> item =
          Supports<IPlaylistItem>(CreateFilePlaylistItem(Instance(), fStorageDir + relative, tasks));
      item->SetDatabase({});
      item->SetDatabaseID({});
      // Row 0 leaves the type that the item got when it was created from the file.
      if (cbItemType->currentIndex() > 0) item->SetItemType(TPlaylistItemType(cbItemType->currentIndex()));
      // Sections 0 to -2 are the path without the file name: "Rock/Live/a.mp3" gives "Rock/Live",
      // and "a.mp3" gives an empty directory, thus the selected folder.
      const QString target = preserve ? FolderForDirectory(relative.section(QLatin1Char('/'), 0, -2)) : folder;
      fDatabase->SavePlaylistItemEx(item, {soAddItem}, target);
      // Reached only after the item is saved. A failed file keeps its row, now with icon and
      // message, and can be selected again for another try.
      fScanList.removeOne(relative);
      delete node;
      ++imported;
    } catch (const Exception& error) {
      node->setData(kErrorRole, error.Message());
      node->setIcon(fErrorIcon);
      ++errors;
    }
    fProgressBar->setValue(fProgressBar->value() + 1);
    ProcessMessages();
  }
}

void TDBSyncForm::DeleteSelectedItems() {
  fDeleting = true;
  fStop = false;
  UpdateControls();
  SetStatus(Translate("Deleting..."), {});
  const std::vector<QListWidgetItem*> selected = SelectedInOrder(*vstMissingFiles);
  fProgressBar->setRange(0, int(selected.size()));
  fProgressBar->setValue(0);
  fProgressBar->show();
  int deleted = 0;
  const auto finish = qScopeGuard([&] {
    fDeleting = false;
    UpdateControls();
    SetStatus(FormatText(Translate("%d items deleted"), {deleted}), {});
    fProgressBar->hide();
  });
  for (QListWidgetItem* node : selected) {
    if (fStop) break;
    // Looked up anew for each item, as earlier deletions shift the rows. With rows 1 and 3
    // selected, the second is at row 2 once the first is gone, both in the view and in fDBList,
    // because the two shrink together.
    const int row = vstMissingFiles->row(node);
    fDatabase->DeleteItemByID(fDBList[std::size_t(row)].ID);
    fDBList.erase(fDBList.begin() + row);
    delete node;
    ++deleted;
    fProgressBar->setValue(fProgressBar->value() + 1);
    ProcessMessages();
  }
}

void TDBSyncForm::FixRenamedFile() {
  const std::vector<QListWidgetItem*> newFiles = SelectedInOrder(*vstNewFiles);
  const std::vector<QListWidgetItem*> missing = SelectedInOrder(*vstMissingFiles);
  if (newFiles.empty() || missing.empty()) return;
  const int row = vstMissingFiles->row(missing.front());
  // The existing item is loaded by its ID and gets only a new file name, so it is kept instead of
  // being deleted and imported afresh.
  const Ref<IPlaylistItem> item = fDatabase->CreatePlaylistItem(fDBList[std::size_t(row)].ID);
  const Ref<IFilePlaylistItem> file = item->AsFile();
  if (!file) throw EMessage(Translate("Operation only supported for local files."));
  file->SetFilename(fStorageDir + newFiles.front()->text());
  // Saved before the lists change: if this throws, both rows and their entries are still there.
  fDatabase->SavePlaylistItem(item);
  fScanList.removeOne(newFiles.front()->text());
  fDBList.erase(fDBList.begin() + row);
  delete newFiles.front();
  delete missing.front();
  UpdateControls();
}
