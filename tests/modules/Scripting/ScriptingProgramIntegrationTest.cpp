#include "Classes/Net/TestServers.h"
#include "support/AudioFixtures.h"
#include "support/TestFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QProcess>

#include <gtest/gtest.h>

class ScriptingProgramIntegration : public TTempFolderTest {
protected:
  // A playlist file of two 0.6-second items, "first" and "second" (empty when the audio fixture
  // cannot be made).
  QString TwoItemPlaylist() {
    TAudioFixture fixture;
    fixture.Seconds = 0.6;
    const QString audio = AudioFixturePath(fixture);
    if (audio.isEmpty()) return {};
    QString items;
    for (const char* title : {"first", "second"})
      items += QStringLiteral(
                   "<PlaylistItem Class=\"File\"><Filename>%1</Filename><Title>%2</Title>"
                   "<Duration>0.600</Duration></PlaylistItem>")
                   .arg(audio, QString::fromLatin1(title));
    return WriteTempFile(
        "show.trp", ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Playlist>" + items + "</Playlist>").toUtf8());
  }
};

// As a station uses it: a background script configured in the root folder hears every item that
// starts on air and ticks on its timer while the playout plays a playlist in automation.
TEST_F(ScriptingProgramIntegration, ABackgroundScriptHearsItemsStartAndItsTimerWhileThePlayoutRuns) {
  const QString playlist = TwoItemPlaylist();
  ASSERT_FALSE(playlist.isEmpty());
  const QString script = WriteTempFile(
      "station/scripts/onair.trs",
      "var Ticks: Integer;\n"
      "procedure OnLoad; begin EnableTimer(400); end;\n"
      "procedure OnItemStart(Item: IPlaylistItem; Region: Integer; OnAir: Boolean; UniqueID: string);\n"
      "begin SystemLog('Script heard ' + Item.GetTitle + ' start in region ' + IntToStr(Region)); end;\n"
      "procedure OnTimer;\n"
      "begin\n"
      "  Ticks := Ticks + 1;\n"
      "  if Ticks = 3 then begin SystemLog('Script ticked 3 times'); DisableTimer; end;\n"
      "end;\n"
      "procedure OnUnload; begin SystemLog('Script unloaded'); end;\n");
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  WriteTempFile("station/config/scripting.ini",
                ("[NotificationScript0]\r\nType=NotificationScript\r\nFilename=" + script + "\r\n").toUtf8());

  QProcess program;
  program.start(QStringLiteral(TREVALON_PROGRAM),
                {"-rootfolder", TempPath("station"), "-mode", "selftest",
                 "PLAYLIST 1 LOAD " + playlist + ";AUTOMATION 1 ON;AUTOMATION 1 PLAY;SLEEP 2500"});
  ASSERT_TRUE(program.waitForFinished(60000));
  const QString log = QString::fromUtf8(program.readAllStandardError());
  ASSERT_EQ(program.exitCode(), 0) << log.toStdString();
  EXPECT_TRUE(log.contains("Loaded background script " + script)) << log.toStdString();
  EXPECT_EQ(log.count(QStringLiteral("Script heard first start in region 0")), 1) << log.toStdString();
  EXPECT_EQ(log.count(QStringLiteral("Script heard second start in region 0")), 1) << log.toStdString();
  EXPECT_EQ(log.count(QStringLiteral("Script ticked 3 times")), 1) << log.toStdString();
  EXPECT_EQ(log.count(QStringLiteral("Script unloaded")), 1) << log.toStdString();
}

// Scripts that never end, as a careless writer makes them, in the running program: each is stopped
// (by its budget, or by STOPSCRIPT), the log names it, the playout plays on, and the program ends.
TEST_F(ScriptingProgramIntegration, ScriptsThatNeverEndAreStoppedAndThePlayoutPlaysOn) {
  const QString playlist = TwoItemPlaylist();
  ASSERT_FALSE(playlist.isEmpty());
  const QString listener = WriteTempFile(
      "listener.trs",
      "procedure OnItemStart(Item: IPlaylistItem; Region: Integer; OnAir: Boolean; UniqueID: string);\n"
      "begin SystemLog('Script heard ' + Item.GetTitle + ' start'); end;\n");
  const QString play = "PLAYLIST 1 LOAD " + playlist + ";AUTOMATION 1 ON;AUTOMATION 1 PLAY;SLEEP 2500";

  struct TCase {
    const char* Name;
    QByteArray Script;
    bool Background;       // else run with RUNSCRIPT
    const char* StopLine;  // %1: the script file
  } cases[] = {
      {"ONLOAD", "procedure OnLoad; begin while True do ; end;\n", true,
       "Script %1 stopped: event OnLoad ran longer than 500 ms"},
      {"ONTIMER",
       "procedure OnLoad; begin EnableTimer(10); end;\nprocedure OnTimer; begin while True do ; end;\n", true,
       "Script %1 stopped: event OnTimer ran longer than 500 ms"},
      {"an event",
       "procedure OnItemStart(Item: IPlaylistItem; Region: Integer; OnAir: Boolean; UniqueID: string);\n"
       "begin while True do ; end;\n",
       true, "Script %1 stopped: event OnItemStart ran longer than 500 ms"},
      {"ONUNLOAD", "procedure OnUnload; begin while True do ; end;\n", true,
       "Script %1 stopped: event OnUnload ran longer than 500 ms"},
      {"RUNSCRIPT", "begin while True do ; end.", false, "Stopped script %1"},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    const QString root = TempPath(QStringLiteral("station-%1").arg(&test - cases));
    const QString script = WriteTempFile(QFileInfo(root).fileName() + "/endless.trs", test.Script);
    WriteTempFile(QFileInfo(root).fileName() + "/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
    QByteArray scripting =
        "[NotificationScripts]\r\nScriptEventTimeout=500\r\n"
        "[NotificationScript0]\r\nType=NotificationScript\r\nFilename=" +
        listener.toUtf8() + "\r\n";
    if (test.Background)
      scripting += "[NotificationScript1]\r\nType=NotificationScript\r\nFilename=" + script.toUtf8() + "\r\n";
    WriteTempFile(QFileInfo(root).fileName() + "/config/scripting.ini", scripting);
    const QString commands =
        test.Background ? play : "RUNSCRIPT " + script + ";" + play + ";STOPSCRIPT " + script;

    QProcess program;
    program.start(QStringLiteral(TREVALON_PROGRAM), {"-rootfolder", root, "-mode", "selftest", commands});
    ASSERT_TRUE(program.waitForFinished(60000));
    const QString log = QString::fromUtf8(program.readAllStandardError());
    EXPECT_EQ(program.exitCode(), 0) << log.toStdString();
    EXPECT_EQ(log.count(QString::fromLatin1(test.StopLine).arg(script)), 1) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("Script heard first start")), 1) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("Script heard second start")), 1) << log.toStdString();
  }
}

// RUNSCRIPT in the running program: the script reaches the playout, files and a web server through
// the core functions, and what it made is on disk; a background script uses them on every item.
TEST_F(ScriptingProgramIntegration, ScriptsUseTheCoreFunctionsInTheRunningProgram) {
  const QString playlist = TwoItemPlaylist();
  ASSERT_FALSE(playlist.isEmpty());
  TServerProcess http;
  ASSERT_TRUE(http.Start(QStringLiteral("http_server.py"), {})) << "no HTTP test server";
  const QString out = TempPath("out");
  const QString script = WriteTempFile(
      "x.trs", QStringLiteral("var Lines: TStringList; Body: string;\n"
                              "begin\n"
                              "  Body := HTTPGet('%1');\n"
                              "  Lines := TStringList.Create;\n"
                              "  Lines.Add('playlists=' + IntToStr(PlaylistCount));\n"
                              "  Lines.Add('first=' + BoolToStr(SelectPlaylist(0), true));\n"
                              "  Lines.Add('beyond=' + BoolToStr(SelectPlaylist(PlaylistCount), true));\n"
                              "  Lines.Add('http=' + BoolToStr(Pos('from=script', Body) > 0, true));\n"
                              "  Lines.SaveToFile('%2/result.txt');\n"
                              "  Lines.Free;\n"
                              "  if CopyFile('%2/result.txt', '%2/copy.txt', false) then SetRuntimeData('Copied', 'yes');\n"
                              "end.")
                   .arg(http.URL("/echo?from=script"), out)
                   .toUtf8());
  const QString background = WriteTempFile(
      "station/scripts/onair.trs",
      "procedure OnItemStart(Item: IPlaylistItem; Region: Integer; OnAir: Boolean; UniqueID: string);\n"
      "begin\n"
      "  SystemLog('Script saw ' + Item.GetTitle + ' of ' + FormatTimeValue('nn:ss.zzz', false, Item.GetDuration) +\n"
      "    ' with ' + IntToStr(PlaylistCount) + ' playlists, copied ' + GetRuntimeData('Copied'));\n"
      "end;\n");
  QDir().mkpath(out);
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  WriteTempFile("station/config/scripting.ini",
                ("[NotificationScript0]\r\nType=NotificationScript\r\nFilename=" + background + "\r\n").toUtf8());

  QProcess program;
  program.start(QStringLiteral(TREVALON_PROGRAM),
                {"-rootfolder", TempPath("station"), "-mode", "selftest",
                 "RUNSCRIPT " + script + ";PLAYLIST 1 LOAD " + playlist + ";AUTOMATION 1 ON;AUTOMATION 1 PLAY;SLEEP 2500"});
  ASSERT_TRUE(program.waitForFinished(60000));
  const QString log = QString::fromUtf8(program.readAllStandardError());
  ASSERT_EQ(program.exitCode(), 0) << log.toStdString();
  QFile result(out + "/copy.txt");
  ASSERT_TRUE(result.open(QIODevice::ReadOnly)) << log.toStdString();
  EXPECT_EQ(QString::fromUtf8(result.readAll()).split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts),
            QStringList({"playlists=1", "first=True", "beyond=False", "http=True"}));
  // RUNSCRIPT runs on a worker beside the playout, so the first item may start before or after the
  // script set "Copied": the background script's line counts either way.
  EXPECT_EQ(log.count(QStringLiteral("Script saw first of 00:00.600 with 1 playlists, copied")), 1)
      << log.toStdString();
}
