#include "EmberPlusProviderFrames.h"
#include "TEmberProviderPeer.h"

#include "support/TestFolders.h"
#include "support/TestProcesses.h"

#include "Classes/EmberPlus/S101Framing.h"

#include <QProcess>

#include <algorithm>

#include <gtest/gtest.h>

class EmberPlusProgramIntegration : public TTempFolderTest {};

// The program's "EmberPlusConsumer" remote walks the provider's tree, runs its command for both
// value reports of the fader, answers a keep-alive request, and a script's write reaches the
// provider as a qualified parameter.
TEST_F(EmberPlusProgramIntegration, CommandsRunForValuesAndScriptsWriteParameters) {
  TEmberProviderPeer provider;
  ASSERT_NE(provider.Port(), 0);
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  WriteTempFile("station/config/remote.ini",
                "[Remote0]\r\nType=EmberPlusConsumer\r\nHost=127.0.0.1\r\nPort=" + QByteArray::number(provider.Port()) +
                    "\r\nCommand0_Type=EmberPlusCommand\r\nCommand0_Parameter=/console/fader1\r\n"
                    "Command0_ValueCondition=Any\r\nCommand0_Command=SYSTEMLOG fader $VALUE\r\n");
  const QString script = WriteTempFile("write.trs",
                                       "begin\n"
                                       "  EmberPlusConsumerRemote(0).SetParameterValue('/console/fader1', '5');\n"
                                       "  SystemLog('written');\n"
                                       "end.\n");
  QProcess program;
  program.setProcessChannelMode(QProcess::MergedChannels);
  EndWithTheTest(program);
  program.start(QStringLiteral(TREVALON_PROGRAM),
                {"-rootfolder", TempPath("station"), "-mode", "selftest", "SLEEP 5000;RUNSCRIPT " + script});
  ASSERT_TRUE(program.waitForStarted());
  ASSERT_TRUE(provider.Accept());
  ASSERT_TRUE(provider.ServeConsole(3, 0.5));
  ASSERT_TRUE(provider.Send(ProviderValue({1, 1}, IntegerValue(7)) + EmberFramingKeepAliveRequest()));
  // The script's write may come before the answer to the keep-alive: the program's start takes its
  // time on a loaded machine, and the script waits five seconds from it.
  QList<QByteArray> frames{provider.NextFrame(), provider.NextFrame()};
  std::sort(frames.begin(), frames.end());
  QList<QByteArray> expected{EmberFramingKeepAliveResponse(), ProviderValue({1, 1}, IntegerValue(5))};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(frames, expected);
  ASSERT_TRUE(program.waitForFinished(120000));
  const QString log = QString::fromUtf8(program.readAll());
  EXPECT_EQ(program.exitCode(), 0) << log.toStdString();
  for (const char* line : {"\tInformation\tfader 3\n", "\tInformation\tfader 7\n", "\tInformation\twritten\n"})
    EXPECT_EQ(log.count(line), 1) << line << log.toStdString();
}
