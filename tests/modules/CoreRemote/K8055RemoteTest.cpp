/*
 * Drives the K8055 remote against a fake board library, with the poll thread held on the fixture's
 * clock. A test adds boards, sets commands or queues outputs on a remote, activates it, then
 * changes input masks and steps the clock one interval at a time. What comes out is read in three
 * places: the EXECUTE messages an observer records at the remote controller, the call list and
 * output byte of the fake, and the log. Remotes have to be stopped before the fake library is
 * taken away, because their threads call it.
 */
#include "Classes/Instance/TInstanceTest.h"
#include "support/TFakeK8055Library.h"

#include "modules/CoreRemote/TK8055Remote.h"

#include "Classes/Base/ERangeError.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Objects/TRecordingObserver.h"

#include <gtest/gtest.h>

// K8055 remotes on boards in memory; the poll thread waits on the test clock, so each Pass() is
// exactly one more read of the inputs and its commands.
class K8055Remote : public TInstanceTest {
protected:
  // Pass() and AwaitPassDone() count on this interval, so they suit only remotes added without an
  // interval of their own.
  static constexpr int kInterval = 50;

  void SetUp() override {
    SetK8055Library(fBoards);
    CreateInstance();
    fExecuted = std::make_unique<TRecordingObserver>(fInstance);
    fInstance->GetRemoteController()->AddObserver(fExecuted->Handle());
  }
  // Remotes are stopped first, since deactivation waits for the poll thread; after that no thread
  // can reach the observer, the fake boards or the instance while they go away.
  void TearDown() override {
    for (const Ref<TK8055Remote>& remote : fRemotes) remote->SetActive(false);
    fRemotes.clear();
    fExecuted.reset();
    SetK8055Library(nullptr);
    TInstanceTest::TearDown();
  }
  // The remote comes back inactive, so a test can set commands or queue outputs before the first
  // pass. The list keeps it so that TearDown stops it even when an assertion ends the test early.
  Ref<TK8055Remote> AddRemote(int iAddress, int iInterval = kInterval) {
    const Ref<TK8055Remote> remote = MakeRef<TK8055Remote>(fInstance);
    remote->SetDeviceAddress(iAddress);
    remote->SetUpdateInterval(iInterval);
    fRemotes.push_back(remote);
    return remote;
  }
  // Waits until the poll thread has finished its pass and waits for the next.
  void AwaitPassDone() { ASSERT_TRUE(fClock.AwaitWaiterUntil(fClock.Ticks() + kInterval)); }
  // The first wait makes sure the thread is already waiting when the clock moves. The second looks
  // for a later deadline: with the clock at 0 the thread waits until 50, and after the advance
  // only a waiter until 100 counts, which exists once the pass is over.
  void Pass() {
    AwaitPassDone();
    fClock.Advance(kInterval);
    AwaitPassDone();
  }
  // The commands the remote controller carried out so far.
  QStringList Executed() {
    // Commands travel as messages, so the queue must run empty before the record is complete.
    EXPECT_TRUE(WaitUntilMessagesIdle());
    QStringList result;
    for (const TRecordedMessage& message : fExecuted->Messages())
      if (message.MessageType == QLatin1String("EXECUTE")) result.append(message.Data.value(0).toString());
    return result;
  }

  std::shared_ptr<TFakeK8055Library> fBoards = std::make_shared<TFakeK8055Library>();
  std::unique_ptr<TRecordingObserver> fExecuted;
  std::vector<Ref<TK8055Remote>> fRemotes;
};

TEST_F(K8055Remote, EachSwitchOfAnInputRunsItsCommandOnceInInputOrder) {
  fBoards->AddBoard(0);
  // Input 5 is on before the remote starts: its first pass runs the command.
  fBoards->SetInputs(0, 0b10000);
  const Ref<TK8055Remote> remote = AddRemote(0);
  for (int input = 1; input <= 5; ++input) {
    remote->SetCommand(input, true, QStringLiteral("IN%1 ON").arg(input));
    remote->SetCommand(input, false, QStringLiteral("IN%1 OFF").arg(input));
  }
  remote->SetActive(true);
  ASSERT_TRUE(remote->GetActive());
  AwaitPassDone();
  EXPECT_EQ(Executed(), QStringList{"IN5 ON"});

  // An input mask to set before one pass, and the commands that pass should add.
  struct TCase {
    int Inputs;
    QStringList Commands;
  };
  // Bit n-1 is input n. After 0b10000, the mask 0b10100 switches only input 3 on; the same mask
  // again changes nothing. From 0b10000 to 0b00011 inputs 1 and 2 go on and 5 goes off, reported
  // in the order of the inputs and not with the offs first.
  const std::vector<TCase> cases = {
      {0b10100, {"IN3 ON"}},
      {0b10100, {}},
      {0b10000, {"IN3 OFF"}},
      {0b00011, {"IN1 ON", "IN2 ON", "IN5 OFF"}},
      {0b00000, {"IN1 OFF", "IN2 OFF"}},
  };
  // Executed() returns everything since the start, so the expectation grows with each case and a
  // command run twice would show up.
  QStringList expected = {"IN5 ON"};
  for (const TCase& testCase : cases) {
    fBoards->SetInputs(0, testCase.Inputs);
    Pass();
    expected += testCase.Commands;
    EXPECT_EQ(Executed(), expected) << testCase.Inputs;
  }
}

TEST_F(K8055Remote, OutputCommandsRunInQueueOrderInOnePassAndWakeThePollThread) {
  fBoards->AddBoard(0);
  const Ref<TK8055Remote> remote = AddRemote(0);
  // Queued while inactive: carried out by the first pass.
  remote->SetDigitalChannel(2);
  remote->ClearAllDigital();
  remote->SetDigitalChannel(8);
  remote->SetActive(true);
  // The read comes last in a pass, so once it is counted the queued outputs have been carried out.
  ASSERT_TRUE(fBoards->AwaitReads(0, 1));
  EXPECT_EQ(fBoards->Calls(), (QStringList{"0:OpenDevice", "0:SetCurrentDevice", "0:SetDigitalChannel(2)",
                                           "0:ClearAllDigital", "0:SetDigitalChannel(8)", "0:ReadAllDigital"}));
  // Channel 2 gives 0b10, clearing all gives 0, and channel 8 sets bit 7, which is 0x80.
  EXPECT_EQ(fBoards->Outputs(0), 0x80);

  // No clock advance: the queued command wakes the thread.
  AwaitPassDone();
  remote->ClearDigitalChannel(8);
  remote->SetDigitalChannel(3);
  ASSERT_TRUE(fBoards->AwaitReads(0, 2));
  // Bit 7 is cleared and channel 3 sets bit 2; the other bits keep their state between passes.
  EXPECT_EQ(fBoards->Outputs(0), 0b100);

  remote->SetActive(false);
  EXPECT_EQ(fBoards->Calls().mid(fBoards->Calls().size() - 2), (QStringList{"0:SetCurrentDevice", "0:CloseDevice"}));
}

TEST_F(K8055Remote, TwoBoardsArePolledWithoutTheirCallsMixing) {
  fBoards->AddBoard(0);
  fBoards->AddBoard(1);
  // An interval of 0 reads as fast as the boards answer.
  AddRemote(0, 0)->SetActive(true);
  AddRemote(1, 0)->SetActive(true);
  ASSERT_TRUE(fBoards->AwaitReads(0, 50));
  ASSERT_TRUE(fBoards->AwaitReads(1, 50));
  // Both threads must have ended before the call list is read, so that it holds whole passes only.
  for (const Ref<TK8055Remote>& remote : fRemotes) remote->SetActive(false);

  // Each pass: the board made current, then only calls on it up to its read or close.
  QString passOf;
  for (const QString& call : fBoards->Calls()) {
    ASSERT_FALSE(call.startsWith("MIXED")) << call.toStdString();
    const QString board = call.section(':', 0, 0);
    // passOf is the board selected by a call still waiting for its partner, and is empty between
    // passes. OpenDevice needs no selection and leaves it empty.
    if (call.endsWith(":SetCurrentDevice") || call.endsWith(":OpenDevice")) {
      EXPECT_TRUE(passOf.isEmpty()) << call.toStdString();
      passOf = call.endsWith(":OpenDevice") ? QString() : board;
      continue;
    }
    // No outputs are queued here, so one call follows each selection: "1:SetCurrentDevice" sets
    // passOf to "1", and "1:ReadAllDigital" matches and clears it. A call without a selection
    // meets an empty passOf and fails.
    EXPECT_EQ(board, passOf) << call.toStdString();
    passOf.clear();
  }
}

TEST_F(K8055Remote, AMissingBoardIsLoggedAndTheRemoteStaysActiveWithoutPolling) {
  // No board 2 was added, so opening it yields the -1 seen in the log.
  const Ref<TK8055Remote> remote = AddRemote(2);
  remote->SetActive(true);
  EXPECT_TRUE(remote->GetActive());
  // Deactivation waits for the poll thread, which has logged by then.
  remote->SetActive(false);
  EXPECT_EQ(LogLines().filter("K8055 error: OpenDevice(2): -1").size(), 1) << LogLines().join('\n').toStdString();
  EXPECT_EQ(fBoards->Calls(), QStringList{"2:OpenDevice"});
}

TEST_F(K8055Remote, AFailingCommandIsLoggedAndPollingGoesOn) {
  fBoards->AddBoard(0);
  const Ref<TK8055Remote> remote = AddRemote(0);
  // The number is 2 to the power of 32, one more than an unsigned 32-bit integer can hold, and the
  // command fails when input 1 goes on.
  remote->SetCommand(1, true, "SLEEP 4294967296");
  remote->SetCommand(2, true, "AFTER");
  remote->SetActive(true);
  AwaitPassDone();
  fBoards->SetInputs(0, 0b01);
  Pass();
  EXPECT_EQ(LogLines().filter("K8055 error:").size(), 1) << LogLines().join('\n').toStdString();
  // Input 1 stays on, so only input 2 counts as a switch and the failing command is not tried
  // again.
  fBoards->SetInputs(0, 0b11);
  Pass();
  EXPECT_EQ(Executed(), QStringList{"AFTER"});
}

TEST_F(K8055Remote, SettingsKeepAllTenCommandKeysAndInputsOutsideOneToFiveAreRefused) {
  const Ref<TK8055Remote> remote = AddRemote(3, 120);
  remote->SetCommand(4, false, "PLAYER 1-1 STOP");
  const Ref<IConfigValues> values = remote->GetConfig();
  EXPECT_EQ(values->ReadInteger("DeviceAddress", -1), 3);
  EXPECT_EQ(values->ReadInteger("UpdateInterval", -1), 120);
  EXPECT_EQ(values->ReadString("Port4off", "missing"), "PLAYER 1-1 STOP");
  // Only one command was set, yet all ten keys must be present, the empty ones too.
  for (int input = 1; input <= 5; ++input)
    for (const char* state : {"on", "off"}) {
      const QString key = QStringLiteral("Port%1%2").arg(input).arg(state);
      EXPECT_GE(values->IndexOfName(key), 0) << key.toStdString();
    }

  // The copy starts with address 0, so the 3 read below can only come from the settings.
  const Ref<TK8055Remote> copy = AddRemote(0);
  copy->SetConfig(values);
  EXPECT_EQ(copy->GetCommand(4, false), "PLAYER 1-1 STOP");
  EXPECT_EQ(copy->GetDeviceAddress(), 3);
  // 0 and 6 are the nearest numbers on either side of the valid range.
  for (const int input : {0, 6}) {
    EXPECT_THROW(remote->GetCommand(input, true), ERangeError);
    EXPECT_THROW(remote->SetCommand(input, false, "X"), ERangeError);
  }
}
