#pragma once

#include "DB/Exchange/LibraryTextFiles.h"
#include "DB/Exchange/TBaseFileDBLibraryExporter.h"

#include <QStringList>

class IPlaylistItem;

// An exporter that writes one text line per item: header lines, the items' lines in order (in a
// random order when IsShuffled), the footer. The file is written only at the end, so an export that
// fails or is cancelled leaves an existing file as it was.
class TLineBasedDBLibraryExporter : public TBaseFileDBLibraryExporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseFileDBLibraryExporter::TBaseFileDBLibraryExporter;

protected:
  void ExportToFile(const Ref<IDBConnection>& iDatabase, const Ref<IPersistentArray>& iItems,
                    const Ref<IProgressIndicator>& iProgress, const QString& iFilename) override;

  virtual void BeginExport(const Ref<IDBConnection>& iDatabase);
  virtual void WriteHeader(const Ref<IDBConnection>& iDatabase, const Ref<IPersistentArray>& iItems,
                           QStringList& ioLines);
  virtual void FinishLines(QStringList& ioLines);
  virtual QString GetFooter();
  virtual QString DoGenerateLine(const Ref<IDBConnection>& iDatabase, const Ref<IPlaylistItem>& iItem) = 0;
  virtual bool IsShuffled();
  virtual TLibraryTextEncoding GetEncoding();
};
