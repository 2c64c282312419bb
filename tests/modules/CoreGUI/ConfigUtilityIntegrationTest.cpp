#include "support/TestFolders.h"
#include "support/VirtualDisplay.h"

#include "Classes/Config/TMemIniFile.h"
#include "Classes/Formats/TrevalonGUITypes.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

class ConfigUtilityIntegration : public TTempFolderTest {
protected:
  QString XDoTool(const QStringList& iArguments) { return fDisplay.XDoTool(iArguments); }
  QProcessEnvironment DisplayEnvironment() const { return fDisplay.Environment(); }
  void WriteConfig(const QString& iCategory, const QString& iText) {
    TMemIniFile file;
    file.LoadFromText(iText);
    file.SaveToFile(TempPath("config/" + iCategory + ".ini"));
  }
  static QStringList Sorted(QStringList iKeys) {
    iKeys.sort();
    return iKeys;
  }
  static QStringList Keys(const TMemIniFile& iFile, const QString& iSection) {
    QStringList keys;
    for (const QString& line : iFile.SectionLines(iSection))
      if (line.contains('=')) keys.append(line.section('=', 0, 0));
    return keys;
  }
  template <class E>
  static QStringList MemberKeys(TEnumSet<E> iMembers, const QString& iPrefix = {},
                                const QString& iPostfix = {}) {
    QStringList keys;
    for (int value = 0; value < TEnum<E>::Count(); ++value)
      if (iMembers.Contains(static_cast<E>(value)))
        keys.append(iPrefix + TEnum<E>::ToKey(static_cast<E>(value)) + iPostfix);
    return keys;
  }

  TVirtualDisplay fDisplay;
};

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
  const QString window =
      XDoTool({"search", "--sync", "--onlyvisible", "--name", "Configuration"}).section('\n', 0, 0);
  ASSERT_FALSE(window.isEmpty());
  XDoTool({"windowfocus", "--sync", window});
  // Welcome -> Playlists, its count to 2, back to the tree, Playlist 1 -> Player 1, its name.
  XDoTool(
      {"key", "--delay", "150", "Down", "Tab", "ctrl+a", "2", "shift+Tab", "Down", "Down", "Tab", "ctrl+a"});
  XDoTool({"type", "--delay", "50", "Studio A"});
  if (const QByteArray picture = qgetenv("TREVALON_SCREENSHOT"); !picture.isEmpty()) {
    QProcess grab;
    grab.setProcessEnvironment(DisplayEnvironment());
    grab.start(QStringLiteral(TREVALON_SCREENGRAB), {window, QString::fromLocal8Bit(picture)});
    EXPECT_TRUE(grab.waitForFinished(30000));
    EXPECT_EQ(grab.exitCode(), 0);
  }
  XDoTool({"key", "Return"});
  ASSERT_TRUE(program.waitForFinished(30000)) << "the utility did not close";
  ASSERT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();

  const TMemIniFile main(root + "/config/Trevalon.ini");
  bool found = false;
  EXPECT_EQ(main.ReadRaw("General", "PlaylistCount", found), "2");
  EXPECT_EQ(main.ReadRaw("General", "InstanceName", found), "Studio");
  EXPECT_EQ(main.ReadRaw("Player0_0", "Name", found), "Studio A");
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
      if (playlist == "0" && player == "0") expected.append("Notes");
      EXPECT_EQ(Sorted(Keys(main, "Player" + playlist + "_" + player)), Sorted(expected));
    }
  }
  EXPECT_FALSE(main.SectionExists("Playlist2"));
  EXPECT_FALSE(main.SectionExists("Player0_2"));

  const TMemIniFile gui(root + "/config/gui.ini");
  EXPECT_EQ(gui.SectionLines("MainForm"), QStringList{"Width=800"});
  EXPECT_EQ(gui.ReadRaw("Player0_0", "ProgressBarAutoHide", found), "on");
  const TProgressBarOptions shownProgressBar{pboEnabled, pboRamp, pboSplit, pboNearestRamp};
  const QStringList guiPlaylistKeys =
      MemberKeys(TPlaylistGUIOptions::AllValues()) + MemberKeys(shownProgressBar, "ProgressBar") +
      QStringList{"TimeFormatDuration", "TimeFormatRamp", "TimeFormatRampOverlay",
                  "TimeFormatEOFWarningOverlay", "AutoCommentFormat"};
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
