#include "support/AudioFixtures.h"
#include "support/TNexusFakeServer.h"
#include "support/TProgramWindowTest.h"
#include "support/TestProcesses.h"

#include "Classes/Formats/ISXMLDocument.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The front end "nexusimporter" as an operator runs it: the real program under a virtual X server
// against the fake scheduling server on loopback.
class NexusImporterWindowIntegration : public TProgramWindowTest {
protected:
  static constexpr int kFilenameField = 200;

  // A station whose system log goes to "system.log", which the test reads.
  void CreateStation(const QString& iRoot) {
    WriteTempFile(QDir(TempPath()).relativeFilePath(iRoot + "/config/Trevalon.ini"),
                  ("[SystemLogFile]\r\nFilename=" + iRoot + "/system.log\r\n").toUtf8());
  }

  // The station's one enabled server: the fake, its audio folder "music" of the root.
  void ConfigureServer(const QString& iRoot) {
    WriteTempFile(QDir(TempPath()).relativeFilePath(iRoot + "/config/MusicMaster.ini"),
                  ("[NexusBackend0]\r\nType=NexusBackendSettings\r\nURL=" + fServer.URL() + "\r\nAudioPath=" + iRoot +
                   "/music\r\nDefault_ID=ROCK\r\nDefault_FixedField_Filename=" + QString::number(kFilenameField) +
                   "\r\n")
                      .toUtf8());
  }

  // Presses Return in the window (its default button).
  void Confirm(const QString& iWindow) {
    fDisplay.XDoTool({"windowfocus", "--sync", iWindow});
    fDisplay.XDoTool({"key", "Return"});
  }

  void ExpectEnds(QProcess& ioProgram, int iExitCode = 0) {
    ASSERT_TRUE(EndsWithin(ioProgram, kProgramWaitMs));
    EXPECT_EQ(ioProgram.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(ioProgram.exitCode(), iExitCode) << ioProgram.readAllStandardError().toStdString();
  }

  TNexusFakeServer fServer;
};

TEST_F(NexusImporterWindowIntegration, ImportsTheFilesTheServerDoesNotKnow) {
  ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
  const QString root = TempPath("station");
  CreateStation(root);
  ConfigureServer(root);
  TAudioFixture fixture;
  fixture.Seconds = 0.2;
  ASSERT_TRUE(QDir().mkpath(root + "/music/new"));
  for (const char* name : {"/music/Known.wav", "/music/new/First.wav", "/music/Second.wav"})
    ASSERT_TRUE(QFile::copy(AudioFixturePath(fixture), root + name));
  fServer.AddSong("1", {{kFilenameField, "known.WAV"}});

  const std::unique_ptr<QProcess> program = StartProgram({"-rootfolder", root, "-mode", "nexusimporter"});
  // One enabled server: no question before the list.
  const QString select = WaitForWindow("^Select Items");
  ASSERT_FALSE(select.isEmpty()) << program->readAllStandardError().toStdString();
  if (const QByteArray picture = qgetenv("TREVALON_SCREENSHOT"); !picture.isEmpty()) {
    EXPECT_TRUE(Grab(select, QString::fromLocal8Bit(picture)));
  }
  Confirm(select);

  ASSERT_TRUE(WaitUntil([&] { return LogHas(root, "2 files imported."); }));
  const QString message = WaitForWindow("^Nexus Importer");
  ASSERT_FALSE(message.isEmpty());
  Confirm(message);
  ExpectEnds(*program);

  QStringList names;
  for (const TNexusFakeRequest& request : fServer.Requests("importSongs")) {
    const Ref<ISXMLNode> root = CreateXMLDocFromXML(QString::fromUtf8(request.Body))->GetDocumentElement();
    names << root->SelectNode(QStringLiteral("contents/songList/song/field[@id='%1']").arg(kFilenameField))->GetNodeText();
  }
  // Sorted by full path: the folder's own files before the subfolder's.
  EXPECT_EQ(names, QStringList({"Second.wav", "new/First.wav"}));
}

TEST_F(NexusImporterWindowIntegration, WithoutServersItSaysSo) {
  ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
  const QString root = TempPath("empty");
  CreateStation(root);
  const std::unique_ptr<QProcess> program = StartProgram({"-rootfolder", root, "-mode", "nexusimporter"});
  ASSERT_TRUE(WaitUntil([&] { return LogHas(root, "There are no Nexus backends configured."); }))
      << program->readAllStandardError().toStdString();
  const QString message = WaitForWindow("^Nexus Importer");
  ASSERT_FALSE(message.isEmpty());
  Confirm(message);
  ExpectEnds(*program);
  EXPECT_TRUE(fServer.Requests().empty());
}

// A server that refuses the query: the error is shown and logged, and the run ends with exit code 1.
TEST_F(NexusImporterWindowIntegration, AFailingServerEndsTheRunWithItsError) {
  ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
  const QString root = TempPath("station");
  CreateStation(root);
  ConfigureServer(root);
  fServer.SetReply("getSongsByQuery", TNexusFakeServer::ErrorReply({"Busy"}));
  const std::unique_ptr<QProcess> program = StartProgram({"-rootfolder", root, "-mode", "nexusimporter"});
  ASSERT_TRUE(WaitUntil([&] { return LogHas(root, "Request error: Server replied: Busy"); }))
      << program->readAllStandardError().toStdString();
  const QString message = WaitForWindow("^Error");
  ASSERT_FALSE(message.isEmpty());
  Confirm(message);
  ExpectEnds(*program, 1);
  EXPECT_TRUE(fServer.Requests("importSongs").empty());
}

}  // namespace
