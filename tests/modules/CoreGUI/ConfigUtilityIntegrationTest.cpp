/*
 * Runs the real program as a child process on a virtual X display, operates it by keyboard and
 * mouse through xdotool and checks its exit and the files it leaves. The test and the program
 * share a temporary root folder: the ini files go in before the start, and results are read after
 * the utility has ended. Keys go to the focused window, so a window is waited for and focused
 * before anything is typed. The last test also starts the program as a station, to prove that the
 * configuration made by hand takes effect.
 */
#include "support/AudioFixtures.h"
#include "support/TestFolders.h"
#include "support/VirtualDisplay.h"

#include "GUI/PlayoutProcessLock.h"
#include "Classes/Config/TMemIniFile.h"
#include "Classes/Formats/TrevalonGUITypes.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

class ConfigUtilityIntegration : public TTempFolderTest {
protected:
  QString XDoTool(const QStringList& iArguments) { return fDisplay.XDoTool(iArguments); }
  QProcessEnvironment DisplayEnvironment() const { return fDisplay.Environment(); }
  // Passes the text through TMemIniFile, so the file on disk has the form that class writes. The
  // config folder has to exist; the tests create it first.
  void WriteConfig(const QString& iCategory, const QString& iText) {
    TMemIniFile file;
    file.LoadFromText(iText);
    file.SaveToFile(TempPath("config/" + iCategory + ".ini"));
  }
  // Used on both sides of a comparison, so that sets of keys are compared without regard to their
  // order. Duplicates still count.
  static QStringList Sorted(QStringList iKeys) {
    iKeys.sort();
    return iKeys;
  }
  static QStringList Keys(const TMemIniFile& iFile, const QString& iSection) {
    QStringList keys;
    // Lines without "=" are skipped; the key is what stands before the first "=".
    for (const QString& line : iFile.SectionLines(iSection))
      if (line.contains('=')) keys.append(line.section('=', 0, 0));
    return keys;
  }
  // Builds the expected keys from an option set in the order of its enum: a member with the key
  // Ramp and the prefix ProgressBar gives ProgressBarRamp. Where a test passes AllValues(), a
  // member added to the enum is expected in the files at once, so the page has to write it too.
  template <class E>
  static QStringList MemberKeys(TEnumSet<E> iMembers, const QString& iPrefix = {},
                                const QString& iPostfix = {}) {
    QStringList keys;
    for (int value = 0; value < TEnum<E>::Count(); ++value)
      if (iMembers.Contains(static_cast<E>(value)))
        keys.append(iPrefix + TEnum<E>::ToKey(static_cast<E>(value)) + iPostfix);
    return keys;
  }

  // Google Test builds a new fixture for each test, so no test sees windows left by another. An
  // empty Display() means the X server did not start.
  TVirtualDisplay fDisplay;
};

// The files start with keys the pages do not write themselves: Notes, ProgressBarAutoHide and
// Width. They have to come through the save unchanged, while everything else must match the
// expected keys exactly.
TEST_F(ConfigUtilityIntegration, TwoPlaylistsAndAPlayerNameSetByKeyboardReachTheFilesWithExactlyTheirKeys) {
  ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
  const QString root = TempPath();
  QDir().mkpath(root + "/config");
  WriteConfig("Trevalon",
              "[General]\nInstanceName=Studio\n[Player0_0]\nNotes=keep me\n[Cartwall]\nEnabled=off\n");
  WriteConfig("gui", "[Player0_0]\nProgressBarAutoHide=on\n[MainForm]\nWidth=800\n");

  QProcess program;
  program.setProcessEnvironment(DisplayEnvironment());
  program.start(QStringLiteral(TREVALON_PROGRAM), {"-rootfolder", root, "-mode", "config"});
  ASSERT_TRUE(program.waitForStarted(10000));
  const QString window = fDisplay.WaitForWindow("Configuration");
  ASSERT_FALSE(window.isEmpty());
  XDoTool({"windowfocus", "--sync", window});
  // Welcome -> Playlists, its count to 2, back to the tree, Playlist 1 -> Player 1, its name.
  XDoTool(
      {"key", "--delay", "150", "Down", "Tab", "ctrl+a", "2", "shift+Tab", "Down", "Down", "Tab", "ctrl+a"});
  // The Ctrl+A sent just before has selected the suggested name, so this text replaces it.
  XDoTool({"type", "--delay", "50", "Studio A"});
  // Taken before Return, as the window is gone afterwards. Without the variable the step is
  // skipped and the test checks the same things.
  if (const QByteArray picture = qgetenv("TREVALON_SCREENSHOT"); !picture.isEmpty()) {
    QProcess grab;
    grab.setProcessEnvironment(DisplayEnvironment());
    grab.start(QStringLiteral(TREVALON_SCREENGRAB), {window, QString::fromLocal8Bit(picture)});
    EXPECT_TRUE(grab.waitForFinished(30000));
    EXPECT_EQ(grab.exitCode(), 0);
  }
  // Return confirms the window; the program then has to save and end by itself, with exit code 0.
  XDoTool({"key", "Return"});
  ASSERT_TRUE(program.waitForFinished(30000)) << "the utility did not close";
  ASSERT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();

  const TMemIniFile main(root + "/config/Trevalon.ini");
  bool found = false;
  EXPECT_EQ(main.ReadRaw("General", "PlaylistCount", found), "2");
  EXPECT_EQ(main.ReadRaw("General", "InstanceName", found), "Studio");
  // Sections count from 0 and the screen from 1, so Player0_0 is Player 1 of Playlist 1.
  EXPECT_EQ(main.ReadRaw("Player0_0", "Name", found), "Studio A");
  // Nobody typed this name: the second player of the added playlist is stored with its default.
  EXPECT_EQ(main.ReadRaw("Player1_1", "Name", found), "B");
  // The cartwall's pages write their keys; what was stored shows and is written back.
  EXPECT_EQ(main.ReadRaw("Cartwall", "Enabled", found), "off");
  EXPECT_EQ(Sorted(Keys(main, "Cartwall")),
            Sorted(QStringList{"Enabled", "PlayerCountX", "PlayerCountY", "Numbering", "DefaultOnAirMode",
                               "EOFWarning", "FadeDuration"} +
                   MemberKeys(TCartwallOptions::AllValues())));
  const QStringList playlistKeys = QStringList{"PlayerCount"} +
                                   MemberKeys(TPlaybackControlOptions::AllValues()) +
                                   QStringList{"MaxHistoryCount", "PrebufferCount"};
  const QStringList playerKeys = QStringList{"Name", "Color", "EOFWarning", "FadeDuration"} +
                                 MemberKeys(TPlayerControlOptions::AllValues()) +
                                 QStringList{"AutoLoadItemTypes"};
  for (const QString playlist : {"0", "1"}) {
    EXPECT_EQ(Sorted(Keys(main, "Playlist" + playlist)), Sorted(playlistKeys)) << playlist.toStdString();
    for (const QString player : {"0", "1"}) {
      QStringList expected = playerKeys;
      // Notes was in the file for this one player, so it is expected there and nowhere else.
      if (playlist == "0" && player == "0") expected.append("Notes");
      EXPECT_EQ(Sorted(Keys(main, "Player" + playlist + "_" + player)), Sorted(expected));
    }
  }
  // With two playlists of two players the indexes end at 1, so these are the first sections past
  // the end.
  EXPECT_FALSE(main.SectionExists("Playlist2"));
  EXPECT_FALSE(main.SectionExists("Player0_2"));

  const TMemIniFile gui(root + "/config/gui.ini");
  EXPECT_EQ(gui.SectionLines("MainForm"), QStringList{"Width=800"});
  EXPECT_EQ(gui.ReadRaw("Player0_0", "ProgressBarAutoHide", found), "on");
  // AutoHide is left out because the pages write no key for it; it is expected further down only
  // where the file already held it.
  const TProgressBarOptions shownProgressBar{pboEnabled, pboRamp, pboSplit, pboNearestRamp};
  const QStringList guiPlaylistKeys =
      MemberKeys(TPlaylistGUIOptions::AllValues()) + MemberKeys(shownProgressBar, "ProgressBar") +
      QStringList{"TimeFormatDuration", "TimeFormatRamp", "TimeFormatRampOverlay",
                  "TimeFormatEOFWarningOverlay", "AutoCommentFormat"};
  // The options subtracted here, poDragging, woCueDataTest and woTitles, must not appear in the
  // file either, as the comparison is exact.
  const QStringList guiPlayerKeys =
      MemberKeys(TPlayerOptions::AllValues() - TPlayerOptions{poDragging}) +
      MemberKeys(TPlayerButtons::AllValues(), "Show", "Button") +
      MemberKeys(shownProgressBar, "ProgressBar") +
      MemberKeys(TWaveformOptions::AllValues() - TWaveformOptions{woCueDataTest, woTitles}, "Waveform") +
      MemberKeys(TPeakmeterOptions::AllValues(), "Peakmeter") +
      QStringList{"ClickCommand", "DisplayMode", "TimeFormatRemain", "TimeFormatElapsed", "TimeFormatRamp"};
  for (const QString playlist : {"0", "1"}) {
    EXPECT_EQ(Sorted(Keys(gui, "Playlist" + playlist)), Sorted(guiPlaylistKeys));
    EXPECT_EQ(Sorted(Keys(gui, "ControlBar" + playlist)),
              Sorted(MemberKeys(TControlBarOptions::AllValues())));
    for (const QString player : {"0", "1"}) {
      QStringList expected = guiPlayerKeys;
      if (playlist == "0" && player == "0") expected.append("ProgressBarAutoHide");
      EXPECT_EQ(Sorted(Keys(gui, "Player" + playlist + "_" + player)), Sorted(expected));
    }
  }
}

// While the playout of the same root folder runs, the utility asks first: "No" ends it untouched,
// "Yes" opens the configuration.
TEST_F(ConfigUtilityIntegration, ARunningPlayoutIsAskedAboutBeforeTheConfigurationOpens) {
  ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
  const QString root = TempPath();
  QDir().mkpath(root + "/config");
  // The test holds the lock itself in place of a running playout. Its name is derived from the
  // root folder, so the program has to be started with the same root to find it.
  TPlayoutProcessLock playout(PlayoutWindowClassNameOf(root));
  ASSERT_TRUE(playout.Acquire());
  struct TCase {
    const char* Key;
    bool Opens;
  };
  // The lock stays held through both rounds, so the second start has to ask again.
  for (const TCase& c : {TCase{"n", false}, TCase{"y", true}}) {
    SCOPED_TRACE(c.Key);
    QProcess program;
    program.setProcessEnvironment(DisplayEnvironment());
    program.start(QStringLiteral(TREVALON_PROGRAM), {"-rootfolder", root, "-mode", "config"});
    ASSERT_TRUE(program.waitForStarted(10000));
    const QString question = fDisplay.WaitForWindow("Confirmation");
    ASSERT_FALSE(question.isEmpty());
    XDoTool({"windowfocus", "--sync", question});
    XDoTool({"key", c.Key});
    if (c.Opens) {
      EXPECT_FALSE(fDisplay.WaitForWindow("Configuration").isEmpty());
      // Opening the window is all that "y" has to show. The program is killed, so its exit code
      // means nothing and is not checked; waiting for its end keeps it from outliving this round.
      program.kill();
      program.waitForFinished(60000);
      continue;
    }
    ASSERT_TRUE(program.waitForFinished(60000)) << "the utility did not end";
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
  }
}

// A user adds a log file on the page "Logging" (found by its name in the tree) with a start format;
// the station then writes one line to it per item it plays on air. With TREVALON_SCREENSHOT_DIR set,
// the page is photographed there ("logging-page.png").
TEST_F(ConfigUtilityIntegration, ALogFileAddedOnTheLoggingPageGetsALinePerPlayedItem) {
  ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
  const QString root = TempPath();
  QDir().mkpath(root + "/config");
  WriteConfig("Trevalon", "[General]\nInstanceName=Studio\n");
  const QString logFile = TempPath("played.log");
  // Where the page's Add arrow, the dialog's file name field and the utility's OK button are.
  constexpr int kAddArrowX = 294, kAddArrowY = 30, kFilenameX = 240, kFilenameY = 84;
  // The OK button keeps its place at the window's bottom-right corner, whatever size the window took.
  constexpr int kOkLeft = 138, kOkUp = 23;
  // The coordinates count from the window's top-left corner, not from the screen's, so they hold
  // wherever the window was placed.
  const auto click = [this](const QString& iWindow, int iX, int iY) {
    XDoTool({"mousemove", "--window", iWindow, "--sync", QString::number(iX), QString::number(iY), "click", "1"});
  };
  // Polls a state; a minute is only a safety net for a loaded machine.
  const auto waitUntil = [](const std::function<bool()>& iDone) {
    QElapsedTimer timer;
    timer.start();
    // The state is tested before the clock, so one that already holds returns at once. A timeout
    // gives false and leaves it to the caller to fail.
    while (!iDone()) {
      if (timer.elapsed() > 60000) return false;
      QThread::msleep(50);
    }
    return true;
  };

  QProcess utility;
  utility.setProcessEnvironment(DisplayEnvironment());
  utility.start(QStringLiteral(TREVALON_PROGRAM), {"-rootfolder", root, "-mode", "config"});
  ASSERT_TRUE(utility.waitForStarted(10000));
  const QString window = fDisplay.WaitForWindow("Configuration");
  ASSERT_FALSE(window.isEmpty());
  XDoTool({"windowfocus", "--sync", window});
  // The tree finds the page by its name; the Add button's arrow offers the kinds, the log file first.
  XDoTool({"type", "--delay", "50", "Logging"});
  click(window, kAddArrowX, kAddArrowY);
  // Down moves to the first entry of the menu, the log file, and Return chooses it.
  XDoTool({"key", "--delay", "150", "Down", "Return"});
  const QString dialog = fDisplay.WaitForWindow("Configure Logging");
  ASSERT_FALSE(dialog.isEmpty());
  XDoTool({"windowfocus", "--sync", dialog});
  // The file name, then past "...", overwrite and encoding to the start format.
  click(dialog, kFilenameX, kFilenameY);
  XDoTool({"type", "--delay", "30", logFile});
  // Four Tabs: three pass the stops named above and the fourth lands on the start format. A
  // control added in between changes this count.
  XDoTool({"key", "--delay", "100", "Tab", "Tab", "Tab", "Tab"});
  XDoTool({"type", "--delay", "30", "%a - %b"});
  XDoTool({"key", "Return"});
  // The dialog has to be gone before the main window gets the focus and the click on OK. A search
  // that failed returns no list and counts as still open; only an empty list ends the wait.
  ASSERT_TRUE(waitUntil([&] {
    const std::optional<QStringList> dialogs = fDisplay.SearchWindows(
        {"search", "--onlyvisible", "--name", "Configure Logging"}, 30000, [](const QString&) {});
    return dialogs && dialogs->isEmpty();
  }));
  XDoTool({"windowfocus", "--sync", window});
  // The picture is taken between the dialog's closing and OK, so it shows the page with the new
  // log file.
  if (const QByteArray folder = qgetenv("TREVALON_SCREENSHOT_DIR"); !folder.isEmpty()) {
    QProcess grab;
    grab.setProcessEnvironment(DisplayEnvironment());
    grab.start(QStringLiteral(TREVALON_SCREENGRAB),
               {window, QDir(QString::fromLocal8Bit(folder)).filePath("logging-page.png")});
    EXPECT_TRUE(grab.waitForFinished(30000));
    EXPECT_EQ(grab.exitCode(), 0);
  }
  // Worked out from the window's actual size just before the click, unlike the fixed positions
  // above, which count from the top left.
  const QPoint ok = fDisplay.FromBottomRight(window, kOkLeft, kOkUp);
  click(window, ok.x(), ok.y());
  ASSERT_TRUE(utility.waitForFinished(30000)) << "the utility did not close";
  ASSERT_EQ(utility.exitCode(), 0) << utility.readAllStandardError().toStdString();

  const TMemIniFile logging(root + "/config/logging.ini");
  bool found = false;
  EXPECT_EQ(logging.ReadRaw("LogInterface0", "Type", found), "File") << logging.ToText().toStdString();
  EXPECT_EQ(logging.ReadRaw("LogInterface0", "Filename", found), logFile);
  EXPECT_EQ(logging.ReadRaw("LogInterface0", "StartFormat", found), "%a - %b");
  // One log file was added, so a second section would mean that the dialog was accepted twice or
  // that a default crept in.
  EXPECT_FALSE(logging.SectionExists("LogInterface1"));

  // The station starts on air and plays three short items; the test waits for the third line, not
  // for a time.
  TAudioFixture fixture;
  // The same length stands as 0.300 in the playlist items below, so both have to be changed
  // together.
  fixture.Seconds = 0.3;
  const QString audio = AudioFixturePath(fixture);
  ASSERT_FALSE(audio.isEmpty());
  QString items;
  for (const char* title : {"first", "second", "third"})
    items += QStringLiteral(
                 "<PlaylistItem Class=\"File\"><Filename>%1</Filename><Title>%2</Title>"
                 "<Artist>Band</Artist><Duration>0.300</Duration></PlaylistItem>")
                 .arg(audio, QString::fromLatin1(title));
  const QString playlist = TempPath("show.trp");
  QFile show(playlist);
  ASSERT_TRUE(show.open(QIODevice::WriteOnly));
  show.write(("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Playlist>" + items + "</Playlist>").toUtf8());
  show.close();
  WriteConfig("devices", "[Playback]\nDefault=NOAUDIO\n");
  QProcess station;
  // The output goes to a file in the temporary folder because the test reads only the log while it
  // waits.
  station.setProcessChannelMode(QProcess::MergedChannels);
  station.setStandardOutputFile(TempPath("station.log"));
  // The script loads the playlist, switches the automation on and plays. The SLEEP at its end
  // keeps it from finishing while items still play; the test ends the station itself.
  station.start(QStringLiteral(TREVALON_PROGRAM),
                {"-rootfolder", root, "-mode", "selftest",
                 "PLAYLIST 1 LOAD " + playlist + ";AUTOMATION 1 ON;AUTOMATION 1 PLAY;SLEEP 120000"});
  ASSERT_TRUE(station.waitForStarted(30000));
  // Opens the file anew on each call, so it sees what was added since. Before the station has
  // created the file it gives empty content, which counts as no lines yet.
  const auto played = [&logFile] {
    QFile file(logFile);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  // Only an EXPECT, so that the station is killed below even when the lines never come.
  EXPECT_TRUE(waitUntil([&] { return played().count('\n') >= 3; }));
  station.kill();
  station.waitForFinished(10000);
  // Read after the station has ended, so nothing more can be added. The format "%a - %b" gives
  // artist and title, here "Band - first", and each line ends with CR LF. Comparing the whole text
  // also rules out a fourth line or an item logged twice.
  EXPECT_EQ(played(), "Band - first\r\nBand - second\r\nBand - third\r\n");
}
