/*
 * Runs the mixer and blade remotes against a loopback peer that plays the device. Connect puts a
 * remote into the remote controller, activates it and returns the subscriptions it sends; after
 * that the peer sends events and the command log shows which commands they led to. RunCases needs
 * fCommands to be set and a remote whose "END" command answers the given closing message. The
 * keep-alive test works without the log and moves the fixture's clock instead.
 */
#include "TLoopbackPeer.h"
#include "TRemoteCommandLog.h"

#include "Classes/Instance/TInstanceTest.h"

#include "modules/Wheatstone/TWheatNetBladeRemote.h"
#include "modules/Wheatstone/TWheatNetMixerRemote.h"

#include "Classes/Instance/IRemoteController.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A case of received messages: the reads they arrive in and the commands they lead to.
struct TMessageCase {
  const char* Name;
  // Each entry is sent separately, so a message can be split over several entries or share one
  // with others.
  QList<QByteArray> Reads;
  // Without the closing "END", which RunCases appends itself.
  QStringList Commands;
};

}  // namespace

class WheatNetRemoteIntegration : public TInstanceTest {
protected:
  void SetUp() override { CreateInstance(); }
  void TearDown() override {
    // The remotes are deactivated before the controller is cleared. The command log goes before
    // fRemotes, because in the blade test it was created on the remote itself.
    for (const Ref<TBaseWheatNetRemote>& remote : fRemotes) remote->SetActive(false);
    fInstance->GetRemoteController()->Clear();
    fCommands.reset();
    fRemotes.clear();
    TInstanceTest::TearDown();
  }
  // The remote in the remote controller, connected to the peer; what it sent first once it holds
  // iFirstBytes bytes.
  QByteArray Connect(const Ref<TBaseWheatNetRemote>& iRemote, TLoopbackPeer& ioPeer, qsizetype iFirstBytes) {
    // Remembered before anything can fail, so that TearDown deactivates the remote even when the
    // test ends early.
    fRemotes.push_back(iRemote);
    iRemote->SetHost("127.0.0.1");
    // The peer picks the port, so it has to exist before the remote is activated.
    iRemote->SetPort(ioPeer.Port());
    fInstance->GetRemoteController()->Add(Ref<IInterface>(iRemote));
    iRemote->SetActive(true);
    // This text equals no subscription, so the caller's comparison fails and shows the reason.
    if (!ioPeer.Accept()) return "no connection";
    return ioPeer.ReceiveUntil([&](const QByteArray& iData) { return iData.size() >= iFirstBytes; });
  }
  // Sends each case's reads and then iEnd, whose command "END" closes the case.
  void RunCases(TLoopbackPeer& ioPeer, const QByteArray& iEnd, std::initializer_list<TMessageCase> iCases) {
    int count = 0;
    for (const TMessageCase& c : iCases) {
      SCOPED_TRACE(c.Name);
      // A failed ASSERT leaves only this function; the calling test goes on.
      for (const QByteArray& read : c.Reads) ASSERT_TRUE(ioPeer.Send(read));
      ASSERT_TRUE(ioPeer.Send(iEnd));
      // The end message follows in the same stream, so a command that a case should not have
      // caused shows up before "END". This is how cases with no commands are checked without
      // waiting for a timeout.
      const QStringList expected = c.Commands + QStringList{"END"};
      // The log holds the commands of all cases so far. The first case asks for 2 and skips 0; the
      // second asks for 4 and skips 2, leaving its own command and "END".
      EXPECT_EQ(fCommands->Commands(count + int(expected.size())).mid(count), expected);
      count += int(expected.size());
    }
  }

  std::vector<Ref<TBaseWheatNetRemote>> fRemotes;
  std::unique_ptr<TRemoteCommandLog> fCommands;
};

// After connecting, the mixer subscribes to the switches of the inputs that have commands, in
// increasing order, ON before CUE.
TEST_F(WheatNetRemoteIntegration, TheMixerSubscribesToTheSwitchesThatHaveCommands) {
  // The commands are listed partly out of order on purpose of the check: CUE before ON for input
  // 3, and input 64 before input 2. Input 2 has both CUE commands and still gets a single
  // subscription.
  struct TCase {
    std::vector<std::pair<int, TWheatstoneInputCommand>> Commands;
    QByteArray Subscriptions;
  } const cases[] = {
      {{{3, icChannelOn}}, "<INPUTSUBSCRIBE:3|ON:1>"},
      {{{3, icCueOff}, {3, icChannelOn}}, "<INPUTSUBSCRIBE:3|ON:1><INPUTSUBSCRIBE:3|CUE:1>"},
      {{{5, icCueOn}}, "<INPUTSUBSCRIBE:5|CUE:1>"},
      {{{64, icChannelOff}, {2, icCueOff}, {2, icCueOn}}, "<INPUTSUBSCRIBE:2|CUE:1><INPUTSUBSCRIBE:64|ON:1>"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Subscriptions.toStdString());
    TLoopbackPeer peer;
    TWheatstoneInputCommandConfig commands;
    // Only whether a command is present matters here, so its text is arbitrary.
    for (const auto& [input, command] : c.Commands) commands[std::size_t(input - 1)][std::size_t(command)] = "X";
    const Ref<TWheatNetMixerRemote> remote = MakeRef<TWheatNetMixerRemote>(fInstance);
    remote->SetInputComands(commands);
    EXPECT_EQ(Connect(remote, peer, c.Subscriptions.size()), c.Subscriptions);
    // Deactivated while the peer of this round still exists; the next round brings a new peer and
    // a new remote.
    remote->SetActive(false);
  }
}

// Switch events run their commands at once ("EXECUTE" of the remote controller); everything else
// only reaches the debug log.
TEST_F(WheatNetRemoteIntegration, TheMixerRunsTheCommandsOfItsSwitchEvents) {
  TWheatstoneInputCommandConfig commands;
  // Index 2 is input 3; the four texts follow the order channel on, channel off, CUE on, CUE off.
  commands[2] = {"3 on", "3 off", "3 cue on", "3 cue off"};
  // Input 64 is kept for closing the cases, so no case may switch its channel on.
  commands[63][icChannelOn] = "END";
  const Ref<TWheatNetMixerRemote> remote = MakeRef<TWheatNetMixerRemote>(fInstance);
  remote->SetInputComands(commands);
  // The log is attached to the controller before the connection is made, so it sees the commands
  // from the first event on.
  fCommands = std::make_unique<TRemoteCommandLog>(
      fInstance, dynamic_cast<IObservable&>(*fInstance->GetRemoteController()), "EXECUTE");
  TLoopbackPeer peer;
  const QByteArray subscriptions =
      "<INPUTSUBSCRIBE:3|ON:1><INPUTSUBSCRIBE:3|CUE:1><INPUTSUBSCRIBE:64|ON:1>";
  ASSERT_EQ(Connect(remote, peer, subscriptions.size()), subscriptions);
  // Inputs 0 and 65 lie just outside 1 to 64, and the twelve-digit number exceeds a 32-bit int. In
  // the broken messages a new "<" starts over: "<INPUT_EV" is dropped and the CUE event after it
  // still runs. The last two cases send 4 << 20 = 4194304 bytes, and the end message must still
  // get through after them.
  RunCases(peer, "<INPUT_EVENT:64|ON:1>",
           {{"channel on", {"<INPUT_EVENT:3|ON:1>"}, {"3 on"}},
            {"CUE off", {"<INPUT_EVENT:3|CUE:0>"}, {"3 cue off"}},
            {"input beyond the mixer", {"<INPUT_EVENT:65|ON:1>"}, {}},
            {"input 0", {"<INPUT_EVENT:0|CUE:1>"}, {}},
            {"input of twelve digits", {"<INPUT_EVENT:123456789012|ON:1>"}, {}},
            {"input without a command", {"<INPUT_EVENT:4|ON:1>"}, {}},
            {"lower-case name", {"<INPUT_EVENT:3|on:1>"}, {}},
            {"other switch", {"<INPUT_EVENT:3|FADER:1>"}, {}},
            {"value 2", {"<INPUT_EVENT:3|ON:2>"}, {}},
            {"answer to the keep-alive", {"<SYS?MODEL|E6>"}, {}},
            {"two messages in one read", {"<INPUT_EVENT:3|ON:0><INPUT_EVENT:3|CUE:1>"}, {"3 off", "3 cue on"}},
            {"one message across reads", {"<INPUT_EVENT:3", "|ON:1>"}, {"3 on"}},
            {"text before a message", {"noise>\r\n<INPUT_EVENT:3|ON:0>"}, {"3 off"}},
            {"a broken message before another", {"<INPUT_EVENT:3|ON:<INPUT_EVENT:3|CUE:0>"}, {"3 cue off"}},
            {"a broken message across reads", {"<INPUT_EV", "<INPUT_EVENT:3|CUE:1>"}, {"3 cue on"}},
            {"megabytes of closing brackets", {QByteArray(4 << 20, '>')}, {}},
            {"an unfinished message of megabytes", {"<" + QByteArray(4 << 20, 'x')}, {}}});
  // Received messages are logged at debug level without their angle brackets.
  EXPECT_TRUE(LogLines().contains("Debug:INPUT_EVENT:3|ON:1"));
}

// Level 1 posts the On command, every other level the Off command.
TEST_F(WheatNetRemoteIntegration, TheBladePostsTheCommandsOfItsLevelEvents) {
  const Ref<TWheatNetBladeRemote> remote = MakeRef<TWheatNetBladeRemote>(fInstance);
  remote->SetSLIOCommand(12, true, "12 on");
  remote->SetSLIOCommand(12, false, "12 off");
  // Only the On command is set, so the closing event must carry level 1.
  remote->SetSLIOCommand(192, true, "END");
  // This log listens to the blade itself, where the mixer test listens to the remote controller.
  fCommands = std::make_unique<TRemoteCommandLog>(fInstance, *remote);
  TLoopbackPeer peer;
  // SLIO 12 has two commands but one subscription, since a single level event covers both states.
  const QByteArray subscriptions = "<SLIOSUB:12|LVL:1><SLIOSUB:192|LVL:1>";
  ASSERT_EQ(Connect(remote, peer, subscriptions.size()), subscriptions);
  // Level 5 counts as off, because only 1 means on. A level of two digits matches no event:
  // "LVL:10" must not be taken for level 1 followed by a stray digit.
  RunCases(peer, "<SLIOEVENT:192|LVL:1>",
           {{"level 1", {"<SLIOEVENT:12|LVL:1>"}, {"12 on"}},
            {"level 0", {"<SLIOEVENT:12|LVL:0>"}, {"12 off"}},
            {"level 5", {"<SLIOEVENT:12|LVL:5>"}, {"12 off"}},
            {"SLIO beyond the unit", {"<SLIOEVENT:193|LVL:1>"}, {}},
            {"SLIO 0", {"<SLIOEVENT:0|LVL:1>"}, {}},
            {"two digits of level", {"<SLIOEVENT:12|LVL:10>"}, {}},
            {"mixer event", {"<INPUT_EVENT:12|ON:1>"}, {}},
            {"two messages in one read", {"<SLIOEVENT:12|LVL:0><SLIOEVENT:12|LVL:1>"}, {"12 off", "12 on"}},
            {"one message across reads", {"<SLIOEVENT:1", "2|LVL:1>"}, {"12 on"}}});
}

// The keep-alive goes out at the interval of each kind, on the program's clock.
TEST_F(WheatNetRemoteIntegration, BothAskForTheModelAtTheirKeepAliveInterval) {
  TLoopbackPeer mixerPeer;
  TLoopbackPeer bladePeer;
  TWheatstoneInputCommandConfig commands;
  // One command for each remote gives Connect a subscription to wait for, so both connections are
  // known to be up before the clock moves.
  commands[0][icChannelOn] = "X";
  const Ref<TWheatNetMixerRemote> mixer = MakeRef<TWheatNetMixerRemote>(fInstance);
  mixer->SetInputComands(commands);
  const Ref<TWheatNetBladeRemote> blade = MakeRef<TWheatNetBladeRemote>(fInstance);
  blade->SetSLIOCommand(1, true, "X");
  const QByteArray mixerSubscription = "<INPUTSUBSCRIBE:1|ON:1>", bladeSubscription = "<SLIOSUB:1|LVL:1>";
  ASSERT_EQ(Connect(mixer, mixerPeer, mixerSubscription.size()), mixerSubscription);
  ASSERT_EQ(Connect(blade, bladePeer, bladeSubscription.size()), bladeSubscription);
  // The comparisons below want exactly the request, so each ReceiveUntil must return only what
  // came after the previous call.
  const auto model = [](const QByteArray& iData) { return iData.endsWith("<SYS?MODEL>"); };
  // At 10 s only the mixer's request is checked.
  fClock.Advance(10000);
  EXPECT_EQ(mixerPeer.ReceiveUntil(model), "<SYS?MODEL>");
  // The mixer's next one is due at 20 s, the blade's first at 30 s.
  ASSERT_TRUE(WaitUntilMessagesIdle());
  // 10 s + 20 s = 30 s, the time at which the blade's first request is due; the mixer's second is
  // due by then as well.
  fClock.Advance(20000);
  EXPECT_EQ(bladePeer.ReceiveUntil(model), "<SYS?MODEL>");
  EXPECT_EQ(mixerPeer.ReceiveUntil(model), "<SYS?MODEL>");
}
