#pragma once

#include "DB/TBaseDBAction.h"

// "DatabaseGeneratePlaylists": generates the playlists of the coming hours with the playlist
// generator from the hour, music and transition templates assigned to each hour and stores them in
// the library. Hours are stepped as civil date and hour (an hour skipped by the switch to summer
// time is no slot, the hour repeated in autumn one). Without Overwrite an hour is generated only
// where the stored one is empty, and saved against the version read then: an operator's edit saved
// in between is kept and the hour skipped.
class TDBGeneratePlaylistsAction : public TBaseDBAction, public virtual IDBGeneratePlaylistsAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TDBGeneratePlaylistsAction(const Ref<IInstanceData>& iInstance);

  int GetHours() override { return ReadLocked(fHours); }
  void SetHours(int iValue) override { SetFieldDefault(fHours, iValue); }
  bool GetIncludeCurrent() override { return ReadLocked(fIncludeCurrent); }
  void SetIncludeCurrent(bool iValue) override { SetFieldDefault(fIncludeCurrent, iValue); }
  bool GetOverwrite() override { return ReadLocked(fOverwrite); }
  void SetOverwrite(bool iValue) override { SetFieldDefault(fOverwrite, iValue); }
  bool GetDebugLog() override { return ReadLocked(fDebugLog); }
  void SetDebugLog(bool iValue) override { SetFieldDefault(fDebugLog, iValue); }

protected:
  void DoExecute(int iDefaultPlaylist, int iTimeOffset) override;

private:
  std::int32_t fHours = 1;
  bool fIncludeCurrent = false;
  bool fOverwrite = false;
  bool fDebugLog = false;
};
