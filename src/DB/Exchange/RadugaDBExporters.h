#pragma once

#include "DB/Exchange/TLineBasedDBLibraryExporter.h"

// Lists of the Raduga playout system, of file items only: an item that is no file ends the export
// with "Error: Cannot export the item "%s" - only files are supported." and no file is written.

// An album (".alb"): one file name per line.
class TBaseRadugaAlbumDBExporter : public TLineBasedDBLibraryExporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TLineBasedDBLibraryExporter::TLineBasedDBLibraryExporter;

protected:
  QString DoGenerateLine(const Ref<IDBConnection>& iDatabase, const Ref<IPlaylistItem>& iItem) override;
};

// A rotation (".rotation"): "[playlist]", "NumberOfEntries=%d", "NextIndex=1", then "File%d=%s"
// numbered from 1.
class TBaseRadugaRotationDBExporter : public TLineBasedDBLibraryExporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TLineBasedDBLibraryExporter::TLineBasedDBLibraryExporter;

protected:
  void WriteHeader(const Ref<IDBConnection>& iDatabase, const Ref<IPersistentArray>& iItems,
                   QStringList& ioLines) override;
  QString DoGenerateLine(const Ref<IDBConnection>& iDatabase, const Ref<IPlaylistItem>& iItem) override;

private:
  int fIndex = 0;
};

class TRadugaAlbumDBExporter : public TBaseRadugaAlbumDBExporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseRadugaAlbumDBExporter::TBaseRadugaAlbumDBExporter;
};

// The items in a random order.
class TShuffledRadugaAlbumDBExporter : public TBaseRadugaAlbumDBExporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseRadugaAlbumDBExporter::TBaseRadugaAlbumDBExporter;

protected:
  bool IsShuffled() override { return true; }
};

class TRadugaRotationDBExporter : public TBaseRadugaRotationDBExporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseRadugaRotationDBExporter::TBaseRadugaRotationDBExporter;
};

// The items in a random order, numbered in the order written.
class TShuffledRadugaRotationDBExporter : public TBaseRadugaRotationDBExporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseRadugaRotationDBExporter::TBaseRadugaRotationDBExporter;

protected:
  bool IsShuffled() override { return true; }
};
