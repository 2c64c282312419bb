#include "DBServerTestLibrary.h"

#include "support/AudioFixtures.h"
#include "support/TestFolders.h"
#include "support/TestProcesses.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>

namespace {

class DBImporterProgramIntegration : public TTempFolderTest {};

// The importer as a station runs it as a service: "-mode dbimporter -headless" on the configured
// library file watches the folder of its configuration, imports a WAV dropped there (once it has
// rested ten seconds of real time) into storage 1, deletes it, writes its log file, and stops
// cleanly on SIGTERM.
TEST_F(DBImporterProgramIntegration, TheProgramImportsADroppedFile) {
  const QString root = TempPath("importer");
  const QString id = CreateServedLibrary(TempPath("importer/lib.trdb"), TempPath("importer/music"));
  WriteTempFile("importer/config/database.ini",
                ("[Database0]\r\nType=TrevalonDBLite\r\nDatabaseID=" + id + "\r\nFilename=$DATAFOLDER/lib.trdb\r\n")
                    .toUtf8());
  const QString watched = TempPath("importer/incoming");
  const QString logFile = TempPath("importer/import.log");
  WriteTempFile("importer/config/dbimporter.ini",
                ("[TrevalonDB:" + id + "_Folder0]\r\nFolder=" + watched +
                 "\r\nDBFolder=unsorted\r\nImportSettingsOverride=on\r\nImportSettingsStorage=1\r\n"
                 "[Options]\r\nLogfile=" + logFile + "\r\n")
                    .toUtf8());
  TAudioFixture fixture;
  fixture.Seconds = 0.2;
  ASSERT_TRUE(QDir().mkpath(watched));
  ASSERT_TRUE(QFile::copy(AudioFixturePath(fixture), watched + "/Dropped.wav"));

  QProcess program;
  program.setProcessChannelMode(QProcess::MergedChannels);
  EndWithTheTest(program);
  program.start(QStringLiteral(TREVALON_PROGRAM), {"-rootfolder", root, "-mode", "dbimporter", "-headless"});
  QString log = ReadOutputUntil(program, [](const QString& iLog) { return iLog.contains("Dropped.wav: done, ID: "); });
  EXPECT_TRUE(log.contains("Dropped.wav: done, ID: 2")) << log.toStdString();
  EXPECT_TRUE(QFile::exists(TempPath("importer/music/Dropped.wav")));
  EXPECT_FALSE(QFile::exists(watched + "/Dropped.wav"));
  QFile written(logFile);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_TRUE(written.readAll().contains("Dropped.wav: done, ID: 2"));

  ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
  ASSERT_TRUE(program.waitForFinished(30000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << (log + QString::fromUtf8(program.readAll())).toStdString();
}

}  // namespace
