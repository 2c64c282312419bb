// The database window's exchange with other systems: library exports and imports through the
// registered exporters and importers, and user scripts.
#include "DB/GUI/TDBMainForm.h"

#include "DB/GUI/TDBImportPreviewForm.h"
#include "DB/GUI/TreeViews/TDBItemTreeView.h"
#include "DB/IDBLibraryExporter.h"
#include "DB/IDBLibraryImporter.h"
#include "GUI/FileDialogFilters.h"
#include "GUI/MessageDialogs.h"
#include "GUI/TProgressForm.h"
#include "GUI/TSelectSingleItemForm.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/IScriptingModule.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Objects/IFactoryClass.h"
#include "Classes/Tools/FileFilters.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

const QString kExchangePreferences = QStringLiteral("preferences");

}  // namespace

// The database ID in the section name keeps a separate last format and settings for each library.
QString TDBMainForm::ExportSection() const {
  return QStringLiteral("DBMainExport ") + fDatabase->GetDatabaseID();
}

// Both outputs count only when the result is true: oSettings is filled from the configuration
// before the user has chosen anything, and a cancelled dialog leaves it that way.
bool TDBMainForm::SelectLibraryExporter(Ref<IDBLibraryExporter>& oExporter, Ref<IStrings>& oSettings) {
  IConfiguration& config = *Instance()->GetConfig();
  oSettings = config.ReadSectionValues(kExchangePreferences, ExportSection())->AsStrings();
  const QString stored = oSettings->GetValue(QStringLiteral("Class"));
  const std::vector<Ref<IFactoryClass>> classes = Instance()->GetFactory()->GetClasses(IDBLibraryExporter::IID);
  const Ref<IStrings> names = MakeRef<TStringsAdapter>();
  // Stays -1 when no format was stored or the stored class is no longer registered. Any choice
  // then differs from it, so the settings are cleared below.
  int preselected = -1;
  for (std::size_t i = 0; i < classes.size(); ++i) {
    names->Add(classes[i]->GetClassDescription());
    if (classes[i]->GetClassID() == stored) preselected = int(i);
  }
  TSelectSingleItemForm dialog(this);
  dialog.setWindowTitle(Translate("Select Export Format"));
  dialog.SetItems(names);
  dialog.SetItemIndex(preselected);
  // An accepted dialog without a selected row counts as cancelled, which also keeps the index into
  // classes valid.
  if (dialog.exec() != QDialog::Accepted || dialog.ItemIndex() < 0) return false;
  const Ref<IFactoryClass> chosen = classes[std::size_t(dialog.ItemIndex())];
  // Another format starts from empty settings.
  if (dialog.ItemIndex() != preselected) oSettings->Clear();
  oExporter = Supports<IDBLibraryExporter>(chosen->CreateInstance(Instance()));
  // A cancelled setup returns before anything is written, so the format and settings of the last
  // completed choice stay stored.
  if (!oExporter || !oExporter->SetupInteractive(oSettings)) return false;
  // The class ID is set only now because Clear above removes it along with the old settings when
  // the format changes.
  oSettings->SetValue(QStringLiteral("Class"), chosen->GetClassID());
  config.WriteSectionValues(kExchangePreferences, ExportSection(), oSettings);
  return true;
}

// Fetches the items only after the format is settled, so cancelling the choice costs no database
// read. The fetch reports through a sub-indicator of the same progress window that the export then
// uses.
void TDBMainForm::ExportLibrary() {
  Ref<IDBLibraryExporter> exporter;
  Ref<IStrings> settings;
  if (!SelectLibraryExporter(exporter, settings)) return;
  const Ref<TProgressFormWrapper> progress = MakeRef<TProgressFormWrapper>(Instance(), false);
  progress->StartProgress();
  progress->AddMessage(Translate("Fetching list..."));
  const Ref<IPersistentArray> items = fDatabase->GetPlaylistItemDataAll(false, progress->CreateSubIndicator());
  exporter->ExportItems(fDatabase, items, settings, progress);
  progress->StopProgress();
}

void TDBMainForm::ExportRows(const Ref<IPersistentArray>& iItems, const QString& iNoneMessage) {
  // A null list is treated like an empty one, and the check comes first so that nobody has to set
  // up a format for nothing to export.
  if (!iItems || iItems->GetCount() == 0) {
    ShowMessage(iNoneMessage);
    return;
  }
  Ref<IDBLibraryExporter> exporter;
  Ref<IStrings> settings;
  if (!SelectLibraryExporter(exporter, settings)) return;
  const Ref<TProgressFormWrapper> progress = MakeRef<TProgressFormWrapper>(Instance(), false);
  progress->StartProgress();
  exporter->ExportItems(fDatabase, iItems, settings, progress);
  progress->StopProgress();
}

void TDBMainForm::ExportCurrentView() {
  ExportRows(fLibraryItemTreeView->GetAllItemData(), Translate("There are no items in the current view."));
}

void TDBMainForm::ExportSelection() {
  ExportRows(fLibraryItemTreeView->GetSelectedItemData(), Translate("There are no selected items in the current view."));
}

// Builds one file dialog filter per line that the importers offer and finds the importer again by
// the position of the chosen filter. Entries and masks therefore grow together with the filter
// text: an importer with two lines followed by one with a single line gives entries A, A, B, and
// choosing the third filter leads to B.
bool TDBMainForm::SelectLibraryImportFile(Ref<IDBLibraryImporter>& oImporter, QString& oFilename) {
  std::vector<Ref<IFactoryClass>> entries;
  QString filter;
  QStringList masks;
  for (const Ref<IFactoryClass>& importerClass : Instance()->GetFactory()->GetClasses(IDBLibraryImporter::IID)) {
    // This instance serves only to ask for the filter lines; the one returned to the caller is
    // created after the choice.
    const Ref<IDBLibraryImporter> importer = Supports<IDBLibraryImporter>(importerClass->CreateInstance(Instance()));
    const Ref<IStrings> lines = importer ? importer->GetFileFilter() : Ref<IStrings>();
    // A class that yields no importer, or an importer without filter lines, adds nothing.
    for (int i = 0; lines && i < lines->GetCount(); ++i) {
      filter += (filter.isEmpty() ? QString() : QStringLiteral("|")) + lines->GetName(i) + u'|' +
                lines->GetValueFromIndex(i);
      masks.append(lines->GetValueFromIndex(i));
      entries.push_back(importerClass);
    }
  }
  // Past this point there is at least one entry, which the lookups at preselected - 1 rely on.
  if (entries.empty()) throw EMessage(Translate("There aren't any database import filters available."));
  IConfiguration& config = *Instance()->GetConfig();
  const int stored = config.ReadInteger(kExchangePreferences, QStringLiteral("ImportDatabase"),
                                        QStringLiteral("FilterIndex"), 1);
  const QStringList filters = DialogFilterToNameFilters(filter);
  QFileDialog dialog(this, Translate("Import Files"),
                     GetDefaultDirectory(config, ddImportDatabase, QString()));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(filters);
  // The stored index counts from 1. One outside the present filters, such as 5 when only 3 are
  // left, falls back to the first.
  const int preselected = stored >= 1 && stored <= int(filters.size()) ? stored : 1;
  dialog.selectNameFilter(filters.at(preselected - 1));
  dialog.setDefaultSuffix(QFileInfo(masks.at(preselected - 1)).suffix());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  // An unmatched filter text gives -1 from indexOf, which becomes the first entry.
  const int chosen = std::max(0, int(filters.indexOf(dialog.selectedNameFilter())));
  // Stored counting from 1 again, in a section without a database ID, so all libraries share the
  // last import filter.
  config.WriteInteger(kExchangePreferences, QStringLiteral("ImportDatabase"), QStringLiteral("FilterIndex"),
                      chosen + 1);
  oImporter = Supports<IDBLibraryImporter>(entries[std::size_t(chosen)]->CreateInstance(Instance()));
  oFilename = dialog.selectedFiles().first();
  return static_cast<bool>(oImporter);
}

void TDBMainForm::LibraryImportExecute() {
  Ref<IDBLibraryImporter> importer;
  QString filename;
  if (!SelectLibraryImportFile(importer, filename)) return;
  const Ref<IPlaylist> modified = CreatePlaylist(Instance());
  const Ref<IPlaylist> added = CreatePlaylist(Instance());
  // The window itself is the progress indicator here. Wrapping it in a Ref is possible because its
  // AddRef and Release do nothing, so the temporary reference cannot delete it.
  importer->ImportFile(fDatabase, filename, modified, added, Ref<IProgressIndicator>(this));
  SaveImportedItems(modified, added);
}

// Saves nothing unless the preview is accepted. Items are stored one by one, so after a cancel or
// a failure those already saved remain in the database.
void TDBMainForm::SaveImportedItems(const Ref<IPlaylist>& iModified, const Ref<IPlaylist>& iNew) {
  TDBImportPreviewForm preview(this, Instance(), fDatabase, iModified, iNew);
  if (preview.exec() != QDialog::Accepted) return;
  const Ref<TProgressFormWrapper> progress = MakeRef<TProgressFormWrapper>(
      Instance(), true, iModified->GetCount() + iNew->GetCount(), Translate("Saving items..."));
  progress->StartProgress();
  // Runs on success, cancel and failure alike; the reload makes the list show whatever was stored
  // before the end.
  const auto finish = [&] {
    progress->StopProgress();
    ReloadLibrary();
  };
  try {
    // Cancelling takes effect before the next item. The flag is tested again in the second loop,
    // so a cancel here also keeps new items from being added.
    for (int i = 0; i < iModified->GetCount() && !progress->WasCanceled(); ++i) {
      progress->StepIt();
      progress->SetCurrentItem(iModified->GetItem(i)->GetTitle());
      fDatabase->SavePlaylistItemEx(iModified->GetItem(i), {}, {});
    }
    if (preview.GetAddNew())
      for (int i = 0; i < iNew->GetCount() && !progress->WasCanceled(); ++i) {
        // The type is changed on a clone, which leaves the item in iNew as the importer delivered
        // it.
        const Ref<IPlaylistItem> copy = Supports<IPlaylistItem>(iNew->GetItem(i)->Clone());
        // With pitUnknown chosen, each item keeps the type it came with.
        if (preview.GetAddType() != pitUnknown) copy->SetItemType(preview.GetAddType());
        progress->StepIt();
        progress->SetCurrentItem(copy->GetTitle());
        fDatabase->SavePlaylistItemEx(copy, {soAddItem}, preview.GetAddFolder());
      }
  } catch (...) {
    // The progress window is closed and the list reloaded before the error travels on to the
    // caller.
    finish();
    throw;
  }
  finish();
}

void TDBMainForm::RunScriptExecute() {
  // Without the scripting module the command quietly does nothing.
  const Ref<IScriptingModule> scripting = GetModule<IScriptingModule>(Instance(), false);
  if (!scripting) return;
  const QString script = QFileDialog::getOpenFileName(
      this, Translate("Run Script"), GetDefaultDirectory(*Instance()->GetConfig(), ddRunScript, QString()),
      DialogFilterToNameFilters(GetScriptFileFilter()).join(QStringLiteral(";;")), nullptr,
      QFileDialog::DontUseNativeDialog);
  // An empty name means that the file dialog was cancelled.
  if (script.isEmpty()) return;
  try {
    // The slot playlist comes with the playlist page; until then the script runs without one.
    scripting->RunScript(script, {}, {});
  } catch (const Exception& error) {
    // Script errors of type Exception end in this message; other exception types pass through to
    // the caller.
    ShowMessage(FormatText(Translate("Error running script: %s"), {error.Message()}));
  }
}
