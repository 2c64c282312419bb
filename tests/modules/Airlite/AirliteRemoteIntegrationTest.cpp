/*
 * Drives Airlite and Webstation remotes inside the test process: events appended to a file go in,
 * and commands and library calls come out. Commands arrive as messages on a recording observer,
 * which stores them under a mutex and wakes the waiting test; calls are polled from the call file.
 * Since events are handled asynchronously, CommandsOf ends each batch with a marker event whose
 * command, "END", tells that everything before it has been handled. A last test reads both models
 * from a script.
 */
#include "Classes/Instance/TInstanceTest.h"

#include "modules/Airlite/GUI/TAirliteModule.h"
#include "modules/Airlite/TAirliteRemote.h"
#include "modules/Airlite/TWebstationRemote.h"
#include "modules/Scripting/GUI/TScriptingModule.h"

#include "Classes/Instance/IRemoteController.h"

#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Remotes on the fake console library (tests/support/FakeAirlite.cpp): its calls are read from the
// call file, console events are appended to the event file, and the commands the remote runs are
// the remote controller's "EXECUTE" messages. Player 1-1 is on USB 1 with the default options,
// 1-2 on USB 1 with the track state and without options otherwise.
class AirliteRemoteIntegration : public TInstanceTest {
protected:
  void SetUp() override {
    fCalls = TempPath("calls");
    fEvents = TempPath("events");
    WriteTempFile("events", "");
    // The paths are set before a remote exists, so the library has them by the time it is first
    // used.
    qputenv("TREVALON_FAKE_AIRLITE_CALLS", fCalls.toLocal8Bit());
    qputenv("TREVALON_FAKE_AIRLITE_EVENTS", fEvents.toLocal8Bit());
    CreateInstance({&TScriptingModule::ClassInfo(), &TAirliteModule::ClassInfo()})->Initialize();
    fExecuted = std::make_unique<TRecordingObserver>(fInstance, mqkThread);
    // Runs for each message of the remote controller; only the command text, the first data value
    // of "EXECUTE", is kept. The lock is needed because the test reads fCommands from its own
    // thread.
    fExecuted->SetOnMessage([this](const TRecordedMessage& iMessage) {
      if (iMessage.MessageType != QLatin1String("EXECUTE")) return;
      std::lock_guard lock(fMutex);
      fCommands.append(iMessage.Data.value(0).toString());
      fArrived.notify_all();
    });
    fInstance->GetRemoteController()->AddObserver(fExecuted->Handle());
  }
  void TearDown() override {
    // The remotes are removed before the observer, whose callback writes to members of this
    // fixture.
    fInstance->GetRemoteController()->Clear();
    fExecuted.reset();
    TInstanceTest::TearDown();
  }

  // Sets up a remote of either model completely before the controller gets it. Button 1B
  // deliberately has no Off command, and player 1-2 has no PFL option, so the cases can tell a
  // missing command or option from a missed event.
  template <class T>
  Ref<T> AddRemote() {
    const Ref<T> remote = MakeRef<T>(fInstance);
    remote->SetPlayerUSBChannel(0, 0, 1);
    remote->SetPlayerUSBChannel(0, 1, 1);
    remote->SetPlayerOptions(0, 1, {apoTrackState});
    remote->SetSwitchOnCommand(alsNonStop, "END");
    remote->SetSwitchOnCommand(alsButton1A, "SYSTEMLOG 1A on");
    remote->SetSwitchOnCommand(alsButton1B, "SYSTEMLOG 1B on");
    remote->SetSwitchOffCommand(alsButton1A, "SYSTEMLOG 1A off");
    fInstance->GetRemoteController()->Add(Ref<IInterface>(remote));
    return remote;
  }
  QStringList Calls() {
    QFile file(fCalls);
    // The file appears only with the first call, so failing to open it means that there are no
    // calls yet.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
  }
  // Polls for up to 60 seconds (6000 times 10 ms) until the newest call is iLast. On a time-out it
  // returns what is there and leaves the failing to the caller's checks.
  QStringList CallsUntil(const QString& iLast) {
    for (int i = 0; i < 6000; ++i) {
      const QStringList calls = Calls();
      if (!calls.isEmpty() && calls.last() == iLast) return calls;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return Calls();
  }
  void Report(const QByteArray& iLines) {
    QFile file(fEvents);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(iLines);
  }
  // The commands of the events, closed by a NonStop report that runs "END".
  QStringList CommandsOf(const QByteArray& iEvents) {
    Report(iEvents + "101 0 1\n");
    std::unique_lock lock(fMutex);
    // The predicate also covers an "END" that came before the wait began. wait_for releases the
    // lock while it sleeps, which lets the observer add commands.
    fArrived.wait_for(lock, std::chrono::seconds(60), [&] { return fCommands.contains("END"); });
    const qsizetype end = fCommands.indexOf("END");
    QStringList result = fCommands.mid(0, end < 0 ? fCommands.size() : end);
    // Takes out the marker as well, so the next batch starts empty. With two START commands and
    // "END" in the list, end is 2: two commands are returned and three removed.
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

TEST_F(AirliteRemoteIntegration, ModulesAndButtonsRunTheirCommandsOnEachModel) {
  struct TCase {
    const char* Name;
    QByteArray Events;
    QStringList Commands;
  };
  // Factories rather than finished remotes, so that the second model is created only after the
  // first has been removed.
  const std::function<Ref<TBaseAirliteRemote>()> models[] = {
      [this] { return Ref<TBaseAirliteRemote>(AddRemote<TAirliteRemote>()); },
      [this] { return Ref<TBaseAirliteRemote>(AddRemote<TWebstationRemote>()); }};
  for (int model = 0; model < 2; ++model) {
    SCOPED_TRACE(model == 0 ? "Airlite" : "Webstation");
    const Ref<TBaseAirliteRemote> remote = models[model]();
    remote->SetCartwallUSBChannel(2);
    remote->SetActive(true);
    // The lamp reset is awaited before the first event is reported, so the connection is up by
    // then.
    CallsUntil("airlite_ctrl_led 7 255 0");
    // The first USB module is module 4 on the Airlite, 3 on the Webstation; 8 and 6 are beyond.
    const QByteArray usb1On = model == 0 ? "106 0 0 0 0 1 0 0 0 0\n" : "106 0 0 0 1 0 0 0 0 0\n";
    const QByteArray usb2On = model == 0 ? "106 0 0 0 0 1 1 0 0 0\n" : "106 0 0 0 1 1 0 0 0 0\n";
    // The Webstation has three USB modules after an offset of 2, modules 3 to 5, so 6 is already
    // beyond them; on the Airlite the test uses 8.
    const QByteArray beyond = model == 0 ? "106 0 0 0 0 1 1 0 0 1\n" : "106 0 0 0 1 1 0 1 0 1\n";
    const QByteArray cueUSB1 = model == 0 ? "97 0 0 0 0 1 0 0 0 0 1 1 1\n" : "97 0 0 0 1 0 0 0 0 0 1 1 1\n";
    // The order matters, as each case starts from the state the one before left and only changes
    // run commands: USB 1 stays on in the third case and is not started again. The button value is
    // a bit mask in which bit 0 is 1A and bit 8 is 1B, so 257 presses both and 256 releases 1A
    // alone. CUE reaches only player 1-1, the one with the PFL option.
    const TCase cases[] = {
        {"USB 1 on", usb1On, {"PLAYER 1-1 START", "PLAYER 1-2 START"}},
        {"repeated", usb1On, {}},
        {"USB 2 switches the cartwall", usb2On, {"CARTWALL MODE ON AIR"}},
        {"beyond the USB modules", beyond, {}},
        {"CUE of USB 1", cueUSB1, {"PLAYER 1-1 PFL ON"}},
        {"buttons 1A and 1B", "34 0 257\n", {"CARTWALL 1 CLICK", "SYSTEMLOG 1A on", "SYSTEMLOG 1B on"}},
        {"1A released", "34 0 256\n", {"SYSTEMLOG 1A off"}},
        {"NonStop repeated", "", {}},
        {"unknown event", "33 0 1\n", {}},
    };
    for (const TCase& c : cases) {
      SCOPED_TRACE(c.Name);
      EXPECT_EQ(CommandsOf(c.Events), c.Commands);
    }
    remote->SetCartwallButtons(acbAandBButtonsHorizontal);
    CallsUntil("airlite_ctrl_led 7 255 0");
    // 1B is still held from the cases above, so it is released first; otherwise 256 would be no
    // change. In the horizontal layout 1B belongs to cart 2.
    EXPECT_EQ(CommandsOf("34 0 0\n34 0 256\n"), QStringList({"CARTWALL 2 CLICK", "SYSTEMLOG 1B on"}));
    remote->SetActive(false);
    // The connection goes in order.
    const QStringList calls = CallsUntil("airlite_close 7");
    EXPECT_TRUE(calls.contains(model == 0 ? "airlite_open 127.0.0.1 19550 19551" : "airlite_open 127.0.0.1 18152 18153"));
    EXPECT_EQ(calls.mid(calls.size() - 3),
              QStringList({"airlite_ctrl_led 7 255 0", "airlite_unregister_callback 7", "airlite_close 7"}));
    fInstance->GetRemoteController()->Clear();
    // The next model must not find the calls of this one when it waits for its own.
    QFile::remove(fCalls);
  }
}

TEST_F(AirliteRemoteIntegration, ScriptsFindEitherModel) {
  // The order of adding gives the script its indexes: 0 is the Webstation with send port 18153, 1
  // the Airlite with 8 button rows. Index 2 does not exist and must raise an error that the script
  // can catch.
  AddRemote<TWebstationRemote>()->SetEnabled(false);
  AddRemote<TAirliteRemote>()->SetEnabled(false);
  const QString script = WriteTempFile(
      "airlite.trs",
      "var Remote: IAirliteRemote; begin SystemLog('found ' + IntToStr(AirliteRemote(0).GetSendPort) + ' ' +"
      " IntToStr(AirliteRemote(1).GetModelConfig.ButtonRows) + ' ' + AirliteRemote(1).GetSwitchOnCommand(alsNonStop));"
      " try Remote := AirliteRemote(2); except on E: Exception do SystemLog('none: ' + E.Message); end; end.");
  fInstance->GetRemoteController()->ExecuteCommand(QStringLiteral("RUNSCRIPT ") + script);
  const QStringList log = LogLines();
  EXPECT_TRUE(log.contains("Info:found 18153 8 END")) << log.join('\n').toStdString();
  EXPECT_TRUE(log.contains("Info:none: Unable to locate remote: No such item")) << log.join('\n').toStdString();
}
