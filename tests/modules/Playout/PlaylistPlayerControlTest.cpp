/*
 * Makes ordinary playlist players directly on the fixture's instance, without a playlist control
 * around them, and checks what each takes from its playlist number, its index and the
 * configuration. The two numbers form the ID that names both the player's settings section and its
 * device assignment, so a test writes settings or assignments under that ID before it makes the
 * player. Changes are reported to observers through the message queue, which is why the tests wait
 * for it to go idle before they read what was recorded.
 */
#include "TPlayoutTest.h"

#include "modules/Playout/TOrdinaryPlayerControl.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Devices/IAudioDeviceConfig.h"

#include <gtest/gtest.h>

class PlaylistPlayerControl : public TPlayoutTest {
protected:
  // Ends a player through Free() rather than delete when its TPlayerPointer goes out of scope,
  // also when a failed ASSERT leaves the test early.
  struct TPlayerDeleter {
    void operator()(TOrdinaryPlayerControl* iPlayer) const { iPlayer->Free(); }
  };
  using TPlayerPointer = std::unique_ptr<TOrdinaryPlayerControl, TPlayerDeleter>;

  TPlayerPointer NewPlayer(int iPlaylist, int iIndex) {
    // The Ref from MakeRef ends with this statement, so the raw pointer relies on the player
    // staying alive until the deleter calls Free().
    return TPlayerPointer(
        MakeRef<TOrdinaryPlayerControl>(Ref<IInstanceData>(fInstance), iPlaylist, iIndex, Ref<IMutex>())
            .Get());
  }
  // Must run before NewPlayer for the section it writes, since the tests expect a new player to
  // have these values from the start.
  void Configure(const QString& iSection, const QString& iKey, const QString& iValue) {
    fInstance->GetConfig()->WriteString(QStringLiteral("Trevalon"), iSection, iKey, iValue);
  }
};

TEST_F(PlaylistPlayerControl, NamesAndDefaultsByPlaylistAndIndex) {
  struct TCase {
    int Playlist;
    int Index;
    const char* ID;
    const char* Command;
    const char* Caption;
    TColor Color;
  };
  // Both numbers count from 0 in the ID but from 1 in the command, so {1, 2} gives "Player1_2" and
  // "PLAYER 2-3". Four colors repeat by index: 4 has the color of 0, and 26 that of 2, as 26 % 4 =
  // 2. Index 26 is past the letters and shows its number as the caption.
  for (const TCase& c : {TCase{0, 0, "Player0_0", "PLAYER 1-1", "A", 0x0000FF},
                         TCase{0, 1, "Player0_1", "PLAYER 1-2", "B", 0xF0CAA6},
                         TCase{1, 2, "Player1_2", "PLAYER 2-3", "C", 0x00FFFF},
                         TCase{0, 3, "Player0_3", "PLAYER 1-4", "D", 0x00FF00},
                         TCase{0, 4, "Player0_4", "PLAYER 1-5", "E", 0x0000FF},
                         TCase{0, 26, "Player0_26", "PLAYER 1-27", "26", 0x00FFFF}}) {
    SCOPED_TRACE(c.ID);
    const TPlayerPointer player = NewPlayer(c.Playlist, c.Index);
    EXPECT_EQ(player->GetDeviceConfigID(), QString::fromLatin1(c.ID));
    EXPECT_EQ(player->GetCommandID(), QString::fromLatin1(c.Command));
    EXPECT_EQ(player->GetCaption(), QString::fromLatin1(c.Caption));
    EXPECT_EQ(player->GetColor(), c.Color);
    EXPECT_EQ(player->GetPlaybackControlIndex(), c.Playlist);
    EXPECT_EQ(player->GetIndex(), c.Index);
    EXPECT_EQ(player->GetPlayerType(), ptOrdinaryPlayer);
    EXPECT_EQ(player->GetOptions(), kDefaultPlayerControlOptions);
    // Pins the numeric value as well, because the comparison above would still pass if the
    // constant itself changed.
    EXPECT_EQ(player->GetOptions().Bits(), 153833u);
    EXPECT_EQ(player->GetRuntimeOptions(), TPlayerControlOptions::AllValues());
    EXPECT_EQ(player->GetAutoLoadItemTypes(), TPlaylistItemTypes::AllValues());
    EXPECT_DOUBLE_EQ(player->GetEOFWarning(), 0);
  }
}

TEST_F(PlaylistPlayerControl, SettingsComeFromThePlayersSection) {
  const QString section = QStringLiteral("Player0_1");
  Configure(section, QStringLiteral("Name"), QStringLiteral("Left"));
  // Colors are stored as decimal text; 4210752 is 0x404040.
  Configure(section, QStringLiteral("Color"), QStringLiteral("4210752"));
  Configure(section, QStringLiteral("EOFWarning"), QStringLiteral("7"));
  // This value is in milliseconds and read back in seconds, 2500 as 2.5, while EOFWarning above
  // keeps its number.
  Configure(section, QStringLiteral("FadeDuration"), QStringLiteral("2500"));
  Configure(section, QStringLiteral("LoopAudio"), QStringLiteral("on"));
  Configure(section, QStringLiteral("Logging"), QStringLiteral("off"));
  // "-" stands for no type at all, unlike an empty value, which the second player below uses.
  Configure(section, QStringLiteral("AutoLoadItemTypes"), QStringLiteral("-"));
  const TPlayerPointer player = NewPlayer(0, 1);
  EXPECT_EQ(player->GetCaption(), QStringLiteral("Left"));
  EXPECT_EQ(player->GetColor(), 4210752);
  EXPECT_DOUBLE_EQ(player->GetEOFWarning(), 7);
  EXPECT_DOUBLE_EQ(player->GetFadeDuration(), 2.5);
  // The switches change the default set one by one: "on" adds its option, "off" removes its own,
  // and the rest stay as they were.
  EXPECT_EQ(player->GetOptions(), kDefaultPlayerControlOptions + TPlayerControlOptions{poLoopAudio} -
                                      TPlayerControlOptions{poLogging});
  EXPECT_TRUE(player->GetAutoLoadItemTypes().IsEmpty());

  // An empty list allows every type; the setter marks bit 8.
  Configure(QStringLiteral("Player0_2"), QStringLiteral("AutoLoadItemTypes"), QString());
  const TPlayerPointer other = NewPlayer(0, 2);
  EXPECT_EQ(other->GetAutoLoadItemTypes(), TPlaylistItemTypes::AllValues());
  // Added only after the player is made, so that the first message recorded from it is the one the
  // setter causes.
  other->AddObserver(fRecorder->Handle());
  other->SetAutoLoadItemTypes({});
  ASSERT_TRUE(WaitUntilMessagesIdle());
  const std::vector<TRecordedMessage> messages = fRecorder->Messages();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.front().MessageType, QStringLiteral("CHANGE"));
  EXPECT_EQ(messages.front().Data.value(0).toUInt(), kPlayerChangedSettings);
}

TEST_F(PlaylistPlayerControl, DeviceNodesLiveAsLongAsThePlayer) {
  const Ref<IAudioDeviceConfig> config = fInstance->GetDeviceConfig();
  config->SetSingleAssignment(adtPlayback, QStringLiteral("Player0_0"), kNoAudioDeviceID);
  {
    const TPlayerPointer player = NewPlayer(0, 0);
    // Without an assignment of its own, PFL plays on the player's device.
    const Ref<IPlaybackDevice> pflDevice = config->GetPlaybackDevice(QStringLiteral("Player0_0_PFL"));
    ASSERT_TRUE(pflDevice);
    EXPECT_EQ(pflDevice->GetID(), kNoAudioDeviceID);
    player->DoOpen(FileItem(1), nullptr, false);
    EXPECT_EQ(player->GetState(), psLoaded);
    player->DoSetPFL(true);
    // PFL has a source of its own, but it must carry the very item the player has loaded.
    EXPECT_TRUE(player->GetPFLSource()->GetItem() == player->GetItem());
    player->DoSetPFL(false);
  }
  // The nodes went with the player: the same player can be made again.
  EXPECT_NO_THROW(NewPlayer(0, 0));
}

// Every new player announces its device nodes to the players there already; that a player may pass
// over such an announcement is what keeps the start of many players linear. A playlist player's
// nodes change no other node's device, so none of their announcements asks for more.
TEST_F(PlaylistPlayerControl, NewPlayersAnnounceOnlyNodesThatOtherPlayersMayPassOver) {
  const Ref<IAudioDeviceConfig> config = fInstance->GetDeviceConfig();
  TRecordingObserver observer(fInstance);
  // Observes before the first player exists, so that the announcements of all twelve are recorded.
  config->AddObserver(observer.Handle());
  std::vector<TPlayerPointer> players;
  for (int playlist = 0; playlist < 3; ++playlist)
    for (int index = 0; index < 4; ++index) players.push_back(NewPlayer(playlist, index));
  ASSERT_TRUE(WaitUntilMessagesIdle());
  // Without this the loop below would pass on an empty record.
  ASSERT_GT(observer.Count(), 0);
  for (const TRecordedMessage& message : observer.Messages())
    EXPECT_EQ(message.Data.at(0).toUInt(), IAudioDeviceConfig::kNodesAdded);
  // A change of an assignment still reaches them.
  config->SetSingleAssignment(adtPlayback, QStringLiteral("Player1_2"), kNoAudioDeviceID);
  ASSERT_TRUE(WaitUntilMessagesIdle());
  // Every earlier message was kNodesAdded, so the last one can only come from the assignment just
  // made.
  EXPECT_EQ(observer.Messages().back().Data.at(0).toUInt(), IAudioDeviceConfig::kAssignmentChanged);
}
