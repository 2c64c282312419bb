#include "support/TPseudoTerminalPair.h"
#include "support/TestFolders.h"
#include "support/TestProcesses.h"

#include <QProcess>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

class DMAXProgramIntegration : public TTempFolderTest {};

// A station with a D.MAX remote on COM1, one end of a socat pair; the test plays the console at the
// other. After the requests of activation it routes fader 3 to channel 5, sets its Go and opens
// it: the volume and fader-start commands run once each. A PFL report runs a script that finds the
// routing through the remote and is refused fader 13.
TEST_F(DMAXProgramIntegration, TheConsoleRunsCommandsAndScriptsReachTheRemote) {
  TPseudoTerminalPair terminals;
  const QString failure = terminals.Start(TempPath("ttyA"), TempPath("ttyB"));
  ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
  TPseudoTerminalPair::TReader console(TempPath("ttyB"));
  ASSERT_TRUE(console.IsOpen());
  const int consoleOut = ::open(TempPath("ttyB").toUtf8().constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(consoleOut, 0);
  const QString script = WriteTempFile("dmax.trs", R"(
begin
  SystemLog('fader of 5: ' + IntToStr(DMAXRemote(0).GetFaderOfChannel(5)));
  try
    DMAXRemote(0).SetGoStatus(13, True);
    SystemLog('fader 13: accepted');
  except
    on E: Exception do SystemLog('fader 13 refused: ' + E.Message);
  end;
end.
)");
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  WriteTempFile("station/config/serial.ini", "[COM1]\r\nDevice=" + TempPath("ttyA").toUtf8() + "\r\n");
  WriteTempFile("station/config/remote.ini",
                "[Remote0]\r\nType=DMAX\r\nPort=COM1\r\nFaderOn5=SYSTEMLOG go 5\r\nVolume5=SYSTEMLOG vol $DB\r\n"
                "PFLOn5=RUNSCRIPT " + script.toUtf8() + "\r\n");

  // The pause keeps the program running; the commands the remote posts wait behind it and run when
  // it ends.
  QProcess program;
  program.setProcessChannelMode(QProcess::MergedChannels);
  EndWithTheTest(program);
  program.start(QStringLiteral(TREVALON_PROGRAM),
                {"-rootfolder", TempPath("station"), "-mode", "selftest", "SLEEP 5000"});
  QByteArray requests;
  for (char fader = 1; fader <= 12; ++fader)
    requests += QByteArray("\x02N") + fader + "\x03" + QByteArray("\x02\x02\x00", 3) + fader + "\x03";
  EXPECT_EQ(console.Read(int(requests.size()), 60000).toHex(), requests.toHex());
  const QByteArray reports = QByteArray("\x02M\x03\x05\x03", 5) + QByteArray("\x02K\x00\x00\x04\x00\x00\x03", 8) +
                             QByteArray("\x02\x01\x00\x03\x30\x00\x00\x00\x03", 9) +
                             QByteArray("\x02\x33\x01\x00\x04\x00\x00\x03", 8);
  ASSERT_EQ(::write(consoleOut, reports.constData(), reports.size()), reports.size());

  ASSERT_TRUE(program.waitForFinished(120000));
  ::close(consoleOut);
  const QString log = QString::fromUtf8(program.readAll());
  EXPECT_EQ(program.exitCode(), 0) << log.toStdString();
  for (const char* line : {"\tInformation\tvol 0.00\n", "\tInformation\tgo 5\n", "\tInformation\tfader of 5: 3\n",
                           "\tInformation\tfader 13 refused: Invalid fader 13\n"})
    EXPECT_EQ(log.count(line), 1) << line << log.toStdString();
}
