/*
 * Supplies inert answers for the playback control and playout instance interfaces on top of
 * TPlaylist and TInstanceData. The setters store nothing, so a getter keeps its fixed value after
 * a set. Queries mostly give zero, false or something empty, while requests for players, sources
 * and metadata by index raise ERangeError. TFakePlaybackControl and TFakePlayoutInstance override
 * the parts that the tests look at.
 */
#pragma once

#include "Actions/IPlaybackControl.h"
#include "Actions/IPlayoutInstance.h"
#include "Playlist/IEventList.h"
#include "Playlist/TPlaylist.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Instance/TInstanceData.h"

// Test doubles of the playout for the actions' tests: a playlist that answers every playback
// operation by doing nothing (tests override what they record), and an instance base whose playout
// operations do nothing.
class TStubPlaybackControl : public TPlaylist, public virtual IPlaybackControl {
public:
  using TPlaylist::TPlaylist;

  int GetIndex() override { return 0; }
  int GetPlayerCount() override { return 0; }
  void SetPlayerCount(int) override {}
  // With a player count of 0 no index is valid, so this raises instead of returning an empty
  // reference that fails later in the caller.
  Ref<IPlaylistPlayerControl> GetPlayer(int) override { throw ERangeError("Range check error"); }
  // -1 means that no player holds the item; 0 could be taken for a player's index.
  int GetPlayerOfItem(const Ref<IPlaylistItem>&) override { return -1; }
  bool IsPlaying() override { return false; }
  bool PlayerAutoLoad(int, bool) override { return false; }
  void AssistNext() override {}
  void AutomationJump(const Ref<IPlaylistItem>&) override {}
  void AutomationJumpSoft(const Ref<IPlaylistItem>&) override {}
  void AutomationBreak() override {}
  void SwapPlayers(int, int) override {}
  void PlayItemDetached(const Ref<IPlaylistItem>&, const TPlaybackDeviceArray&) override {}
  void ReleaseBackgroundSources() override {}
  int GetMaxHistoryCount() override { return 0; }
  void SetMaxHistoryCount(int) override {}
  TTimeValue GetRemainingDuration() override { return 0; }
  TPlaybackControlOptions GetOptions() override { return {}; }
  void SetOptions(const TPlaybackControlOptions&) override {}
  int GetNextIndex() override { return 0; }
  void SetItemState(const Ref<IPlaylistItem>&, TPlaylistItemState) override {}
  void SkipTo(const Ref<IPlaylistItem>&) override {}
  void RecycleFrom(const Ref<IPlaylistItem>&) override {}
  void UnpackEmbeddedPlaylist(const Ref<IPlaylistItem>&) override {}
  // The results go out through references, so all three are set; otherwise a caller would read its
  // own uninitialized variables.
  void GetItemPlaybackState(int, TPlaybackState& oState, int& oPlayer, TTimeValue& oPosition) override {
    oState = pbsNone;
    oPlayer = -1;
    oPosition = -1;
  }
  bool GetAutomation() override { return false; }
  void SetAutomation(bool) override {}
  bool GetAutomationPlaying() override { return false; }
  void AutomationPlay() override {}
  void AutomationNext() override {}
  void AutomationForceNext() override {}
  void AutomationStop() override {}
  Ref<ISourceControl> GetSourceControl(int) override { throw ERangeError("Range check error"); }
  Ref<IPlaybackControlItemMetadata> GetActivePlaylistItemMetadata(int) override {
    throw ERangeError("Range check error");
  }
  // Raises so that a test which reaches this without an override of its own stops here.
  Ref<IPlaylistContentInfo> GetContentInfo() override { throw ERangeError("Range check error"); }
  QString GetCurrentPlaylistFilename() override { return {}; }
  // An empty reference, not a playlist without items; TFakePlaybackControl returns a list that the
  // test can set.
  Ref<IPlaylist> GetNextItems() override { return {}; }
  void ContentNew() override {}
  void ContentLoadDefault() override {}
  void ContentLoadFile(const QString&, const Ref<IPlaylistImporter>&) override {}
  void ContentLoadFileData(const QString&, const Ref<IPlaylistImporter>&, const Ref<IPlaylist>&) override {}
  void ContentSave() override {}
  void ContentSaveAsFile(const QString&, const Ref<IPlaylistExporter>&, const Ref<IProgressIndicator>&) override {}
  void ContentSaveDefault() override {}
};

// Playback controls, serial ports and databases are left to TFakePlayoutInstance. The event list
// and the cartwall control are empty references.
class TStubPlayoutInstance : public TInstanceData, public virtual IPlayoutInstance {
public:
  void InitializePlayout() override {}
  Ref<IEventList> GetEventList() override { return {}; }
  void SaveEventList() override {}
  Ref<IUpdateObject> GetCartwallControl() override { return {}; }
  std::vector<Ref<IInterface>> GetActivePlayers() override { return {}; }

protected:
  using TInstanceData::TInstanceData;
};
