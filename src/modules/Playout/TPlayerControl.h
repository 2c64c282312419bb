#pragma once

#include "modules/Playout/IPlayerControl.h"
#include "Playlist/AudioEngineServices.h"
#include "Playlist/IAudioSource.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/IPlaylistItemMetadata.h"
#include "Classes/Objects/TUpdateObject.h"

#include <functional>
#include <memory>

// The options a player starts with (153833 as a number).
inline constexpr TPlayerControlOptions kDefaultPlayerControlOptions{
    poAutoLoad,        poAutoUnloadSTOP, poAutoUnloadEOF, poAutoStopOnEOF,       poAutoReleasePause,
    poUseInAutomation, poHistoryOnClose, poLogging,       poIndependentPFLEndMon};

// The player base: item, on-air and PFL source controls, the player state machine, the owner's
// operations (DoOpen, DoStart, ...) and the text commands addressed to the player. Subclasses name
// the player's devices (BuildDeviceConfigID, RegisterDeviceNodes) and its playback control, and
// call InitializePlayer at the end of their constructor. Owned and freed by its owner (Free), which
// also assigns the command, can-open and open handlers. Messages are handled on the shared
// dispatch worker; an asynchronous open builds on a thread of its own ("PlayerControl BuildThread
// %s") and reports back to the player's queue.
class TPlayerControl : public TUpdateObject, public virtual ILevelInfo, public virtual IPlayerControl {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  static bool IsRefCountedClass() { return false; }

  TPlayerControl(const Ref<IInstanceData>& iInstance, TPlayerType iPlayerType, int iParentIndex, int iIndex);
  ~TPlayerControl() override;

  // IPlayerControl
  TPlayerState GetState() override { return ReadLocked(fState); }
  Ref<IPlaylistItem> GetItem() override { return ReadLocked(fItem); }
  QString GetCaption() override { return ReadLocked(fCaption); }
  void SetCaption(const QString& iValue) override { SetField(fCaption, kPlayerChangedState, iValue); }
  TColor GetColor() override { return ReadLocked(fColor); }
  void SetColor(TColor iValue) override { SetField(fColor, kPlayerChangedState, iValue); }
  bool GetPFL() override { return ReadLocked(fPFL); }
  void SetPFL(bool iValue) override;
  TTimeValue GetPosition() override;
  bool GetIsNext() override { return ReadLocked(fIsNext); }
  void SetIsNext(bool iValue) override { SetField(fIsNext, kPlayerChangedState, iValue); }
  bool GetAutoFadeOut() override { return ReadLocked(fAutoFadeOut); }
  void SetAutoFadeOut(bool iValue) override { SetField(fAutoFadeOut, kPlayerChangedSettings, iValue); }
  int GetIndex() override { return fIndex; }
  QString GetCommandID() override { return ReadLocked(fCommandID); }
  QString GetDeviceConfigID() override { return ReadLocked(fDeviceConfigID); }
  Ref<IAudioSource> GetSource() override;
  Ref<ISourceControl> GetOnAirSourceControl() override { return ReadLocked(fOnAirSourceControl); }
  Ref<ISourceControl> GetPFLSourceControl() override;
  Ref<IAudioSource> GetPFLSource() override;
  TTimeValue GetEOFWarning() override { return ReadLocked(fEOFWarning); }
  void SetEOFWarning(TTimeValue iValue) override { SetField(fEOFWarning, kPlayerChangedSettings, iValue); }
  TTimeValue GetFadeDuration() override { return ReadLocked(fFadeDuration); }
  void SetFadeDuration(TTimeValue iValue) override {
    SetField(fFadeDuration, kPlayerChangedSettings, iValue);
  }
  float GetVolume() override { return ReadLocked(fVolume); }
  void SetVolume(float iValue) override { SetField(fVolume, kPlayerChangedVolume, iValue); }
  TPlayerControlOptions GetOptions() override { return ReadLocked(fOptions); }
  void SetOptions(const TPlayerControlOptions& iValue) override {
    SetField(fOptions, kPlayerChangedSettings, iValue);
  }
  bool IsActive() override;
  bool IsAfterStartNext() override;
  bool IsAfterEOFWarning() override;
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

  // ILevelInfo: the PFL control's levels while PFL is on, else the on-air control's.
  void GetLevels(TLevelArray& oLevels) override;

  // The owner's operations. Each runs inside the player's update and does nothing in a state where
  // it does not apply (see the state table in the tests).
  // Loads an item: with a prebuffered control that can move to the player's devices at once, else
  // built here (iAsynchronous false) or on a build thread (psLoading until it reports). Failures
  // never raise: the player goes to psError and keeps the text (GetErrorMessage).
  void DoOpen(const Ref<IPlaylistItem>& iItem, const Ref<IPlaylistItemMetadata>& iMetadata,
              bool iAsynchronous, const Ref<ISourceControl>& iPrebuffered = nullptr);
  void DoInheritSourceControl(const Ref<ISourceControl>& iSourceControl);
  void DoClose();
  // True when playback started. A start at a target the on-air control can keep is scheduled
  // instead (false): the audio begins on the target's frame while the player stays as it is,
  // until DoStart is called again and takes the playback over.
  bool DoStart(const TAudioStartTarget& iAt = {});
  void DoStop();
  // True when it paused.
  bool DoPause();
  void DoReset();
  void DoFadeOut();
  // Raises "No item" or "Error opening PFL source: %s" when the PFL control cannot be made.
  void DoSetPFL(bool iValue);

  TPlayerType GetPlayerType() const { return fPlayerType; }
  TPlayerControlOptions GetRuntimeOptions() { return ReadLocked(fRuntimeOptions); }
  void SetOnPlayerCommand(TPlayerControlPlayerCommandEvent iHandler);
  void SetOnCanOpen(TPlayerControlCanOpenEvent iHandler);
  void SetOnOpen(TPlayerControlOpenEvent iHandler);

  // Carries out a text command addressed to the player (the command ID, then VOLUME, OPTION or a
  // command word); others are ignored. "EXECUTE" messages of the remote controller come here.
  void ExecuteCommand(const QString& iCommand);
  // From now on the text commands come from the owner, which passes each on after its own, instead
  // of from the remote controller: a command text then acts in order on the playlist and its players.
  void TakeCommandsFromOwner();

protected:
  // Registers the device nodes, observes the remote controller and the device configuration (once
  // the queue exists) and takes the devices; the subclass constructor calls it last.
  void InitializePlayer();
  virtual QString BuildDeviceConfigID() = 0;
  virtual void RegisterDeviceNodes() = 0;
  // Runs the build of an asynchronous open on a new thread of that name; tests may run it elsewhere.
  virtual void RunBuild(std::function<void()> iBuild, const QString& iThreadName);

  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  void SendChangeMessage() override;
  void IncUpdateState() override;
  virtual void SetState(TPlayerState iValue);

  int fParentIndex = 0;
  QString fCommandID;
  TPlayerControlOptions fRuntimeOptions;
  TTimeValue fEOFWarning = 10;
  QString fCaption;
  TColor fColor = clRed;
  TPlayerControlOptions fOptions;
  TTimeValue fFadeDuration = 0;

private:
  struct TBuild;
  static bool IsResting(TPlayerState iState) {
    return iState == psLoaded || iState == psPaused || iState == psStopped;
  }
  static QString ErrorText(const std::exception& iError);
  // Runs on the build thread: builds, keeps the result in the request and reports to the queue.
  static void RunBuildRequest(const std::shared_ptr<TBuild>& iBuild);

  // Data that leads every player message: player type, parent index, player index.
  QVariantList PlayerMessageData(const QVariantList& iData = {}) const;
  void SendPlayerMessage(const QString& iType, const QVariantList& iData = {});
  QVariant ItemData() const;
  void UpdateDevices();
  void ApplySettings();
  void ObserveSourceControl(const Ref<ISourceControl>& iControl);
  void ReleaseSourceControl(Ref<ISourceControl>& ioControl);
  void TakeBuildResult(const Ref<IBaseMessage>& iMessage);
  bool ExecuteVolumeCommand(const QString& iCommand);
  bool ExecuteOptionCommand(const QString& iCommand);
  double PlayedSeconds();

  const TPlayerType fPlayerType;
  const int fIndex;
  QString fDeviceConfigID;
  TPlayerState fState = psEmpty;
  TPlaybackDeviceArray fOnAirDevices;
  std::vector<Ref<IDeviceLocker>> fOnAirDeviceLockers;
  TPlaybackDeviceArray fPFLDevices;
  std::vector<Ref<IDeviceLocker>> fPFLDeviceLockers;
  Ref<ISourceControl> fOnAirSourceControl;
  Ref<ISourceControl> fPFLSourceControl;
  Ref<IPlaylistItem> fItem;
  Ref<IPlaylistItemMetadata> fMetadata;
  bool fIsNext = false;
  float fVolume = 0;
  bool fPFL = false;
  QString fErrorMessage;
  TPlayerControlPlayerCommandEvent fOnPlayerCommand;
  TPlayerControlCanOpenEvent fOnCanOpen;
  TPlayerControlOpenEvent fOnOpen;
  bool fAutoFadeOut = false;
  bool fWasManualFade = false;
  // The open that is being built; its result is taken only when it answers this request.
  std::shared_ptr<TBuild> fBuild;
  std::uint64_t fBuildCount = 0;
  // A start that was asked for while the item was opening: it goes to the owner once it is open.
  bool fStartWhenLoaded = false;
};
