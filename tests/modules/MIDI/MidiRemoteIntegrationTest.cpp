/*
 * Runs MIDI remotes against pseudo-terminals that stand in for devices and checks which commands
 * they execute. Bytes written to a controller end are read by the module, reach the active remotes
 * as messages and come out as EXECUTE messages of the remote controller, which an observer
 * collects in a list guarded by a mutex. Tests wait on that list instead of sleeping. Other tests
 * cover the sharing of open devices and the reading of older stored settings.
 */
#include "MidiTestDevices.h"

#include "Classes/Instance/TInstanceTest.h"
#include "support/TPseudoTerminalPair.h"

#include "modules/MIDI/IMidiModule.h"
#include "modules/MIDI/TMidiCommand.h"
#include "modules/MIDI/TMidiRemote.h"
#include "modules/MIDI/TWindowsMidiModule.h"

#include "Classes/Base/ERangeError.h"
#include "Classes/Base/Exception.h"
#include "Classes/Formats/TConfigStringList.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Objects/TBaseMessage.h"

#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

namespace {

// One row of a remote's command list as AddRemote takes it. Enabled stands last with a default, so
// that only rows for disabled commands need to name it.
struct TCommandEntry {
  int Status;
  int Data1;
  TDataCondition Condition;
  int Data2;
  QString Text;
  bool Enabled = true;
};

}  // namespace

// "Input0" and "Input1" are ends of socat pseudo-terminal pairs; the test writes to the other ends
// as controllers do. The commands the remotes run are read as the remote controller's "EXECUTE".
class MidiRemoteIntegration : public TInstanceTest {
protected:
  void SetUp() override {
    QByteArray ini;
    for (int i = 0; i < 2; ++i) {
      const QString failure =
          fTerminals[i].Start(InputNode(i), TempPath(QStringLiteral("controller%1").arg(i)));
      // A fatal failure during SetUp keeps the test body from running, so no test works with half
      // a set of terminals.
      ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
      ini += QStringLiteral("[Input%1]\r\nName=Pad %1\r\nDevice=%2\r\n").arg(i).arg(InputNode(i)).toUtf8();
    }
    // A third device whose node does not exist.
    ini += "[Input2]\r\nDevice=" + TempPath("missing").toUtf8() + "\r\n";
    // The settings must be on disk before the instance is initialized below.
    WriteTempFile("config/midi.ini", ini);
    CreateInstance({&TWindowsMidiModule::ClassInfo()})->Initialize();
    fModule = GetModule<IMidiModule>(fInstance, true);
    fExecuted = std::make_unique<TRecordingObserver>(fInstance, mqkThread);
    // The observer works apart from the test's thread, so the list is changed only under the lock,
    // and waiting tests are woken after each command.
    fExecuted->SetOnMessage([this](const TRecordedMessage& iMessage) {
      if (iMessage.MessageType != QLatin1String("EXECUTE")) return;
      std::lock_guard lock(fMutex);
      fCommands.append(iMessage.Data.value(0).toString());
      fArrived.notify_all();
    });
    // The observer listens before any remote exists, so no command can run unseen.
    fInstance->GetRemoteController()->AddObserver(fExecuted->Handle());
  }
  void TearDown() override {
    // The remotes go first, as they may still hold devices of the module. The module reference and
    // the observer follow, all before the base class ends the instance.
    fRemotes.clear();
    fModule = {};
    fExecuted.reset();
    TInstanceTest::TearDown();
  }
  QString InputNode(int iDevice) { return TempPath(QStringLiteral("input%1").arg(iDevice)); }

  // The commands are complete before the remote is activated. The remote is returned even if
  // activation failed, so callers that care check GetActive. fRemotes keeps it alive for callers
  // that ignore the result.
  Ref<TMidiRemote> AddRemote(int iDevice, const std::vector<TCommandEntry>& iCommands) {
    const Ref<TMidiRemote> remote = MakeRef<TMidiRemote>(fInstance);
    remote->SetDevice(iDevice);
    for (const TCommandEntry& entry : iCommands) {
      const Ref<TMidiCommand> command = MakeRef<TMidiCommand>(fInstance);
      command->SetStatus(entry.Status);
      command->SetData1(entry.Data1);
      command->SetData2Condition(entry.Condition);
      command->SetData2(entry.Data2);
      command->SetCommand(entry.Text);
      command->SetEnabled(entry.Enabled);
      remote->GetCommands()->Add(Ref<IMidiCommand>(command));
    }
    remote->SetActive(true);
    fRemotes.push_back(remote);
    return remote;
  }
  void Write(int iDevice, const QByteArray& iBytes) {
    ASSERT_TRUE(WriteTo(TempPath(QStringLiteral("controller%1").arg(iDevice)), iBytes));
  }
  // The commands run so far once there are at least iCount (waiting in real time, bounded).
  QStringList Executed(int iCount) {
    std::unique_lock lock(fMutex);
    // After the time limit the list is returned as it is, and the caller's comparison then shows
    // what is absent. With iCount 0 there is no wait at all.
    fArrived.wait_for(lock, std::chrono::seconds(60), [&] { return fCommands.size() >= iCount; });
    return fCommands;
  }
  void ClearExecuted() {
    // Messages still on their way are let through first; otherwise one could arrive after the
    // clearing and be taken for a result of the next case.
    ASSERT_TRUE(WaitUntilMessagesIdle());
    std::lock_guard lock(fMutex);
    fCommands.clear();
  }

  TPseudoTerminalPair fTerminals[2];
  Ref<IMidiModule> fModule;
  std::vector<Ref<TMidiRemote>> fRemotes;
  std::unique_ptr<TRecordingObserver> fExecuted;
  // Guards fCommands, which the observer fills while the test reads it; fArrived is used with this
  // mutex.
  std::mutex fMutex;
  std::condition_variable fArrived;
  QStringList fCommands;
};

// Messages handed to a running remote as the module announces them, and the commands they run.
TEST_F(MidiRemoteIntegration, MatchingCommandsRunInListOrder) {
  struct TCase {
    const char* Name;
    std::vector<TCommandEntry> Commands;
    QVariantList Message;
    QStringList Executed;
  };
  // A message holds the device, the status and the two data bytes in this order. With a second
  // data byte of 64, "<= 64" holds and "!= 64" does not, so only "le" runs. The condition dcAny
  // ignores its own value, so the fader command with 99 also accepts 0.
  const std::vector<TCase> cases = {
      {"velocity for $DATA2",
       {{144, 60, dcGreater, 0, "SYSTEMLOG velocity $DATA2"}},
       {0, 144, 60, 100},
       {"SYSTEMLOG velocity 100"}},
      {"velocity 0 fails >", {{144, 60, dcGreater, 0, "SYSTEMLOG velocity $DATA2"}}, {0, 144, 60, 0}, {}},
      {"* takes 0", {{176, 7, dcAny, 99, "SYSTEMLOG fader $DATA2"}}, {0, 176, 7, 0}, {"SYSTEMLOG fader 0"}},
      {"other key", {{144, 60, dcAny, 0, "SYSTEMLOG x"}}, {0, 144, 61, 5}, {}},
      {"other channel", {{144, 60, dcAny, 0, "SYSTEMLOG x"}}, {0, 145, 60, 5}, {}},
      {"<= and != ",
       {{144, 60, dcLessOrEqual, 64, "SYSTEMLOG le"}, {144, 60, dcNotEquals, 64, "SYSTEMLOG ne"}},
       {0, 144, 60, 64},
       {"SYSTEMLOG le"}},
      {"two in list order, a disabled one not",
       {{144, 60, dcAny, 0, "SYSTEMLOG first"},
        {144, 60, dcAny, 0, "SYSTEMLOG off", false},
        {144, 60, dcEquals, 100, "SYSTEMLOG second"}},
       {0, 144, 60, 100},
       {"SYSTEMLOG first", "SYSTEMLOG second"}},
      {"device 1 against a remote on 0", {{144, 60, dcAny, 0, "SYSTEMLOG x"}}, {1, 144, 60, 100}, {}},
  };
  for (const TCase& testCase : cases) {
    const Ref<TMidiRemote> remote = AddRemote(0, testCase.Commands);
    ASSERT_TRUE(remote->GetActive()) << testCase.Name;
    ClearExecuted();
    // The message goes straight to the remote, without the device and its reader, so a case can
    // also claim to come from device 1.
    remote->ProcessMessage(MakeRef<TBaseMessage>(QStringLiteral("MIDI_MESSAGE"), testCase.Message, 0));
    ASSERT_TRUE(WaitUntilMessagesIdle());
    // The queues are idle already, so 0 is passed: waiting for a count would hold up the cases
    // that expect no command until the time limit.
    EXPECT_EQ(Executed(0), testCase.Executed) << testCase.Name;
    // The remote stays in fRemotes, so it is switched off to leave just one active in each round.
    remote->SetActive(false);
  }
}

// The whole path: bytes on the device, the module's reader, the remote's queue.
TEST_F(MidiRemoteIntegration, BytesFromTheDeviceRunTheCommands) {
  AddRemote(0, {{144, 60, dcGreater, 0, "SYSTEMLOG velocity $DATA2"}});
  // The bytes are status 144, key 60 and velocity 100.
  Write(0, QByteArray("\x90\x3C\x64", 3));
  EXPECT_EQ(Executed(1), QStringList{"SYSTEMLOG velocity 100"});
  // The first note has velocity 0 and fails "greater than 0". The second sends no status byte and
  // relies on running status, with the real-time byte FE between key 60 and velocity 0x50, which
  // is 80. As it comes later, its command would stand third in the list if the first note had run
  // one.
  Write(0, QByteArray("\x90\x3C\x00\x3C\xFE\x50", 6));
  EXPECT_EQ(Executed(2), (QStringList{"SYSTEMLOG velocity 100", "SYSTEMLOG velocity 80"}));
}

// A remote whose command pauses delays neither the shared dispatch thread nor other remotes: the
// pause ends only when the test clock moves.
TEST_F(MidiRemoteIntegration, ASleepInACommandDelaysNoOtherRemote) {
  AddRemote(0, {{144, 60, dcAny, 0, "SYSTEMLOG early;SLEEP 500;SYSTEMLOG late"}});
  AddRemote(1, {{144, 61, dcAny, 0, "SYSTEMLOG prompt"}});
  Write(0, QByteArray("\x90\x3C\x64", 3));
  Write(1, QByteArray("\x90\x3D\x64", 3));
  // The two devices are read on threads of their own: either message may come first.
  QStringList executed = Executed(2);
  // The pause must have begun before the clock moves. If the clock moved first, the pause would
  // count its 500 from the later time and never end.
  ASSERT_TRUE(fClock.AwaitWaiterUntil(fClock.Ticks() + 500));
  executed.sort();
  EXPECT_EQ(executed, (QStringList{"SYSTEMLOG early", "SYSTEMLOG prompt"}))
      << executed.join('|').toStdString();
  fClock.Advance(500);
  // Only the third entry is compared, because the order of the first two is open.
  EXPECT_EQ(Executed(3).value(2), "SYSTEMLOG late");
}

TEST_F(MidiRemoteIntegration, RemotesShareOneOpenDeviceClosedAtTheLastRelease) {
  // The third device has no Name in the settings, so its device path is listed instead.
  EXPECT_EQ(fModule->GetInputDevices(), (QStringList{"Pad 0", "Pad 1", TempPath("missing")}));
  // Listing the devices has not opened any of them.
  EXPECT_EQ(OpenCount(QStringLiteral("/proc/self/fd"), InputNode(0)), 0);
  const Ref<TMidiRemote> first = AddRemote(0, {{144, 60, dcAny, 0, "SYSTEMLOG a"}});
  const Ref<TMidiRemote> second = AddRemote(0, {{144, 60, dcAny, 0, "SYSTEMLOG b"}});
  // Two active remotes on one device share a single open descriptor.
  EXPECT_EQ(OpenCount(QStringLiteral("/proc/self/fd"), InputNode(0)), 1);
  first->SetActive(false);
  EXPECT_EQ(OpenCount(QStringLiteral("/proc/self/fd"), InputNode(0)), 1);
  // Only the second remote is still active, so "b" alone shows both that the device is still read
  // and that the first remote no longer listens.
  Write(0, QByteArray("\x90\x3C\x01", 3));
  EXPECT_EQ(Executed(1), QStringList{"SYSTEMLOG b"});
  second->SetActive(false);
  EXPECT_EQ(OpenCount(QStringLiteral("/proc/self/fd"), InputNode(0)), 0);
}

TEST_F(MidiRemoteIntegration, ReleasingWhatIsNotAcquiredAndDevicesBeyondTheListFail) {
  EXPECT_THROW(fModule->ReleaseInputDevice(0), Exception);
  fModule->AcquireInputDevice(1);
  fModule->ReleaseInputDevice(1);
  EXPECT_THROW(fModule->ReleaseInputDevice(1), Exception);
  // Three devices are configured with the indices 0 to 2, so 3 is the first one beyond the list.
  EXPECT_THROW(fModule->AcquireInputDevice(3), ERangeError);
  EXPECT_THROW(fModule->AcquireInputDevice(-1), ERangeError);
  // Activation fails and leaves nothing acquired: a later release of the device is refused.
  const Ref<TMidiRemote> beyond = AddRemote(3, {});
  // Activation does not throw here: the remote stays inactive and the reason is found in the log.
  EXPECT_FALSE(beyond->GetActive());
  const QStringList log = LogLines();
  EXPECT_EQ(log.filter("MIDI input device 3 does not exist").size(), 1) << log.join('\n').toStdString();
}

// A device node that cannot be opened fails the acquisition with the reason and counts nothing.
TEST_F(MidiRemoteIntegration, ADeviceThatCannotBeOpenedIsNotAcquired) {
  try {
    fModule->AcquireInputDevice(2);
    // Reached only if the call above did not throw.
    FAIL() << "acquired";
  } catch (const Exception& error) {
    // Only the beginning is compared, since the system's own reason may follow the path.
    EXPECT_TRUE(error.Message().startsWith("Cannot open MIDI device " + TempPath("missing")))
        << error.Message().toStdString();
  }
  EXPECT_THROW(fModule->ReleaseInputDevice(2), Exception);
}

// Stored settings: the sub-section "Command" first, then the older message and action keys, which
// are never written back.
TEST_F(MidiRemoteIntegration, OlderMessageEntriesAreReadAfterTheCommands) {
  const Ref<TConfigStringList> values = MakeRef<TConfigStringList>();
  for (const char* line :
       {"Type=MIDI", "Device=1", "Command0_Type=MidiCommand", "Command0_Status=176", "Command0_Data1=7",
        "Command0_Data2Condition=Any", "Command0_Command=A", "Message0=90BC80", "Action0=B",
        "Message1=903C40", "Action1=C", "Message2=", "Message3=903C41", "Action3=never"})
    values->Add(QString::fromLatin1(line));
  const Ref<TMidiRemote> remote = MakeRef<TMidiRemote>(fInstance);
  remote->SetConfig(values);
  EXPECT_EQ(remote->GetDevice(), 1);
  const Ref<IMidiCommandList> commands = remote->GetCommands();
  // One new-style command and two older entries make three. The empty Message2 ends the older
  // list, so Message3 is not read although its value is well formed.
  ASSERT_EQ(commands->GetCount(), 3);
  struct TExpected {
    int Status, Data1, Data2;
    TDataCondition Condition;
    QString Text;
  };
  // The order is that of reading: A from the Command0 keys, then B and C from the older pairs. In
  // 903C40 the bytes are 144, 60 and 64, and the condition is "equals".
  const TExpected expected[] = {
      {176, 7, 0, dcAny, "A"}, {144, 60, 0, dcAny, "B"}, {144, 60, 64, dcEquals, "C"}};
  for (int i = 0; i < 3; ++i) {
    const Ref<IMidiCommand> command = commands->GetCommand(i);
    EXPECT_EQ(command->GetStatus(), expected[i].Status) << i;
    EXPECT_EQ(command->GetData1(), expected[i].Data1) << i;
    EXPECT_EQ(command->GetData2(), expected[i].Data2) << i;
    EXPECT_EQ(command->GetData2Condition(), expected[i].Condition) << i;
    EXPECT_EQ(command->GetCommand(), expected[i].Text) << i;
    EXPECT_TRUE(command->GetEnabled()) << i;
  }
  const Ref<IConfigValues> saved = remote->GetConfig();
  QStringList lines;
  for (int i = 0; i < saved->GetCount(); ++i) lines.append(saved->GetItem(i));
  // The older entries come back as Command1 and Command2, so loading and saving turns the old keys
  // into the new form.
  EXPECT_TRUE(lines.filter("Message").isEmpty()) << lines.join('\n').toStdString();
  EXPECT_TRUE(lines.contains("Command2_Data2=64")) << lines.join('\n').toStdString();
  EXPECT_TRUE(lines.contains("Command1_Data2Condition=Any")) << lines.join('\n').toStdString();
  EXPECT_TRUE(lines.contains("Device=1")) << lines.join('\n').toStdString();
}

TEST(MidiLegacyMessage, BitsGiveTheCondition) {
  struct TCase {
    std::uint32_t Value;
    int Status, Data1, Data2;
    TDataCondition Condition;
  };
  // The high bits of the two data bytes carry the condition and are removed from the values. Both
  // set means any (BC 80), none means equals (3C 40), only the first means greater (87 0A) and
  // only the second means less (07 8A). Thus 0x87 gives 7 and 0x8A gives 10.
  const TCase cases[] = {{0x90BC80, 144, 60, 0, dcAny},
                         {0x903C40, 144, 60, 64, dcEquals},
                         {0xB0870A, 176, 7, 10, dcGreater},
                         {0xB0078A, 176, 7, 10, dcLess}};
  for (const TCase& testCase : cases) {
    const TLegacyMidiMessage message = DecodeLegacyMidiMessage(testCase.Value);
    EXPECT_EQ(message.Status, testCase.Status) << testCase.Value;
    EXPECT_EQ(message.Data1, testCase.Data1) << testCase.Value;
    EXPECT_EQ(message.Data2, testCase.Data2) << testCase.Value;
    EXPECT_EQ(message.Condition, testCase.Condition) << testCase.Value;
  }
}
