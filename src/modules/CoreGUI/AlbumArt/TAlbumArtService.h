#pragma once

#include "Classes/Files/IAlbumArtService.h"
#include "Classes/Objects/TInstanceObject.h"
#include "Classes/SQL/TKeptSQLConnections.h"

// The album art cache: covers taken from local audio files (ID3v2 pictures of MP3 and MP2 files,
// the cover box of M4A files), kept in "AlbumArt.db" in the root folder. A file is read again only
// after it changed; rows unused for 30 days go when the service is created. Each call runs on a
// connection of its own, taken from those kept open between calls (opening one cost a hit twenty
// times what reading the cover from the file costs), so calls from several threads need no lock
// here; SQLite's file locking keeps the file whole.
class TAlbumArtService : public TInstanceObject, public virtual IAlbumArtService {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  // Prunes the cache; a failure is logged and the service works all the same.
  explicit TAlbumArtService(const Ref<IInstanceData>& iInstance);

  bool ExtractArtwork(const QString& iFilename, QString& oMimeType, Ref<IInlineData>& oData) override;

  // The cache file's full name.
  QString DatabaseFilename() const;

private:
  TKeptSQLConnections::TLease OpenCache();
  void Prune();

  TKeptSQLConnections fConnections;
};
