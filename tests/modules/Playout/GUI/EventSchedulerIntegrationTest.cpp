#include "support/TProgramWindowTest.h"
#include "support/TestProcesses.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

// The event scheduler as a user reaches it: the station's window under a virtual X server, worked
// with mouse and keyboard (xdotool).
class EventSchedulerIntegration : public TProgramWindowTest {
protected:
  // The station's window is captioned with the version ("Trevalon 1.2.3 - …").
  static QString MainWindowPattern() { return QStringLiteral("^Trevalon [0-9]"); }
  // A station with one empty playlist whose toolbar shows the Events button alone, first.
  QString PrepareStation() {
    const QString root = TempPath(QStringLiteral("station"));
    WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
    WriteTempFile("station/config/Trevalon.ini", "[General]\r\nPlaylistCount=1\r\n[Playlist0]\r\nPlayerCount=2\r\n");
    WriteTempFile("station/config/gui.ini", "[Playlist0]\r\nSaveConfirmation=off\r\n[Cartwall]\r\nOpenAtStartup=off\r\n");
    WriteTempFile("station/config/skin.ini",
                  "[Toolbar]\r\nShowNew=off\r\nShowOpen=off\r\nShowSave=off\r\nShowSeparator0=off\r\n"
                  "ShowInsert=off\r\nShowProperties=off\r\nShowDelete=off\r\nShowSeparator1=off\r\n"
                  "ShowActions=off\r\nShowCartwall=off\r\nShowAbout=off\r\n");
    WriteTempFile("station/config/position.ini",
                  "[MainWindow]\r\nLeft=0\r\nTop=0\r\nWidth=1000\r\nHeight=700\r\nMaximized=off\r\n");
    return root;
  }
  static QByteArray Events(const QString& iRoot) {
    QFile events(iRoot + "/config/events.tre");
    return events.open(QIODevice::ReadOnly) ? events.readAll() : QByteArray();
  }
};

// The toolbar's Events button opens the scheduler; Add opens the event editor, whose OK adds the
// event; closing the scheduler writes the station's event list.
TEST_F(EventSchedulerIntegration, AnEventAddedInTheSchedulerIsInTheEventListWhenItCloses) {
  ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
  const QString root = PrepareStation();
  const std::unique_ptr<QProcess> started = StartProgram({"-rootfolder", root});
  QProcess& program = *started;
  ASSERT_TRUE(program.waitForStarted(10000));
  const QString window = WaitForWindow(MainWindowPattern());
  ASSERT_FALSE(window.isEmpty()) << program.readAllStandardError().toStdString();

  // The Events button is the toolbar's first, at the window's top left.
  fDisplay.XDoTool({"windowfocus", "--sync", window});
  fDisplay.XDoTool({"mousemove", "--window", window, "--sync", "20", "20", "click", "1"});
  const QString scheduler = WaitForWindow("^Event Scheduler$");
  ASSERT_FALSE(scheduler.isEmpty()) << program.readAllStandardError().toStdString();
  // "Add", the first button of the scheduler's toolbar.
  fDisplay.XDoTool({"windowfocus", "--sync", scheduler});
  fDisplay.XDoTool({"mousemove", "--window", scheduler, "--sync", "20", "12", "click", "1"});
  const QString editor = WaitForWindow("^Event Editor$");
  ASSERT_FALSE(editor.isEmpty());
  fDisplay.XDoTool({"windowfocus", "--sync", editor});
  fDisplay.XDoTool({"type", "Top of the hour jingle"});
  fDisplay.XDoTool({"key", "Return"});
  ASSERT_TRUE(WaitUntil([&] { return Windows("^Event Editor$").isEmpty(); }));
  if (const QByteArray picture = qgetenv("TREVALON_SCREENSHOT"); !picture.isEmpty()) {
    EXPECT_TRUE(Grab(scheduler, QString::fromLocal8Bit(picture)));
  }
  EXPECT_FALSE(Events(root).contains("Top of the hour jingle"));

  RequestClose(scheduler);
  ASSERT_TRUE(WaitUntil([&] { return Events(root).contains("Top of the hour jingle"); }))
      << Events(root).toStdString();
  RequestClose(window);
  ASSERT_TRUE(EndsWithin(program, kProgramWaitMs));
  EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
  EXPECT_TRUE(Events(root).contains("Top of the hour jingle"));
}
