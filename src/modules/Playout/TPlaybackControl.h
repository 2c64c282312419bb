#pragma once

#include "modules/Playout/IPlaylistContentInfo.h"
#include "modules/Playout/TOwnedPlayer.h"
#include "modules/Playout/TPlaylistContentInfo.h"
#include "modules/Playout/TPlaylistFileReader.h"
#include "Actions/IPlaybackControl.h"
#include "Playlist/TPlaylist.h"
#include "Playlist/TPlaylistContentDigest.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

class IAudioSource;
class IPlaybackControlItemMetadata;
class ISourceControl;
class TSimpleThread;
class TPlaybackControlItemMetadata;

// A source control that plays on without its player (the player was reused) or without any
// player (PlayerIndex -1).
struct TBackgroundSourceControlInfo {
  int PlayerIndex = -1;
  Ref<ISourceControl> SourceControl;
};

// The playlist that plays (IPlaybackControl): its players, prebuffered sources, item states,
// automation and assist steps, fixed times, text commands and content. Split by concern:
// TPlaybackControl.cpp (players, list hooks, item states), _Automation.cpp (the update pass and the
// automation steps), _ScheduledStarts.cpp (starts scheduled on the mixer's frame: segues and fixed
// starts), _Assist.cpp (the assist steps and the players' requests), _Threads.cpp (the update and
// prebuffer threads, jumps, timing hooks), _Commands.cpp (messages and text commands) and
// _Content.cpp (loading and saving content).
//
// Threads: its own "MessageThread TPlaybackControl" (every message, inside its update), the
// "PlaybackControl UpdateThread %d" and the "PlaybackControl PrebufferThread"; callers of
// IPlaybackControl on any thread. One lock guards the control, its items and metadata, its players
// and its content info.
class TPlaybackControl : public TPlaylist, public virtual IPlaybackControl {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  // iPlayerFactory: how players are made (the playlist players by default).
  TPlaybackControl(const Ref<IInstanceData>& iInstance, int iIndex, TOwnedPlayerFactory iPlayerFactory = {});
  ~TPlaybackControl() override;

  // IPlaybackControl.
  int GetIndex() override { return fIndex; }
  int GetPlayerCount() override;
  void SetPlayerCount(int iValue) override;
  Ref<IPlaylistPlayerControl> GetPlayer(int iIndex) override;
  int GetPlayerOfItem(const Ref<IPlaylistItem>& iItem) override;
  bool IsPlaying() override;
  bool PlayerAutoLoad(int iPlayer, bool iAsync) override;
  void AssistNext() override;
  void AutomationJump(const Ref<IPlaylistItem>& iItem) override { DoAutomationJump(iItem, false); }
  void AutomationJumpSoft(const Ref<IPlaylistItem>& iItem) override { DoAutomationJump(iItem, true); }
  void AutomationBreak() override { fAutomationPlaying = false; }
  void SwapPlayers(int iPlayer1, int iPlayer2) override;
  void PlayItemDetached(const Ref<IPlaylistItem>& iItem, const TPlaybackDeviceArray& iDevices) override;
  void ReleaseBackgroundSources() override;
  int GetMaxHistoryCount() override { return ReadLocked(fMaxHistoryCount); }
  void SetMaxHistoryCount(int iValue) override { SetField(fMaxHistoryCount, kPlaybackControlOptionsChanged, iValue); }
  TTimeValue GetRemainingDuration() override { return TPlaylist::GetRemainingDuration(); }
  TPlaybackControlOptions GetOptions() override { return ReadLocked(fOptions); }
  void SetOptions(const TPlaybackControlOptions& iValue) override;
  int GetNextIndex() override;
  void SetItemState(const Ref<IPlaylistItem>& iItem, TPlaylistItemState iState) override;
  void SkipTo(const Ref<IPlaylistItem>& iItem) override;
  void RecycleFrom(const Ref<IPlaylistItem>& iItem) override;
  void UnpackEmbeddedPlaylist(const Ref<IPlaylistItem>& iItem) override;
  void GetItemPlaybackState(int iIndex, TPlaybackState& oState, int& oPlayerIndex, TTimeValue& oPosition) override;
  bool GetAutomation() override { return ReadLocked(fAutomation); }
  void SetAutomation(bool iValue) override;
  bool GetAutomationPlaying() override { return fAutomationPlaying; }
  void AutomationPlay() override;
  void AutomationNext() override;
  void AutomationForceNext() override;
  void AutomationStop() override;
  Ref<ISourceControl> GetSourceControl(int iIndex) override;
  Ref<IPlaybackControlItemMetadata> GetActivePlaylistItemMetadata(int iIndex) override;
  Ref<IPlaylistContentInfo> GetContentInfo() override { return Ref<IPlaylistContentInfo>(fContentInfo); }
  QString GetCurrentPlaylistFilename() override;
  Ref<IPlaylist> GetNextItems() override;
  void ContentNew() override;
  void ContentLoadDefault() override;
  void ContentLoadFile(const QString& iFilename, const Ref<IPlaylistImporter>& iImporter) override;
  void ContentLoadFileData(const QString& iFilename, const Ref<IPlaylistImporter>& iImporter,
                           const Ref<IPlaylist>& iData) override;
  void ContentSave() override;
  void ContentSaveAsFile(const QString& iFilename, const Ref<IPlaylistExporter>& iExporter,
                         const Ref<IProgressIndicator>& iProgressIndicator) override;
  void ContentSaveDefault() override;

  // The default playlist file of this playlist ("default<index>.trp" in the configuration folder).
  QString DefaultPlaylistFilename();
  // ContentLoadDefault in two steps, so that a large file is read off the thread that shows the
  // playlist: ReadDefaultContent reads the file (nothing when it does not exist) without the
  // control's lock, on any thread; TakeDefaultContent takes what was read over in one update.
  struct TDefaultContent {
    Ref<IPlaylist> Loaded;
    // A copy of Loaded with items of its own, already sharing the control's lock: it becomes the
    // base content as it is.
    Ref<IPlaylist> Base;
    // Of the base's saved form, Loaded's, which the control holds once it took Loaded over: the
    // control's own digest goes on from it.
    std::shared_ptr<TPlaylistContentDigest> Digest;
    QString DigestText;
  };
  TDefaultContent ReadDefaultContent();
  void TakeDefaultContent(const TDefaultContent& iContent);
  // The background source controls (a copy, under the lock).
  std::vector<TBackgroundSourceControlInfo> BackgroundSourceControls();
  // The update thread's next check, at once (tests step it instead of waiting 100 ms).
  void CheckNow();
  // How long the update thread waits for the lock once a fixed time is due (5000 ms; tests shorten it).
  void SetFixedTimeLockWait(std::uint32_t iMilliseconds) { fFixedTimeLockWait.store(iMilliseconds); }
  // The prebuffer thread's work, at once: returns when every item it would prebuffer now has its
  // source (tests step it, as the virtual clock outruns the thread's cycle).
  void PrebufferNow();

protected:
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  // Its queue observes from the start.
  bool CreatesQueueOnDemand() const override { return false; }
  // The list of a LOAD, INSERT or APPEND, read on the control's file reader (raises the file's
  // error).
  virtual Ref<IPlaylist> ReadPlaylistFile(const QString& iFilename);
  // The handlers take the update themselves (see TPlaybackControl_Commands.cpp).
  bool TryBeginProcessMessage() override { return true; }
  void EndProcessMessage() override {}
  // Every message is handled here, where the handler knows whether more of its batch follow: the
  // update pass waits for the batch's end.
  void DoProcessMessageEx(const Ref<IBaseMessage>& iMessage, int iRemaining, bool iIsLast) override;
  // The automation or assist steps after the timing pass, then the end-of-pass work.
  void UpdatePass() override;
  void ValidateItem(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex) override;
  void ItemAdded(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex) override;
  void CanDelete(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex, bool iClearing,
                 bool& ioAllowed) override;
  void ItemRemoved(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex,
                   bool iClearing) override;
  void ItemMoved(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iOldIndex,
                 int iNewIndex) override;
  Ref<IInterface> CreateMetadata(const Ref<IInterface>& iItem) override;
  // Bit 8192 of an item (its audio changed) drops its prebuffered source control.
  void ItemChanged(std::uint32_t iBits, std::int64_t iItemID) override;
  // The timing hooks.
  void TimingPassStarting() override;
  void TimingPassEnded() override;
  TTimingPlaybackInfo GetPlaybackInfo(int iIndex) override;
  TBacktimingOptions GetBacktimingOptions() override;
  TDateTime GetTimingBaseTime() override;
  bool IsExcludedFromTiming(const Ref<IPlaylistItem>& iItem) override;

private:
  // Posted to itself when a fixed start is due (see ScheduleFixedStart).
  static inline const QString kFixedStartMessage = QStringLiteral("PLAYBACKCONTROL_FIXEDSTART");

  // A flag written without the lock (AutomationBreak) and read under it.
  struct TAtomicFlag {
    std::atomic<bool> Value{false};
    TAtomicFlag& operator=(bool iValue) { Value = iValue; return *this; }
    operator bool() const { return Value; }
  };

  // Players (TPlaybackControl.cpp).
  TOwnedPlayer& Player(int iIndex) { return *fPlayers[std::size_t(iIndex)]; }
  int PlayerCount() const { return int(fPlayers.size()); }
  // Whether a player is used in automation (automation starts items only in those).
  bool HasAutomationPlayer();
  TPlayerState PlayerState(int iIndex) { return Player(iIndex).Control().GetState(); }
  // The index of the item the player holds in this list; -1 when none or not in the list.
  int PlayerItemIndex(int iIndex);
  int IndexOfItem(const Ref<IPlaylistItem>& iItem) { return IndexOf(iItem); }
  int PlayerIndexOf(IPlayerControl* iPlayer);
  Ref<IPlaylistItem> ItemAt(int iIndex) { return DoGetPlaylistItem(iIndex); }
  TPlaybackControlItemMetadata& MetadataAt(int iIndex);
  Ref<IPlaybackControlItemMetadata> DoGetPlaybackControlItemMetadata(int iIndex);
  TPlaylistItemState StateAt(int iIndex);
  void SetStateAt(int iIndex, TPlaylistItemState iState);
  bool IsHistory(int iIndex);
  // Marks the player's item played or skipped.
  void MarkPlayerItem(int iPlayer, TPlaylistItemState iState);
  void CloseAutoLoadedPlayersFrom(int iIndex);
  void AddBackgroundSourceControl(int iPlayerIndex, const Ref<ISourceControl>& iControl);
  void ReadSettings();
  // Keeps fHandlesFixedTime and fUpdateCycleNeeded true to fAutomation and fOptions, waking the
  // update thread when its passes become needed; call under the lock after changing either.
  void PublishFixedTimeHandling();
  // Whether a hard fixed time is due by what the last timing pass found, read without the lock.
  bool FixedTimeDueUnlocked();
  void Log(TLogCategory iCategory, const QString& iText);
  TOwnedPlayerEvents PlayerEvents();

  // The update pass and the automation (TPlaybackControl_Automation.cpp).
  bool RunAutomationChain();
  bool RunAssistChain();
  void EndOfPass(TDateTime iReferenceTime);
  bool UnpackEmbeddedPlaylistsStep();
  bool CloseFinishedPlayersStep();
  bool StartNextStep();
  bool LoadStep();
  void LoadAutomationPlayers();
  bool RepeatStep();
  bool CleanUpHistoryStep();
  void UpdateLinkFlags();
  void UpdateAutoHookContainers();
  void UpdateNextPlayer();
  void UpdateNextItems();
  void ReleaseFinishedBackgroundSources();
  void CheckModified();
  // The item StartNextStep starts next: the first normal one that no player holds busy; -1 when
  // none (or, with plcoAutomationKeepNonPlayables, none may be).
  int NextStartIndex();
  int FindFirstItem(const TPlaylistItemCapabilities& iCapabilities, const TPlaylistItemTypes& iTypes,
                    const TPlaylistItemOptions& iExcludedOptions, const TPlaylistItemStatusFlags& iExcludedFlags);
  // Logs a consumed item that plays nothing and runs its start and stop actions.
  void ConsumeNonPlayable(const Ref<IPlaylistItem>& iItem);
  void MarkItemStarted(int iIndex);
  void PlayLinkedDetached(const Ref<IPlaylistItem>& iItem, int iPlayerIndex);
  void FadeOutOthersFor(const Ref<IPlaylistItem>& iItem);
  TTimeValue GetPlayerRemainingTime(int iPlayer);
  bool StartLinkedNext(int iPlayer);
  // Opens the item in the player (closing what it held, moving a playing source to the
  // background) synchronously.
  void ReopenPlayer(int iPlayer, int iItemIndex);
  void LogSkippedError(int iPlayer, const QString& iTitle);
  // Whether a pending fixed start was scheduled for the item (the wait runs without the lock).
  bool ScheduleFixedStart(int iItemIndex, TTimeValue iWait);

  // Starts scheduled on a frame of the device's mixer (TPlaybackControl_ScheduledStarts.cpp): the
  // audio begins on that frame, and the pass that starts the item then takes it over.
  // The fixed start of the player's item: heard at iMoment where its source can (else it starts
  // with the pass at that time).
  void ScheduleFixedStartAudio(int iPlayer, TDateTime iMoment);
  // At the end of each pass: the next item's start is scheduled on the frame where the running
  // item reaches its Start Next, or where it ends when it has none; a scheduled start that the
  // playlist no longer wants is cancelled.
  void UpdateScheduledStart();
  // The source control (and its player, -1 for a prebuffered one) that the pass at the running
  // item's Start Next (or end) starts as it is, and where on the running item's source it starts.
  bool FindSegue(int& oPlayer, Ref<ISourceControl>& oControl, TAudioStartTarget& oTarget);
  void CancelScheduledStart();

  // The assist steps and the players' requests (TPlaybackControl_Assist.cpp).
  bool AssistPlayersStep();
  bool AssistLinksStep();
  bool AssistAutoLoadStep();
  bool CleanUpNonPlayablesStep();
  void StopBackgroundSourcesOfPlayer(int iPlayer);
  void PlayerPlayerCommand(IPlayerControl* iSender, TPlayerCommand iCommand);
  void PlayerCanOpen(IPlayerControl* iSender, const Ref<IPlaylistItem>& iItem, bool& oAccept);
  void PlayerOpen(IPlayerControl* iSender, const Ref<IPlaylistItem>& iItem,
                  const Ref<IPlaylistItemMetadata>& iMetadata, const Ref<ISourceControl>& iSourceControl);

  // The threads (TPlaybackControl_Threads.cpp).
  void DoAutomationJump(const Ref<IPlaylistItem>& iItem, bool iSoft);
  void UpdateThreadProc();
  // One check standing for iCycles update cycles; returns how long the thread may sleep until
  // its next recomputation of the times.
  std::uint32_t UpdateCheck(int iCycles);
  // How long until the next hard fixed time the control handles is due (kInfinite: none).
  std::uint32_t MillisecondsToFixedTime();
  void NextFixedTimeChanged() override;
  void PrebufferThreadProc();
  bool PrebufferOne();
  // The first item of the list that the prebuffering would build now; none when it has built all
  // it keeps ahead. Lets go of the source controls of items played meanwhile.
  Ref<IPlaylistItem> NextToPrebuffer();
  Ref<ISourceControl> BuildPrebufferSourceControl(const Ref<IPlaylistItem>& iItem);
  TPlaybackDeviceArray PlayerDevices(int iPlayer);

  // Commands (TPlaybackControl_Commands.cpp).
  void RunCommandText(const QString& iText);
  void ExecuteCommand(const QString& iCommand);
  void ExecuteFileCommand(const QString& iCommand);
  void RequestFileRead(int iKind, const QString& iFilename);
  void TakeFileReads();
  // "CHECK": the error check on the "PlaybackControl ErrorCheckThread", so that neither the lock
  // that the players share nor the control's messages wait while every item opens its audio.
  void StartErrorCheck();
  void EndErrorCheck();

  // Content (TPlaybackControl_Content.cpp).
  void Rebase(const Ref<IPlaylist>& iContent, bool iClearVersionInfo);
  // What follows a new base content: iDigest is its saved form's (TPlaylistContentDigest).
  void BaseReplaced(const QString& iDigest, bool iClearVersionInfo);

  Ref<IPlaylist> fToRecycleBin;
  std::vector<std::unique_ptr<TOwnedPlayer>> fPlayers;
  // Each player's item and whether it was on air (playing or fading) when the timing pass started:
  // the pass asks for every entry, and asking every player for its item under its lock each time
  // made a load's passes grow with the square of the entries. Empty between passes, so that it
  // keeps no item alive after its player let it go.
  struct TPassPlayer {
    Ref<IPlaylistItem> Item;
    // The item's ObjectIdentity, taken once a pass: the pass asks for every entry of the list.
    const void* Identity;
    int Index;
    bool OnAir;
  };
  std::vector<TPassPlayer> fPassPlayers;
  std::vector<TBackgroundSourceControlInfo> fBackgroundSourceControls;
  bool fAutomation = false;
  TAtomicFlag fAutomationPlaying;
  TPlaybackControlOptions fOptions;
  bool fPlaylistEmptySent = false;
  bool fEmbeddedPlaylistsCheck = false;
  QString fFirstPlayerDeviceID;
  Ref<TPlaylistContentInfo> fContentInfo;
  // The digest of the base content's saved form, which every pass compares with the playlist's
  // own to tell a local modification.
  QString fBaseContentHash;
  TPlaylistContentDigest fContentDigest;
  TPlaylistContentDigest fBaseContentDigest;
  int fMaxHistoryCount = 0;
  const int fIndex;
  TTimeValue fGracePeriod = 0;
  bool fForceNext = false;
  std::unique_ptr<TSimpleThread> fUpdateThread;
  int fAutomationPlayer = -1;
  int fIgnoreOverflowCount = 0;
  int fPrebufferCount = 5;
  std::unique_ptr<TSimpleThread> fPrebufferThread;
  // The running or last error check; its indicator stops it when the control goes.
  std::unique_ptr<TSimpleThread> fErrorCheckThread;
  Ref<IProgressIndicator> fErrorCheckProgress;
  std::atomic<bool> fErrorCheckRunning{false};
  // One prebuffering at a time: PrebufferNow returns only after a build the thread had begun.
  std::mutex fPrebufferMutex;
  Ref<IPlaylist> fNextItems;
  int fNextItemsLimit = 3;
  const TOwnedPlayerFactory fPlayerFactory;
  // The update thread's state.
  TDateTime fTimeCorrection = 0;
  int fPassCounter = 0;
  std::atomic<bool> fHandlesFixedTime{false};
  // Whether the update thread's passes have work that comes with the clock (automation, live
  // backtiming); without, the thread sleeps until woken, so an idle station costs no wake-ups.
  std::atomic<bool> fUpdateCycleNeeded{false};
  // How long the update thread waits for the lock when a fixed time is due, and the due time it
  // last reported late (each is reported once).
  std::atomic<std::uint32_t> fFixedTimeLockWait{5000};
  std::atomic<TDateTime> fFixedTimeReportedLate{-1.0};
  // The item whose fixed start is pending (the wait for it runs on the delay line).
  Ref<IPlaylistItem> fFixedStartItem;
  // The start scheduled on the mixer's frame: on the Start Next or the end of Leader's source (a
  // segue), or, without a leader, at the time of fFixedStartItem.
  struct TScheduledStart {
    Ref<ISourceControl> Control;
    Ref<IAudioSource> Leader;
    TLeaderPoint LeaderPoint = lptStartNext;
  };
  TScheduledStart fScheduledStart;
  // The playlist files of LOAD, INSERT and APPEND are read there; the commands that come while
  // reads are pending wait (in order) until the last of them is taken over. Both only on the
  // control's message thread.
  std::unique_ptr<TPlaylistFileReader> fFileReader;
  int fFileReadsPending = 0;
  std::deque<QString> fCommandsAfterReads;
  // What the last UpdateLinkFlags found: the entries that are link slaves, and those that were and
  // are no more (kept for their capacity: the flags are updated at every step).
  std::vector<int> fLinkSlaves;
  std::vector<int> fReleasedLinkSlaves;
  // The automatic hook containers among the entries: without one, nothing is hooked.
  int fAutoHookContainerCount = 0;
};
