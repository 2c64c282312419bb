/*
 * Builds the whole export in memory as a list of lines and writes it in one step at the end.
 * Subclasses shape the result through hooks: BeginExport, WriteHeader, DoGenerateLine for the
 * items, GetFooter and finally FinishLines. DoGenerateLine is the one they must supply; the
 * defaults of the others add no lines, keep the item order and choose ANSI encoding.
 */
#include "DB/Exchange/TLineBasedDBLibraryExporter.h"

#include "DB/Exchange/ProgressScope.h"
#include "Playlist/IPlaylistItem.h"
#include "Classes/Base/TDummyProgressIndicator.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Instance/IDBConnection.h"

#include <QRandomGenerator>

#include <algorithm>
#include <numeric>
#include <vector>

const TInstanceObjectClass& TLineBasedDBLibraryExporter::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TLineBasedDBLibraryExporter, TBaseFileDBLibraryExporter>(
          QStringLiteral("TLineBasedDBLibraryExporter"), {});
  return info;
}

void TLineBasedDBLibraryExporter::BeginExport(const Ref<IDBConnection>&) {}

void TLineBasedDBLibraryExporter::WriteHeader(const Ref<IDBConnection>&, const Ref<IPersistentArray>&,
                                              QStringList&) {}

void TLineBasedDBLibraryExporter::FinishLines(QStringList&) {}

QString TLineBasedDBLibraryExporter::GetFooter() {
  return {};
}

bool TLineBasedDBLibraryExporter::IsShuffled() {
  return false;
}

TLibraryTextEncoding TLineBasedDBLibraryExporter::GetEncoding() {
  return lteAnsi;
}

void TLineBasedDBLibraryExporter::ExportToFile(const Ref<IDBConnection>& iDatabase,
                                               const Ref<IPersistentArray>& iItems,
                                               const Ref<IProgressIndicator>& iProgress,
                                               const QString& iFilename) {
  const Ref<IProgressIndicator> progress = EnsureProgressIndicator(iProgress);
  QStringList lines;
  BeginExport(iDatabase);
  WriteHeader(iDatabase, iItems, lines);
  // A null item list counts as empty, so the header and footer are still written.
  const int count = iItems ? iItems->GetCount() : 0;
  // Holds indexes into iItems, so shuffling leaves the caller's list alone: for three items, 0, 1,
  // 2 may become 2, 0, 1.
  std::vector<int> order(static_cast<std::size_t>(count));
  std::iota(order.begin(), order.end(), 0);
  // Shuffled before the lines are made, so that numbered lines stay in sequence.
  if (IsShuffled()) std::shuffle(order.begin(), order.end(), *QRandomGenerator::global());
  progress->SetMax(count);
  progress->SetTitle(Translate("Exporting..."));
  {
    // The inner block ends this scope before the file is written.
    TExchangeProgressScope scope(progress);
    for (const int index : order) {
      const Ref<IPersistentObject> object = iItems->GetItem(index)->AsObject();
      progress->SetCurrentItem(object->FindString(QStringLiteral("Title"), {}));
      lines << DoGenerateLine(iDatabase, iDatabase->DeserializePlaylistItem(object));
      progress->StepIt();
      if (progress->WasCanceled()) return;
    }
  }
  const QString footer = GetFooter();
  // An empty footer adds no blank line.
  if (!footer.isEmpty()) lines << footer;
  // Runs last so that a subclass can still change the complete list, header and footer included.
  FinishLines(lines);
  WriteLibraryTextFile(iFilename, lines, GetEncoding());
}
