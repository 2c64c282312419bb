#include "TFakeConsoleWindow.h"

#include "Classes/Instance/TInstanceTest.h"
#include "support/VirtualDisplay.h"

#include "modules/WMClient/TWMClientRemote.h"

#include "Classes/Base/ERangeError.h"
#include "Classes/Base/Exception.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Formats/IStrings.h"

#include "Classes/Instance/IRemoteController.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

class WMClientRemoteIntegration : public TInstanceTest {
protected:
  void SetUp() override {
    CreateInstance();
    fExecuted = std::make_unique<TRecordingObserver>(fInstance, mqkThread);
    fExecuted->SetOnMessage([this](const TRecordedMessage& iMessage) {
      if (iMessage.MessageType != QLatin1String("EXECUTE")) return;
      std::lock_guard lock(fMutex);
      fCommands.append(iMessage.Data.value(0).toString());
      fArrived.notify_all();
    });
    fInstance->GetRemoteController()->AddObserver(fExecuted->Handle());
    ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
    fSavedDisplay = qgetenv("DISPLAY");
    qputenv("DISPLAY", fDisplay.Display().toUtf8());
  }
  void TearDown() override {
    qputenv("DISPLAY", fSavedDisplay);
    fInstance->GetRemoteController()->Clear();
    fExecuted.reset();
    TInstanceTest::TearDown();
  }
  Ref<TWMClientRemote> Remote(const QString& iWindowName) {
    const Ref<TWMClientRemote> remote = MakeRef<TWMClientRemote>(fInstance);
    fInstance->GetRemoteController()->Add(Ref<IInterface>(remote));
    remote->SetWindowName(iWindowName);
    remote->SetRegisterMessage("CONSOLE_REGISTER");
    remote->SetUnregisterMessage("CONSOLE_UNREGISTER");
    remote->SetSetOutputMessage("CONSOLE_SETOUTPUT");
    return remote;
  }
  // The error activation raised or logged; "" when it succeeded.
  QString ActivationError(const Ref<TWMClientRemote>& iRemote) {
    const qsizetype logged = LogLines().size();
    try {
      iRemote->SetActive(true);
    } catch (const Exception& error) {
      return error.Message();
    }
    const QStringList lines = LogLines().mid(logged);
    return lines.isEmpty() ? QString() : lines.join('\n');
  }

  // The commands run, once iLast ran (the wait is a hang guard).
  QStringList RemoteCommandsUntil(const QString& iLast) {
    std::unique_lock lock(fMutex);
    fArrived.wait_for(lock, std::chrono::seconds(60), [&] { return fCommands.contains(iLast); });
    return fCommands;
  }

  TVirtualDisplay fDisplay;
  std::unique_ptr<TRecordingObserver> fExecuted;
  std::mutex fMutex;
  std::condition_variable fArrived;
  QStringList fCommands;
  QByteArray fSavedDisplay;
};

// The four names are always written, each command as one "Input" key; loading takes the lines of
// the pattern (digits only), removes an entry loaded empty and keeps the ones not mentioned.
TEST_F(WMClientRemoteIntegration, StoresTheNamesAndACommandPerInput) {
  const Ref<TWMClientRemote> remote = Remote("Console");
  remote->GetMessages()->SetValue("3_1", "SYSTEMLOG on");
  remote->GetMessages()->SetValue("4_0", "SYSTEMLOG kept");
  remote->GetMessages()->SetValue("5_5", "SYSTEMLOG removed");
  const Ref<IConfigValues> stored = remote->GetConfig();
  for (const char* key : {"WindowName", "RegisterMessage", "UnregisterMessage", "SetOutputMessage"})
    EXPECT_GE(stored->IndexOfName(key), 0) << key;
  EXPECT_EQ(stored->ReadString("Input3_1"), "SYSTEMLOG on");
  EXPECT_EQ(remote->GetCaption(), "Window Message Client (Console)");

  stored->SetValue("Input3_1", "SYSTEMLOG changed");
  // A line "key=" as a file holds it: the list drops a value set empty.
  stored->Add("Input5_5=");
  stored->SetValue("Input-1_2", "SYSTEMLOG negative");
  stored->SetValue("Input7", "SYSTEMLOG no value");
  stored->SetValue("Input8_2", "SYSTEMLOG new");
  const Ref<TWMClientRemote> loaded = Remote("");
  loaded->GetMessages()->SetValue("4_0", "SYSTEMLOG kept");
  loaded->GetMessages()->SetValue("5_5", "SYSTEMLOG removed");
  loaded->SetConfig(stored);
  EXPECT_EQ(loaded->GetWindowName(), "Console");
  EXPECT_EQ(loaded->GetSetOutputMessage(), "CONSOLE_SETOUTPUT");
  const Ref<IStrings> messages = loaded->GetMessages();
  struct TCase {
    const char* Name;
    const char* Command;
  } const cases[] = {{"3_1", "SYSTEMLOG changed"},
                     {"4_0", "SYSTEMLOG kept"},
                     {"5_5", ""},
                     {"-1_2", ""},
                     {"8_2", "SYSTEMLOG new"}};
  for (const TCase& c : cases) EXPECT_EQ(messages->GetValue(c.Name), c.Command) << c.Name;
  EXPECT_EQ(messages->IndexOfName("5_5"), -1);
}

// Each failing step stops the activation with its error, and the server window hears nothing: the
// first message it gets is the test's own marker.
TEST_F(WMClientRemoteIntegration, AFailedActivationPostsNothing) {
  TFakeConsoleWindow console(fDisplay.Display(), "Console");
  ASSERT_TRUE(console.Connected());
  struct TCase {
    const char* Window;
    const char* Register;
    const char* SetOutput;
    const char* Error;
  } const cases[] = {
      {"Nowhere", "CONSOLE_REGISTER", "CONSOLE_SETOUTPUT", "Error determining window handle: \\d+$"},
      {"Console", "", "CONSOLE_SETOUTPUT", "Error determining Register message: \\d+$"},
      {"Console", "CONSOLE_REGISTER", "", "Error determining SetOutput message: \\d+$"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Error);
    const Ref<TWMClientRemote> remote = Remote(c.Window);
    remote->SetRegisterMessage(c.Register);
    remote->SetSetOutputMessage(c.SetOutput);
    EXPECT_TRUE(QRegularExpression(c.Error).match(ActivationError(remote)).hasMatch());
    try {
      remote->SetOutput(1, 1);
      ADD_FAILURE() << "an output was set without a server window";
    } catch (const Exception& error) {
      EXPECT_EQ(error.Message(), "WMClient interface not enabled.");
    }
  }
  const TFakeConsoleWindow::TMessage marker{console.Atom("TEST_MARKER"), 1, 2};
  console.Post(console.Window(), marker);
  EXPECT_EQ(console.Next(), marker);
}

// Without an X display the first step fails.
TEST_F(WMClientRemoteIntegration, WithoutADisplayActivationFails) {
  qputenv("DISPLAY", ":65000");
  EXPECT_TRUE(QRegularExpression("Error determining Register message: \\d+$")
                  .match(ActivationError(Remote("Console")))
                  .hasMatch());
}

// Activation registers the own window with 1024; an input event runs the command of its entry
// (3_1), one without an entry (3_0) or with a minus sign none; outputs arrive with their two
// numbers, a negative output number is refused; deactivation unregisters the own window.
TEST_F(WMClientRemoteIntegration, RegistersRunsInputsSetsOutputsAndUnregisters) {
  TFakeConsoleWindow console(fDisplay.Display(), "Console");
  ASSERT_TRUE(console.Connected());
  const Ref<TWMClientRemote> remote = Remote("Console");
  remote->GetMessages()->SetValue("3_1", "SYSTEMLOG input three on");
  remote->GetMessages()->SetValue("9_9", "SYSTEMLOG end");
  ASSERT_EQ(ActivationError(remote), "");
  const std::optional<TFakeConsoleWindow::TMessage> registered = console.Next();
  ASSERT_TRUE(registered);
  EXPECT_EQ(registered->Type, console.Atom("CONSOLE_REGISTER"));
  EXPECT_EQ(registered->Second, 1024u);
  const std::uint32_t client = registered->First;
  ASSERT_NE(client, 0u);

  remote->SetOutput(2, 7);
  EXPECT_EQ(console.Next(), (TFakeConsoleWindow::TMessage{console.Atom("CONSOLE_SETOUTPUT"), 2, 7}));
  EXPECT_THROW(remote->SetOutput(-1, 7), ERangeError);

  for (const TFakeConsoleWindow::TMessage& input :
       {TFakeConsoleWindow::TMessage{1024, 3, 0}, TFakeConsoleWindow::TMessage{1024, std::uint32_t(-3), 1},
        TFakeConsoleWindow::TMessage{1025, 3, 1}, TFakeConsoleWindow::TMessage{1024, 3, 1},
        TFakeConsoleWindow::TMessage{1024, 9, 9}})
    console.Post(client, input);
  EXPECT_EQ(RemoteCommandsUntil("SYSTEMLOG end"), QStringList({"SYSTEMLOG input three on", "SYSTEMLOG end"}));

  remote->SetActive(false);
  EXPECT_EQ(console.Next(), (TFakeConsoleWindow::TMessage{console.Atom("CONSOLE_UNREGISTER"), client, 0}));
}
