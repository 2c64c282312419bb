/*
 * Drives the encoder with the text commands of the remote controller and checks its switches, the
 * messages it sends to observers and what reaches its connections. The fixture configures one test
 * connection, which the tests use as item 0. Commands change the encoder's own state at once,
 * while links, announcements and pre-fade listening work through queued messages, so those tests
 * wait until the messages are idle before they compare.
 */
#include "TEncoderTest.h"
#include "TTestEncoderConnection.h"

#include "modules/Encoder/IEncoderConnectionList.h"
#include "Classes/Logging/LoggerMessages.h"
#include "Classes/Objects/IMessageDispatcher.h"
#include "Classes/Objects/IObservable.h"
#include "Classes/Objects/TBaseMessage.h"
#include "Playlist/IPlaylistItem.h"

#include <gtest/gtest.h>

#include <QStringList>


// An encoder with one connection of the test kind in its settings.
class EncoderCommands : public TEncoderTest {
protected:
  void ConfigureInstance(IConfiguration& iConfig) override { AddTestConnection(iConfig); }

  // What the commands change: the encoder's state, the local output, the inputs switched on and
  // the first connection's switch.
  QString Snapshot() {
    QStringList inputs;
    // The names come in the order of the enum, not in the order of switching, and the expected
    // strings must follow it.
    for (int input = 0; input < kEncoderInputCount; ++input)
      if (fEncoder->GetInputEnabled(static_cast<TEncoderInput>(input)))
        inputs << EnumValueToKey(&EnumTypeInfo<TEncoderInput>(), input);
    // Any state but esConnected reads as "disconnected".
    return QStringLiteral("%1 local=%2 inputs=%3 connection=%4")
        .arg(fEncoder->GetState() == esConnected ? QStringLiteral("connected") : QStringLiteral("disconnected"),
             fEncoder->GetLocalOutputEnabled() ? QStringLiteral("on") : QStringLiteral("off"), inputs.join(','),
             fEncoder->GetConnections()->GetItem(0)->GetEnabled() ? QStringLiteral("on") : QStringLiteral("off"));
  }
};

// The rows run in sequence on one encoder, so each starts from the state the row before it left.
// This matters for the ON/OFF rows: LOCALOUTPUT ON/OFF gives "on" after OFF and "off" when it is
// repeated. A row that is moved or added can change what later rows must expect.
TEST_F(EncoderCommands, EveryCommandThroughTheRemoteController) {
  struct TCase {
    QString Command;
    QString After;
  };
  ASSERT_EQ(Snapshot(), "disconnected local=on inputs= connection=on");
  // Some rows must change nothing: a second CONNECT, LOCALOUTPUT or INPUT PLAYER without a switch,
  // the unknown input STUDIO, and the connections 2 and 0, as numbers start at 1 and there is only
  // one connection.
  for (const TCase& c : std::vector<TCase>{
           {"ENCODER CONNECT", "connected local=on inputs= connection=on"},
           {"ENCODER CONNECT", "connected local=on inputs= connection=on"},
           {"ENCODER DISCONNECT", "disconnected local=on inputs= connection=on"},
           {"ENCODER CONNECT/DISCONNECT", "connected local=on inputs= connection=on"},
           {"ENCODER CONNECT/DISCONNECT", "disconnected local=on inputs= connection=on"},
           {"ENCODER LOCALOUTPUT OFF", "disconnected local=off inputs= connection=on"},
           {"ENCODER LOCALOUTPUT ON/OFF", "disconnected local=on inputs= connection=on"},
           {"ENCODER LOCALOUTPUT ON/OFF", "disconnected local=off inputs= connection=on"},
           {"ENCODER LOCALOUTPUT ON", "disconnected local=on inputs= connection=on"},
           {"ENCODER LOCALOUTPUT", "disconnected local=on inputs= connection=on"},
           {"ENCODER INPUT PLAYER ON", "disconnected local=on inputs=Player connection=on"},
           {"ENCODER INPUT SECONDARY ON", "disconnected local=on inputs=Player,Secondary connection=on"},
           {"ENCODER INPUT PLAYER3 ON/OFF", "disconnected local=on inputs=Player,Secondary,Player3 connection=on"},
           {"ENCODER INPUT PLAYER4 ON", "disconnected local=on inputs=Player,Secondary,Player3,Player4 connection=on"},
           {"ENCODER INPUT PLAYER OFF", "disconnected local=on inputs=Secondary,Player3,Player4 connection=on"},
           {"ENCODER INPUT SECONDARY ON/OFF", "disconnected local=on inputs=Player3,Player4 connection=on"},
           {"ENCODER INPUT HIGHPRIORITY ON", "disconnected local=on inputs=Player3,Player4,HighPriority connection=on"},
           {"ENCODER INPUT MIC ON", "disconnected local=on inputs=Player3,Player4,HighPriority,Mic connection=on"},
           {"ENCODER INPUT LINE ON", "disconnected local=on inputs=Player3,Player4,HighPriority,Mic,Line connection=on"},
           {"ENCODER INPUT AUX ON/OFF",
            "disconnected local=on inputs=Player3,Player4,HighPriority,Mic,Line,Aux connection=on"},
           {"ENCODER INPUT PLAYER3 OFF", "disconnected local=on inputs=Player4,HighPriority,Mic,Line,Aux connection=on"},
           {"ENCODER INPUT PLAYER4 OFF", "disconnected local=on inputs=HighPriority,Mic,Line,Aux connection=on"},
           {"ENCODER INPUT HIGHPRIORITY OFF", "disconnected local=on inputs=Mic,Line,Aux connection=on"},
           {"ENCODER INPUT MIC ON/OFF", "disconnected local=on inputs=Line,Aux connection=on"},
           {"ENCODER INPUT LINE OFF", "disconnected local=on inputs=Aux connection=on"},
           {"ENCODER INPUT AUX OFF", "disconnected local=on inputs= connection=on"},
           {"ENCODER INPUT STUDIO ON", "disconnected local=on inputs= connection=on"},
           {"ENCODER INPUT PLAYER", "disconnected local=on inputs= connection=on"},
           {"ENCODER CONNECTION 1 OFF", "disconnected local=on inputs= connection=off"},
           {"ENCODER CONNECTION 1 ON/OFF", "disconnected local=on inputs= connection=on"},
           {"ENCODER CONNECTION 1 ON/OFF", "disconnected local=on inputs= connection=off"},
           {"ENCODER CONNECTION 1 ON", "disconnected local=on inputs= connection=on"},
           {"ENCODER CONNECTION 2 OFF", "disconnected local=on inputs= connection=on"},
           {"ENCODER CONNECTION 0 OFF", "disconnected local=on inputs= connection=on"},
       }) {
    Execute(c.Command);
    // Compared as std::string, which gtest prints as readable text when a row fails.
    EXPECT_EQ(Snapshot().toStdString(), c.After.toStdString()) << c.Command.toStdString();
  }
}

// Connecting activates the connections; with the connection switched off in between it stops.
TEST_F(EncoderCommands, ConnectingSwitchesTheConnections) {
  const Ref<IEncoderConnection> connection = fEncoder->GetConnections()->GetItem(0);
  Execute("ENCODER CONNECT");
  // The encoder counts as connected right after the command, while its connection is still
  // connecting.
  EXPECT_EQ(connection->GetState(), ecsConnecting);
  Execute("ENCODER CONNECTION 1 OFF");
  EXPECT_EQ(connection->GetState(), ecsDisconnected);
  // Switching the connection on starts it again because the encoder is still connected.
  Execute("ENCODER CONNECTION 1 ON");
  EXPECT_EQ(connection->GetState(), ecsConnecting);
  Execute("ENCODER DISCONNECT");
  EXPECT_EQ(connection->GetState(), ecsDisconnected);
}

// With both links a connect switches the station on air once: the on-air change that follows finds
// the encoder connected already.
TEST_F(EncoderCommands, BothOnAirLinksSwitchOnAirOnce) {
  // eoLinkOnAirReverse takes the station on air when the encoder connects; eoLinkOnAir makes the
  // encoder follow the on-air state.
  fEncoder->SetOptions({eoLinkOnAir, eoLinkOnAirReverse});
  TRecordingObserver observer{Ref<IInstanceData>(fInstance)};
  const Ref<IObservable> instance = Supports<IObservable>(Ref<IInstanceData>(fInstance));
  // Observing starts before the command, or the change it causes could be missed.
  instance->AddObserver(observer.Handle());
  Execute("ENCODER CONNECT");
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_TRUE(fInstance->GetOnAir());
  EXPECT_EQ(fEncoder->GetState(), esConnected);
  // Counted before OFF AIR, which makes an on-air change of its own. Each match adds 1, so a link
  // that switched again would show as 2 or more.
  int changes = 0;
  for (const QString& type : observer.MessageTypes()) changes += type == "INSTANCE_ONAIRCHANGE";
  EXPECT_EQ(changes, 1);
  // Off air disconnects through the first link, which switches nothing back.
  Execute("OFF AIR");
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(fEncoder->GetState(), esDisconnected);
  EXPECT_FALSE(fInstance->GetOnAir());
  // The observer is a local while the instance lives on, so it is taken off the list before it
  // goes.
  instance->RemoveObserver(observer.Handle());
}

// "ENCODER_INPUTTOGGLE" tells of a switch, not of every command.
TEST_F(EncoderCommands, AnInputToggleIsAnnouncedOnlyWhenTheInputChanges) {
  TRecordingObserver observer{Ref<IInstanceData>(fInstance)};
  fEncoder->AddObserver(observer.Handle());
  // Returns the toggles seen since the observer was added, not just the new ones, as
  // "input=state". The second comparison holds only its own commands because the first found none.
  const auto toggles = [&] {
    EXPECT_TRUE(WaitUntilMessagesIdle());
    std::vector<QString> seen;
    for (const TRecordedMessage& message : observer.Messages())
      if (message.MessageType == kEncoderInputToggle)
        seen.push_back(QStringLiteral("%1=%2").arg(message.Data[0].toInt()).arg(
            message.Data[1].toBool() ? QStringLiteral("true") : QStringLiteral("false")));
    return seen;
  };
  // The input is off from the start, so this switches nothing.
  Execute("ENCODER INPUT PLAYER OFF");
  EXPECT_EQ(toggles(), std::vector<QString>{});
  Execute("ENCODER INPUT PLAYER ON");
  Execute("ENCODER INPUT PLAYER ON");
  Execute("ENCODER INPUT LINE ON/OFF");
  // Three commands give two messages: Player is input 0 and its second ON changes nothing, while
  // ON/OFF turns Line, input 6, from off to on.
  EXPECT_EQ(toggles(), (std::vector<QString>{"0=true", "6=true"}));
  fEncoder->RemoveObserver(observer.Handle());
}

// With the option, pre-fade listening silences the local output and its end switches it on, even
// when it was off before.
TEST_F(EncoderCommands, PreFadeListeningMutesTheLocalOutputWithTheOption) {
  struct TCase {
    TEncoderOptions Options;
    bool Before, During, After;
  };
  for (const TCase& c : std::vector<TCase>{{{}, true, true, true},
                                           {{eoPFLMute}, true, false, true},
                                           {{eoPFLMute}, false, false, true}}) {
    // The cases share one encoder, so each sets both the options and the output before it begins.
    fEncoder->SetOptions(c.Options);
    fEncoder->SetLocalOutputEnabled(c.Before);
    // The count goes from 0 to 1 and back with DecPFLCount below, so the next case starts without
    // pre-fade listening. The encoder learns of either change by message, hence the wait after
    // each.
    fInstance->IncPFLCount();
    ASSERT_TRUE(WaitUntilMessagesIdle());
    EXPECT_EQ(fEncoder->GetLocalOutputEnabled(), c.During);
    fInstance->DecPFLCount();
    ASSERT_TRUE(WaitUntilMessagesIdle());
    EXPECT_EQ(fEncoder->GetLocalOutputEnabled(), c.After);
  }
}

// Items starting on air reach the connections that carry their region; titles of relayed streams
// only with the option.
TEST_F(EncoderCommands, ItemStartsAndRelayedTitlesReachTheConnections) {
  const Ref<TTestEncoderConnection> connection =
      Supports<TTestEncoderConnection>(fEncoder->GetConnections()->GetItem(0));
  ASSERT_TRUE(connection);
  // The connection carries the regions 0 and 2 but not 1, so the starts posted below for 0, 1 and
  // 2 must leave {0, 2}.
  connection->SetRegions(TByteSet().set(0).set(2));
  const auto post = [&](const QString& iType, const QVariantList& iData) {
    // Posted to the encoder's own message handle, so the test needs no player to start an item.
    fInstance->GetMessageDispatcher()->PostMessage(fEncoder->GetMessageHandle(),
                                                   MakeRef<TBaseMessage>(iType, iData, 0));
    EXPECT_TRUE(WaitUntilMessagesIdle());
  };
  // QVariant::fromValue stores the declared type, so this must be a Ref<IBasePlaylistItem> for the
  // message to carry one.
  const Ref<IBasePlaylistItem> item(NewItem(1.0));
  for (const uint region : {0u, 1u, 2u})
    post(kItemStartMessage, {QVariant::fromValue(item), region, true, QStringLiteral("id")});
  EXPECT_EQ(connection->fStartedRegions, (std::vector<int>{0, 2}));
  // Forwarded with the options the encoder starts with; they are cleared only afterwards.
  post(kItemCurrentTitleMessage, {QVariant::fromValue(item), 0u, QStringLiteral("Relayed title")});
  EXPECT_EQ(connection->fTitle, "Relayed title");
  fEncoder->SetOptions({});
  // Region 0 is one the connection carries, so only the missing option can hold this title back,
  // and the earlier one stays.
  post(kItemCurrentTitleMessage, {QVariant::fromValue(item), 0u, QStringLiteral("Not forwarded")});
  EXPECT_EQ(connection->fTitle, "Relayed title");
}
