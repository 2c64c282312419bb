/*
 * Lets the user pick playlist files and runs the matching importers or exporters on them. Opening
 * is layered: LoadPlaylistDialog builds on ImportPlaylistDialog, which merges what
 * OpenPlaylistFilesDialog has read, and each layer touches its caller's playlist or info only
 * after the one below succeeded. Saving splits into choosing a file with an exporter and writing
 * the playlist. Both directions share RunPlaylistFileDialog and depend on the filter entries
 * standing in the same order as the class list built beside them. The chosen entry is stored in
 * the configuration, counted from 1.
 */
#include "GUI/PlaylistFileDialogs.h"

#include "GUI/FileDialogFilters.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/IProgressIndicator.h"
#include "Classes/Base/TDummyProgressIndicator.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Instance/PlaylistImporters.h"

#include <QApplication>
#include <QFileDialog>

#include <cassert>

namespace {

const QString kPlaylistDialogPreferences = QStringLiteral("preferences");
const QString kPlaylistDialogFilterIndex = QStringLiteral("FilterIndex");

// What the user accepted. A FilterIndex of 0 means that no entry of the list was matched.
struct TPlaylistDialogChoice {
  QStringList Files;
  // From 1, as the dialog's filter entries are counted.
  int FilterIndex = 0;
};

// Shows the dialog with the filter entries of iFilter, the entry iFilterIndex (from 1) selected;
// false when cancelled.
bool RunPlaylistFileDialog(QFileDialog& ioDialog, const QString& iFilter, int iFilterIndex,
                           TPlaylistDialogChoice& oChoice) {
  ioDialog.setOption(QFileDialog::DontUseNativeDialog);
  const QStringList filters = DialogFilterToNameFilters(iFilter);
  ioDialog.setNameFilters(filters);
  // A remembered index may no longer fit the present list; it is then ignored and the dialog keeps
  // its own initial filter.
  if (iFilterIndex >= 1 && iFilterIndex <= filters.size()) ioDialog.selectNameFilter(filters[iFilterIndex - 1]);
  if (ioDialog.exec() != QDialog::Accepted) return false;
  oChoice.Files = ioDialog.selectedFiles();
  // Found by text: the third entry has position 2 and gives 3, and a filter that is not in the
  // list gives -1 + 1 = 0.
  oChoice.FilterIndex = static_cast<int>(filters.indexOf(ioDialog.selectedNameFilter())) + 1;
  return true;
}

// Stops the indicator however the loading ends.
class TProgressRun {
public:
  // Starts the indicator at once and keeps only a reference, so the indicator has to outlive this
  // object. Copying is disabled because a second destructor would stop the progress twice.
  explicit TProgressRun(IProgressIndicator& iIndicator) : fIndicator(iIndicator) { fIndicator.StartProgress(); }
  ~TProgressRun() { fIndicator.StopProgress(); }
  TProgressRun(const TProgressRun&) = delete;
  TProgressRun& operator=(const TProgressRun&) = delete;

private:
  IProgressIndicator& fIndicator;
};

}  // namespace

bool OpenPlaylistFilesDialog(const Ref<IInstanceData>& iInstance, const QString& iTitle, bool iMultiSelect,
                             const TReferenceDatabase& iReferenceDatabase,
                             const Ref<IProgressIndicator>& iProgressIndicator, TImportedPlaylistInfoArray& oInfos) {
  // Emptied before the dialog appears, so the array is empty after a cancelled dialog too.
  oInfos.clear();
  // The code below uses progress without a null check and relies on this call to supply an
  // indicator.
  const Ref<IProgressIndicator> progress = EnsureProgressIndicator(iProgressIndicator);
  std::vector<Ref<IFactoryClass>> importers;
  // The order of importers matters: filter entry 2 belongs to importers[0], entry 3 to
  // importers[1], and so on.
  const QString filter = GetPlaylistFileFilter(iInstance, importers);
  const Ref<IConfiguration> config = iInstance->GetConfig();
  const QString section = QStringLiteral("OpenPlaylist");

  QFileDialog dialog(QApplication::activeWindow(), iTitle,
                     GetDefaultDirectory(*config, ddOpenPlaylist, QString()));
  dialog.setFileMode(iMultiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  TPlaylistDialogChoice choice;
  if (!RunPlaylistFileDialog(dialog, filter,
                             config->ReadInteger(kPlaylistDialogPreferences, section, kPlaylistDialogFilterIndex, 1),
                             choice))
    return false;
  // Stored before any file is read, so the choice is remembered even if loading fails or is
  // cancelled.
  config->WriteInteger(kPlaylistDialogPreferences, section, kPlaylistDialogFilterIndex, choice.FilterIndex);

  progress->SetMax(choice.Files.size());
  // Declared after progress and so destroyed before it; it stops the indicator on the early return
  // and on an exception as well.
  const TProgressRun run(*progress);
  for (const QString& filename : choice.Files) {
    progress->SetCurrentItem(filename);
    TImportedPlaylistInfo info;
    info.Filename = filename;
    // The first entry is "All supported files", the last "All files": the extension decides.
    const bool byExtension = choice.FilterIndex <= 1 || choice.FilterIndex - 2 >= static_cast<int>(importers.size());
    // With three importers, entries 2 to 4 select importers[0] to importers[2]. Entry 5 gives 5 -
    // 2 = 3, which is past the end, so the extension decides, as it does for entry 1 and for an
    // unmatched 0.
    info.Importer =
        Supports<IPlaylistImporter>(byExtension ? CreatePlaylistImporterForFile(iInstance, filename)
                                                : importers[choice.FilterIndex - 2]->CreateInstance(iInstance));
    info.Playlist = info.Importer->LoadPlaylist(filename, iReferenceDatabase, TFileImportTasks::AllValues(),
                                                progress->CreateSubIndicator());
    oInfos.push_back(info);
    progress->StepIt();
    // Checked after each file, the last one included; a cancel then discards the playlists already
    // read.
    if (progress->WasCanceled()) {
      oInfos.clear();
      return false;
    }
  }
  return true;
}

bool ImportPlaylistDialog(const Ref<IInstanceData>& iInstance, const QString& iTitle, bool iMultiSelect,
                          const TReferenceDatabase& iReferenceDatabase,
                          const Ref<IProgressIndicator>& iProgressIndicator, TImportedPlaylistInfo& oInfo) {
  // Read into a local array, so oInfo stays as it was when the user cancels.
  TImportedPlaylistInfoArray infos;
  if (!OpenPlaylistFilesDialog(iInstance, iTitle, iMultiSelect, iReferenceDatabase, iProgressIndicator, infos))
    return false;
  assert(!infos.empty());
  if (infos.size() == 1) {
    oInfo = infos.front();
    return true;
  }
  // Clears any file name and importer the caller passed in, since a merged playlist has no single
  // source.
  oInfo = {};
  oInfo.Playlist = CreatePlaylist(iInstance);
  for (const TImportedPlaylistInfo& info : infos) oInfo.Playlist->Append(info.Playlist, true);
  return true;
}

bool LoadPlaylistDialog(const Ref<IInstanceData>& iInstance, const Ref<IPlaylist>& iTarget, const QString& iTitle,
                        const TReferenceDatabase& iReferenceDatabase,
                        const Ref<IProgressIndicator>& iProgressIndicator, bool iMultiSelect) {
  TImportedPlaylistInfo info;
  if (!ImportPlaylistDialog(iInstance, iTitle, iMultiSelect, iReferenceDatabase, iProgressIndicator, info))
    return false;
  // Reached only after a successful import, so a cancel or an error leaves the target's content
  // alone.
  iTarget->Assign(info.Playlist);
  return true;
}

bool ChoosePlaylistExportFile(const Ref<IInstanceData>& iInstance, const QString& iTitle,
                              const Ref<IPlaylistExporter>& iPreselected, QString& oFilename,
                              Ref<IPlaylistExporter>& oExporter, const QString& iDefaultFilename) {
  // One entry per filter line, not per exporter: a class with two lines followed by one with a
  // single line gives three entries, and filter index 3 leads to entries[2], the second class.
  struct TExportEntry {
    Ref<IFactoryClass> Class;
    QString Extension;
  };
  std::vector<TExportEntry> entries;
  QString filter;
  int preselectedIndex = 0;
  for (const Ref<IFactoryClass>& exporter : iInstance->GetFactory()->GetClasses(IPlaylistExporter::IID)) {
    const Ref<IFileStorageClass> storage = Supports<IFileStorageClass>(exporter);
    // Classes without file storage support yield no lines and do not appear in the dialog.
    const Ref<IStrings> lines = storage ? storage->GetFileFilter() : nullptr;
    for (int i = 0; lines && i < lines->GetCount(); ++i) {
      const QString mask = lines->GetValueFromIndex(i);
      entries.push_back({exporter, DialogFilterMaskExtension(mask)});
      // Each line adds a caption and a mask, both ended by a bar. Filter and entries must grow
      // together, because the index chosen in the dialog is used to look up entries.
      filter += lines->GetName(i) + u'|' + mask + u'|';
      if (iPreselected && iPreselected->GetObjectClassID() == exporter->GetClassID())
        preselectedIndex = static_cast<int>(entries.size());
    }
  }
  const Ref<IConfiguration> config = iInstance->GetConfig();
  const QString section = QStringLiteral("SavePlaylist");
  // A preselected exporter without any filter line leaves 0, which selects no entry.
  const int filterIndex =
      iPreselected ? preselectedIndex
                   : config->ReadInteger(kPlaylistDialogPreferences, section, kPlaylistDialogFilterIndex, 1);

  QFileDialog dialog(QApplication::activeWindow(), iTitle,
                     GetDefaultDirectory(*config, ddSavePlaylist, QString()));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  if (!iDefaultFilename.isEmpty()) dialog.selectFile(iDefaultFilename);
  // Set here for the initial entry, because filterSelected is emitted only when the user picks a
  // filter.
  if (filterIndex >= 1 && filterIndex <= static_cast<int>(entries.size()))
    dialog.setDefaultSuffix(entries[filterIndex - 1].Extension);
  // The suffix follows the entry the user picks.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &entries](const QString& iFilter) {
    const int index = static_cast<int>(dialog.nameFilters().indexOf(iFilter));
    if (index >= 0 && index < static_cast<int>(entries.size())) dialog.setDefaultSuffix(entries[index].Extension);
  });
  TPlaylistDialogChoice choice;
  // The test for an index below 1 protects the access to entries[choice.FilterIndex - 1] below.
  if (!RunPlaylistFileDialog(dialog, filter, filterIndex, choice) ||
      choice.Files.isEmpty() || choice.FilterIndex < 1)
    return false;
  config->WriteInteger(kPlaylistDialogPreferences, section, kPlaylistDialogFilterIndex, choice.FilterIndex);
  // A new exporter is created from the chosen class even when it is the class of iPreselected.
  oExporter = Supports<IPlaylistExporter>(entries[choice.FilterIndex - 1].Class->CreateInstance(iInstance));
  oFilename = choice.Files.front();
  return true;
}

bool SavePlaylistAsDialog(const Ref<IInstanceData>& iInstance, const Ref<IPlaylist>& iPlaylist, const QString& iTitle,
                          const Ref<IProgressIndicator>& iProgressIndicator) {
  QString filename;
  Ref<IPlaylistExporter> exporter;
  // No exporter is preselected, so the remembered filter applies.
  if (!ChoosePlaylistExportFile(iInstance, iTitle, nullptr, filename, exporter, QString())) return false;
  // Errors raised while saving go on to the caller; false stands for a cancelled dialog only.
  exporter->SavePlaylist(iPlaylist, filename, iProgressIndicator);
  return true;
}
