// The mass edit's operations on files and databases: loudness, re-reading and exporting metadata,
// durations and automatic cueing.
#include "GUI/Editors/TMassEditItemForm.h"

#include "GUI/Editors/ItemReread.h"
#include "GUI/MessageDialogs.h"
#include "GUI/TProgressForm.h"

#include "Playlist/AudioEngineServices.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/IDatabase.h"
#include "Classes/Instance/IDatabaseList.h"

#include <QPushButton>

namespace {

// The database an item came from; none when it names none the instance has.
Ref<IDatabase> MassEditDatabaseOf(IInstanceData& iInstance, IPlaylistItem& iItem) {
  // The instance may have no database list at all, which gives the same empty result as an unknown
  // ID, so callers need only one test.
  const Ref<IDatabaseList> databases = iInstance.GetDatabases();
  return databases ? databases->FindByUniqueID(iItem.GetDatabase()) : Ref<IDatabase>();
}

// Adds a line such as "summary: OK" to the indicator's messages. Runs that use it keep their
// window open so that the lines can be read.
void ReportItem(IProgressIndicator& iProgress, IPlaylistItem& iItem, const QString& iOutcome) {
  iProgress.AddMessage(FormatText(QStringLiteral("%s: %s"), {iItem.GetSummary(), iOutcome}));
}

}  // namespace

// Hands the whole working list to the analyzer in one call, with a progress window of its own. As
// this goes past ProcessItems, it has to enable OK itself, and does so only once the analyzer has
// returned.
void TMassEditItemForm::Normalize() {
  if (!fLoudnessAnalyzer) return;
  fLoudnessAnalyzer->NormalizeFiles(
      fPlaylist, MakeRef<TProgressFormWrapper>(Instance(), false, fPlaylist->GetCount(), Translate("Working...")));
  btnOK->setEnabled(true);
}

void TMassEditItemForm::MeasureLoudness() {
  // Thrown before the run starts, so no window opens and OK keeps its state.
  if (!fLoudnessAnalyzer) throw Exception(Translate("The loudness analyzer is not available"));
  ProcessItems(
      [this](const Ref<IPlaylistItem>& iItem, IProgressIndicator& iProgress) {
        // Items that are not files are passed over without a message but still count as a progress
        // step.
        if (!iItem->IsFile()) return;
        const Ref<IFilePlaylistItem> file = iItem->AsFile();
        TLoudnessInfo info;
        // The sub-indicator shows the progress within this file. If the analysis throws, the
        // levels below are not set and the run ends at this item.
        fLoudnessAnalyzer->AnalyzeFile(file->CreateFileData(), info, iProgress.CreateSubIndicator());
        file->SetLevel(ltPeak, info.Levels[ltPeak]);
        file->SetLevel(ltTruePeak, info.Levels[ltTruePeak]);
        file->SetLevel(ltLoudness, info.Levels[ltLoudness]);
      },
      true, false);
}

void TMassEditItemForm::RereadFileTag() {
  // No messages are added here, so the window may close by itself.
  ProcessItems(
      [this](const Ref<IPlaylistItem>& iItem, IProgressIndicator&) {
        if (iItem->IsFile()) RereadFileTagOf(Instance(), *iItem);
      },
      true, true);
}

void TMassEditItemForm::RereadTMD() {
  ProcessItems(
      [](const Ref<IPlaylistItem>& iItem, IProgressIndicator&) {
        if (iItem->IsFile()) RereadTMDOf(*iItem);
      },
      true, true);
}

// The window stays open, so that items not from a database can be told.
void TMassEditItemForm::RereadDatabase() {
  ProcessItems(
      [this](const Ref<IPlaylistItem>& iItem, IProgressIndicator& iProgress) {
        const Ref<IDatabase> database = MassEditDatabaseOf(*Instance(), *iItem);
        if (!database) {
          ReportItem(iProgress, *iItem, Translate("not from a database"));
          return;
        }
        // Assigns into the existing working item instead of replacing it in the list, so its
        // position, by which accept() finds the caller's item, stays the same.
        iItem->Assign(database->CreatePlaylistItem(iItem->GetDatabaseID()));
      },
      true, false);
}

// Works through the copies in either database or file mode. In file mode, a file, a stream and
// another file would report "OK", "not a file" and "OK". If the question is declined, nothing runs
// and OK keeps its state.
void TMassEditItemForm::Export(const std::function<void(const Ref<IPlaylistItem>& iItem)>& iExport, bool iDatabase) {
  if (!ConfirmYesNo(Translate("Export metadata for all selected items?"))) return;
  ProcessItems(
      [&](const Ref<IPlaylistItem>& iItem, IProgressIndicator& iProgress) {
        // Looked up only in database mode, so a filled reference below also tells the two modes
        // apart.
        const Ref<IDatabase> database = iDatabase ? MassEditDatabaseOf(*Instance(), *iItem) : Ref<IDatabase>();
        if (iDatabase && !database) {
          ReportItem(iProgress, *iItem, Translate("not from a database"));
          return;
        }
        if (!iDatabase && !iItem->IsFile()) {
          ReportItem(iProgress, *iItem, Translate("not a file"));
          return;
        }
        // Errors are caught per item, because one leaving the step would end the run and the
        // remaining items would not be exported.
        try {
          if (database)
            database->SavePlaylistItem(iItem);
          else
            iExport(iItem);
          ReportItem(iProgress, *iItem, Translate("OK"));
        } catch (const std::exception& error) {
          ReportItem(iProgress, *iItem, QString::fromUtf8(error.what()));
        }
      },
      true, false);
}

void TMassEditItemForm::DetermineDurations() {
  ProcessItems(
      [this](const Ref<IPlaylistItem>& iItem, IProgressIndicator&) {
        if (!iItem->IsFile()) return;
        // Both sets are made anew for each item, so a change that ReadDurationEx might make to
        // them cannot reach the next one.
        TMetadataParts parts = TMetadataParts::AllValues();
        TCuePositionTypes cuePositions = TCuePositionTypes::AllValues();
        CreateMetadataHandler(Instance(), iItem->AsFile())->ReadDurationEx(parts, cuePositions);
      },
      true, true);
}

void TMassEditItemForm::AutoCue(const TCuePositionTypes& iTypes) {
  // "All" works without an engine too: the engine's stand-in says it is not available.
  const Ref<IAutoCueEngine> engine = fAutoCueEngine ? fAutoCueEngine : CreateAutoCueEngine(Instance());
  // Capturing by reference works because ProcessItems has run all steps when it returns; the
  // engine is chosen once for the whole run.
  ProcessItems(
      [&](const Ref<IPlaylistItem>& iItem, IProgressIndicator&) {
        if (iItem->IsFile()) engine->PerformAutoCueSelective(iItem, iTypes);
      },
      true, true);
}
