#pragma once

#include "DB/Exchange/TLineBasedDBLibraryExporter.h"

// Library import files of music schedulers. The ID column holds the external ID when the database
// uses external IDs (option "Use external IDs for import and export"), else the database ID.

// Powergold: comma text of ID (a database ID as 8 zero-padded digits), title, artist, file name
// and duration in whole milliseconds (empty for 0).
class TPowergoldDBExporter : public TLineBasedDBLibraryExporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TLineBasedDBLibraryExporter::TLineBasedDBLibraryExporter;

protected:
  QString DoGenerateLine(const Ref<IDBConnection>& iDatabase, const Ref<IPlaylistItem>& iItem) override;
};

// MusicMaster: tab-separated ID, artist, title, duration and effective duration ("nn:ss"), the
// three ramps of a cueable item ("nn:ss", empty when not set) and the file name.
class TMusicMasterDBExporter : public TLineBasedDBLibraryExporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TLineBasedDBLibraryExporter::TLineBasedDBLibraryExporter;

protected:
  QString DoGenerateLine(const Ref<IDBConnection>& iDatabase, const Ref<IPlaylistItem>& iItem) override;
};

// MusicGen: a header line of 448 characters, then fixed columns per item, each padded or cut to
// its width and followed by a blank.
class TMusicGenDBExporter : public TLineBasedDBLibraryExporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TLineBasedDBLibraryExporter::TLineBasedDBLibraryExporter;

  static QString HeaderLine();

protected:
  void WriteHeader(const Ref<IDBConnection>& iDatabase, const Ref<IPersistentArray>& iItems,
                   QStringList& ioLines) override;
  QString DoGenerateLine(const Ref<IDBConnection>& iDatabase, const Ref<IPlaylistItem>& iItem) override;
};
