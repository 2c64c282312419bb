#pragma once

#include "DB/Exchange/TBaseMDBDBImporter.h"

// The Carmen system's Access files update items the library holds, found by the column "path";
// records of files the library lacks change nothing. Times are milliseconds; an empty time is left
// out. The caption of a record is the item's summary.
class TBaseCarmenDBImporter : public TBaseMDBDBImporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseMDBDBImporter::TBaseMDBDBImporter;

protected:
  void ImportRecord(const Ref<IDBConnection>& iDatabase, IDBTableReader& iTable,
                    const TItemCallback& iCallbackModified, const TItemCallback& iCallbackNew,
                    QString& oCaption) override;
  // Sets the record's values on the item.
  virtual void ApplyRecord(IDBTableReader& iTable, const Ref<IPlaylistItem>& iItem) = 0;
};

// The music table "audio" of "digital.mdb": ramp, cue in, outro and fade out only where greater
// than 0; track ID as external ID; composer, year, language, tempo and genre as attributes.
class TCarmenDigitalDBImporter : public TBaseCarmenDBImporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseCarmenDBImporter::TBaseCarmenDBImporter;

protected:
  QString GetTableName() override;
  void ApplyRecord(IDBTableReader& iTable, const Ref<IPlaylistItem>& iItem) override;
};

// The jingle table "Jingles" of "jingles.mdb": its times are set whatever their value.
class TCarmenJinglesDBImporter : public TBaseCarmenDBImporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseCarmenDBImporter::TBaseCarmenDBImporter;

protected:
  QString GetTableName() override;
  void ApplyRecord(IDBTableReader& iTable, const Ref<IPlaylistItem>& iItem) override;
};
