/*
 * Runs a MambaNet remote against a fake node library and checks both directions. What the remote
 * asks of the library is read back from a record file; what the network would send is appended to
 * an event file and comes back as commands in fCommands. The two paths go through environment
 * variables, so SetUp sets them before StartRemote activates the remote. A test usually starts the
 * remote, raises events and compares the commands or the record.
 */
#include "TRemoteCommandLog.h"

#include "Classes/Instance/TInstanceTest.h"

#include "Classes/Base/ERangeError.h"
#include "Classes/Formats/IConfigValues.h"
#include "modules/MambaNet/TMambaNetRemote.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

// The remote runs on the fake node library of tests/support: it records what it is given and calls
// the set-actuator-data callback for the lines the test appends to the event file.
class MambaNetRemoteIntegration : public TInstanceTest {
protected:
  // The failure variable is cleared here because the test that sets it leaves it set.
  void SetUp() override {
    CreateInstance();
    qputenv("TREVALON_FAKE_MBN_RECORD", TempPath("record.txt").toUtf8());
    qputenv("TREVALON_FAKE_MBN_EVENTS", TempPath("events.txt").toUtf8());
    qunsetenv("TREVALON_FAKE_MBN_FAIL");
  }
  void TearDown() override {
    fRemote = {};
    fCommands.reset();
    TInstanceTest::TearDown();
  }
  // Gives each actuator two distinct commands, such as "3 on" and "3 off", so a posted command
  // tells which actuator and state it came from. The log is attached before activation so that it
  // misses nothing.
  Ref<TMambaNetRemote> StartRemote() {
    fRemote = MakeRef<TMambaNetRemote>(fInstance);
    fRemote->SetIP("127.0.0.1");
    for (int index = 0; index < MAMBANET_ACTUATOR_COUNT; ++index)
      for (const bool state : {true, false})
        fRemote->SetActuatorCommand(index, state, QStringLiteral("%1 %2").arg(index).arg(state ? "on" : "off"));
    fCommands = std::make_unique<TRemoteCommandLog>(fInstance, *fRemote);
    fRemote->SetActive(true);
    return fRemote;
  }
  // Appends, so earlier events stay in the file and the new one is its next line.
  void Event(const QByteArray& iLine) {
    QFile events(TempPath("events.txt"));
    ASSERT_TRUE(events.open(QIODevice::Append));
    ASSERT_EQ(events.write(iLine + "\n"), iLine.size() + 1);
  }
  QStringList Recorded() {
    QFile record(TempPath("record.txt"));
    // No record file means that nothing was recorded, not that the test failed.
    if (!record.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(record.readAll()).split('\n', Qt::SkipEmptyParts);
  }

  Ref<TMambaNetRemote> fRemote;
  std::unique_ptr<TRemoteCommandLog> fCommands;
};

TEST_F(MambaNetRemoteIntegration, TheNodeAndItsObjectsReachTheLibrary) {
  ASSERT_TRUE(StartRemote()->GetActive());
  const QStringList recorded = Recorded();
  // One open, one init, 16 objects and one start make 19 lines. The objects are therefore at 2 to
  // 17 and the start at 18.
  ASSERT_EQ(recorded.size(), 1 + 1 + 16 + 1) << recorded.join('\n').toStdString();
  EXPECT_EQ(recorded[0], "open TCP 127.0.0.1 34848");
  EXPECT_EQ(recorded[1], "init 4660 \"Trevalon\" \"Test Name\" 8 1 1 16");
  EXPECT_EQ(recorded[2], "object 0 \"Command0\" 1 0 3 1 0 1 0 0");
  EXPECT_EQ(recorded[17], "object 15 \"Command15\" 1 0 3 1 0 1 0 0");
  EXPECT_EQ(recorded[18], "start");
  EXPECT_EQ(LogLines().filter("MambaNet connected").size(), 1) << LogLines().join('\n').toStdString();
}

// Each event and the commands it posts; a case that posts nothing shows by the next ones.
TEST_F(MambaNetRemoteIntegration, ActuatorChangesPostTheirCommands) {
  ASSERT_TRUE(StartRemote()->GetActive());
  struct TCase {
    const char* Event;
    QStringList Commands;
  };
  // Objects 1024 to 1039 are the actuators 0 to 15, so 1027 is actuator 3; 1023 and 1040 lie just
  // outside and post nothing. Zero means off and other values, even 2 and -1, mean on.
  const std::vector<TCase> cases = {
      {"1027 1", {"3 on"}},  {"1027 0", {"3 off"}}, {"1027 2", {"3 on"}},    {"1040 1", {}},
      {"1023 1", {}},        {"1024 -1", {"0 on"}}, {"1039 0", {"15 off"}},
  };
  QStringList expected;
  for (const TCase& testCase : cases) {
    SCOPED_TRACE(testCase.Event);
    Event(testCase.Event);
    expected += testCase.Commands;
    // The whole list so far is compared, so a command wrongly posted for an out-of-range object
    // would displace the next expected one.
    EXPECT_EQ(fCommands->Commands(int(expected.size())), expected);
  }
}

// A new command takes effect in the running node; a new address starts a new node.
TEST_F(MambaNetRemoteIntegration, ACommandChangeKeepsTheNodeAnAddressChangeRestartsIt) {
  ASSERT_TRUE(StartRemote()->GetActive());
  fRemote->SetActuatorCommand(3, true, "changed");
  Event("1027 1");
  EXPECT_EQ(fCommands->Commands(1), QStringList{"changed"});
  // Still a single init and no free: the change of command did not touch the running node.
  EXPECT_EQ(Recorded().filter(QRegularExpression("^(init|free)")), QStringList{"init 4660 \"Trevalon\" \"Test Name\" 8 1 1 16"});
  EXPECT_EQ(fRemote->GetConfig()->ReadString("ActuatorOn3"), "changed");
  EXPECT_EQ(fRemote->GetConfig()->ReadString("ActuatorOff15"), "15 off");

  // Assigned while active: the remote frees its node and starts another, and is active again when
  // the setter returns.
  fRemote->SetIP("127.0.0.2");
  ASSERT_TRUE(fRemote->GetActive());
  const QStringList recorded = Recorded();
  EXPECT_EQ(recorded.filter("init").size(), 2);
  EXPECT_EQ(recorded.filter("free").size(), 1);
  EXPECT_TRUE(recorded.contains("open TCP 127.0.0.2 34848"));
  // Object 1028 is actuator 4. Its command was set before the restart, so this shows that the new
  // node works with the old commands.
  Event("1028 0");
  EXPECT_EQ(fCommands->Commands(2), (QStringList{"changed", "4 off"}));
}

// Each mode opens its interface with its settings.
TEST_F(MambaNetRemoteIntegration, EveryModeOpensItsInterface) {
  struct TCase {
    TCommunicationMode Mode;
    const char* Opened;
  } const cases[] = {{cmTCP, "open TCP 10.0.0.1 5000"}, {cmUDP, "open UDP 10.0.0.1 5000"},
                     {cmEthernet, "open Ethernet fake1"}};
  for (const TCase& c : cases) {
    const Ref<TMambaNetRemote> remote = MakeRef<TMambaNetRemote>(fInstance);
    remote->SetCommunicationMode(c.Mode);
    remote->SetIP("10.0.0.1");
    remote->SetPort(5000);
    remote->SetEthernetDevice("fake1");
    remote->SetActive(true);
    EXPECT_TRUE(remote->GetActive());
    // The record file grows over the three modes, so the last open line is the one of this pass.
    EXPECT_EQ(Recorded().filter("open").last(), c.Opened);
    remote->SetActive(false);
  }
}

TEST_F(MambaNetRemoteIntegration, AFailingOpenFailsActivationWithTheLibrarysText) {
  // Must be set before StartRemote, because the open happens during activation.
  qputenv("TREVALON_FAKE_MBN_FAIL", "cannot reach the engine");
  EXPECT_FALSE(StartRemote()->GetActive());
  // The filter looks for plain text, so the asterisk is a literal part of the log line.
  EXPECT_EQ(LogLines().filter("mbn*Open: cannot reach the engine").size(), 1) << LogLines().join('\n').toStdString();
  EXPECT_TRUE(LogLines().filter("MambaNet connected").isEmpty());
  // 16 and -1 are the nearest indexes outside 0 to 15. The check works on a remote that failed to
  // start, too.
  EXPECT_THROW(fRemote->GetActuatorCommand(16, true), ERangeError);
  EXPECT_THROW(fRemote->SetActuatorCommand(-1, true, "x"), ERangeError);
}
