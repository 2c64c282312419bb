#pragma once

#include "Playlist/TBaseCueDataItem.h"

// A track inside a long recording (class ID "Track"): title, artist, file name and database ID,
// each a child element written when not empty.
class TTrackCueDataItem : public TBaseCueDataItem, public virtual ITrackCueDataItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TBaseCueDataItem::TBaseCueDataItem;

  QString GetTitle() override { return ReadLocked(fTitle); }
  void SetTitle(const QString& iValue) override { SetFieldDefault(fTitle, iValue); }
  QString GetArtist() override { return ReadLocked(fArtist); }
  void SetArtist(const QString& iValue) override { SetFieldDefault(fArtist, iValue); }
  QString GetFilename() override { return ReadLocked(fFilename); }
  void SetFilename(const QString& iValue) override { SetFieldDefault(fFilename, iValue); }
  QString GetDatabaseID() override { return ReadLocked(fDatabaseID); }
  void SetDatabaseID(const QString& iValue) override { SetFieldDefault(fDatabaseID, iValue); }

protected:
  // "Artist - Title", or whichever of the two is not empty.
  QString GetParametersText() override;

private:
  QString fTitle;
  QString fArtist;
  QString fFilename;
  QString fDatabaseID;
};
