#pragma once

#include "Playlist/IPlaylist.h"
#include "Classes/Devices/IAudioDevice.h"

class IPlaylistContentInfo;
class IPlaylistExporter;
class IPlaylistImporter;
class IPlaylistPlayerControl;
class IProgressIndicator;
class ISourceControl;
class IPlaybackControlItemMetadata;

// Change bits of a playback control's "PLAYLIST_CHANGE" beside the playlist's own.
inline constexpr std::uint32_t kPlaybackControlAutomationChanged = 16;
inline constexpr std::uint32_t kPlaybackControlAutomationPlayingChanged = 32;
inline constexpr std::uint32_t kPlaybackControlPlayerCountChanged = 256;
inline constexpr std::uint32_t kPlaybackControlOptionsChanged = 512;

// A playlist that plays (the playout's playback control): its players, the item states, the
// automation (which loads and starts the next items itself) and the assist mode (the operator
// starts the players), fixed times, its text commands and the record of where its content came
// from. Indices of playlists, players and items are 0-based. Every operation that changes
// something runs inside the control's update, so the automation or assist steps follow at its end;
// readers take the read lock. The players share the control's lock. Any thread.
//
// It sends, beside "PLAYLIST_CHANGE": "PLAYBACKCONTROL_AUTOMATIONON", "..._AUTOMATIONOFF" and
// "..._PLAYLISTEMPTY" (datum: the playlist index) and "PLAYBACKCONTROL_CONTENTINFOCHANGE".
class IPlaybackControl : public virtual IPlaylist {
public:
  static constexpr TGUID IID = "{6F2B9D40-1C83-4E57-A3D6-85E04B7C19F2}"_guid;

  virtual int GetIndex() = 0;
  virtual int GetPlayerCount() = 0;
  // Frees the players beyond the new count (whatever they play) or adds new ones.
  virtual void SetPlayerCount(int iValue) = 0;
  // Raises ERangeError for an index outside the players.
  virtual Ref<IPlaylistPlayerControl> GetPlayer(int iIndex) = 0;
  // The first player holding the item; -1 for none.
  virtual int GetPlayerOfItem(const Ref<IPlaylistItem>& iItem) = 0;
  // At least one of its players is active.
  virtual bool IsPlaying() = 0;
  // Fills an empty player with the first item it may load; whether it started a load.
  virtual bool PlayerAutoLoad(int iPlayer, bool iAsync) = 0;
  // Assist mode: starts the loaded player whose item comes first and fades out the others.
  virtual void AssistNext() = 0;
  // Automation: skips every normal item before iItem, fades out the playing ones (those that allow
  // it) and starts iItem; the soft jump only skips. Raise "AutomationJump: Invalid item" for an
  // item not in the list; nothing in assist mode.
  virtual void AutomationJump(const Ref<IPlaylistItem>& iItem) = 0;
  virtual void AutomationJumpSoft(const Ref<IPlaylistItem>& iItem) = 0;
  // Stops starting new items (the running one plays on).
  virtual void AutomationBreak() = 0;
  // Exchanges the items of two players when neither plays; a negative index raises ERangeError.
  virtual void SwapPlayers(int iPlayer1, int iPlayer2) = 0;
  // Plays the item without a player on the devices; "Item is not playable." for one that is not.
  virtual void PlayItemDetached(const Ref<IPlaylistItem>& iItem, const TPlaybackDeviceArray& iDevices) = 0;
  // Lets go of the sources that play on without a player (they are not stopped).
  virtual void ReleaseBackgroundSources() = 0;
  // The number of played or skipped items the history clean-up keeps (0: none).
  virtual int GetMaxHistoryCount() = 0;
  virtual void SetMaxHistoryCount(int iValue) = 0;
  virtual TTimeValue GetRemainingDuration() = 0;
  virtual TPlaybackControlOptions GetOptions() = 0;
  virtual void SetOptions(const TPlaybackControlOptions& iValue) = 0;
  // The index of the item that plays next: where items to play next are inserted (-1 when a
  // player marked as next holds an item that is not in the playlist).
  virtual int GetNextIndex() = 0;
  // pisPlayed and pisSkipped only for items no player holds busy; pisNormal closes the idle
  // players preloaded with later items.
  virtual void SetItemState(const Ref<IPlaylistItem>& iItem, TPlaylistItemState iState) = 0;
  // Skips every item before iItem that no player holds busy.
  virtual void SkipTo(const Ref<IPlaylistItem>& iItem) = 0;
  // Sets iItem and every item after it back to normal.
  virtual void RecycleFrom(const Ref<IPlaylistItem>& iItem) = 0;
  // Replaces an embedded playlist by its items; "Invalid item" for another kind or an item not in
  // the list.
  virtual void UnpackEmbeddedPlaylist(const Ref<IPlaylistItem>& iItem) = 0;
  // The state of the item at iIndex as views see it, the player holding it (-1) and the player's
  // position (-1 when none or not cueable).
  virtual void GetItemPlaybackState(int iIndex, TPlaybackState& oState, int& oPlayerIndex,
                                    TTimeValue& oPosition) = 0;
  // Automation mode (off: assist mode).
  virtual bool GetAutomation() = 0;
  virtual void SetAutomation(bool iValue) = 0;
  virtual bool GetAutomationPlaying() = 0;
  virtual void AutomationPlay() = 0;
  // Fades to the next item.
  virtual void AutomationNext() = 0;
  // The same, not waiting for a fixed time.
  virtual void AutomationForceNext() = 0;
  virtual void AutomationStop() = 0;
  // The prebuffered source control of the item at iIndex; none when there is none.
  virtual Ref<ISourceControl> GetSourceControl(int iIndex) = 0;
  virtual Ref<IPlaybackControlItemMetadata> GetActivePlaylistItemMetadata(int iIndex) = 0;
  virtual Ref<IPlaylistContentInfo> GetContentInfo() = 0;
  // The file the content came from; empty for other content.
  virtual QString GetCurrentPlaylistFilename() = 0;
  // The items to play next with their expected start times (a new list each time).
  virtual Ref<IPlaylist> GetNextItems() = 0;
  // The content operations: a new untitled playlist; the default playlist ("default<n>.trp" in
  // the configuration folder, untitled); a playlist file (read through the importer its name
  // chooses; iImporter's exporter saves it back); content already read; saving back to the
  // provider ("Cannot save to Untitled"), to a file, and to the default playlist. Errors of reading
  // and writing raise and leave the playlist and its content info as they were.
  virtual void ContentNew() = 0;
  virtual void ContentLoadDefault() = 0;
  virtual void ContentLoadFile(const QString& iFilename, const Ref<IPlaylistImporter>& iImporter) = 0;
  virtual void ContentLoadFileData(const QString& iFilename, const Ref<IPlaylistImporter>& iImporter,
                                   const Ref<IPlaylist>& iData) = 0;
  virtual void ContentSave() = 0;
  virtual void ContentSaveAsFile(const QString& iFilename, const Ref<IPlaylistExporter>& iExporter,
                                 const Ref<IProgressIndicator>& iProgressIndicator) = 0;
  virtual void ContentSaveDefault() = 0;
};

inline const QString kPlaybackControlAutomationOn = QStringLiteral("PLAYBACKCONTROL_AUTOMATIONON");
inline const QString kPlaybackControlAutomationOff = QStringLiteral("PLAYBACKCONTROL_AUTOMATIONOFF");
inline const QString kPlaybackControlPlaylistEmpty = QStringLiteral("PLAYBACKCONTROL_PLAYLISTEMPTY");
inline const QString kPlaybackControlContentInfoChange = QStringLiteral("PLAYBACKCONTROL_CONTENTINFOCHANGE");
