#pragma once

#include "modules/Playout/IPlaylistPlayerControl.h"
#include "modules/Playout/TOwnedPlayer.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/IPlaylistItemMetadata.h"
#include "Classes/Objects/TUpdateObject.h"

#include <vector>

// A player without audio for the playback control's tests: the state machine of a playlist player
// (psEmpty, psLoading, psLoaded, psPlaying, psFading, psEOF, psError, psPaused, psStopped) moved by
// the owner's operations and by the test (PassStartNext, ReachEnd, FinishLoading; asynchronous opens load at once unless held). An item whose
// title starts with "ERROR" fails to open (a held one when its loading finishes). It sends "PLAYERCONTROL_CHANGE" (player type, playlist,
// player) with every change and "PLAYERCONTROL_START"/"_STOP" like a playlist player.
class TFakePlayerControl : public TUpdateObject, public virtual IPlaylistPlayerControl {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  static bool IsRefCountedClass() { return false; }

  TFakePlayerControl(const Ref<IInstanceData>& iInstance, int iPlaylistIndex, int iIndex,
                     const TOwnedPlayerEvents& iEvents);

  // The owner's operations.
  void DoOpen(const Ref<IPlaylistItem>& iItem, const Ref<IPlaylistItemMetadata>& iMetadata, bool iAsync);
  void DoClose();
  bool DoStart();
  bool DoPause();
  void DoStop();
  void DoReset();
  void DoFadeOut();
  void DoSetPFL(bool iValue);

  // The test's events.
  void PassStartNext();
  void ReachEnd();
  void FinishLoading();
  // Asynchronous opens stay in psLoading until FinishLoading (otherwise they load at once).
  void HoldLoads(bool iValue) { fHoldLoads = iValue; }
  void SetPositionForTest(TTimeValue iValue);

  TPlayerState GetState() override { return ReadLocked(fState); }
  Ref<IPlaylistItem> GetItem() override { return ReadLocked(fItem); }
  QString GetCaption() override { return {}; }
  void SetCaption(const QString&) override {}
  TColor GetColor() override { return 0; }
  void SetColor(TColor) override {}
  bool GetPFL() override { return ReadLocked(fPFL); }
  void SetPFL(bool iValue) override { ExecutePlayerCommand(iValue ? pcPFLOn : pcPFLOff); }
  TTimeValue GetPosition() override { return ReadLocked(fPosition); }
  bool GetIsNext() override { return ReadLocked(fIsNext); }
  void SetIsNext(bool iValue) override { SetField(fIsNext, 1, iValue); }
  bool GetAutoFadeOut() override { return ReadLocked(fAutoFadeOut); }
  void SetAutoFadeOut(bool iValue) override { SetField(fAutoFadeOut, 8, iValue); }
  int GetIndex() override { return fIndex; }
  int GetPlaybackControlIndex() override { return fPlaylistIndex; }
  QString GetCommandID() override;
  QString GetDeviceConfigID() override;
  Ref<IAudioSource> GetSource() override { return {}; }
  Ref<ISourceControl> GetOnAirSourceControl() override { return {}; }
  Ref<ISourceControl> GetPFLSourceControl() override { return {}; }
  Ref<IAudioSource> GetPFLSource() override { return {}; }
  TTimeValue GetEOFWarning() override { return 0; }
  void SetEOFWarning(TTimeValue) override {}
  TTimeValue GetFadeDuration() override { return 0; }
  void SetFadeDuration(TTimeValue) override {}
  float GetVolume() override { return 0; }
  void SetVolume(float) override {}
  TPlayerControlOptions GetOptions() override { return ReadLocked(fOptions); }
  void SetOptions(const TPlayerControlOptions& iValue) override { SetField(fOptions, 8, iValue); }
  bool IsActive() override;
  bool IsAfterStartNext() override { return ReadLocked(fAfterStartNext); }
  bool IsAfterEOFWarning() override { return false; }
  void Open(const Ref<IPlaylistItem>& iItem, const Ref<IPlaylistItemMetadata>& iMetadata,
            const Ref<ISourceControl>& iSourceControl) override;
  void Close() override { ExecutePlayerCommand(pcClose); }
  void ReleaseItem() override;
  void Start() override { ExecutePlayerCommand(pcStart); }
  void Stop() override { ExecutePlayerCommand(pcStop); }
  void Pause() override { ExecutePlayerCommand(pcPause); }
  void Reset() override { ExecutePlayerCommand(pcReset); }
  void FadeOut() override { DoFadeOut(); }
  void CanOpen(const Ref<IPlaylistItem>& iItem, bool& oAccept) override;
  QString GetErrorMessage() override { return ReadLocked(fErrorMessage); }
  void ExecutePlayerCommand(TPlayerCommand iCommand) override;
  TPlaylistItemTypes GetAutoLoadItemTypes() override { return TPlaylistItemTypes::AllValues(); }
  void SetAutoLoadItemTypes(const TPlaylistItemTypes&) override {}

protected:
  void SendChangeMessage() override;

private:
  void SetState(TPlayerState iState);
  // Loaded, or in error for an "ERROR" item.
  void FinishOpen();
  QVariantList Identification() const;

  const int fPlaylistIndex;
  const int fIndex;
  const TOwnedPlayerEvents fEvents;
  TPlayerState fState = psEmpty;
  Ref<IPlaylistItem> fItem;
  Ref<IPlaylistItemMetadata> fMetadata;
  TPlayerControlOptions fOptions;
  QString fErrorMessage;
  TTimeValue fPosition = 0;
  bool fIsNext = false;
  bool fAutoFadeOut = false;
  bool fAfterStartNext = false;
  bool fPFL = false;
  bool fManualFade = false;
  bool fHoldLoads = false;
};

// The playback control's side of a fake player.
class TFakePlayer : public TOwnedPlayer {
public:
  explicit TFakePlayer(TFakePlayerControl* iControl) : fControl(iControl) {}
  ~TFakePlayer() override;

  IPlaylistPlayerControl& Control() override { return *fControl; }
  TFakePlayerControl& Fake() { return *fControl; }
  void DoOpen(const Ref<IPlaylistItem>& iItem, const Ref<IPlaylistItemMetadata>& iMetadata, bool iAsync,
              const Ref<ISourceControl>&) override {
    fControl->DoOpen(iItem, iMetadata, iAsync);
  }
  void DoClose() override { fControl->DoClose(); }
  // Plays no audio, so a start at a target is a start at once.
  bool DoStart(const TAudioStartTarget&) override { return fControl->DoStart(); }
  bool DoPause() override { return fControl->DoPause(); }
  void DoStop() override { fControl->DoStop(); }
  void DoReset() override { fControl->DoReset(); }
  void DoFadeOut() override { fControl->DoFadeOut(); }
  void DoSetPFL(bool iValue) override { fControl->DoSetPFL(iValue); }
  // Fake players take no text commands.
  void ExecuteCommand(const QString&) override {}

private:
  TFakePlayerControl* fControl;
};

// A factory of fake players that remembers them (in creation order) for the test.
struct TFakePlayerFactory {
  std::vector<TFakePlayerControl*> Players;
  // Options of every new player (default: the playlist player's 153833).
  TPlayerControlOptions Options = TPlayerControlOptions::FromBits(153833);

  TOwnedPlayerFactory Factory();
};
