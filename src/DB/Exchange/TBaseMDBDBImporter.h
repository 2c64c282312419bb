#pragma once

#include "DB/Exchange/TBaseDBImporter.h"

#include <memory>

class IDBTableReader;

// An importer of one table of an Access database file, record by record (no cancelling).
class TBaseMDBDBImporter : public TBaseDBImporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseDBImporter::TBaseDBImporter;

  void ImportWithCallback(const Ref<IDBConnection>& iDatabase, const QString& iFilename,
                          const TItemCallback& iCallbackModified, const TItemCallback& iCallbackNew,
                          const Ref<IProgressIndicator>& iProgress) override;

protected:
  // Calls at most one of the callbacks for the record the table stands on.
  virtual void ImportRecord(const Ref<IDBConnection>& iDatabase, IDBTableReader& iTable,
                            const TItemCallback& iCallbackModified, const TItemCallback& iCallbackNew,
                            QString& oCaption) = 0;
  virtual QString GetTableName() = 0;
  // The table of the file, read with mdbtools.
  virtual std::unique_ptr<IDBTableReader> OpenTable(const QString& iFilename, const QString& iTable);
};
