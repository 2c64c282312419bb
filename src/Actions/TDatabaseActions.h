#pragma once

#include "Actions/IActionKinds.h"
#include "Actions/TBaseAction.h"

class IDatabase;
class IPlaylist;

// The base of the actions that address a library database ("DatabaseID", "SubPlaylist").
class TBaseDatabaseAction : public TBaseAction, public virtual IDatabaseAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TBaseDatabaseAction(const Ref<IInstanceData>& iInstance);

  QString GetDatabaseID() override { return ReadLocked(fDatabaseID); }
  void SetDatabaseID(const QString& iValue) override { SetFieldDefault(fDatabaseID, iValue); }
  int GetSubPlaylist() override { return ReadLocked(fSubPlaylist); }
  void SetSubPlaylist(int iValue) override { SetFieldDefault(fSubPlaylist, iValue); }

protected:
  // The database of DatabaseID ("Unknown database: %s"), or without one the first enabled database
  // ("No active database connection found."); "Database access is not available." while the
  // instance has no database list.
  Ref<IDatabase> FindDatabase();

private:
  QString fDatabaseID;
  std::int32_t fSubPlaylist = 0;
};

// The base of the actions that put the hour playlist of a database into a playback control after
// preparing it as the options say ("PlaylistOptions", item element "PlaylistOption";
// "PostprocessingScript"). Nothing reaches the playback control before the playlist is complete.
class TBaseDatabasePlaylistAction : public TBaseDatabaseAction, public virtual IDatabasePlaylistAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TBaseDatabasePlaylistAction(const Ref<IInstanceData>& iInstance);

  TDatabasePlaylistActionOptions GetPlaylistOptions() override { return ReadLocked(fPlaylistOptions); }
  void SetPlaylistOptions(const TDatabasePlaylistActionOptions& iValue) override {
    SetFieldDefault(fPlaylistOptions, iValue);
  }
  QString GetPostprocessingScript() override { return ReadLocked(fPostprocessingScript); }
  void SetPostprocessingScript(const QString& iValue) override { SetFieldDefault(fPostprocessingScript, iValue); }

  // The hour that the run's time offset plus the action's TimeOffset give on the instance clock (the
  // next one with paoNextPlaylist; an hour skipped by the switch to summer time moves on).
  TDateTime GetSlot(int iTimeOffset);

protected:
  // The prepared playlist of the slot, new and not yet shared.
  Ref<IPlaylist> RetrievePlaylist(int iTimeOffset);

private:
  void UpdateAdvertising(const Ref<IPlaylist>& iPlaylist, const Ref<IDatabase>& iDatabase, TDateTime iSlot);
  void RunPostprocessingScript(const Ref<IPlaylist>& iPlaylist);
  void SkipToCurrentTime(const Ref<IPlaylist>& iPlaylist, TDateTime iSlot);

  TDatabasePlaylistActionOptions fPlaylistOptions;
  QString fPostprocessingScript;
};

// "DatabaseLoadPlaylist": the playback control's content replaced by the hour.
class TDatabaseLoadPlaylistAction : public TBaseDatabasePlaylistAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseDatabasePlaylistAction::TBaseDatabasePlaylistAction;

protected:
  void DoExecute(int iDefaultPlaylist, int iTimeOffset) override;
};

// "DatabaseLoadAndPlayPlaylist": as "DatabaseLoadPlaylist", then started.
class TDatabaseLoadAndPlayPlaylistAction : public TBaseDatabasePlaylistAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseDatabasePlaylistAction::TBaseDatabasePlaylistAction;

protected:
  void DoExecute(int iDefaultPlaylist, int iTimeOffset) override;
};

// "DatabaseInsertPlaylist": the hour inserted at the insert position.
class TDatabaseInsertPlaylistAction : public TBaseDatabasePlaylistAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseDatabasePlaylistAction::TBaseDatabasePlaylistAction;

protected:
  void DoExecute(int iDefaultPlaylist, int iTimeOffset) override;
};

// "DatabaseInsertAndPlayPlaylist": as "DatabaseInsertPlaylist", then started.
class TDatabaseInsertAndPlayPlaylistAction : public TBaseDatabasePlaylistAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseDatabasePlaylistAction::TBaseDatabasePlaylistAction;

protected:
  void DoExecute(int iDefaultPlaylist, int iTimeOffset) override;
};

// "DatabaseAppendPlaylist": the hour appended.
class TDatabaseAppendPlaylistAction : public TBaseDatabasePlaylistAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseDatabasePlaylistAction::TBaseDatabasePlaylistAction;

protected:
  void DoExecute(int iDefaultPlaylist, int iTimeOffset) override;
};
