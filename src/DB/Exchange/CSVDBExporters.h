#pragma once

#include "DB/Exchange/TBaseCSVDBExporter.h"

// The three CSV exports, which differ only in the ID column.

// "CSV file": the database ID as stored.
class TCSVDBExporter : public TBaseCSVDBExporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseCSVDBExporter::TBaseCSVDBExporter;

protected:
  QString DoGenerateLine(const Ref<IDBConnection>& iDatabase, const Ref<IPlaylistItem>& iItem) override;
};

// "CSV file (without IDs)": the ID column stays empty.
class TCSVNoIDsDBExporter : public TBaseCSVDBExporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseCSVDBExporter::TBaseCSVDBExporter;

protected:
  QString DoGenerateLine(const Ref<IDBConnection>& iDatabase, const Ref<IPlaylistItem>& iItem) override;
};

// "CSV file (zero-padded IDs)": the database ID as a number of at least eight digits.
class TCSVZeroPadDBExporter : public TBaseCSVDBExporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseCSVDBExporter::TBaseCSVDBExporter;

protected:
  QString DoGenerateLine(const Ref<IDBConnection>& iDatabase, const Ref<IPlaylistItem>& iItem) override;
};
