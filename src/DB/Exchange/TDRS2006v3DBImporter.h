#pragma once

#include "DB/Exchange/TLineBasedDBImporter.h"

#include <QChar>

// The "HRDat" export of the DRS2006 playout system: one song per line, fields split at the
// configured delimiter (category "Trevalon", section "DRS2006Import", "Delimiter", default ";"),
// at least 15 of them. Field 4 names the file below the library's first storage; a file the library
// holds is updated with the values switched on in that section, another becomes a new file item
// with all of them. Times are "h:mm:ss", "mm:ss" or seconds.
class TDRS2006v3DBImporter : public TLineBasedDBImporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TLineBasedDBImporter::TLineBasedDBImporter;

  // The storage location and a name below it joined by exactly one "/" ("\" in the name read as
  // "/").
  static QString JoinStoragePath(const QString& iLocation, const QString& iRelative);

protected:
  void PrepareImport(const Ref<IDBConnection>& iDatabase) override;
  void ImportLine(const Ref<IDBConnection>& iDatabase, const QString& iLine,
                  const TItemCallback& iCallbackModified, const TItemCallback& iCallbackNew,
                  QString& oCaption) override;

private:
  QString fStorageLocation;
  QChar fDelimiter;
  bool fImportArtist = true;
  bool fImportTitle = true;
  bool fImportCategory = true;
  bool fImportAlbum = true;
  bool fImportYear = true;
  bool fImportEndType = true;
  bool fImportRamp = true;
  bool fImportFadeOut = true;
  bool fImportComment = true;
};
