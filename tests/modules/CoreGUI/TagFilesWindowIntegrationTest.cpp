#include "DBServerTestLibrary.h"
#include "support/AudioFixtures.h"
#include "support/TProgramWindowTest.h"
#include "support/TestProcesses.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPoint>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

QByteArray FileContent(const QString& iPath) {
  QFile file(iPath);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Places in the window (1008 x 621 at its first start): the folder tree's first row, the dialog's
// first tab, its title box and its OK button.
constexpr QPoint kFirstRow(63, 110);
constexpr QPoint kGeneralTab(261, 33);
constexpr QPoint kTitleBox(650, 65);
constexpr QPoint kOKButton(775, 588);

// Whether the picture shows dark text on the row of the point, within 20 pixels of it.
bool TextNear(const QImage& iShown, QPoint iAt) {
  for (int x = iAt.x() - 20; x < iAt.x() + 20; ++x)
    if (qGray(iShown.pixel(x, iAt.y())) < 100) return true;
  return false;
}

}  // namespace

// The file tagger as a user works it: the real program under a virtual X server, on a desktop folder
// of the test's own that holds one MP3 file.
class TagFilesWindowIntegration : public TProgramWindowTest {
protected:
  // The desktop folder of the program's XDG user folders.
  QProcessEnvironment DesktopEnvironment(const QString& iDesktop) const {
    WriteTempFile("xdg/user-dirs.dirs", "XDG_DESKTOP_DIR=\"" + iDesktop.toUtf8() + "\"\n");
    QProcessEnvironment environment;
    environment.insert("XDG_CONFIG_HOME", TempPath("xdg"));
    return environment;
  }
  void Click(const QString& iWindow, QPoint iAt, int iRepeat = 1) const {
    fDisplay.XDoTool({"mousemove", "--sync", "--window", iWindow, QString::number(iAt.x()), QString::number(iAt.y())});
    fDisplay.XDoTool({"click", "--repeat", QString::number(iRepeat), "--delay", "80", "1"});
  }
  // Whether the window's picture meets the condition.
  bool Shows(const QString& iWindow, const std::function<bool(const QImage&)>& iCondition) const {
    const QString picture = TempPath("state.png");
    return Grab(iWindow, picture) && iCondition(QImage(picture));
  }
};

TEST_F(TagFilesWindowIntegration, AFolderTreeFirstKeptForTheNextStartAndATitleWithOKReachesTheTag) {
  ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
  TAudioFixture fixture;
  fixture.Extension = "mp3";
  fixture.EncoderArguments = {"-c:a", "libmp3lame"};
  const QString source = AudioFixturePath(fixture);
  ASSERT_FALSE(source.isEmpty());
  const QString desktop = TempPath("Desktop");
  QDir().mkpath(desktop);
  const QString song = desktop + "/song.mp3";
  ASSERT_TRUE(QFile::copy(source, song));
  const QString root = TempPath("station");
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  WriteTempFile("station/config/Trevalon.ini",
                ("[SystemLogFile]\r\nFilename=" + root + "/system.log\r\n").toUtf8());
  const QString paneFile = root + "/TrevalonTag.trb";

  {
    const std::unique_ptr<QProcess> program =
        StartProgram({"-rootfolder", root, "-mode", "tag"}, DesktopEnvironment(desktop));
    const QString window = WaitForWindow("^Trevalon File Tagger$");
    ASSERT_FALSE(window.isEmpty()) << WindowCaptions().join(" | ").toStdString()
                                   << program->readAllStandardError().toStdString();
    fDisplay.XDoTool({"windowfocus", "--sync", window});
    // The folder tree lists the folder on a thread of its own: its first row, the file, shows the
    // file's name in dark text once listed, and a double click before that opens nothing. The double
    // click opens it in the dialog beside, whose tabs then show their captions where the hint left
    // the window empty.
    ASSERT_TRUE(WaitUntil(
        [&] { return Shows(window, [](const QImage& iShown) { return TextNear(iShown, kFirstRow); }); }));
    Click(window, kFirstRow, 2);
    ASSERT_TRUE(WaitUntil(
        [&] { return Shows(window, [](const QImage& iShown) { return TextNear(iShown, kGeneralTab); }); }));
    // The first page's title box is white where the preview page shows its black waveform.
    Click(window, kGeneralTab);
    ASSERT_TRUE(WaitUntil(
        [&] { return Shows(window, [](const QImage& iShown) { return qGray(iShown.pixel(kTitleBox)) > 240; }); }));
    Click(window, kTitleBox);
    fDisplay.XDoTool({"key", "ctrl+a"});
    fDisplay.XDoTool({"type", "--delay", "30", "Tagged Title"});
    const QString picture = qEnvironmentVariableIsSet("TREVALON_SCREENSHOT")
                                ? qEnvironmentVariable("TREVALON_SCREENSHOT")
                                : TempPath(QStringLiteral("tagger.png"));
    ASSERT_TRUE(WaitUntil([&] { return Grab(window, picture); }));
    Click(window, kOKButton);
    ASSERT_TRUE(WaitUntil([&] { return FileContent(song).contains("Tagged Title"); }));
    RequestClose(window);
    ASSERT_TRUE(EndsWithin(*program, kProgramWaitMs));
    EXPECT_EQ(program->exitCode(), 0) << program->readAllStandardError().toStdString();
  }
  const QByteArray panes = FileContent(paneFile);
  ASSERT_EQ(panes.count("<DirectoryTreeBrowser "), 1) << panes.toStdString();
  EXPECT_EQ(panes.count("Directory="), 1) << panes.toStdString();
  EXPECT_TRUE(panes.contains(desktop.toUtf8())) << panes.toStdString();

  // The next start reads the file: its pane stays on the first desktop, not on today's.
  const QString otherDesktop = TempPath("Other");
  QDir().mkpath(otherDesktop);
  const std::unique_ptr<QProcess> program =
      StartProgram({"-rootfolder", root, "-mode", "tag"}, DesktopEnvironment(otherDesktop));
  const QString window = WaitForWindow("^Trevalon File Tagger$");
  ASSERT_FALSE(window.isEmpty()) << program->readAllStandardError().toStdString();
  RequestClose(window);
  ASSERT_TRUE(EndsWithin(*program, kProgramWaitMs));
  const QByteArray kept = FileContent(paneFile);
  EXPECT_TRUE(kept.contains(desktop.toUtf8())) << kept.toStdString();
  EXPECT_FALSE(kept.contains(otherDesktop.toUtf8())) << kept.toStdString();
}

// The tagger's start connects the databases before its window shows (a library it cannot open is an
// error of the start), and the station's remotes serve only when the station lets them serve the
// tagger too.
TEST_F(TagFilesWindowIntegration, TheStartConnectsTheDatabasesAndActivatesTheRemotesOnlyWhenAllowed) {
  ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
  const struct {
    const char* Folder;
    bool Remotes;
    bool Library;  // false: the library file is missing
  } cases[] = {{"allowed", true, true}, {"forbidden", false, false}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Folder);
    const QString folder = QString::fromLatin1(test.Folder);
    const QString root = TempPath(folder);
    const QString library = TempPath(folder + "/library.trdb");
    WriteTempFile(folder + "/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
    WriteTempFile(folder + "/config/Trevalon.ini",
                  ("[SystemLogFile]\r\nFilename=" + root + "/system.log\r\n[Options]\r\nRemotesForTagging=" +
                   (test.Remotes ? "on" : "off") + "\r\n")
                      .toUtf8());
    WriteTempFile(folder + "/config/remote.ini",
                  "[Remote0]\r\nType=REST\r\nServerMode=HTTP\r\nPort=0\r\nBindAddress=127.0.0.1\r\n");
    QString id = QStringLiteral("{00000000-0000-0000-0000-000000000001}");
    if (test.Library) id = CreateServedLibrary(library, root + "/music");
    WriteTempFile(folder + "/config/database.ini",
                  ("[Database0]\r\nType=TrevalonDBLite\r\nDatabaseID=" + id + "\r\nFilename=" + library + "\r\n")
                      .toUtf8());
    const std::unique_ptr<QProcess> program = StartProgram({"-rootfolder", root, "-mode", "tag"});
    const QString window = WaitForWindow("^Trevalon File Tagger$");
    ASSERT_FALSE(window.isEmpty()) << WindowCaptions().join(" | ").toStdString()
                                   << program->readAllStandardError().toStdString();
    // Both happened before the window was made.
    EXPECT_EQ(LogHas(root, "Error connecting to database"), !test.Library);
    EXPECT_EQ(LogHas(root, "REST remote listening on "), test.Remotes);
    if (test.Library) {
      RequestClose(window);
      ASSERT_TRUE(EndsWithin(*program, kProgramWaitMs));
      EXPECT_EQ(program->exitCode(), 0) << program->readAllStandardError().toStdString();
    } else {
      // The start's error is announced in a dialog of its own; the program is not asked to close.
      program->kill();
      program->waitForFinished(kProgramWaitMs);
    }
  }
}
