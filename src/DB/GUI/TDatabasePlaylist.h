#pragma once

#include "DB/GUI/IDatabasePlaylist.h"
#include "Playlist/TPlaylist.h"

// A playlist made for one database connection (its unique ID) whose time calculation waits for
// fixed-time items only as its backtiming options say: none until they are set, where a plain
// playlist waits for hard fixed times. Neither the database ID nor the options are stored with the
// content; whoever builds the playlist sets them. Empty copies (CreateEmpty, and so selections and
// copies of the list) are database playlists of the same database with no options.
class TDatabasePlaylist : public TPlaylist, public virtual IDatabasePlaylist {
public:
  // Change bit of a new option set.
  static constexpr std::uint32_t kBacktimingOptionsChanged = 8;

  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TDatabasePlaylist(const Ref<IInstanceData>& iInstance, const QString& iDatabase = {});
  ~TDatabasePlaylist() override;

  const QString& Database() const { return fDatabase; }
  Ref<IBaseList> CreateEmpty() override;
  // Also the time calculation's query (the lock is re-entrant, so the pass may ask it).
  TBacktimingOptions GetBacktimingOptions() override { return ReadLocked(fBacktimingOptions); }
  void SetBacktimingOptions(TBacktimingOptions iValue) override;

private:
  const QString fDatabase;
  TBacktimingOptions fBacktimingOptions;
};
