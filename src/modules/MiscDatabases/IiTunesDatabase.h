#pragma once

#include "Classes/Instance/IDatabase.h"

#include <QString>

// The library file of iTunes ("iTunes Music Library.xml") as a read-only library ("iTunes"). Each
// accessor takes the database's lock.
class IiTunesDatabase : public virtual IDatabase {
public:
  static constexpr TGUID IID = "{C52A30B4-7311-4F32-BC30-6B2CE07B2A77}"_guid;

  // The library file ("MusicLibrary").
  virtual QString GetFilename() = 0;
  virtual void SetFilename(const QString& iValue) = 0;
  // The beginning of the tracks' paths to replace ("SubstPathFrom") and its replacement
  // ("SubstPathTo").
  virtual QString GetSubstPathFrom() = 0;
  virtual void SetSubstPathFrom(const QString& iValue) = 0;
  virtual QString GetSubstPathTo() = 0;
  virtual void SetSubstPathTo(const QString& iValue) = 0;
  // The text template of the iTunes playlist that fills an hour ("PlaylistPattern").
  virtual QString GetPlaylistPattern() = 0;
  virtual void SetPlaylistPattern(const QString& iValue) = 0;
};
