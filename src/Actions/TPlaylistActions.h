#pragma once

#include "Actions/TFileActions.h"

class IPlaylist;

// The base of the actions that load a playlist file ("FileFormat": the importer's class ID, empty
// for the one of the file's extension; "FileImportTasks"; "PlaylistOptions") and put it into the
// playback control. The file is loaded completely before the playback control changes.
class TBasePlaylistAction : public TBaseFileAction, public virtual IPlaylistAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TBasePlaylistAction(const Ref<IInstanceData>& iInstance);

  // The playlist files of the registered importers.
  QString GetFilter() override;
  QString GetFileFormat() override { return ReadLocked(fFileFormat); }
  void SetFileFormat(const QString& iValue) override { SetFieldDefault(fFileFormat, iValue); }
  TFileImportTasks GetFileImportTasks() override { return ReadLocked(fFileImportTasks); }
  void SetFileImportTasks(const TFileImportTasks& iValue) override { SetFieldDefault(fFileImportTasks, iValue); }
  TPlaylistActionOptions GetPlaylistOptions() override { return ReadLocked(fPlaylistOptions); }
  void SetPlaylistOptions(const TPlaylistActionOptions& iValue) override { SetFieldDefault(fPlaylistOptions, iValue); }

protected:
  // A new playlist of the expanded file name, the whole file or (paoCurrentHourOnly) the hour of
  // the instance clock plus the action's TimeOffset.
  Ref<IPlaylist> LoadPlaylistFile(int iTimeOffset);

private:
  QString fFileFormat;
  TFileImportTasks fFileImportTasks;
  TPlaylistActionOptions fPlaylistOptions;
};

// "LoadPlaylist": the playback control's content replaced by the file.
class TLoadPlaylistAction : public TBasePlaylistAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBasePlaylistAction::TBasePlaylistAction;

protected:
  void DoExecute(int iDefaultPlaylist, int iTimeOffset) override;
};

// "LoadAndPlayPlaylist": as "LoadPlaylist", then started.
class TLoadAndPlayPlaylistAction : public TBasePlaylistAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBasePlaylistAction::TBasePlaylistAction;

protected:
  void DoExecute(int iDefaultPlaylist, int iTimeOffset) override;
};

// "InsertPlaylist": the file's entries inserted at the insert position.
class TInsertPlaylistAction : public TBasePlaylistAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBasePlaylistAction::TBasePlaylistAction;

protected:
  void DoExecute(int iDefaultPlaylist, int iTimeOffset) override;
};

// "InsertAndPlayPlaylist": as "InsertPlaylist", then started.
class TInsertAndPlayPlaylistAction : public TBasePlaylistAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBasePlaylistAction::TBasePlaylistAction;

protected:
  void DoExecute(int iDefaultPlaylist, int iTimeOffset) override;
};

// "AppendPlaylist": the file's entries appended.
class TAppendPlaylistAction : public TBasePlaylistAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBasePlaylistAction::TBasePlaylistAction;

protected:
  void DoExecute(int iDefaultPlaylist, int iTimeOffset) override;
};

// "ShufflePlaylist": shuffles the entries from the next one to the end; no file is used. When the
// next item is not in the playlist (next index -1) nothing is shuffled, since what is still to come
// is not known.
class TShufflePlaylistAction : public TBasePlaylistAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBasePlaylistAction::TBasePlaylistAction;

protected:
  void DoExecute(int iDefaultPlaylist, int iTimeOffset) override;
};

// Puts a complete playlist into the playback control as the playlist actions do; shared with the
// database playlist actions.
void InsertPlaylistIntoPlayback(IPlaybackControl& iControl, const Ref<IPlaylist>& iPlaylist, bool iStart);
