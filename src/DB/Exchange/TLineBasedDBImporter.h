#pragma once

#include "DB/Exchange/TBaseDBImporter.h"

// An importer of a text file read line by line (LibraryTextFiles.h): PrepareImport once, then
// ImportLine per line with the progress stepped and showing the line's caption; cancelling stops
// after the current line. Errors of a line end the import.
class TLineBasedDBImporter : public TBaseDBImporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseDBImporter::TBaseDBImporter;

  void ImportWithCallback(const Ref<IDBConnection>& iDatabase, const QString& iFilename,
                          const TItemCallback& iCallbackModified, const TItemCallback& iCallbackNew,
                          const Ref<IProgressIndicator>& iProgress) override;

protected:
  // Formats read their settings here.
  virtual void PrepareImport(const Ref<IDBConnection>& iDatabase);
  // Calls at most one of the callbacks for the line; oCaption is what the progress shows for it.
  virtual void ImportLine(const Ref<IDBConnection>& iDatabase, const QString& iLine,
                          const TItemCallback& iCallbackModified, const TItemCallback& iCallbackNew,
                          QString& oCaption) = 0;
};
