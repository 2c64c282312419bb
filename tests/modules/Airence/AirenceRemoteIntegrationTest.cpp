/*
 * Runs the console remote against a fake library and checks both directions: the library calls the
 * remote makes, and the commands it runs for reported signals. A test configures a remote,
 * activates it, and waits for "airenceSetLed 255 0", the last call of an opening, before it
 * reports events. Executed commands are collected by an observer in a list shared under a mutex. A
 * marker command named "END" closes a batch, so the absence of a command can be checked without a
 * fixed delay.
 */
#include "Classes/Instance/TInstanceTest.h"

#include "modules/Airence/GUI/TAirenceModule.h"
#include "modules/Airence/TAirenceRemote.h"
#include "modules/Scripting/GUI/TScriptingModule.h"

#include "Classes/Base/Exception.h"
#include "Classes/Instance/IRemoteController.h"

#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// Remotes on the fake console library (tests/support/FakeAirence.cpp): its calls are read from the
// call file, the console's reports are appended to the event file, and the commands the remote
// runs are the remote controller's "EXECUTE" messages. Two playlists of two players each.
class AirenceRemoteIntegration : public TInstanceTest {
protected:
  void SetUp() override {
    fCalls = TempPath("calls");
    fEvents = TempPath("events");
    WriteTempFile("events", "");
    qputenv("TREVALON_FAKE_AIRENCE_CALLS", fCalls.toLocal8Bit());
    qputenv("TREVALON_FAKE_AIRENCE_EVENTS", fEvents.toLocal8Bit());
    // A value left in the process environment by an earlier test would make every opening here
    // fail.
    qunsetenv("TREVALON_FAKE_AIRENCE_OPEN_RESULT");
    // Written before the instance is created, so that it starts with two playlists; player 2-2
    // needs the second.
    WriteTempFile("config/Trevalon.ini", "[General]\r\nPlaylistCount=2\r\n");
    CreateInstance({&TScriptingModule::ClassInfo(), &TAirenceModule::ClassInfo()})->Initialize();
    fExecuted = std::make_unique<TRecordingObserver>(fInstance, mqkThread);
    // The handler may run on another thread than the test, so it changes the list under fMutex and
    // announces each command through fArrived. Messages of other types are dropped.
    fExecuted->SetOnMessage([this](const TRecordedMessage& iMessage) {
      if (iMessage.MessageType != QLatin1String("EXECUTE")) return;
      std::lock_guard lock(fMutex);
      fCommands.append(iMessage.Data.value(0).toString());
      fArrived.notify_all();
    });
    fInstance->GetRemoteController()->AddObserver(fExecuted->Handle());
  }
  void TearDown() override {
    // The controller is cleared while the observer and the instance still exist; the observer goes
    // next and the instance last.
    fInstance->GetRemoteController()->Clear();
    fExecuted.reset();
    qunsetenv("TREVALON_FAKE_AIRENCE_OPEN_RESULT");
    TInstanceTest::TearDown();
  }

  // The returned reference points to the same object the controller holds, so a test can go on
  // configuring it after it was added. The console is opened by SetActive(true), which the tests
  // call once the setup is done.
  Ref<TAirenceRemote> AddRemote() {
    const Ref<TAirenceRemote> remote = MakeRef<TAirenceRemote>(fInstance);
    fInstance->GetRemoteController()->Add(Ref<IInterface>(remote));
    return remote;
  }
  // Gives an empty list while the file does not exist, as before the first library call. The whole
  // file is read each time, so positions in the list stay the same as calls are added.
  QStringList Calls() {
    QFile file(fCalls);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
  }
  // The calls once the last one is iLast (waiting in real time, bounded).
  QStringList CallsUntil(const QString& iLast) {
    // 6000 rounds of 10 ms make a limit of about a minute. After that the calls so far are
    // returned, and the caller's comparison shows what is absent.
    for (int i = 0; i < 6000; ++i) {
      const QStringList calls = Calls();
      if (!calls.isEmpty() && calls.last() == iLast) return calls;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return Calls();
  }
  // Appends, so that earlier events keep their place in the file.
  void Report(const QByteArray& iLines) {
    QFile file(fEvents);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(iLines);
  }
  // The commands run since the last call, up to and without iEnd, once iEnd ran.
  QStringList TakeCommandsUntil(const QString& iEnd) {
    std::unique_lock lock(fMutex);
    // The condition is tested before waiting, so a command that arrived earlier is found too; the
    // lock is released during the wait.
    fArrived.wait_for(lock, std::chrono::seconds(60), [&] { return fCommands.contains(iEnd); });
    const qsizetype end = fCommands.indexOf(iEnd);
    // With A, B, END, C in the list the result is A, B, and C stays for the next call. If iEnd did
    // not arrive in time, everything is returned and removed, so that the next batch starts empty.
    QStringList result = fCommands.mid(0, end < 0 ? fCommands.size() : end);
    fCommands.remove(0, end < 0 ? fCommands.size() : end + 1);
    return result;
  }

  QString fCalls;
  QString fEvents;
  std::mutex fMutex;
  std::condition_variable fArrived;
  QStringList fCommands;
  std::unique_ptr<TRecordingObserver> fExecuted;
};

TEST_F(AirenceRemoteIntegration, OpensAndClosesTheConsoleInOrder) {
  const Ref<TAirenceRemote> remote = AddRemote();
  remote->SetEnableLogging(true);
  remote->SetReadMode(-1);
  remote->SetActive(true);
  EXPECT_EQ(CallsUntil("airenceSetLed 255 0"),
            QStringList({"airenceOpen", "airenceEnableLogging 1", "airenceSetReadMode -1",
                         "airenceSetControlSignalChangeCB", "airenceSetEncoderChangeCB", "airenceSetLed 255 0"}));
  // Reaches the library as "24 2 1 0": the lamp, green as 2, red as 1 and slow as 0.
  remote->SetLEDBlink(24, acGreen, acRed, absSlow);
  remote->SetActive(false);
  // The opening made six calls, at positions 0 to 5, so mid(6) begins with the blink. On closing,
  // the lamps are cleared and both callbacks removed while the console is still open.
  EXPECT_EQ(CallsUntil("airenceClose").mid(6),
            QStringList({"airenceSetLedBlink 24 2 1 0", "airenceSetLed 255 0", "airenceClearControlSignalChangeCB",
                         "airenceClearEncoderChangeCB", "airenceClose"}));
}

TEST_F(AirenceRemoteIntegration, AFailedOpenRegistersNoCallbacks) {
  qputenv("TREVALON_FAKE_AIRENCE_OPEN_RESULT", "3");
  const Ref<TAirenceRemote> remote = AddRemote();
  QString error;
  // The error may leave SetActive() as an exception or end up in the log; either is accepted as
  // long as the text names error 3.
  try {
    remote->SetActive(true);
  } catch (const Exception& e) {
    error = e.Message();
  }
  const QStringList log = LogLines();
  EXPECT_TRUE(error == "airenceOpen: error 3" || log.join('\n').contains("airenceOpen: error 3"))
      << error.toStdString() << log.join('\n').toStdString();
  // After the failed opening nothing else is called, not even airenceClose, and lamps cannot be
  // set.
  EXPECT_EQ(Calls(), QStringList({"airenceOpen"}));
  EXPECT_THROW(remote->SetLED(1, acRed), Exception);
}

// Player 1-1 and 2-2 are on USB 1, 1-1 with both options, 2-2 with none; 1-2 has no channel.
// Signal 26 closes each case with "END".
TEST_F(AirenceRemoteIntegration, ContactsSwitchesAndTheEncoderRunTheirCommands) {
  const Ref<TAirenceRemote> remote = AddRemote();
  // Playlist and player count from 0 here and from 1 in the commands: (0, 0) is player 1-1 and (1,
  // 1) is 2-2. Player 1-1 keeps the default options, so closing its fader gives PAUSE/STOP and CUE
  // gives PFL; 2-2 gets a plain STOP and no PFL.
  remote->SetPlayerUSBChannel(0, 0, 1);
  remote->SetPlayerUSBChannel(1, 1, 1);
  remote->SetPlayerOptions(1, 1, {});
  remote->SetSwitchOnCommand(26, "END");
  remote->SetSwitchOnCommand(29, "SYSTEMLOG cue");
  // For signal 39 the "on" command belongs to turning up and the "off" command to turning down.
  // Each $VALUE is replaced by the step count, while the small $value stays as text.
  remote->SetSwitchOnCommand(39, "SYSTEMLOG up $VALUE/$VALUE $value");
  remote->SetSwitchOffCommand(39, "SYSTEMLOG down $VALUE");
  remote->SetActive(true);
  CallsUntil("airenceSetLed 255 0");
  struct TCase {
    const char* Name;
    QByteArray Events;
    QStringList Commands;
  } const cases[] = {
      {"fader start", "signal 27 on\n", {"PLAYER 1-1 START", "PLAYER 2-2 START"}},
      {"repeated fader start", "signal 27 on\n", {}},
      {"fader closed", "signal 27 off\n", {"PLAYER 1-1 PAUSE/STOP", "PLAYER 2-2 STOP"}},
      {"CUE", "signal 29 on\nsignal 29 off\n", {"SYSTEMLOG cue", "PLAYER 1-1 PFL ON", "PLAYER 1-1 PFL OFF"}},
      {"ON is only stored", "signal 28 on\n", {}},
      {"other channel", "signal 30 on\nsignal 30 off\n", {}},
      {"switch 5 on and off", "signal 5 on\nsignal 5 off\n", {"CARTWALL 3 CLICK"}},
      {"switch 6", "signal 6 on\n", {}},
      {"encoder up", "encoder 1 7\n", {"SYSTEMLOG up 7/7 $value"}},
      {"encoder down", "encoder -1 250\n", {"SYSTEMLOG down 250"}},
      {"encoder other direction", "encoder 2 1\n", {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Report(c.Events);
    // The encoder's command is posted, the others run at once: wait for the posted one first.
    if (c.Events.startsWith("encoder") && !c.Commands.isEmpty()) {
      // The awaited command is itself the end mark and is not returned, so an empty list means
      // that nothing ran before it.
      EXPECT_EQ(TakeCommandsUntil(c.Commands.last()), QStringList());
    }
    // The signal is switched off again because a repeated "on" runs nothing; the next case could
    // not end otherwise.
    Report("signal 26 on\nsignal 26 off\n");
    EXPECT_EQ(TakeCommandsUntil("END"), c.Events.startsWith("encoder") ? QStringList() : c.Commands);
  }
  remote->SetActive(false);
}

// In debug mode every report is logged, whatever it does.
TEST_F(AirenceRemoteIntegration, DebugModeLogsEverySignal) {
  // Set before the remote is created, and added to the options the instance already has.
  fInstance->SetOptions(fInstance->GetOptions() + TGlobalOptions{goDebugMode});
  const Ref<TAirenceRemote> remote = AddRemote();
  remote->SetSwitchOffCommand(26, "END");
  remote->SetActive(true);
  CallsUntil("airenceSetLed 255 0");
  Report("signal 40 on\nsignal 26 off\n");
  // Signal 40 has no command that could be awaited. Signal 26 is reported after it, so once "END"
  // has run both have been handled.
  EXPECT_EQ(TakeCommandsUntil("END"), QStringList());
  remote->SetActive(false);
  const QStringList log = LogLines();
  const qsizetype first = log.indexOf("Info:Airence: signal 40 is now on");
  EXPECT_GE(first, 0) << log.join('\n').toStdString();
  // A missing second line gives -1 and fails here too, since first is at least 0.
  EXPECT_GT(log.indexOf("Info:Airence: signal 26 is now off"), first);
}

TEST_F(AirenceRemoteIntegration, ScriptsFindTheRemoteAndItsChangesRestartIt) {
  const Ref<TAirenceRemote> first = AddRemote();
  first->SetSwitchOnCommand(1, "SYSTEMLOG first");
  const Ref<TAirenceRemote> second = AddRemote();
  // The disabled remote still takes index 1, so AirenceRemote(2) in the script is the first index
  // with no remote behind it.
  second->SetEnabled(false);
  second->SetSwitchOnCommand(1, "SYSTEMLOG second");
  first->SetActive(true);
  CallsUntil("airenceSetLed 255 0");
  const QString script = WriteTempFile(
      "airence.trs",
      "var Remote: IAirenceRemote; begin SystemLog('found ' + AirenceRemote(0).GetSwitchOnCommand(AIRENCE_SW_LED_1) + ' ' +"
      " IntToStr(AIRENCE_SW_USB2_CUE) + ' ' + IntToStr(AIRENCE_LED_ALL));"
      " AirenceRemote(0).SetSwitchOnCommand(AIRENCE_SW_NONSTOP, 'SYSTEMLOG changed');"
      " try Remote := AirenceRemote(2); except on E: Exception do SystemLog('none: ' + E.Message); end; end.");
  fInstance->GetRemoteController()->ExecuteCommand(QStringLiteral("RUNSCRIPT ") + script);
  const QStringList log = LogLines();
  EXPECT_TRUE(log.contains("Info:found SYSTEMLOG first 32 255")) << log.join('\n').toStdString();
  EXPECT_TRUE(log.contains("Info:none: Unable to locate remote: No such item")) << log.join('\n').toStdString();
  // AIRENCE_SW_NONSTOP is signal 26, and the script changed the same object the test holds.
  EXPECT_EQ(first->GetSwitchOnCommand(26), "SYSTEMLOG changed");
  // The change closed the console and opened it again.
  const QStringList calls = CallsUntil("airenceSetLed 255 0");
  // One opening from SetActive() and one from the restart; the disabled remote adds none.
  EXPECT_EQ(calls.count("airenceOpen"), 2);
  EXPECT_EQ(calls.count("airenceClose"), 1);
  first->SetActive(false);
}
