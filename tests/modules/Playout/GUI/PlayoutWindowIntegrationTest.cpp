#include "DBServerTestLibrary.h"
#include "support/AudioFixtures.h"
#include "support/TProgramWindowTest.h"
#include "support/TReportingTool.h"
#include "support/TestProcesses.h"

#include "DB/SQL/LocalDBConnectionStrings.h"
#include "Classes/SQL/ISQLConnection.h"
#include "Classes/SQL/ISQLPreparedStatement.h"
#include "Classes/SQL/ISQLResultSet.h"
#include "Classes/SQL/SQLConnectionFactory.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// The window is captioned with the version and the first playlist's content ("Trevalon 1.2.3 - …").
const QString kMainWindow = QStringLiteral("^Trevalon [0-9]");

// The arrow of the toolbar's Insert button, which opens its menu, in the window.
constexpr int kInsertMenuArrowX = 208;
constexpr int kToolbarArrowY = 27;

// In the item properties dialog of 780 by 570 on its "Cue Editor" tab: the caption of the "Fade
// Out" row of the marker list, the row's plus and SET buttons, the toolbar's Play button and OK.
constexpr int kFadeOutRowX = 100;
constexpr int kFadeOutRowY = 271;
constexpr int kMarkerPlusX = 355;
constexpr int kMarkerSetX = 540;
constexpr int kCuePlayX = 75;
constexpr int kCuePlayY = 169;
constexpr int kDialogOkX = 488;
constexpr int kDialogOkY = 546;
// In the same dialog on its "Scheduling" tab: the hour 6 of the hour grid.
constexpr int kHourSixX = 425;
constexpr int kHourSixY = 412;
// In the same dialog on its "Content" tab: the first row of the container's content.
constexpr int kFirstContentRowX = 200;
constexpr int kFirstContentRowY = 117;
// In the mixdown dialog of 560 by 520: the file name edit and "Start".
constexpr int kMixdownFilenameX = 279;
constexpr int kMixdownFilenameY = 85;
constexpr int kMixdownStartX = 422;
constexpr int kMixdownStartY = 497;
// The arrow of the toolbar's About button ("Trevalon"), in the window widened to kWideWindowWidth (at
// the default width the voice-tracking button pushes About into the toolbar's overflow menu); "Add"
// of the file recorder's helper window; "Output filename:" and OK of the recording task's dialog of
// 520 by 420.
constexpr int kAboutMenuArrowX = 706;
constexpr int kWideWindowWidth = 1280;
constexpr int kRecorderAddX = 28;
constexpr int kRecorderAddY = 19;
constexpr int kTaskFilenameX = 279;
constexpr int kTaskFilenameY = 111;
constexpr int kTaskOkX = 313;
constexpr int kTaskOkY = 399;

}  // namespace

// The station's window as a user runs it: the real program under a virtual X server, worked with
// mouse and keyboard (xdotool), its effects read from its system log file.
class PlayoutWindowIntegration : public TProgramWindowTest {
protected:
  // Chooses iFile in a file dialog and accepts it with Return, sent to the dialog's window only.
  // The file name's completer takes a Return for itself when its list shows after the typing (the
  // folder is read meanwhile), and keys typed before the dialog gave its name field the focus are
  // lost on a loaded machine: so the name is typed afresh over what the field holds, and Return
  // goes again, until the dialog has gone; whether it has gone is the state waited for.
  bool AcceptFileDialog(const QString& iDialog, const QString& iPattern, const QString& iFile) {
    QElapsedTimer timer;
    timer.start();
    while (Windows(iPattern).contains(iDialog)) {
      if (timer.elapsed() > kProgramWaitMs) return false;
      // Not through XDoTool: a dialog that closes meanwhile makes the tool fail, and that is fine.
      const auto send = [&](const QStringList& iArguments) {
        QProcess tool;
        tool.setProcessEnvironment(fDisplay.Environment());
        tool.start(QStringLiteral("xdotool"), iArguments);
        tool.waitForFinished(kProgramWaitMs);
      };
      send({QStringLiteral("key"), QStringLiteral("--window"), iDialog, QStringLiteral("ctrl+a")});
      send({QStringLiteral("type"), QStringLiteral("--window"), iDialog, iFile});
      send({QStringLiteral("key"), QStringLiteral("--window"), iDialog, QStringLiteral("Return")});
      QElapsedTimer pause;
      pause.start();
      while (pause.elapsed() < 2000 && Windows(iPattern).contains(iDialog)) QThread::msleep(50);
    }
    return true;
  }

  // A station with two playlists of two players each on the no-audio output, whose first playlist
  // holds long items (by default "first" and "second"), with the window's place fixed so that the
  // first playlist's control bar is at y 73 of the window.
  QString PrepareStation(const QString& iFolder, const QStringList& iTitles = {"first", "second"}) {
    TAudioFixture fixture;
    fixture.Seconds = 60;
    const QString audio = AudioFixturePath(fixture);
    QString items;
    for (const QString& title : iTitles)
      items += QStringLiteral("<PlaylistItem Class=\"File\"><Filename>%1</Filename><Title>%2</Title>"
                              "<Artist>Trevalon</Artist><Duration>60</Duration></PlaylistItem>")
                   .arg(audio, title);
    const QString root = TempPath(iFolder);
    WriteTempFile(iFolder + "/config/default0.trp",
                  ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Playlist>" + items + "</Playlist>").toUtf8());
    WriteTempFile(iFolder + "/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
    // A station that keeps no library: a first start would make one, and its toolbar button would
    // move the buttons these tests click by their places.
    WriteTempFile(iFolder + "/config/database.ini", "");
    WriteTempFile(iFolder + "/config/Trevalon.ini",
                  ("[General]\r\nPlaylistCount=2\r\n[Playlist0]\r\nPlayerCount=2\r\n[Playlist1]\r\nPlayerCount=2\r\n"
                   "[SystemLogFile]\r\nFilename=" + root + "/system.log\r\n").toUtf8());
    // The playlists change as they play: the close would ask to save them (the offscreen suite
    // answers that question), so the station does without it. The cartwall stays hidden, so that
    // the playlists keep the window's height.
    WriteTempFile(iFolder + "/config/gui.ini",
                  "[Playlist0]\r\nSaveConfirmation=off\r\n[Playlist1]\r\nSaveConfirmation=off\r\n"
                  "[Cartwall]\r\nOpenAtStartup=off\r\n");
    WriteTempFile(iFolder + "/config/position.ini",
                  "[MainWindow]\r\nLeft=0\r\nTop=0\r\nWidth=1000\r\nHeight=700\r\nMaximized=off\r\n");
    return root;
  }
  std::unique_ptr<QProcess> Start(const QString& iRoot) const { return StartProgram({"-rootfolder", iRoot}); }
  // The station of PrepareStation("station") started, once its window shows its playlists: the
  // first playlist's control bar is painted (ASSIST green) when its rows are.
  struct TOpenStation {
    QString Root;
    std::unique_ptr<QProcess> Program;
    QString Window;
  };
  // iPrepare adds to the station's folder before the program starts.
  void OpenStation(TOpenStation& oStation, const QStringList& iTitles = {"first", "second"},
                   const std::function<void(const QString& iRoot)>& iPrepare = {}) {
    ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
    oStation.Root = PrepareStation("station", iTitles);
    if (iPrepare) iPrepare(oStation.Root);
    oStation.Program = Start(oStation.Root);
    oStation.Window = WaitForWindow(kMainWindow);
    // What shows instead (a question, an error) tells why the window did not come.
    ASSERT_FALSE(oStation.Window.isEmpty()) << "windows shown: " << WindowCaptions().join(" | ").toStdString() << "\n"
                                            << oStation.Program->readAllStandardError().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return Near(ButtonFace(oStation.Window, 50), QColor(0x2E, 0xCB, 0x71)); }));
  }
  // Clicks a button of the first playlist's control bar, whose middle is at (x, 73) of the window:
  // ASSIST 50, AUTO 150; in automation STOP 229 and PLAY 279.
  void ClickPlaylistButton(const QString& iWindow, int iX) {
    fDisplay.XDoTool({"windowfocus", "--sync", iWindow});
    fDisplay.XDoTool({"mousemove", "--window", iWindow, "--sync", QString::number(iX), "73", "click", "1"});
  }
  // The face of the first playlist's control bar button around (x, 73) of the window, above its
  // caption; invalid when no picture could be taken.
  QColor ButtonFace(const QString& iWindow, int iX) {
    const QImage picture = Picture(iWindow);
    return picture.width() > iX && picture.height() > 62 ? picture.pixelColor(iX, 62) : QColor();
  }
  // The middle of the first playlist's second row, "second" (rows are 62 pixels from y 111), at
  // x iProbeX: its colour shows whether the cursor's row is there.
  QColor SecondRowColor(const QString& iWindow, int iProbeX) {
    const QImage picture = Picture(iWindow);
    return picture.height() > 203 ? picture.pixelColor(iProbeX, 203) : QColor();
  }
  // A click on "second" puts the first playlist's cursor there; oUnselected is the row's colour
  // before, which it shows again when an inserted item has taken the cursor's row.
  void PutTheCursorOnTheSecondRow(const QString& iWindow, int iProbeX, QColor& oUnselected) {
    oUnselected = SecondRowColor(iWindow, iProbeX);
    fDisplay.XDoTool({"windowfocus", "--sync", iWindow});
    fDisplay.XDoTool({"mousemove", "--window", iWindow, "--sync", "400", "203", "click", "1"});
    ASSERT_TRUE(WaitUntil([&] {
      const QColor shown = SecondRowColor(iWindow, iProbeX);
      return shown.isValid() && !Near(shown, oUnselected);
    }));
  }
  // Closes the station and reads its saved first playlist: iInserted (by default "inserted.wav")
  // between "first" and "second".
  void CloseAndExpectTheInsertedFileBetweenFirstAndSecond(TOpenStation& ioStation,
                                                          const QByteArray& iInserted = "inserted.wav") {
    RequestClose(ioStation.Window);
    ASSERT_TRUE(EndsWithin(*ioStation.Program, kProgramWaitMs));
    EXPECT_EQ(ioStation.Program->exitCode(), 0) << ioStation.Program->readAllStandardError().toStdString();
    QFile saved(ioStation.Root + "/config/default0.trp");
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray playlist = saved.readAll();
    const qsizetype first = playlist.indexOf("<Title>first</Title>");
    const qsizetype inserted = playlist.indexOf(iInserted);
    const qsizetype second = playlist.indexOf("<Title>second</Title>");
    ASSERT_GE(first, 0) << playlist.toStdString();
    EXPECT_LT(first, inserted) << playlist.toStdString();
    EXPECT_LT(inserted, second) << playlist.toStdString();
  }
  // A picture of the window; a null image when none could be taken.
  QImage Picture(const QString& iWindow) const {
    const QString file = TempPath(QStringLiteral("window.png"));
    QFile::remove(file);
    return Grab(iWindow, file) ? QImage(file) : QImage();
  }
  // Whether the picture shows dark text on a light ground: some pixels darker than the frames and
  // lines of the window, but few (a window not painted yet may be black).
  static bool HasDarkText(const QImage& iPicture) {
    qsizetype dark = 0;
    for (int y = 0; y < iPicture.height(); ++y)
      for (int x = 0; x < iPicture.width(); ++x)
        if (qGray(iPicture.pixel(x, y)) < 80) ++dark;
    return dark > 0 && dark < iPicture.width() * iPicture.height() / 10;
  }
  static bool Near(const QColor& iShown, const QColor& iWanted) {
    return iShown.isValid() && std::abs(iShown.red() - iWanted.red()) < 48 &&
           std::abs(iShown.green() - iWanted.green()) < 48 && std::abs(iShown.blue() - iWanted.blue()) < 48;
  }
  // The pixels of the picture right of iLeft in that colour, and the middle of the rectangle around
  // them (a null point when there are none).
  static int CountColor(const QImage& iPicture, const QColor& iColor, int iLeft, QPoint* oMiddle = nullptr) {
    int count = 0;
    QRect area;
    for (int y = 0; y < iPicture.height(); ++y)
      for (int x = iLeft; x < iPicture.width(); ++x)
        if (iPicture.pixelColor(x, y) == iColor) {
          ++count;
          area |= QRect(x, y, 1, 1);
        }
    if (oMiddle) *oMiddle = count ? area.center() : QPoint();
    return count;
  }
};

TEST_F(PlayoutWindowIntegration, AutoAndPlayAirTheFirstItemAndAClosingWhilePlayingIsAsked) {
  TOpenStation station;
  ASSERT_NO_FATAL_FAILURE(OpenStation(station));
  const QString& root = station.Root;
  const std::unique_ptr<QProcess>& program = station.Program;
  const QString& window = station.Window;
  ASSERT_EQ(Windows(kMainWindow).size(), 1);

  // A click reaches the bar as it stands when the program gets to it, and STOP and PLAY are there
  // only once the bar has followed the switch to automation: each click waits for the bar's picture.
  // ASSIST is green (active) in assist mode and takes the inactive face of AUTO in automation.
  const QColor inactive = ButtonFace(window, 150);
  ClickPlaylistButton(window, 150);  // AUTO
  ASSERT_TRUE(WaitUntil([&] { return Near(ButtonFace(window, 50), inactive); }));
  ClickPlaylistButton(window, 279);  // PLAY
  ASSERT_TRUE(WaitUntil([&] { return LogHas(root, "\tStart: "); }))
      << program->readAllStandardError().toStdString();
  if (const QByteArray picture = qgetenv("TREVALON_SCREENSHOT"); !picture.isEmpty()) {
    EXPECT_TRUE(Grab(window, QString::fromLocal8Bit(picture)));
  }

  // The question while a player is on air; No (the default) keeps everything running.
  RequestClose(window);
  const QString question = WaitForWindow("Confirmation");
  ASSERT_FALSE(question.isEmpty());
  fDisplay.XDoTool({"windowfocus", "--sync", question});
  fDisplay.XDoTool({"key", "Return"});
  ASSERT_TRUE(WaitUntil([&] { return Windows("Confirmation").isEmpty(); }));
  EXPECT_EQ(program->state(), QProcess::Running);
  EXPECT_FALSE(LogHas(root, "Stop: "));

  ClickPlaylistButton(window, 229);  // STOP
  ASSERT_TRUE(WaitUntil([&] { return LogHas(root, "Stop: "); }));
  // Nothing plays now: the window closes without a question.
  RequestClose(window);
  ASSERT_TRUE(EndsWithin(*program, kProgramWaitMs));
  EXPECT_EQ(program->exitCode(), 0) << program->readAllStandardError().toStdString();
  // The close saved the default playlist (the items' states are the program's own).
  QFile saved(root + "/config/default0.trp");
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_TRUE(saved.readAll().contains("State="));
}

// SIGTERM (a system shutting down, a service manager) ends the station without the questions a close
// asks, and as a close does: what was on air is logged as stopped and the playlist is saved.
TEST_F(PlayoutWindowIntegration, ATerminationSignalEndsAPlayingStationAsACloseDoesWithoutAsking) {
  TOpenStation station;
  ASSERT_NO_FATAL_FAILURE(OpenStation(station));
  const QString& window = station.Window;
  const QColor inactive = ButtonFace(window, 150);
  ClickPlaylistButton(window, 150);  // AUTO
  ASSERT_TRUE(WaitUntil([&] { return Near(ButtonFace(window, 50), inactive); }));
  ClickPlaylistButton(window, 279);  // PLAY
  ASSERT_TRUE(WaitUntil([&] { return LogHas(station.Root, "\tStart: "); }));

  station.Program->terminate();
  ASSERT_TRUE(EndsWithin(*station.Program, kProgramWaitMs));
  EXPECT_EQ(station.Program->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(station.Program->exitCode(), 0) << station.Program->readAllStandardError().toStdString();
  EXPECT_TRUE(LogHas(station.Root, "Stop: "));
  EXPECT_TRUE(QFile::exists(station.Root + "/config/default0.trp"));
}

// One playout per root folder, however the folder is written; the configuration utility asks first.
TEST_F(PlayoutWindowIntegration, ASecondStartOfTheSameFolderRaisesTheFirstAnotherFolderStartsItsOwn) {
  ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
  const QString root = PrepareStation("station");
  ASSERT_TRUE(QFile::link(root, TempPath("link")));
  const std::unique_ptr<QProcess> first = Start(root);
  ASSERT_FALSE(WaitForWindow(kMainWindow).isEmpty()) << first->readAllStandardError().toStdString();
  for (const QString& again : {root + "/", TempPath("link")}) {
    const std::unique_ptr<QProcess> second = Start(again);
    ASSERT_TRUE(EndsWithin(*second, kProgramWaitMs)) << again.toStdString();
    EXPECT_EQ(second->exitCode(), 0) << second->readAllStandardError().toStdString();
  }
  EXPECT_EQ(Windows(kMainWindow).size(), 1);

  // The configuration utility asks before it runs beside the playout; No (the default) ends it.
  const std::unique_ptr<QProcess> config = StartProgram({"-rootfolder", root, "-mode", "config"});
  const QString question = WaitForWindow("Confirmation");
  ASSERT_FALSE(question.isEmpty()) << config->readAllStandardError().toStdString();
  fDisplay.XDoTool({"windowfocus", "--sync", question});
  fDisplay.XDoTool({"key", "Return"});
  ASSERT_TRUE(EndsWithin(*config, kProgramWaitMs));
  EXPECT_EQ(config->exitCode(), 0) << config->readAllStandardError().toStdString();

  // A folder differing in letter case is another station.
  const std::unique_ptr<QProcess> other = Start(PrepareStation("STATION"));
  ASSERT_TRUE(WaitUntil([&] { return Windows(kMainWindow).size() == 2; }));
  for (const QString& window : Windows(kMainWindow)) RequestClose(window);
  for (QProcess* program : {first.get(), other.get()}) {
    ASSERT_TRUE(EndsWithin(*program, kProgramWaitMs));
    EXPECT_EQ(program->exitCode(), 0) << program->readAllStandardError().toStdString();
  }
}

// A row dragged with the mouse onto the row above it goes before that row; the close saves the
// playlist in the new order.
TEST_F(PlayoutWindowIntegration, ARowDraggedOntoTheRowAboveGoesBeforeIt) {
  TOpenStation station;
  ASSERT_NO_FATAL_FAILURE(OpenStation(station));
  const QString& root = station.Root;
  const std::unique_ptr<QProcess>& program = station.Program;
  const QString& window = station.Window;
  // The rows: "first" from y 111 to 171 of the window, "second" from 173 to 233. The pointer goes
  // down on "second", where the drag enters the view over the row it carries, and moves in steps
  // onto the middle of "first", as a hand would.
  fDisplay.XDoTool({"windowfocus", "--sync", window});
  fDisplay.XDoTool({"mousemove", "--window", window, "--sync", "400", "203"});
  fDisplay.XDoTool({"mousedown", "1"});
  for (const char* y : {"195", "185", "170", "155", "140", "136"})
    fDisplay.XDoTool({"mousemove", "--window", window, "--sync", "400", y});
  fDisplay.XDoTool({"mouseup", "1"});
  RequestClose(window);
  ASSERT_TRUE(EndsWithin(*program, kProgramWaitMs));
  EXPECT_EQ(program->exitCode(), 0) << program->readAllStandardError().toStdString();
  QFile saved(root + "/config/default0.trp");
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray playlist = saved.readAll();
  const qsizetype first = playlist.indexOf("<Title>first</Title>");
  const qsizetype second = playlist.indexOf("<Title>second</Title>");
  ASSERT_GE(first, 0) << playlist.toStdString();
  ASSERT_GE(second, 0) << playlist.toStdString();
  EXPECT_LT(second, first) << playlist.toStdString();
}

// Insert → "File(s)..." puts the chosen file at the cursor of the playlist that has the focus: a
// click on "second" in the first playlist puts the cursor there, and the file goes before it.
TEST_F(PlayoutWindowIntegration, InsertFilesPutsTheChosenFileAtTheFocusedPlaylistsCursor) {
  TOpenStation station;
  ASSERT_NO_FATAL_FAILURE(OpenStation(station, {"first", "second"}, [](const QString& iRoot) {
    TAudioFixture fixture;
    fixture.Seconds = 2;
    EXPECT_TRUE(QFile::copy(AudioFixturePath(fixture), iRoot + "/inserted.wav"));
  }));
  const QString& window = station.Window;
  QColor unselected;
  ASSERT_NO_FATAL_FAILURE(PutTheCursorOnTheSecondRow(window, 600, unselected));

  // The arrow of the Insert button opens its menu; its first entry is "File(s)...".
  const int windowsBefore = Windows(".*").size();
  fDisplay.XDoTool({"mousemove", "--window", window, "--sync", QString::number(kInsertMenuArrowX),
                    QString::number(kToolbarArrowY), "click", "1"});
  ASSERT_TRUE(WaitUntil([&] { return Windows(".*").size() > windowsBefore; }));
  fDisplay.XDoTool({"key", "Down", "Return"});
  const QString dialog = WaitForWindow("^Insert Files");
  ASSERT_FALSE(dialog.isEmpty());
  fDisplay.XDoTool({"windowfocus", "--sync", dialog});
  ASSERT_TRUE(AcceptFileDialog(dialog, "^Insert Files", station.Root + "/inserted.wav"));
  // The new item takes the cursor's row and the cursor moves down with "second".
  ASSERT_TRUE(WaitUntil([&] { return Near(SecondRowColor(window, 600), unselected); }));
  CloseAndExpectTheInsertedFileBetweenFirstAndSecond(station);
}

// A double click on a file of the browser's folder pane puts it at the first playlist's cursor.
TEST_F(PlayoutWindowIntegration, ADoubleClickInTheFolderPaneInsertsTheFileAtTheFirstPlaylistsCursor) {
  TOpenStation station;
  ASSERT_NO_FATAL_FAILURE(OpenStation(station, {"first", "second"}, [this](const QString& iRoot) {
    TAudioFixture fixture;
    fixture.Seconds = 2;
    QDir().mkpath(iRoot + "/music");
    EXPECT_TRUE(QFile::copy(AudioFixturePath(fixture), iRoot + "/music/inserted.wav"));
    // The browser opens on the folder; its list is green, with rows 40 pixels high.
    WriteTempFile("station/config/default.trb",
                  ("<Browsers><DirectoryBrowser Directory=\"" + iRoot + "/music\"/></Browsers>").toUtf8());
    WriteTempFile("station/config/skin.ini", "[Browser]\r\nBackgroundColor=#00FF00\r\nNodeHeight=40\r\n");
  }));
  const QString& window = station.Window;
  const std::unique_ptr<QProcess>& program = station.Program;
  QColor unselected;
  ASSERT_NO_FATAL_FAILURE(PutTheCursorOnTheSecondRow(window, 500, unselected));

  // The list's green begins with its first row, the file.
  constexpr int kRightArea = 1000 - 276 - 2;
  QPoint file;
  ASSERT_TRUE(WaitUntil([&] {
    const QImage picture = Picture(window);
    for (int y = 0; y < picture.height() && file.isNull(); ++y)
      for (int x = kRightArea; x < picture.width(); ++x)
        if (picture.pixelColor(x, y) == QColor(0, 255, 0)) {
          file = QPoint(x + 60, y + 20);
          break;
        }
    return !file.isNull();
  })) << program->readAllStandardError().toStdString();
  fDisplay.XDoTool({"mousemove", "--window", window, "--sync", QString::number(file.x()), QString::number(file.y()),
                    "click", "--repeat", "2", "--delay", "80", "1"});
  // The new item takes the cursor's row and the cursor moves down with "second".
  ASSERT_TRUE(WaitUntil([&] { return Near(SecondRowColor(window, 500), unselected); }));
  if (const QByteArray picture = qgetenv("TREVALON_SCREENSHOT_BROWSER"); !picture.isEmpty()) {
    EXPECT_TRUE(Grab(window, QString::fromLocal8Bit(picture)));
  }
  CloseAndExpectTheInsertedFileBetweenFirstAndSecond(station);
}

// The library's row, "Folders" and "Unsorted" of the database pane open with double clicks; a double
// click on the library's item puts it at the first playlist's cursor.
TEST_F(PlayoutWindowIntegration, ADoubleClickedLibraryItemInTheDatabasePaneGoesToTheFirstPlaylistsCursor) {
  TOpenStation station;
  ASSERT_NO_FATAL_FAILURE(OpenStation(station, {"first", "second"}, [this](const QString& iRoot) {
    const QString id = CreateServedLibrary(iRoot + "/lib.trdb", iRoot + "/music");
    WriteTempFile("station/config/database.ini",
                  ("[Database0]\r\nType=TrevalonDBLite\r\nDatabaseID=" + id + "\r\nFilename=" + iRoot + "/lib.trdb\r\n")
                      .toUtf8());
    // The browser opens on the database pane; its tree is green, with rows 40 pixels high.
    WriteTempFile("station/config/default.trb", "<Browsers><DatabaseBrowser/></Browsers>");
    WriteTempFile("station/config/skin.ini", "[Browser]\r\nBackgroundColor=#00FF00\r\nNodeHeight=40\r\n");
  }));
  const QString& window = station.Window;
  QColor unselected;
  ASSERT_NO_FATAL_FAILURE(PutTheCursorOnTheSecondRow(window, 500, unselected));

  // The tree's green begins with its first row; a row shows its text in other colours.
  constexpr int kRightArea = 1000 - 276 - 2;
  QPoint top;
  const auto rowsShown = [&](const QImage& iPicture) {
    int rows = 0;
    while (top.y() + 40 * (rows + 1) <= iPicture.height()) {
      int text = 0;
      for (int y = top.y() + 40 * rows + 8; y < top.y() + 40 * rows + 32; ++y)
        for (int x = top.x(); x < std::min(top.x() + 240, iPicture.width()); ++x)
          if (iPicture.pixelColor(x, y) != QColor(0, 255, 0)) ++text;
      if (text < 10) break;
      ++rows;
    }
    return rows;
  };
  ASSERT_TRUE(WaitUntil([&] {
    const QImage picture = Picture(window);
    for (int y = 0; y < picture.height() && top.isNull(); ++y)
      for (int x = kRightArea; x < picture.width(); ++x)
        if (picture.pixelColor(x, y) == QColor(0, 255, 0)) {
          top = QPoint(x, y);
          break;
        }
    return !top.isNull() && rowsShown(picture) == 1;
  })) << station.Program->readAllStandardError().toStdString();
  const auto doubleClickRow = [&](int iRow) {
    fDisplay.XDoTool({"mousemove", "--window", window, "--sync", QString::number(top.x() + 150),
                      QString::number(top.y() + 40 * iRow + 20), "click", "--repeat", "2", "--delay", "80", "1"});
  };
  // The library: its five categories (with the advertising module); "Folders": "Unsorted";
  // "Unsorted": the item.
  struct TStep {
    int Row;
    int RowsAfter;
  };
  for (const TStep step : {TStep{0, 6}, TStep{1, 7}, TStep{2, 8}}) {
    doubleClickRow(step.Row);
    ASSERT_TRUE(WaitUntil([&] { return rowsShown(Picture(window)) == step.RowsAfter; })) << "row " << step.Row;
  }
  doubleClickRow(3);
  ASSERT_TRUE(WaitUntil([&] { return Near(SecondRowColor(window, 500), unselected); }));
  if (const QByteArray picture = qgetenv("TREVALON_SCREENSHOT_DATABASE"); !picture.isEmpty()) {
    EXPECT_TRUE(Grab(window, QString::fromLocal8Bit(picture)));
  }
  CloseAndExpectTheInsertedFileBetweenFirstAndSecond(station, "tone.wav");
}

// A double click on a row opens the item's properties; a title typed there and confirmed with
// Return is the item's: the row shows it and the close saves it.
TEST_F(PlayoutWindowIntegration, ADoubleClickedRowOpensItsPropertiesAndTheTitleTypedThereIsTheItemsTitle) {
  TOpenStation station;
  ASSERT_NO_FATAL_FAILURE(OpenStation(station));
  const QString& root = station.Root;
  const std::unique_ptr<QProcess>& program = station.Program;
  const QString& window = station.Window;
  // The row "first" lies from y 111 to 171 of the window.
  fDisplay.XDoTool({"windowfocus", "--sync", window});
  fDisplay.XDoTool({"mousemove", "--window", window, "--sync", "400", "141", "click", "--repeat", "2", "1"});
  // The dialog is captioned with the item's title and artist; the caret stands in the title.
  const QString dialog = WaitForWindow(QStringLiteral("^first - Trevalon$"));
  ASSERT_FALSE(dialog.isEmpty()) << program->readAllStandardError().toStdString();
  fDisplay.XDoTool({"windowfocus", "--sync", dialog});
  fDisplay.XDoTool({"key", "--window", dialog, "ctrl+a"});
  fDisplay.XDoTool({"type", "--window", dialog, "edited"});
  const QString edited = WaitForWindow(QStringLiteral("^edited - Trevalon$"));
  ASSERT_FALSE(edited.isEmpty());
  fDisplay.XDoTool({"windowfocus", "--sync", edited});
  fDisplay.XDoTool({"key", "Return"});
  ASSERT_TRUE(WaitUntil([&] { return Windows(QStringLiteral(" - Trevalon$")).isEmpty(); }));
  RequestClose(window);
  ASSERT_TRUE(EndsWithin(*program, kProgramWaitMs));
  EXPECT_EQ(program->exitCode(), 0) << program->readAllStandardError().toStdString();
  QFile saved(root + "/config/default0.trp");
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray playlist = saved.readAll();
  EXPECT_TRUE(playlist.contains("<Title>edited</Title>")) << playlist.toStdString();
  EXPECT_FALSE(playlist.contains("<Title>first</Title>")) << playlist.toStdString();
}

// "Mass Edit" on three selected rows (the last entry of their menu, which "Properties" leaves for
// more than one row) sets the artist typed there on all three after OK: the dialog opens with the
// caret in the title; two Tabs lead to the artist, one more to its "Apply", and Return in the
// artist is OK.
TEST_F(PlayoutWindowIntegration, MassEditOnThreeRowsSetsTheirArtistAfterOK) {
  TOpenStation station;
  ASSERT_NO_FATAL_FAILURE(OpenStation(station, {"first", "second", "third"}));
  const QString& window = station.Window;
  // The rows lie from y 111 on, 60 pixels each.
  fDisplay.XDoTool({"windowfocus", "--sync", window});
  fDisplay.XDoTool({"mousemove", "--window", window, "--sync", "400", "141", "click", "1"});
  fDisplay.XDoTool({"keydown", "shift"});
  fDisplay.XDoTool({"mousemove", "--window", window, "--sync", "400", "261", "click", "1"});
  fDisplay.XDoTool({"keyup", "shift"});
  const qsizetype before = ProgramWindows().size();
  fDisplay.XDoTool({"click", "3"});
  ASSERT_TRUE(WaitUntil([&] { return ProgramWindows().size() > before; })) << "no menu";
  fDisplay.XDoTool({"key", "Up", "Return"});
  const QString dialog = WaitForWindow(QStringLiteral("^Mass Edit$"));
  ASSERT_FALSE(dialog.isEmpty()) << "windows shown: " << WindowCaptions().join(" | ").toStdString();
  const QImage opened = Picture(dialog);
  fDisplay.XDoTool({"windowfocus", "--sync", dialog});
  fDisplay.XDoTool({"key", "--window", dialog, "Tab", "Tab"});
  fDisplay.XDoTool({"type", "--window", dialog, "Band"});
  fDisplay.XDoTool({"key", "--window", dialog, "Tab", "space", "shift+Tab"});
  // The typed artist shows; the keys after it reach the dialog in their order.
  ASSERT_TRUE(WaitUntil([&] { return Picture(dialog) != opened; }));
  if (const QByteArray picture = qgetenv("TREVALON_MASSEDIT_SCREENSHOT"); !picture.isEmpty()) {
    EXPECT_TRUE(Grab(dialog, QString::fromLocal8Bit(picture)));
  }
  // Return closes the dialog on its press: its release goes to whatever has the focus then.
  fDisplay.XDoTool({"windowfocus", "--sync", dialog});
  fDisplay.XDoTool({"key", "Return"});
  ASSERT_TRUE(WaitUntil([&] { return Windows(QStringLiteral("^Mass Edit$")).isEmpty(); }));
  RequestClose(window);
  ASSERT_TRUE(EndsWithin(*station.Program, kProgramWaitMs));
  EXPECT_EQ(station.Program->exitCode(), 0) << station.Program->readAllStandardError().toStdString();
  QFile saved(station.Root + "/config/default0.trp");
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray written = saved.readAll();
  EXPECT_EQ(written.count("<Artist>Band</Artist>"), 3) << written.toStdString();
  EXPECT_FALSE(written.contains("<Artist>Trevalon</Artist>")) << written.toStdString();
}

// A container opened from a row of the playout window shows its content on the "Content" tab (the
// page used last), and a content row deleted there is gone from the container after OK.
TEST_F(PlayoutWindowIntegration, AContainerOpenedFromThePlaylistShowsItsContentTab) {
  ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
  const QString root = PrepareStation("station");
  TAudioFixture fixture;
  fixture.Seconds = 60;
  const QString audio = AudioFixturePath(fixture);
  QString inner;
  for (const char* title : {"inner one", "inner two"})
    inner += QStringLiteral("<PlaylistItem Class=\"File\"><Filename>%1</Filename><Title>%2</Title>"
                            "<Duration>60</Duration></PlaylistItem>")
                 .arg(audio, QString::fromLatin1(title));
  WriteTempFile("station/config/default0.trp",
                ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Playlist><PlaylistItem Class=\"Container\">"
                 "<Title>box</Title><Artist>Trevalon</Artist><Playlist>" + inner + "</Playlist></PlaylistItem></Playlist>")
                    .toUtf8());
  WriteTempFile("station/config/preferences.ini", "[EditPlaylistItemDialog]\r\nActivePage=Container\r\n");
  WriteTempFile("station/config/position.ini",
                "[MainWindow]\r\nLeft=0\r\nTop=0\r\nWidth=1000\r\nHeight=700\r\nMaximized=off\r\n"
                "[EditPlaylistItem]\r\nLeft=0\r\nTop=0\r\nWidth=780\r\nHeight=570\r\nMaximized=off\r\n");
  const std::unique_ptr<QProcess> program = Start(root);
  const QString window = WaitForWindow(kMainWindow);
  ASSERT_FALSE(window.isEmpty()) << program->readAllStandardError().toStdString();
  ASSERT_TRUE(WaitUntil([&] { return Near(ButtonFace(window, 50), QColor(0x2E, 0xCB, 0x71)); }));
  fDisplay.XDoTool({"windowfocus", "--sync", window});
  fDisplay.XDoTool({"mousemove", "--window", window, "--sync", "400", "141", "click", "--repeat", "2", "1"});
  const QString dialog = WaitForWindow(QStringLiteral("^box - Trevalon$"));
  ASSERT_FALSE(dialog.isEmpty()) << program->readAllStandardError().toStdString();
  const auto click = [&](int iX, int iY) {
    fDisplay.XDoTool({"windowfocus", "--sync", dialog});
    fDisplay.XDoTool({"mousemove", "--window", dialog, "--sync", QString::number(iX), QString::number(iY), "click", "1"});
  };
  // The first content row, once it shows selected (a click before the dialog takes input is lost);
  // Delete, once the rows show the change; OK. The rows before the click are a picture of them
  // painted: one taken while the dialog still lays out differs from the rows shown later whether a
  // click selected one or not, and a lost click then passed for the selection.
  const auto rowsPicture = [&] { return Picture(dialog).copy(0, kFirstContentRowY - 10, 780, 60); };
  QImage unselected;
  ASSERT_TRUE(WaitUntil([&] {
    const QImage shown = rowsPicture();
    const bool painted = !shown.isNull() && shown == unselected && HasDarkText(shown);
    unselected = shown;
    return painted;
  }));
  ASSERT_TRUE(WaitUntil([&] {
    click(kFirstContentRowX, kFirstContentRowY);
    const QImage shown = rowsPicture();
    return !shown.isNull() && shown != unselected;
  }));
  const QImage selected = rowsPicture();
  if (const QByteArray picture = qgetenv("TREVALON_CONTAINER_SCREENSHOT"); !picture.isEmpty()) {
    EXPECT_TRUE(Grab(dialog, QString::fromLocal8Bit(picture)));
  }
  fDisplay.XDoTool({"key", "--window", dialog, "Delete"});
  ASSERT_TRUE(WaitUntil([&] { return rowsPicture() != selected; }));
  click(kDialogOkX, kDialogOkY);
  ASSERT_TRUE(WaitUntil([&] { return Windows(QStringLiteral(" - Trevalon$")).isEmpty(); }));
  RequestClose(window);
  ASSERT_TRUE(EndsWithin(*program, kProgramWaitMs));
  EXPECT_EQ(program->exitCode(), 0) << program->readAllStandardError().toStdString();
  QFile saved(root + "/config/default0.trp");
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray written = saved.readAll();
  EXPECT_FALSE(written.contains("<Title>inner one</Title>")) << written.toStdString();
  EXPECT_TRUE(written.contains("<Title>inner two</Title>")) << written.toStdString();
}

// The station with Fade Out of "first" at 30 s and the favourite markers Cue In and Fade Out, and
// the item properties dialog of "first" opened by a double click on its row, on the "Cue Editor"
// tab (the page used last), whose Favorites list shows Fade Out in its second row.
struct TCueEditorDialog {
  QString Root;
  std::unique_ptr<QProcess> Program;
  QString Window;
  QString Dialog;
};

class CueEditorWindowIntegration : public PlayoutWindowIntegration {
protected:
  void OpenCueEditor(TCueEditorDialog& oOpen) {
    ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
    oOpen.Root = PrepareStation("station");
    QFile playlist(oOpen.Root + "/config/default0.trp");
    ASSERT_TRUE(playlist.open(QIODevice::ReadOnly));
    QByteArray content = playlist.readAll();
    playlist.close();
    content.replace("<Title>first</Title>",
                    "<Title>first</Title><Markers><Marker Type=\"FadeOut\" Position=\"30\"/></Markers>");
    WriteTempFile("station/config/default0.trp", content);
    WriteTempFile("station/config/preferences.ini", "[EditPlaylistItemDialog]\r\nActivePage=CueEditor\r\n");
    WriteTempFile("station/config/position.ini",
                  "[MainWindow]\r\nLeft=0\r\nTop=0\r\nWidth=1000\r\nHeight=700\r\nMaximized=off\r\n"
                  "[EditPlaylistItem]\r\nLeft=0\r\nTop=0\r\nWidth=780\r\nHeight=570\r\nMaximized=off\r\n");
    QFile gui(oOpen.Root + "/config/gui.ini");
    ASSERT_TRUE(gui.open(QIODevice::Append));
    gui.write("[CueEditor]\r\nFavoriteMarkers=CueIn, FadeOut\r\n");
    gui.close();
    oOpen.Program = Start(oOpen.Root);
    oOpen.Window = WaitForWindow(kMainWindow);
    ASSERT_FALSE(oOpen.Window.isEmpty()) << oOpen.Program->readAllStandardError().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return Near(ButtonFace(oOpen.Window, 50), QColor(0x2E, 0xCB, 0x71)); }));
    fDisplay.XDoTool({"windowfocus", "--sync", oOpen.Window});
    fDisplay.XDoTool({"mousemove", "--window", oOpen.Window, "--sync", "400", "141", "click", "--repeat", "2", "1"});
    oOpen.Dialog = WaitForWindow(QStringLiteral("^first - Trevalon$"));
    ASSERT_FALSE(oOpen.Dialog.isEmpty()) << oOpen.Program->readAllStandardError().toStdString();
    if (const QByteArray picture = qgetenv("TREVALON_CUE_SCREENSHOT"); !picture.isEmpty()) {
      EXPECT_TRUE(Grab(oOpen.Dialog, QString::fromLocal8Bit(picture)));
    }
  }
  void Click(const TCueEditorDialog& iOpen, int iX, int iY) {
    fDisplay.XDoTool({"windowfocus", "--sync", iOpen.Dialog});
    fDisplay.XDoTool({"mousemove", "--window", iOpen.Dialog, "--sync", QString::number(iX), QString::number(iY),
                      "click", "1"});
  }
  // The strip of the Fade Out row from its caption over its position to its plus button.
  QImage FadeOutRow(const TCueEditorDialog& iOpen) {
    return Picture(iOpen.Dialog).copy(kFadeOutRowX, kFadeOutRowY - 6, 300, 12);
  }
  // OK, the close of the station, and the Fade Out of "first" as saved (-1 when it has none).
  double ConfirmAndReadFadeOut(TCueEditorDialog& ioOpen) {
    Click(ioOpen, kDialogOkX, kDialogOkY);
    EXPECT_TRUE(WaitUntil([&] { return Windows(QStringLiteral(" - Trevalon$")).isEmpty(); }));
    RequestClose(ioOpen.Window);
    EXPECT_TRUE(EndsWithin(*ioOpen.Program, kProgramWaitMs));
    EXPECT_EQ(ioOpen.Program->exitCode(), 0) << ioOpen.Program->readAllStandardError().toStdString();
    QFile saved(ioOpen.Root + "/config/default0.trp");
    EXPECT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray written = saved.readAll();
    const QByteArray marker = "<Marker Type=\"FadeOut\" Position=\"";
    const qsizetype at = written.indexOf(marker);
    if (at < 0) return -1;
    const qsizetype start = at + marker.size();
    return written.mid(start, written.indexOf('"', start) - start).toDouble();
  }
};

// A marker moved in the cue editor is the item's after OK: the plus button of the Fade Out row,
// once the row shows selected (a click that comes before the dialog takes input is lost), steps it
// by 0.01 s, and the close saves it.
TEST_F(CueEditorWindowIntegration, AMarkerMovedInTheCueEditorIsTheItemsAfterOK) {
  TCueEditorDialog open;
  OpenCueEditor(open);
  ASSERT_FALSE(open.Dialog.isEmpty());
  const QImage unselected = FadeOutRow(open);
  ASSERT_TRUE(WaitUntil([&] {
    Click(open, kFadeOutRowX, kFadeOutRowY);
    const QImage shown = FadeOutRow(open);
    return !shown.isNull() && shown != unselected;
  }));
  const QImage selected = FadeOutRow(open);
  Click(open, kMarkerPlusX, kFadeOutRowY);
  ASSERT_TRUE(WaitUntil([&] { return FadeOutRow(open) != selected; }));
  EXPECT_NEAR(ConfirmAndReadFadeOut(open), 30.01, 1e-6);
}

// Play in the cue editor's toolbar, then SET in the Fade Out row, then OK: the item's Fade Out is
// where the preview was, no longer at 30 s.
TEST_F(CueEditorWindowIntegration, SetAfterPlayPutsFadeOutWhereThePreviewIs) {
  TCueEditorDialog open;
  OpenCueEditor(open);
  ASSERT_FALSE(open.Dialog.isEmpty());
  const auto playButton = [&] { return Picture(open.Dialog).copy(kCuePlayX - 14, kCuePlayY - 14, 28, 28); };
  const QImage stopped = playButton();
  // Play shows active once the preview plays (a click that comes before the dialog takes input is
  // lost, so it goes again until then).
  ASSERT_TRUE(WaitUntil([&] {
    Click(open, kCuePlayX, kCuePlayY);
    const QImage shown = playButton();
    return !shown.isNull() && shown != stopped;
  }));
  const QImage before = FadeOutRow(open);
  Click(open, kMarkerSetX, kFadeOutRowY);
  ASSERT_TRUE(WaitUntil([&] { return FadeOutRow(open) != before; }));
  const double fadeOut = ConfirmAndReadFadeOut(open);
  EXPECT_GT(fadeOut, 0);
  EXPECT_LT(fadeOut, 30);
}

TEST_F(PlayoutWindowIntegration, ScreenObjectsShowRightOfThePlaylistsAndTheSwitchTurnsTheStationOnAndOffAir) {
  ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
  const QString root = PrepareStation("station");
  // A LED clock and, below it, an on-air switch that is blue while off air.
  WriteTempFile("station/config/screenobjects.ini",
                "[ScreenObject0]\r\nType=LEDClock\r\nPosition=BrowserTop\r\n"
                "[ScreenObject1]\r\nType=OnAirSwitch\r\nPosition=BrowserTop\r\nOffAirBackgroundColor=#0000FF\r\n");
  const std::unique_ptr<QProcess> program = Start(root);
  const QString window = WaitForWindow(kMainWindow);
  ASSERT_FALSE(window.isEmpty()) << "windows shown: " << WindowCaptions().join(" | ").toStdString() << "\n"
                                 << program->readAllStandardError().toStdString();

  // The right area begins where the playlists end, 276 pixels from the window's right edge. The
  // station starts on air: the clock is black with red dots, the switch shows its "on" colour.
  constexpr int kRightArea = 1000 - 276 - 2;
  const QColor onAirSwitch(231, 76, 60);
  const QColor onAirStatus(0xC6, 0x28, 0x28);
  QPoint switchMiddle;
  ASSERT_TRUE(WaitUntil([&] {
    const QImage picture = Picture(window);
    return CountColor(picture, Qt::black, kRightArea) > 5000 && CountColor(picture, Qt::red, kRightArea) > 100 &&
           CountColor(picture, onAirSwitch, kRightArea, &switchMiddle) > 1000;
  })) << program->readAllStandardError().toStdString();
  const auto clickSwitch = [&] {
    fDisplay.XDoTool({"windowfocus", "--sync", window});
    fDisplay.XDoTool({"mousemove", "--window", window, "--sync", QString::number(switchMiddle.x()),
                      QString::number(switchMiddle.y()), "click", "1"});
  };

  // A click takes the station off air: the switch turns blue and the status bar's "ON AIR" goes.
  clickSwitch();
  ASSERT_TRUE(WaitUntil([&] {
    const QImage picture = Picture(window);
    return Near(picture.pixelColor(switchMiddle), Qt::blue) && CountColor(picture, onAirStatus, 0) == 0;
  }));
  // The next puts it on air again, in the switch and in the status bar.
  clickSwitch();
  ASSERT_TRUE(WaitUntil([&] {
    const QImage picture = Picture(window);
    return Near(picture.pixelColor(switchMiddle), onAirSwitch) && CountColor(picture, onAirStatus, 0) > 100;
  }));
  if (const QByteArray picture = qgetenv("TREVALON_SCREENSHOT_SCREEN_OBJECTS"); !picture.isEmpty()) {
    EXPECT_TRUE(Grab(window, QString::fromLocal8Bit(picture)));
  }

  RequestClose(window);
  ASSERT_TRUE(EndsWithin(*program, kProgramWaitMs));
  EXPECT_EQ(program->exitCode(), 0) << program->readAllStandardError().toStdString();
}

// A row dragged with the mouse from the first playlist onto a PFL player in the right area plays
// there, as external PFL on the PFL player's own device: the station's list for the start of
// external PFL runs; the row stays in the playlist.
TEST_F(PlayoutWindowIntegration, ARowDraggedOntoThePFLPlayerPlaysOnItsDevice) {
  ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
  const QString root = PrepareStation("station");
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\nPFLScreenObject=NOAUDIO\r\n");
  // A blue border finds the player in the picture.
  WriteTempFile("station/config/screenobjects.ini",
                "[ScreenObject0]\r\nType=PFLPlayer\r\nPosition=BrowserTop\r\nBorderWidth=3\r\n"
                "BorderColor=#0000FF\r\n");
  WriteTempFile("station/config/ExtPFLOnActions.tra",
                R"(<?xml version="1.0" encoding="UTF-8"?><ActionList><Action Class="ExecuteCommand">)"
                R"(<Command>PFLPLAYERSTARTED</Command></Action></ActionList>)");
  const std::unique_ptr<QProcess> program = Start(root);
  const QString window = WaitForWindow(kMainWindow);
  ASSERT_FALSE(window.isEmpty()) << "windows shown: " << WindowCaptions().join(" | ").toStdString() << "\n"
                                 << program->readAllStandardError().toStdString();
  constexpr int kRightArea = 1000 - 276 - 2;
  QPoint player;
  ASSERT_TRUE(WaitUntil([&] {
    const QImage picture = Picture(window);
    return Near(ButtonFace(window, 50), QColor(0x2E, 0xCB, 0x71)) &&
           CountColor(picture, Qt::blue, kRightArea, &player) > 500;
  })) << program->readAllStandardError().toStdString();

  // The row "first" (y 111 to 171) is carried in steps onto the player.
  fDisplay.XDoTool({"windowfocus", "--sync", window});
  fDisplay.XDoTool({"mousemove", "--window", window, "--sync", "400", "140"});
  fDisplay.XDoTool({"mousedown", "1"});
  for (int step = 1; step <= 8; ++step)
    fDisplay.XDoTool({"mousemove", "--window", window, "--sync", QString::number(400 + (player.x() - 400) * step / 8),
                      QString::number(140 + (player.y() - 140) * step / 8)});
  fDisplay.XDoTool({"mouseup", "1"});
  ASSERT_TRUE(WaitUntil([&] { return LogHas(root, "Unknown command: PFLPLAYERSTARTED"); }))
      << program->readAllStandardError().toStdString();
  if (const QByteArray picture = qgetenv("TREVALON_SCREENSHOT_PFL_PLAYER"); !picture.isEmpty()) {
    EXPECT_TRUE(Grab(window, QString::fromLocal8Bit(picture)));
  }

  RequestClose(window);
  ASSERT_TRUE(EndsWithin(*program, kProgramWaitMs));
  EXPECT_EQ(program->exitCode(), 0) << program->readAllStandardError().toStdString();
  QFile saved(root + "/config/default0.trp");
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_TRUE(saved.readAll().contains("<Title>first</Title>"));
}

// "Mixdown selection" on the first row opens the mixdown dialog, which renders the row into the
// file typed (the preferences' WAV gives it its extension) and says so.
TEST_F(PlayoutWindowIntegration, MixdownSelectionRendersTheRowIntoAWav) {
  TOpenStation station;
  ASSERT_NO_FATAL_FAILURE(OpenStation(station, {"first", "second"}, [](const QString& iRoot) {
    QFile preferences(iRoot + "/config/preferences.ini");
    ASSERT_TRUE(preferences.open(QIODevice::WriteOnly));
    preferences.write("[Mixdown]\r\nAudioFormat=WAV16\r\n");
  }));
  const QString& window = station.Window;
  fDisplay.XDoTool({"windowfocus", "--sync", window});
  fDisplay.XDoTool({"mousemove", "--window", window, "--sync", "400", "141", "click", "1"});
  const qsizetype before = ProgramWindows().size();
  fDisplay.XDoTool({"click", "3"});
  ASSERT_TRUE(WaitUntil([&] { return ProgramWindows().size() > before; })) << "no menu";
  // The first row's menu: "PFL", the two mix editor entries of a first row, "Mixdown selection".
  fDisplay.XDoTool({"key", "Down", "Down", "Down", "Down", "Return"});
  const QString dialog = WaitForWindow(QStringLiteral("^Mixdown$"));
  ASSERT_FALSE(dialog.isEmpty()) << "windows shown: " << WindowCaptions().join(" | ").toStdString();
  fDisplay.XDoTool({"windowfocus", "--sync", dialog});
  fDisplay.XDoTool({"mousemove", "--window", dialog, "--sync", QString::number(kMixdownFilenameX),
                    QString::number(kMixdownFilenameY), "click", "1"});
  fDisplay.XDoTool({"type", "--window", dialog, station.Root + "/mix"});
  fDisplay.XDoTool({"mousemove", "--window", dialog, "--sync", QString::number(kMixdownStartX),
                    QString::number(kMixdownStartY), "click", "1"});
  const QString done = WaitForWindow(QStringLiteral("^Trevalon$"));
  ASSERT_FALSE(done.isEmpty()) << "windows shown: " << WindowCaptions().join(" | ").toStdString();
  fDisplay.XDoTool({"windowfocus", "--sync", done});
  fDisplay.XDoTool({"key", "Return"});
  ASSERT_TRUE(WaitUntil([&] { return Windows(QStringLiteral("^Trevalon$")).isEmpty(); }));
  if (const QByteArray picture = qgetenv("TREVALON_SCREENSHOT_MIXDOWN"); !picture.isEmpty()) {
    EXPECT_TRUE(Grab(dialog, QString::fromLocal8Bit(picture)));
  }
  fDisplay.XDoTool({"windowfocus", "--sync", dialog});
  fDisplay.XDoTool({"key", "Escape"});
  ASSERT_TRUE(WaitUntil([&] { return Windows(QStringLiteral("^Mixdown$")).isEmpty(); }));
  RequestClose(window);
  ASSERT_TRUE(EndsWithin(*station.Program, kProgramWaitMs));

  QProcess probe;
  probe.start("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries", "stream=codec_name:format=duration",
                          "-of", "csv=p=0", station.Root + "/mix.wav"});
  ASSERT_TRUE(probe.waitForFinished(kProgramWaitMs));
  const QStringList probed = QString::fromUtf8(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(probed.size(), 2) << probed.join('\n').toStdString();
  EXPECT_EQ(probed[0].trimmed(), "pcm_s16le");
  EXPECT_NEAR(probed[1].toDouble(), 60.0, 0.001);
}

// Two rows selected, the row menu's "Mix Editor (selection)" opens the mix editor; the second lane
// dragged left and OK move the first item's Start Next earlier, which the saved playlist shows.
TEST_F(PlayoutWindowIntegration, TheSecondLaneDraggedLeftInTheMixEditorMovesTheFirstStartNext) {
  TOpenStation station;
  ASSERT_NO_FATAL_FAILURE(OpenStation(station, {"first", "second"}, [this](const QString& iRoot) {
    QFile playlist(iRoot + "/config/default0.trp");
    ASSERT_TRUE(playlist.open(QIODevice::ReadOnly));
    QByteArray content = playlist.readAll();
    playlist.close();
    content.replace("<Title>first</Title>",
                    "<Title>first</Title><Markers><Marker Type=\"StartNext\" Position=\"50\"/></Markers>");
    WriteTempFile("station/config/default0.trp", content);
    WriteTempFile("station/config/position.ini",
                  "[MainWindow]\r\nLeft=0\r\nTop=0\r\nWidth=1000\r\nHeight=700\r\nMaximized=off\r\n"
                  "[MixEditor]\r\nLeft=0\r\nTop=0\r\nWidth=900\r\nHeight=500\r\nMaximized=off\r\n");
  }));
  const QString& window = station.Window;
  fDisplay.XDoTool({"windowfocus", "--sync", window});
  fDisplay.XDoTool({"mousemove", "--window", window, "--sync", "400", "141", "click", "1"});
  fDisplay.XDoTool({"keydown", "shift"});
  fDisplay.XDoTool({"mousemove", "--window", window, "--sync", "400", "203", "click", "1"});
  fDisplay.XDoTool({"keyup", "shift"});
  const qsizetype before = ProgramWindows().size();
  fDisplay.XDoTool({"click", "3"});
  ASSERT_TRUE(WaitUntil([&] { return ProgramWindows().size() > before; })) << "no menu";
  // The second row's menu: "PFL", "Mix Editor (this and previous)", "Mix Editor (selection)".
  fDisplay.XDoTool({"key", "Down", "Down", "Down", "Return"});
  const QString editor = WaitForWindow(QStringLiteral("^Mix Editor$"));
  ASSERT_FALSE(editor.isEmpty()) << "windows shown: " << WindowCaptions().join(" | ").toStdString();
  // 110 s across about 870 pixels: the second lane (its middle about 175 pixels down) starts near
  // x 400; a drag of 150 pixels to the left is about 19 s.
  const QImage opened = Picture(editor);
  fDisplay.XDoTool({"windowfocus", "--sync", editor});
  fDisplay.XDoTool({"mousemove", "--window", editor, "--sync", "650", "175", "mousedown", "1"});
  fDisplay.XDoTool({"mousemove", "--window", editor, "--sync", "575", "175"});
  fDisplay.XDoTool({"mousemove", "--window", editor, "--sync", "500", "175", "mouseup", "1"});
  ASSERT_TRUE(WaitUntil([&] { return Picture(editor) != opened; }));
  if (const QByteArray picture = qgetenv("TREVALON_SCREENSHOT_MIXEDITOR"); !picture.isEmpty()) {
    EXPECT_TRUE(Grab(editor, QString::fromLocal8Bit(picture)));
  }
  // OK: the toolbar's last button but one, at the window's bottom right.
  fDisplay.XDoTool({"mousemove", "--window", editor, "--sync", "822", "480", "click", "1"});
  ASSERT_TRUE(WaitUntil([&] { return Windows(QStringLiteral("^Mix Editor$")).isEmpty(); }));
  RequestClose(window);
  ASSERT_TRUE(EndsWithin(*station.Program, kProgramWaitMs));
  EXPECT_EQ(station.Program->exitCode(), 0) << station.Program->readAllStandardError().toStdString();
  QFile saved(station.Root + "/config/default0.trp");
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray written = saved.readAll();
  const QByteArray marker = "<Marker Type=\"StartNext\" Position=\"";
  const qsizetype at = written.indexOf(marker);
  ASSERT_GE(at, 0) << written.toStdString();
  const qsizetype start = at + marker.size();
  const double startNext = written.mid(start, written.indexOf('"', start) - start).toDouble();
  EXPECT_GT(startNext, 20) << written.toStdString();
  EXPECT_LT(startNext, 45) << written.toStdString();
}

// The About menu's "File Recorder" shows the helper window, whose "Add" starts a recording of the
// file typed in the task's dialog; the station's close ends it, and ffprobe reads the file.
TEST_F(PlayoutWindowIntegration, TheFileRecorderWindowAddsARecording) {
  TOpenStation station;
  ASSERT_NO_FATAL_FAILURE(OpenStation(station));
  const QString& window = station.Window;
  fDisplay.XDoTool({"windowsize", "--sync", window, QString::number(kWideWindowWidth), "700"});
  fDisplay.XDoTool({"windowfocus", "--sync", window});
  fDisplay.XDoTool({"mousemove", "--window", window, "--sync", QString::number(kAboutMenuArrowX),
                    QString::number(kToolbarArrowY), "click", "1"});
  ASSERT_TRUE(WaitUntil([&] { return ProgramWindows().size() > 1; })) << "no menu";
  // From the menu's end: "About Trevalon...", "Check for Update", "Matrix Mixer", "File Recorder".
  fDisplay.XDoTool({"key", "Up", "Up", "Up", "Up", "Return"});
  const QString recorder = WaitForWindow(QStringLiteral("^File Recorder$"));
  ASSERT_FALSE(recorder.isEmpty()) << "windows shown: " << WindowCaptions().join(" | ").toStdString();
  fDisplay.XDoTool({"windowfocus", "--sync", recorder});
  fDisplay.XDoTool({"mousemove", "--window", recorder, "--sync", QString::number(kRecorderAddX),
                    QString::number(kRecorderAddY), "click", "1"});
  const QString task = WaitForWindow(QStringLiteral("^Configure Recording Task$"));
  ASSERT_FALSE(task.isEmpty()) << "windows shown: " << WindowCaptions().join(" | ").toStdString();
  fDisplay.XDoTool({"windowfocus", "--sync", task});
  fDisplay.XDoTool({"mousemove", "--window", task, "--sync", QString::number(kTaskFilenameX),
                    QString::number(kTaskFilenameY), "click", "1"});
  const QString file = station.Root + "/recordings/take.wav";
  fDisplay.XDoTool({"type", "--window", task, file});
  fDisplay.XDoTool({"mousemove", "--window", task, "--sync", QString::number(kTaskOkX), QString::number(kTaskOkY),
                    "click", "1"});
  ASSERT_TRUE(WaitUntil([&] { return LogHas(station.Root, "File Recorder: Started recording into " + file); }));
  RequestClose(window);
  ASSERT_TRUE(EndsWithin(*station.Program, kProgramWaitMs));
  EXPECT_EQ(station.Program->exitCode(), 0) << station.Program->readAllStandardError().toStdString();

  QProcess probe;
  probe.start("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", file});
  ASSERT_TRUE(probe.waitForFinished(kProgramWaitMs));
  EXPECT_GT(QString::fromUtf8(probe.readAllStandardOutput()).trimmed().toDouble(), 0.0);
}

// With "Minimize to tray" a minimized window leaves the screen for an icon in the desktop's tray, and
// the icon brings it back: by a double click, and by "Restore" of its menu.
TEST_F(PlayoutWindowIntegration, MinimizedToTheTrayTheWindowComesBackFromItsIcon) {
  ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
  // The tests' own tray, which also iconifies windows in place of a window manager.
  TReportingTool tray(fDisplay, QStringLiteral(TREVALON_TRAYHOST));
  ASSERT_FALSE(tray.Next("ready", kProgramWaitMs).isEmpty());
  TOpenStation station;
  ASSERT_NO_FATAL_FAILURE(OpenStation(station, {"first", "second"}, [this](const QString&) {
    WriteTempFile("station/config/gui.ini",
                  "[MainWindow]\r\nMinimizeToTray=on\r\n[Playlist0]\r\nSaveConfirmation=off\r\n"
                  "[Playlist1]\r\nSaveConfirmation=off\r\n[Cartwall]\r\nOpenAtStartup=off\r\n");
  }));
  const QString& window = station.Window;

  for (const bool byMenu : {false, true}) {
    SCOPED_TRACE(byMenu ? "Restore of the menu" : "double click");
    fDisplay.XDoTool({"windowminimize", window});
    ASSERT_EQ(tray.Next("iconified", kProgramWaitMs), window);
    // The icon docks and the program hides its minimized window.
    const QString icon = tray.Next("docked", kProgramWaitMs);
    ASSERT_FALSE(icon.isEmpty());
    ASSERT_EQ(tray.Next("withdrawn", kProgramWaitMs), window);
    EXPECT_FALSE(Windows(kMainWindow).contains(window));
    // Docked is not yet shown: a click before the icon is mapped goes nowhere (seen on a loaded
    // machine).
    ASSERT_TRUE(WaitUntil([&] { return ProgramWindows().contains(icon); }));

    if (!byMenu) {
      fDisplay.XDoTool({"mousemove", "--window", icon, "--sync", "12", "12", "click", "--repeat", "2", "--delay", "80", "1"});
    } else {
      // At the icon's right edge: the menu opens beside it, the icon stays in the picture.
      fDisplay.XDoTool({"mousemove", "--window", icon, "--sync", "23", "12", "click", "3"});
      QString menu;
      ASSERT_TRUE(WaitUntil([&] {
        const QStringList windows = ProgramWindows();
        for (const QString& shown : windows)
          if (shown != icon) menu = shown;
        return !menu.isEmpty();
      }));
      if (const QByteArray picture = qgetenv("TREVALON_SCREENSHOT_TRAY"); !picture.isEmpty()) {
        // The tray at the bottom of the screen with the menu above its icon.
        const QString screen = TempPath(QStringLiteral("screen.png"));
        ASSERT_TRUE(Grab(QStringLiteral("0"), screen));
        const QImage whole(screen);
        const QRect corner(0, whole.height() - 100, 240, 100);
        EXPECT_TRUE(whole.copy(corner).save(QString::fromLocal8Bit(picture)));
      }
      const QString geometry = fDisplay.XDoTool({"getwindowgeometry", "--shell", menu});
      const QRegularExpression size(QStringLiteral("WIDTH=(\\d+)\\s+HEIGHT=(\\d+)"));
      const QRegularExpressionMatch match = size.match(geometry);
      ASSERT_TRUE(match.hasMatch()) << geometry.toStdString();
      // The menu's one entry, "Restore", fills it.
      fDisplay.XDoTool({"mousemove", "--window", menu, "--sync", QString::number(match.captured(1).toInt() / 2),
                        QString::number(match.captured(2).toInt() / 2), "click", "1"});
    }
    ASSERT_TRUE(WaitUntil([&] { return Windows(kMainWindow).contains(window); }));
  }
  RequestClose(window);
  ASSERT_TRUE(EndsWithin(*station.Program, kProgramWaitMs));
  EXPECT_EQ(station.Program->exitCode(), 0) << station.Program->readAllStandardError().toStdString();
}

// A library item's properties open on the library's "Scheduling" tab (the page used last); a
// Shift-click on the hour 6 and OK leave the item allowed at 6 o'clock only, in the library.
TEST_F(PlayoutWindowIntegration, ShiftClickOnAnHourOfALibraryItemKeepsOnlyThatHourInTheLibrary) {
  TOpenStation station;
  QString library;
  ASSERT_NO_FATAL_FAILURE(OpenStation(station, {"first", "second"}, [&](const QString& iRoot) {
    library = iRoot + "/lib.trdb";
    const QString id = CreateServedLibrary(library, iRoot + "/music");
    WriteTempFile("station/config/database.ini", ("[Database0]\r\nType=TrevalonDBLite\r\nDatabaseID=" + id +
                                                  "\r\nFilename=" + library + "\r\n")
                                                     .toUtf8());
    WriteTempFile(
        "station/config/default0.trp",
        ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Playlist><PlaylistItem Class=\"File\"><Filename>" +
         iRoot +
         "/music/tone.wav</Filename><Title>Tone</Title><Artist>Trevalon</Artist>"
         "<Duration>0.2</Duration><Database>TrevalonDB:" +
         id + "</Database><DatabaseID>1</DatabaseID></PlaylistItem></Playlist>")
            .toUtf8());
    WriteTempFile("station/config/preferences.ini", "[EditPlaylistItemDialog]\r\nActivePage=DB\r\n");
    WriteTempFile("station/config/position.ini",
                  "[MainWindow]\r\nLeft=0\r\nTop=0\r\nWidth=1000\r\nHeight=700\r\nMaximized=off\r\n"
                  "[EditPlaylistItem]\r\nLeft=0\r\nTop=0\r\nWidth=780\r\nHeight=570\r\nMaximized=off\r\n");
  }));
  const std::unique_ptr<QProcess>& program = station.Program;
  const QString& window = station.Window;
  fDisplay.XDoTool({"windowfocus", "--sync", window});
  fDisplay.XDoTool({"mousemove", "--window", window, "--sync", "400", "141", "click", "--repeat", "2", "1"});
  const QString dialog = WaitForWindow(QStringLiteral("^Tone - Trevalon$"));
  ASSERT_FALSE(dialog.isEmpty()) << program->readAllStandardError().toStdString();
  // The grid before the click is a picture of it painted (twice the same); a Shift-click repeated
  // until the grid shows the change does the same as one, so a click lost while the dialog lays
  // out does no harm.
  const auto gridPicture = [&] { return Picture(dialog).copy(kHourSixX - 40, kHourSixY - 60, 360, 120); };
  QImage before;
  ASSERT_TRUE(WaitUntil([&] {
    const QImage shown = gridPicture();
    const bool painted = !shown.isNull() && shown == before && HasDarkText(shown);
    before = shown;
    return painted;
  }));
  ASSERT_TRUE(WaitUntil([&] {
    fDisplay.XDoTool({"windowfocus", "--sync", dialog});
    fDisplay.XDoTool({"keydown", "shift", "mousemove", "--window", dialog, "--sync",
                      QString::number(kHourSixX), QString::number(kHourSixY), "click", "1", "keyup",
                      "shift"});
    const QImage shown = gridPicture();
    return !shown.isNull() && shown != before;
  }));
  if (const QByteArray picture = qgetenv("TREVALON_SCHEDULING_SCREENSHOT"); !picture.isEmpty()) {
    EXPECT_TRUE(Grab(dialog, QString::fromLocal8Bit(picture)));
  }
  fDisplay.XDoTool({"mousemove", "--window", dialog, "--sync", QString::number(kDialogOkX),
                    QString::number(kDialogOkY), "click", "1"});
  ASSERT_TRUE(WaitUntil([&] { return Windows(QStringLiteral(" - Trevalon$")).isEmpty(); }));
  RequestClose(window);
  ASSERT_TRUE(EndsWithin(*program, kProgramWaitMs));
  EXPECT_EQ(program->exitCode(), 0) << program->readAllStandardError().toStdString();
  const Ref<ISQLResultSet> rows = CreateSQLConnection(SQLiteConnectionString(library, {}, {}))
                                      ->PrepareStatement("SELECT hours FROM item_restrictions WHERE item=1")
                                      ->ExecuteQueryPrepared();
  ASSERT_TRUE(rows->First());
  QString hours(168, '0');
  for (int day = 0; day < 7; ++day) hours[day * 24 + 6] = '1';
  EXPECT_EQ(rows->GetString(1).toStdString(), hours.toStdString());
}
