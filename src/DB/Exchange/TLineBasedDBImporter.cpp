/*
 * Runs the loop shared by line-based importers, while the subclass interprets each line in
 * ImportLine. The caller's two callbacks are passed straight through to it, so items are reported
 * as the lines are read.
 */
#include "DB/Exchange/TLineBasedDBImporter.h"

#include "DB/Exchange/LibraryTextFiles.h"
#include "DB/Exchange/ProgressScope.h"
#include "Classes/Base/TDummyProgressIndicator.h"

const TInstanceObjectClass& TLineBasedDBImporter::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TLineBasedDBImporter, TBaseDBImporter>(
      QStringLiteral("TLineBasedDBImporter"), {});
  return info;
}

void TLineBasedDBImporter::PrepareImport(const Ref<IDBConnection>&) {}

void TLineBasedDBImporter::ImportWithCallback(const Ref<IDBConnection>& iDatabase, const QString& iFilename,
                                              const TItemCallback& iCallbackModified,
                                              const TItemCallback& iCallbackNew,
                                              const Ref<IProgressIndicator>& iProgress) {
  // Comes before the file is read, so a format that throws over its settings ends the import
  // before any line is handled.
  PrepareImport(iDatabase);
  const Ref<IProgressIndicator> progress = EnsureProgressIndicator(iProgress);
  const QStringList lines = ReadLibraryTextLines(iFilename);
  progress->SetMax(lines.size());
  TExchangeProgressScope scope(progress);
  for (const QString& line : lines) {
    progress->StepIt();
    QString caption;
    ImportLine(iDatabase, line, iCallbackModified, iCallbackNew, caption);
    // Set after the line is handled, because ImportLine fills the caption.
    progress->SetCurrentItem(caption);
    if (progress->WasCanceled()) break;
  }
}
