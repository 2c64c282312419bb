#pragma once

#include "DB/Exchange/TLineBasedDBImporter.h"

// The library exports of SAM Broadcaster 4 (comma text, one song per line) update items the
// library holds, found by file name: texts, cue points from the cue string ("c=", "i=", "f=", "x="
// with milliseconds) and attributes, each group switched in category "Trevalon", section
// "SAM4Import". They never create items.
class TBaseSAM4DBImporter : public TLineBasedDBImporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TLineBasedDBImporter::TLineBasedDBImporter;

protected:
  // Where a layout keeps its values; -1 for a value it lacks.
  struct TSAM4Layout {
    int FieldCount;
    QString HeaderMarker;
    QString HeaderCaption;
    int Filename, Artist, Title, Comment, CueString, Album, ISRC, Year, Genre, Picture, Songtype;
  };
  virtual const TSAM4Layout& Layout() const = 0;

  void PrepareImport(const Ref<IDBConnection>& iDatabase) override;
  void ImportLine(const Ref<IDBConnection>& iDatabase, const QString& iLine,
                  const TItemCallback& iCallbackModified, const TItemCallback& iCallbackNew,
                  QString& oCaption) override;

private:
  bool fImportArtist = true;
  bool fImportTitle = true;
  bool fImportComment = true;
  bool fImportCueIn = true;
  bool fImportRamp = true;
  bool fImportFadeOut = true;
  bool fImportAttributes = true;
  bool fImportSongtype = true;
};

// The older 45-column layout ("SAM4 CSV").
class TSAM4DBImporter : public TBaseSAM4DBImporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseSAM4DBImporter::TBaseSAM4DBImporter;

protected:
  const TSAM4Layout& Layout() const override;
};

// The newer 50-column layout ("SAM4 CSV New"), with picture and song type.
class TSAM4NewDBImporter : public TBaseSAM4DBImporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseSAM4DBImporter::TBaseSAM4DBImporter;

protected:
  const TSAM4Layout& Layout() const override;
};
