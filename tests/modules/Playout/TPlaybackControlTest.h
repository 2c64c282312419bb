#pragma once

#include "Classes/Instance/TInstanceTest.h"

#include "TFakePlayer.h"

#include "modules/Playout/TPlaybackControl.h"

#include <QStringList>

// A playback control of playlist 0 on fake players, in an instance with the core module; the
// prebuffer thread builds nothing (the fake players play no sources).
class TPlaybackControlTest : public TInstanceTest {
public:
  using TInstanceTest::LogLines;
  using TInstanceTest::fInstance;
  using TTempFolderTest::TempPath;

  void SetUp() override;
  void TearDown() override;

  // Creates the control after the test wrote its configuration (done by SetUp unless delayed).
  void CreateControl();
  void Configure(const QString& iKey, const QString& iValue, const QString& iSection = QStringLiteral("Playlist0"));
  // A silence item (playable, cueable) with that title.
  Ref<IPlaylistItem> Music(const QString& iTitle, TTimeValue iDuration = 5);
  Ref<IPlaylistItem> AddMusic(const QString& iTitle, TTimeValue iDuration = 5);
  // The items' titles in list order, each with the state when it is not normal ("A:Played").
  QStringList Items();
  TPlaylistItemState StateOf(const QString& iTitle);
  TPlaylistItemStatusFlags FlagsOf(const QString& iTitle);
  int IndexOf(const QString& iTitle);
  TFakePlayerControl& Player(int iIndex) { return *fPlayers.Players[std::size_t(iIndex)]; }
  TPlayerState PlayerState(int iIndex) {
    Idle();
    return Player(iIndex).GetState();
  }
  // The title of the player's item ("" when empty).
  QString PlayerItem(int iIndex);
  // Waits until the control has handled every message (its players' changes included).
  void Idle();

  TFakePlayerFactory fPlayers;
  Ref<TPlaybackControl> fControl;
  bool fDelayControl = false;
};
