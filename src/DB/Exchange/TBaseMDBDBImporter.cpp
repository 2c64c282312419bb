/*
 * Imports one database table by walking through its records and handing each to ImportRecord,
 * while the derived class supplies the table name and the meaning of a record.
 */
#include "DB/Exchange/TBaseMDBDBImporter.h"

#include "DB/Exchange/ProgressScope.h"
#include "DB/Exchange/TMDBTableReader.h"
#include "Classes/Base/TDummyProgressIndicator.h"

const TInstanceObjectClass& TBaseMDBDBImporter::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseMDBDBImporter, TBaseDBImporter>(
      QStringLiteral("TBaseMDBDBImporter"), {});
  return info;
}

std::unique_ptr<IDBTableReader> TBaseMDBDBImporter::OpenTable(const QString& iFilename,
                                                              const QString& iTable) {
  return std::make_unique<TMDBTableReader>(iFilename, iTable);
}

void TBaseMDBDBImporter::ImportWithCallback(const Ref<IDBConnection>& iDatabase, const QString& iFilename,
                                            const TItemCallback& iCallbackModified,
                                            const TItemCallback& iCallbackNew,
                                            const Ref<IProgressIndicator>& iProgress) {
  const Ref<IProgressIndicator> progress = EnsureProgressIndicator(iProgress);
  const std::unique_ptr<IDBTableReader> table = OpenTable(iFilename, GetTableName());
  // The total has to be known before the first step.
  progress->SetMax(table->GetRecordCount());
  TExchangeProgressScope scope(progress);
  // Next is called before the first record is read, so an empty table imports nothing.
  while (table->Next()) {
    // New for each record; when ImportRecord leaves it empty, the previous caption stays on
    // display. The step counts even if no callback was called.
    QString caption;
    ImportRecord(iDatabase, *table, iCallbackModified, iCallbackNew, caption);
    if (!caption.isEmpty()) progress->SetCurrentItem(caption);
    progress->StepIt();
  }
}
