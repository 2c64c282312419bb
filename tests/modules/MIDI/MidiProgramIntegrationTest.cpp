#include "MidiTestDevices.h"

#include "support/TPseudoTerminalPair.h"
#include "support/TestFolders.h"
#include "support/TestProcesses.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Whether the process holds the node open, waiting (in real time, bounded) until it does.
bool WaitUntilOpenedBy(const QProcess& iProcess, const QString& iNode) {
  const QString folder = QStringLiteral("/proc/%1/fd").arg(iProcess.processId());
  const QDeadlineTimer deadline(60000);
  while (!deadline.hasExpired() && iProcess.state() == QProcess::Running) {
    if (OpenCount(folder, iNode) > 0) return true;
    QThread::msleep(20);
  }
  return false;
}

}  // namespace

class MidiProgramIntegration : public TTempFolderTest {
protected:
  void Start(QProcess& ioProgram, const QString& iCommand) {
    WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
    ioProgram.setProcessChannelMode(QProcess::MergedChannels);
    EndWithTheTest(ioProgram);
    ioProgram.start(QStringLiteral(TREVALON_PROGRAM),
                    {"-rootfolder", TempPath("station"), "-mode", "selftest", iCommand});
  }
  // Ends a program whose pause is still running and gives the rest of its output.
  QString Stop(QProcess& ioProgram) {
    ioProgram.terminate();
    EXPECT_TRUE(ioProgram.waitForFinished(60000));
    return QString::fromUtf8(ioProgram.readAll());
  }
};

// A "MIDI" remote on device 0 ("Input0", a pseudo-terminal) with a note-on command, and a
// background script with only OnMidiSysex: notes run the command (velocity 0 does not), running
// status and a real-time byte between the data bytes are understood, and the script hears the
// SysEx alone. A script listing the outputs finds none.
TEST_F(MidiProgramIntegration, AControllerRunsCommandsAndScriptsHearSysEx) {
  TPseudoTerminalPair terminals;
  const QString failure = terminals.Start(TempPath("input"), TempPath("controller"));
  ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
  WriteTempFile("station/config/midi.ini",
                ("[Input0]\r\nName=Pad\r\nDevice=" + TempPath("input") + "\r\n").toUtf8());
  WriteTempFile("station/config/remote.ini",
                "[Remote0]\r\nType=MIDI\r\nDevice=0\r\nCommand0_Type=MidiCommand\r\nCommand0_Status=144\r\n"
                "Command0_Data1=60\r\nCommand0_Data2Condition=Greater\r\nCommand0_Data2=0\r\n"
                "Command0_Command=SYSTEMLOG velocity $DATA2\r\n");
  const QString listener = WriteTempFile("station/scripts/listener.trs",
                                         "procedure OnMidiSysex(iDevice: Integer; iData: AnsiString);\n"
                                         "begin SystemLog('sysex ' + IntToStr(iDevice) + ' ' + "
                                         "IntToStr(Length(iData)) + ' ' + IntToStr(Ord(iData[1])) +"
                                         " ' ' + IntToStr(Ord(iData[Length(iData)]))); end;\n");
  WriteTempFile(
      "station/config/scripting.ini",
      ("[NotificationScript0]\r\nType=NotificationScript\r\nFilename=" + listener + "\r\n").toUtf8());
  const QString list = WriteTempFile("list.trs", "begin MidiOutListDevices; end.\n");

  QProcess program;
  Start(program, "RUNSCRIPT " + list + ";SLEEP 120000");
  QString log = ReadOutputUntil(program, [](const QString& iLog) {
    return iLog.contains("Loaded background script") && iLog.contains("No MIDI output devices found.");
  });
  ASSERT_TRUE(WaitUntilOpenedBy(program, TempPath("input"))) << log.toStdString();
  ASSERT_TRUE(WriteTo(TempPath("controller"), QByteArray("\x90\x3C\x64", 3)));
  log += ReadOutputUntil(program, [](const QString& iLog) { return iLog.contains("velocity 100"); });
  ASSERT_TRUE(WriteTo(TempPath("controller"), QByteArray("\x90\x3C\x00\x3C\xFE\x50", 6)));
  log += ReadOutputUntil(program, [](const QString& iLog) { return iLog.contains("velocity 80"); });
  ASSERT_TRUE(WriteTo(TempPath("controller"), QByteArray("\xF0\x7D\x01\x02\xF7", 5)));
  log += ReadOutputUntil(program, [](const QString& iLog) { return iLog.contains("sysex 0"); });
  log += Stop(program);
  EXPECT_EQ(log.count("\tInformation\tvelocity 100\n"), 1) << log.toStdString();
  EXPECT_EQ(log.count("\tInformation\tvelocity 80\n"), 1) << log.toStdString();
  EXPECT_FALSE(log.contains("velocity 0")) << log.toStdString();
  EXPECT_EQ(log.count("\tInformation\tsysex 0 5 240 247\n"), 1) << log.toStdString();
  EXPECT_EQ(log.count("sysex"), 1) << log.toStdString();
  EXPECT_TRUE(log.contains("\tInformation\tNo MIDI output devices found.\n")) << log.toStdString();
}

// A script sends a note and a SysEx to "Output0" (a pseudo-terminal), which arrive unchanged;
// opening twice is harmless, closing twice and an unused device raise.
TEST_F(MidiProgramIntegration, ScriptsSendToOutputDevices) {
  TPseudoTerminalPair terminals;
  const QString failure = terminals.Start(TempPath("output"), TempPath("synth"));
  ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
  TPseudoTerminalPair::TReader synth(TempPath("synth"));
  ASSERT_TRUE(synth.IsOpen());
  WriteTempFile("station/config/midi.ini",
                ("[Output0]\r\nName=Synth\r\nDevice=" + TempPath("output") + "\r\n").toUtf8());
  const QString send = WriteTempFile("send.trs",
                                     "begin MidiOutListDevices; MidiOutOpen(0); MidiOutOpen(0);"
                                     " MidiOut(0, 144, 60, 127); MidiOutSysEx(0, #240#125#1#2#247);"
                                     " SystemLog('outputs ' + IntToStr(midiOutGetNumDevs));"
                                     " MidiOutClose(0); MidiOutClose(0); end.\n");
  const QString unused = WriteTempFile("unused.trs", "begin MidiOut(9, 144, 60, 127); end.\n");
  QProcess program;
  Start(program, "RUNSCRIPT " + send + ";RUNSCRIPT " + unused + ";SLEEP 120000");
  // The two scripts run side by side.
  QString log = ReadOutputUntil(program, [](const QString& iLog) {
    return iLog.contains("MIDI device 9 is not open") && iLog.contains("MIDI device 0 is not open");
  });
  EXPECT_EQ(synth.Read(8, 60000), QByteArray("\x90\x3C\x7F\xF0\x7D\x01\x02\xF7", 8));
  log += Stop(program);
  EXPECT_TRUE(log.contains("\tInformation\tDevice 0: Synth\n")) << log.toStdString();
  EXPECT_TRUE(log.contains("\tInformation\toutputs 1\n")) << log.toStdString();
  EXPECT_EQ(log.count("MIDI device 0 is not open"), 1) << log.toStdString();
  EXPECT_EQ(log.count("MIDI device 9 is not open"), 1) << log.toStdString();
}
