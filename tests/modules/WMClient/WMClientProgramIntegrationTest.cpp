#include "TFakeConsoleWindow.h"

#include "support/TestFolders.h"
#include "support/TestProcesses.h"
#include "support/VirtualDisplay.h"

#include <QProcess>

#include <gtest/gtest.h>

class WMClientProgramIntegration : public TTempFolderTest {};

// A station with a window-message remote run headless on a display where the test's window
// "Console" serves: the remote registers its window with 1024, a script sets output 2 to 7 and
// looks for a second such remote in vain, input 3 with value 1 runs its command and with value 0
// (no entry) none, and at the end the remote unregisters.
TEST_F(WMClientProgramIntegration, TheProgramRegistersRunsInputsAndSetsOutputs) {
  TVirtualDisplay display;
  ASSERT_FALSE(display.Display().isEmpty()) << "Xvfb did not start";
  TFakeConsoleWindow console(display.Display(), "Console");
  ASSERT_TRUE(console.Connected());
  const QString script = WriteTempFile("output.trs", R"(
begin
  SetWMClientOutput(0, 2, 7);
  try
    WMClientRemote(1);
    SystemLog('wmclient 1: found');
  except
    on E: Exception do SystemLog('wmclient 1: ' + E.Message);
  end;
end.
)");
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  WriteTempFile("station/config/remote.ini",
                "[Remote0]\r\nType=WMClient\r\nWindowName=Console\r\nRegisterMessage=CONSOLE_REGISTER\r\n"
                "UnregisterMessage=CONSOLE_UNREGISTER\r\nSetOutputMessage=CONSOLE_SETOUTPUT\r\n"
                "Input3_1=SYSTEMLOG input three on\r\n");

  // The pause keeps the program running; the commands of the inputs wait behind it.
  QProcess program;
  program.setProcessChannelMode(QProcess::MergedChannels);
  program.setProcessEnvironment(display.Environment());
  EndWithTheTest(program);
  program.start(QStringLiteral(TREVALON_PROGRAM), {"-rootfolder", TempPath("station"), "-mode", "selftest",
                                                   "RUNSCRIPT " + script + ";SLEEP 15000"});

  const TFakeConsoleWindow::TMessage output{console.Atom("CONSOLE_SETOUTPUT"), 2, 7};
  std::optional<TFakeConsoleWindow::TMessage> registered;
  bool outputArrived = false;
  while (!registered || !outputArrived) {
    const std::optional<TFakeConsoleWindow::TMessage> message = console.Next();
    ASSERT_TRUE(message) << QString::fromUtf8(program.readAll()).toStdString();
    if (message->Type == console.Atom("CONSOLE_REGISTER"))
      registered = message;
    else
      outputArrived = outputArrived || *message == output;
  }
  EXPECT_EQ(registered->Second, 1024u);
  console.Post(registered->First, {1024, 3, 0});
  console.Post(registered->First, {1024, 3, 1});

  ASSERT_TRUE(program.waitForFinished(120000));
  const QString log = QString::fromUtf8(program.readAll());
  EXPECT_EQ(program.exitCode(), 0) << log.toStdString();
  EXPECT_EQ(log.count("\tinput three on\n"), 1) << log.toStdString();
  EXPECT_TRUE(log.contains("\twmclient 1: No such remote (1).\n")) << log.toStdString();
  EXPECT_EQ(console.Next(),
            (TFakeConsoleWindow::TMessage{console.Atom("CONSOLE_UNREGISTER"), registered->First, 0}));
}
