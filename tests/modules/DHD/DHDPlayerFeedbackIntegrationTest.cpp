#include "TDHDConsolePeer.h"
#include "TRemoteCommandLog.h"
#include "TPlayoutEngineTest.h"

#include "modules/Cartwall/GUI/TCartwallModule.h"
#include "modules/DHD/TDHDRemote.h"
#include "modules/Playout/IPlaylistPlayerControl.h"
#include "Playlist/ICartwallControl.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Instance/IRemoteController.h"

#include <chrono>
#include <functional>
#include <thread>

#include <QRegularExpression>

#include <gtest/gtest.h>

// A DHD remote of a playout instance on the test clock, connected to the console peer: player 1-1
// is on console channel 12 with the ready lamp on logic 20, the active lamp on 21 and its PFL key
// on logic 11.
class DHDPlayerFeedbackIntegration : public TPlayoutEngineTest {
protected:
  void TearDown() override {
    fCommands.reset();
    fRemote = {};
    TPlayoutEngineTest::TearDown();
  }
  void Start(TDHDPlayerOptions iOptions, bool iAutomation, const TDHDCartwallConfig& iCartwall = {},
             const TDHDCartPlayerConfig& iCartPlayer1 = {}) {
    fMoreModuleClasses.push_back(&TCartwallModule::ClassInfo());
    StartPlayout();
    Control().SetAutomation(iAutomation);
    fRemote = MakeRef<TDHDRemote>(Ref<IInstanceData>(fPlayout));
    fCommands = std::make_unique<TRemoteCommandLog>(Ref<IInstanceData>(fPlayout), *fRemote);
    fRemote->SetHostname(QStringLiteral("127.0.0.1"));
    fRemote->SetTCPPort(fPeer.Port());
    TDHDPlayerConfig config;
    config.FaderChannel = 12;
    config.PFLLogic = 11;
    config.StateLogic = {0, 20, 21};
    config.Options = iOptions;
    fRemote->SetPlayerConfig(0, 0, config);
    fRemote->SetCartwallConfig(iCartwall);
    fRemote->SetCartPlayerConfig(1, iCartPlayer1);
    fRemote->SetActive(true);
    ASSERT_TRUE(fPeer.Accept());
  }
  // What the remote sends while iAct runs and the playout goes on until player 1-1 is in the state
  // iUntil (loads and fades take their time).
  QStringList SentBy(const std::function<void()>& iAct, TPlayerState iUntil) {
    iAct();
    Play(100);
    for (int step = 0; step < 100 && Player()->GetState() != iUntil; ++step) Play(100);
    EXPECT_EQ(Player()->GetState(), iUntil);
    const TDHDPacket marker = TDHDConsolePeer::Logic(TDHDConsolePeer::kMarkerLogic, true);
    fRemote->SendPacket(marker.ID, marker.Data);
    return fPeer.PacketsUntilMarker();
  }
  Ref<IPlaylistPlayerControl> Player() { return Control().GetPlayer(0); }

  TDHDConsolePeer fPeer;
  Ref<TDHDRemote> fRemote;
  std::unique_ptr<TRemoteCommandLog> fCommands;
};

struct TDHDChannelCase {
  const char* Name;
  TDHDPlayerOptions Options;
  bool Automation;
  QStringList Started;
  QStringList Paused;  // or stopped, under the automation
};

namespace {

const TDHDPlayerOptions kStandardOptions{dpoPFL, dpoUsePause};

const TDHDChannelCase kChannelCases[] = {
    {"Assist",
     kStandardOptions,
     false,
     {"FaderOn 4108 on", "Logic 20 off", "Logic 21 on"},
     {"FaderOn 4108 off", "Logic 21 off", "Logic 20 on"}},
    {"ChannelKeptOnWhilePaused",
     kStandardOptions + TDHDPlayerOptions{dpoPausedChannelOn},
     false,
     {"FaderOn 4108 on", "Logic 20 off", "Logic 21 on"},
     {"Logic 21 off", "Logic 20 on"}},
    {"ChannelSwitchingDisabled",
     kStandardOptions + TDHDPlayerOptions{dpoDisableChannelOnOff},
     false,
     {"Logic 20 off", "Logic 21 on"},
     {"Logic 21 off", "Logic 20 on"}},
    // Stopped by the automation, the faded item is done: the player is idle, which has no lamp.
    {"Automation", kStandardOptions, true, {"Logic 20 off", "Logic 21 on"}, {"Logic 21 off"}},
};

}  // namespace

class DHDPlayerChannelIntegration : public DHDPlayerFeedbackIntegration,
                                    public ::testing::WithParamInterface<TDHDChannelCase> {};

TEST_P(DHDPlayerChannelIntegration, ChannelAndLampsFollowThePlayer) {
  const TDHDChannelCase& c = GetParam();
  Start(c.Options, c.Automation);
  EXPECT_EQ(SentBy([&] { Control().Add(IndexItem("A", 5)); }, psLoaded), QStringList({"Logic 20 on"}));
  // The automation starts and stops its players itself; the item it faded out is done.
  EXPECT_EQ(SentBy([&] { c.Automation ? Control().AutomationPlay() : Player()->Start(); }, psPlaying),
            c.Started);
  EXPECT_EQ(SentBy([&] { c.Automation ? Control().AutomationStop() : Player()->Pause(); },
                   c.Automation ? psEmpty : psPaused),
            c.Paused);
}

INSTANTIATE_TEST_SUITE_P(Cases, DHDPlayerChannelIntegration, ::testing::ValuesIn(kChannelCases),
                         [](const ::testing::TestParamInfo<TDHDChannelCase>& iInfo) {
                           return iInfo.param.Name;
                         });

// The player's PFL goes to the console only where the console's PFL key, as it reported it last,
// is not already where the player is.
TEST_F(DHDPlayerFeedbackIntegration, PFLFollowsThePlayerWhereTheConsoleDiffers) {
  Start({dpoPFL, dpoUsePause}, false);
  EXPECT_EQ(SentBy([&] { Control().Add(IndexItem("A", 5)); }, psLoaded), QStringList({"Logic 20 on"}));
  EXPECT_EQ(SentBy([&] { Player()->SetPFL(true); }, psLoaded), QStringList({"PFL 4108 on"}));
  EXPECT_EQ(SentBy([&] { Player()->SetPFL(false); }, psLoaded), QStringList());
  ASSERT_TRUE(fPeer.SendPacket(TDHDConsolePeer::Logic(11, true)));
  EXPECT_EQ(fCommands->Commands(1), QStringList({"PLAYER 1-1 PFL ON"}));
  EXPECT_EQ(SentBy([&] { Player()->SetPFL(true); }, psLoaded), QStringList());
  EXPECT_EQ(SentBy([&] { Player()->SetPFL(false); }, psLoaded), QStringList({"PFL 4108 off"}));
}

// The cartwall fader follows the cartwall's mode where the console, as it reported last, differs
// from what the mode needs; a cartwall on fixed fader 1 (address 0) is served like any other.
TEST_F(DHDPlayerFeedbackIntegration, TheCartwallFaderFollowsTheCartwallMode) {
  Start(kStandardOptions, false, {40, 41, 0, 1});
  const Ref<ICartwallControl> cartwall = Supports<ICartwallControl>(fPlayout->GetCartwallControl());
  ASSERT_TRUE(cartwall);
  // The cartwall starts on air; off air the console, which has reported nothing, needs nothing.
  const auto mode = [&](TCartwallOnAirMode iMode) {
    return SentBy([&] { cartwall->SetOnAirMode(iMode); }, psEmpty);
  };
  EXPECT_EQ(mode(oamOffAir), QStringList());
  EXPECT_EQ(mode(oamOnAir), QStringList({"FaderOn 0 on"}));
  EXPECT_EQ(mode(oamPFL), QStringList({"PFL 0 on"}));
  ASSERT_TRUE(fPeer.SendPacket(TDHDConsolePeer::Logic(40, true)));
  EXPECT_EQ(fCommands->Commands(1), QStringList({"CARTWALL MODE ON AIR"}));
  EXPECT_EQ(mode(oamOffAir), QStringList({"FaderOn 0 off"}));
  EXPECT_EQ(mode(oamVT), QStringList());
}

// The channel display shows the title of the loaded item, in pieces of four characters.
TEST_F(DHDPlayerFeedbackIntegration, TheChannelLabelShowsTheLoadedTitle) {
  Start(kStandardOptions + TDHDPlayerOptions{dpoChannelLabel}, false);
  const QStringList loaded = {"Logic 20 on", "11140000:000c00004d6f726e", "11140000:000c0100696e6720",
                              "11140000:000c02004e657773", "11140000:000c030020202020"};
  EXPECT_EQ(SentBy([&] { Control().Add(IndexItem("Morning News", 5)); }, psLoaded), loaded);
  // Emptied, the display is reset; the playlist then loads its item again. The lamps follow the
  // player's state as it is when the change is handled: a player loaded again by then shows none.
  QStringList closed = SentBy([&] { Player()->Close(); }, psLoaded);
  const QStringList lamps = closed.filter(QRegularExpression("^Logic "));
  EXPECT_TRUE(lamps.isEmpty() || lamps == QStringList({"Logic 20 off", "Logic 20 on"})) << lamps.join(", ").toStdString();
  closed.removeIf([](const QString& iPacket) { return iPacket.startsWith(QLatin1String("Logic ")); });
  EXPECT_EQ(closed, QStringList({"11140000:000c"}) + loaded.mid(1));
}

// The lamps of cart player 1 follow its cart, every lamp of it told at each change; off air every
// cart is idle.
TEST_F(DHDPlayerFeedbackIntegration, CartLampsFollowTheCarts) {
  Start(kStandardOptions, false, {}, {0, ltPulse, {0, 50, 51}});
  const Ref<ICartwallControl> cartwall = Supports<ICartwallControl>(fPlayout->GetCartwallControl());
  ASSERT_TRUE(cartwall);
  const auto cartState = [&] {
    TPlayerStateArray states;
    cartwall->GetActivePagePlayerStates(states);
    return states.size() > 1 ? states[1] : psEmpty;
  };
  // Carts load on a thread of its own, off the test clock: waits (bounded, in real time) for it.
  const auto waitForCart = [&](TPlayerState iState) {
    for (int i = 0; i < 6000 && cartState() != iState; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      Idle();
    }
    EXPECT_EQ(cartState(), iState);
  };
  const auto cart = [&](const QString& iCommand, TPlayerState iUntil) {
    return SentBy(
        [&] {
          fPlayout->GetRemoteController()->ExecuteCommand(iCommand);
          waitForCart(iUntil);
        },
        psEmpty);
  };
  const QStringList added = SentBy(
      [&] {
        const Ref<IPlaylist> items = CreatePlaylist(Ref<IInstanceData>(fPlayout));
        items->Add(IndexItem("Cart", 30));
        cartwall->AddPlaylistItems(items);
        waitForCart(psStopped);
      },
      psEmpty);
  // A loaded cart waits stopped: ready.
  EXPECT_EQ(added, QStringList({"Logic 50 on", "Logic 51 off"})) << added.join(", ").toStdString();
  EXPECT_EQ(cart(QStringLiteral("CARTWALL 1 START"), psPlaying),
            QStringList({"Logic 50 off", "Logic 51 on"}));
  EXPECT_EQ(cart(QStringLiteral("CARTWALL 1 STOP"), psStopped), QStringList({"Logic 50 on", "Logic 51 off"}));
  EXPECT_EQ(SentBy([&] { cartwall->SetOnAirMode(oamOffAir); }, psEmpty),
            QStringList({"Logic 50 off", "Logic 51 off"}));
}
