#pragma once

#include "DB/TBaseAutoLockingDatabase.h"
#include "modules/MiscDatabases/IiTunesDatabase.h"

#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

// The iTunes library ("iTunes"): connecting reads the property list of "MusicLibrary" once; its
// tracks with a local file are items (ID: the track ID in decimal), its playlists fill the browse
// tree, and the hour that starts at a slot gets the iTunes playlist named by "PlaylistPattern"
// expanded for that time. Nothing is written back.
class TiTunesDatabase : public TBaseAutoLockingDatabase, public virtual IiTunesDatabase {
public:
  struct TTrack {
    std::int32_t TrackID = 0;
    QString Name;
    QString Artist;
    QString Album;
    std::int32_t DiscNumber = 0;
    std::int32_t TrackNumber = 0;
    // Milliseconds.
    std::int64_t TotalTime = 0;
    QString Filename;
    QString Genre;
  };
  struct TPlaylist {
    std::int32_t PlaylistID = 0;
    QString Name;
    std::vector<std::int32_t> Tracks;
  };

  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TiTunesDatabase(const Ref<IInstanceData>& iInstance);
  ~TiTunesDatabase() override;

  QString GetUniqueID() override;
  QString GetFilename() override { return ReadLocked(fFilename); }
  void SetFilename(const QString& iValue) override;
  QString GetSubstPathFrom() override { return ReadLocked(fSubstPathFrom); }
  void SetSubstPathFrom(const QString& iValue) override;
  QString GetSubstPathTo() override { return ReadLocked(fSubstPathTo); }
  void SetSubstPathTo(const QString& iValue) override;
  QString GetPlaylistPattern() override { return ReadLocked(fPlaylistPattern); }
  void SetPlaylistPattern(const QString& iValue) override;

  // The local path of an iTunes location: percent escapes decoded (UTF-8), "file://localhost/" or
  // "file://" dropped, composed Unicode, "\" for "/", and iSubstFrom at its beginning replaced by
  // iSubstTo (both with "\"). Empty for a location that is no local file.
  static QString DecodeLocation(const QString& iLocation, const QString& iSubstFrom, const QString& iSubstTo);

protected:
  void LoadFromConfigValues(const Ref<IConfigValues>& iValues) override;
  void DoConnect() override;
  void DoDisconnect() override;
  Ref<IPlaylistItem> DoCreatePlaylistItem(const QString& iID) override;
  Ref<IDatabaseSearchHandler> DoSearchItems(const TDatabaseSearchOptions& iOptions,
                                            const Ref<IPlaylist>& iResultPlaylist) override;
  Ref<IPlaylist> DoGetPlaylist(TDateTime iSlot, int iSubPlaylist) override;
  void DoFillDatabaseTree(const Ref<IDatabaseTree>& iTree, std::uint32_t iParent,
                          const TDatabaseNodeData& iParentData) override;

private:
  using TTrackFilter = std::function<bool(const TTrack&)>;

  // Under the lock.
  void AddTrack(const TTrack& iTrack);
  void AddPlaylist(TPlaylist iPlaylist);
  // The distinct non-empty values of the matching tracks, sorted ignoring letter case (the form met
  // first stands for all).
  QStringList DistinctValues(const std::function<QString(const TTrack&)>& iValue,
                             const TTrackFilter& iFilter);
  std::vector<const TTrack*> Tracks(const TTrackFilter& iFilter);
  void AddTracksSortedByName(const Ref<IDatabaseTree>& iTree, std::uint32_t iParent,
                             const TTrackFilter& iFilter);
  void AddTracksSortedByTrackNumber(const Ref<IDatabaseTree>& iTree, std::uint32_t iParent,
                                    const TTrackFilter& iFilter);
  void AddTrackNode(const Ref<IDatabaseTree>& iTree, std::uint32_t iParent, const TTrack& iTrack,
                    const QString& iCaption);

  QString fFilename;
  QString fSubstPathFrom;
  QString fSubstPathTo;
  QString fPlaylistPattern;
  // Both in the order of the file; the hashes find a position by ID.
  QList<TTrack> fTrackList;
  QHash<std::int32_t, qsizetype> fTrackIndex;
  QList<TPlaylist> fPlaylists;
  QHash<std::int32_t, qsizetype> fPlaylistIndex;
};
