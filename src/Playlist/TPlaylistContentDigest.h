#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <unordered_map>
#include <vector>

class IPlaylist;

// A digest of a playlist's saved form (its own fields and every entry's item and metadata, as
// Save(0) writes them): equal for playlists whose saved forms are equal; not the value of GetHash.
// Each entry's part is kept by the object IDs and update states of its item and metadata, so that
// a call serialises again only the entries changed since the last one: a playlist of 20,000
// entries whose items changed state but not content cost a save of every entry at each call. Of a
// TPlaylist, a call looks only at the entries whose updates it reported since the last call
// (TPlaylist::TakeContentChanges): a walk over every entry at every pass of a playout's playlist
// made its start with 100,000 entries grow with the square of the entries.
// One object per playlist watched, and one watching object per playlist; call it under the
// playlist's lock.
class TPlaylistContentDigest {
public:
  QString Of(IPlaylist& iPlaylist);
  // Goes on with iPlaylist, which holds the saved form that iSameContent's last call read (of
  // another list, entry by entry): its parts are taken over under iPlaylist's entries, without
  // serialising any entry again, and the next call looks only at what changed since. A list read
  // on a thread of its own and taken over by a playout's playlist is digested there, not under the
  // playlist's lock.
  void Continue(IPlaylist& iPlaylist, const TPlaylistContentDigest& iSameContent);

private:
  struct TEntry {
    std::int64_t MetadataID = 0;
    int ItemState = 0, MetadataState = 0;
    QByteArray Digest;
    // The call that last found the entry in the playlist.
    std::uint64_t Seen = 0;
  };

  // The part of entry iIndex, serialised again only when its item or metadata changed; with
  // iKnown, that part is taken as it is.
  QByteArray EntryPart(IPlaylist& iPlaylist, int iIndex, const QByteArray* iKnown = nullptr);

  // Kept across calls (a map made anew at every call cost an allocation per entry per pass).
  std::unordered_map<std::int64_t, TEntry> fEntries;
  std::uint64_t fCalls = 0;
  // Every entry's part in the list's order, as the last call left them, and their digest.
  QByteArray fParts;
  QByteArray fPartsDigest;
  std::vector<int> fChanged;
};
