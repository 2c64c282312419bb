#include "Classes/Net/TestServers.h"
#include "support/AudioFixtures.h"
#include "support/TestFolders.h"
#include "support/TestProcesses.h"
#include "support/TestSoundServers.h"

#include "modules/REST/TSimpleAuthAdministration.h"
#include "modules/REST/TSimpleAuthManager.h"

#include "Classes/SQL/ISQLResultSet.h"
#include "Classes/SQL/SQLConnectionFactory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// What curl got: the response head and body (-i), or its error.
QString Curl(const QStringList& iArguments) {
  QProcess curl;
  curl.start(QStringLiteral("curl"), QStringList{"-s", "-S", "-i", "--max-time", "60"} + iArguments);
  if (!curl.waitForFinished(90000)) return QStringLiteral("(curl did not end)");
  return QString::fromUtf8(curl.readAllStandardOutput() + curl.readAllStandardError());
}

}  // namespace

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

  // Runs iScript by a text command in the program's self-test front end on the no-audio output and
  // returns the program's log; a program that does not end normally fails the test.
  QString RunScriptWithoutSound(const QString& iScript) {
    WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
    QProcess program;
    program.start(QStringLiteral(TREVALON_PROGRAM),
                  {"-rootfolder", TempPath("station"), "-mode", "selftest", "RUNSCRIPT " + iScript});
    EXPECT_TRUE(program.waitForFinished(60000));
    const QString log = QString::fromUtf8(program.readAllStandardError());
    EXPECT_EQ(program.exitCode(), 0) << log.toStdString();
    return log;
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

// RUNSCRIPT in the running program: the script reaches the playout, files, a station's INI file
// and a web server through the core functions, and what it made is on disk; a background script
// uses them on every item.
TEST_F(ScriptingProgramIntegration, ScriptsUseTheCoreFunctionsInTheRunningProgram) {
  const QString playlist = TwoItemPlaylist();
  ASSERT_FALSE(playlist.isEmpty());
  TServerProcess http;
  ASSERT_TRUE(http.Start(QStringLiteral("http_server.py"), {})) << "no HTTP test server";
  const QString out = TempPath("out");
  const QString script = WriteTempFile(
      "x.trs", QStringLiteral("var Lines, Ini: TStringList; Body: string;\n"
                              "begin\n"
                              "  Body := HTTPGet('%1');\n"
                              "  Lines := TStringList.Create;\n"
                              "  Lines.Add('playlists=' + IntToStr(PlaylistCount));\n"
                              "  Lines.Add('first=' + BoolToStr(SelectPlaylist(0), true));\n"
                              "  Lines.Add('beyond=' + BoolToStr(SelectPlaylist(PlaylistCount), true));\n"
                              "  Lines.Add('http=' + BoolToStr(Pos('from=script', Body) > 0, true));\n"
                              "  Ini := TStringList.Create;\n"
                              "  Ini.LoadFromFile('%3');\n"
                              "  Lines.Add('host=' + Ini.Values['Host']);\n"
                              "  Ini.Free;\n"
                              "  Lines.SaveToFile('%2/result.txt');\n"
                              "  Lines.Free;\n"
                              "  if CopyFile('%2/result.txt', '%2/copy.txt', false) then SetRuntimeData('Copied', 'yes');\n"
                              "end.")
                   .arg(http.URL("/echo?from=script"), out, WriteTempFile("station/show.ini", "[Show]\r\nHost=Anna\r\n"))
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
            QStringList({"playlists=1", "first=True", "beyond=False", "http=True", "host=Anna"}));
  // RUNSCRIPT runs on a worker beside the playout, so the first item may start before or after the
  // script set "Copied": the background script's line counts either way.
  EXPECT_EQ(log.count(QStringLiteral("Script saw first of 00:00.600 with 1 playlists, copied")), 1)
      << log.toStdString();
}

// A station's own REST endpoints, written as a background script: the program with a REST remote
// hands a request that none of its plug-ins serves to the script's OnRESTRequest (a JSON answer)
// or OnRESTRequestRaw (its own status and content type); a user reaches them with a token and the
// permission "Scripting".
TEST_F(ScriptingProgramIntegration, BackgroundScriptsAnswerRESTRequestsThatNoPlugInServes) {
  const QString script = WriteTempFile(
      "station/scripts/web.trs",
      "procedure OnRESTRequest(Request: TRESTRequest; var Response: IPersistentStorage);\n"
      "begin\n"
      "  if Request.Document = '/station/now' then\n"
      "    Response := CreatePersistentString('on air for ' + Request.AuthUserName + ' ' + Request.Parameters.GetValue('q'));\n"
      "end;\n"
      "procedure OnRESTRequestRaw(Request: TRawRESTRequest; var Response: TRawRESTResponse);\n"
      "begin\n"
      "  if Request.Document <> '/station/feed.txt' then exit;\n"
      "  Response.ResponseNo := 202;\n"
      "  Response.ContentType := 'text/plain';\n"
      "  Response.Data := 'feed of ' + Request.Method;\n"
      "  Response.Handled := True;\n"
      "end;\n");
  const QString root = TempPath("station");
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  WriteTempFile("station/config/scripting.ini",
                ("[NotificationScript0]\r\nType=NotificationScript\r\nFilename=" + script + "\r\n").toUtf8());
  WriteTempFile("station/config/remote.ini",
                "[Remote0]\r\nType=REST\r\nServerMode=HTTP\r\nPort=0\r\nBindAddress=127.0.0.1\r\n");
  {
    TSimpleAuthManager store(root + "/config/auth.db", "RESTRemote");
    TSimpleAuthAdministration(store).SaveUser({0, "studio", "", true, "Scripting"}, "pw");
  }

  QProcess program;
  program.setProcessChannelMode(QProcess::MergedChannels);
  EndWithTheTest(program);
  program.start(QStringLiteral(TREVALON_PROGRAM), {"-rootfolder", root, "-mode", "selftest", "SLEEP 120000"});
  const QRegularExpression listening("REST remote listening on HTTP port (\\d+)");
  const QString log = ReadOutputUntil(program, [&](const QString& iLog) {
    return listening.match(iLog).hasMatch() && iLog.contains("Loaded background script " + script);
  });
  const int port = listening.match(log).captured(1).toInt();
  ASSERT_NE(port, 0) << qPrintable(log);
  const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port);

  const QString login = Curl({"-d", "grant_type=password&username=studio&password=pw", base + "/auth/token"});
  const QRegularExpressionMatch token = QRegularExpression("\"access_token\": ?\"([^\"]+)\"").match(login);
  ASSERT_TRUE(token.hasMatch()) << qPrintable(login);
  const QString bearer = "Authorization: Bearer " + token.captured(1);

  const QString json = Curl({"-H", bearer, base + "/station/now?q=news"});
  EXPECT_TRUE(json.startsWith("HTTP/1.1 200")) << qPrintable(json);
  EXPECT_TRUE(json.contains("Content-Type: application/json")) << qPrintable(json);
  EXPECT_TRUE(json.contains("\r\n\r\n\"on air for studio news\"")) << qPrintable(json);

  const QString raw = Curl({"-H", bearer, "-X", "PUT", "--data-binary", "rows", base + "/station/feed.txt"});
  EXPECT_TRUE(raw.startsWith("HTTP/1.1 202")) << qPrintable(raw);
  EXPECT_TRUE(raw.contains("Content-Type: text/plain")) << qPrintable(raw);
  EXPECT_TRUE(raw.contains("\r\n\r\nfeed of PUT")) << qPrintable(raw);

  EXPECT_TRUE(Curl({"-H", bearer, base + "/nobody/serves/this"}).startsWith("HTTP/1.1 404")) << qPrintable(raw);
  program.kill();
  program.waitForFinished(10000);
}

// The station's list for a playlist that runs empty in automation holds a run-script action: once
// the last item has played, the script runs in the running program and what it wrote is on disk.
TEST_F(ScriptingProgramIntegration, ARunScriptActionRunsWhenThePlaylistRunsEmpty) {
  const QString playlist = TwoItemPlaylist();
  ASSERT_FALSE(playlist.isEmpty());
  const QString out = TempPath("out");
  QDir().mkpath(out);
  const QString atTheEnd = WriteTempFile(
      "empty.trs", QStringLiteral("var Lines: TStringList;\n"
                                  "begin\n"
                                  "  Lines := TStringList.Create;\n"
                                  "  Lines.Add('ran empty with ' + IntToStr(PlaylistCount) + ' playlists');\n"
                                  "  Lines.SaveToFile('%1/empty.txt');\n"
                                  "  Lines.Free;\n"
                                  "  SystemLog('the empty list ran its script');\n"
                                  "end.")
                       .arg(out)
                       .toUtf8());
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  WriteTempFile("station/config/PlaylistEmptyActions.tra",
                (R"(<?xml version="1.0" encoding="UTF-8"?><ActionList><Action Class="RunScript">)"
                 "<Filename>" + atTheEnd + "</Filename></Action></ActionList>").toUtf8());

  QProcess program;
  program.setProcessChannelMode(QProcess::MergedChannels);
  EndWithTheTest(program);
  program.start(QStringLiteral(TREVALON_PROGRAM),
                {"-rootfolder", TempPath("station"), "-mode", "selftest",
                 "PLAYLIST 1 LOAD " + playlist + ";AUTOMATION 1 ON;AUTOMATION 1 PLAY;SLEEP 120000"});
  const QString log =
      ReadOutputUntil(program, [](const QString& iLog) { return iLog.contains("the empty list ran its script"); });
  program.kill();
  program.waitForFinished(10000);
  ASSERT_TRUE(log.contains("the empty list ran its script")) << qPrintable(log);
  QFile empty(out + "/empty.txt");
  ASSERT_TRUE(empty.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(empty.readAll()).trimmed(), "ran empty with 1 playlists");
}

// The cartwall of the running program, as a background script hears it: the carts' mode switched by
// commands, the page turned, and the cart of the new page, which the script starts once it is ready,
// played to its end; each event with its cart, page and item.
TEST_F(ScriptingProgramIntegration, ABackgroundScriptHearsTheCartwall) {
  // The second page's cart plays long enough for the cartwall to see it playing (the device without
  // sound hands out half a second at a time); the first page has no cart 1, so that turning the page
  // changes player 1's state.
  QStringList pages;
  for (const auto& [seconds, left] : {std::pair{0.3, 1}, std::pair{3.0, 0}}) {
    TAudioFixture fixture;
    fixture.Seconds = seconds;
    const QString file = AudioFixturePath(fixture);
    ASSERT_FALSE(file.isEmpty());
    pages << WriteTempFile(
        QStringLiteral("pages/%1.cwp").arg(pages.size() + 1),
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><CartwallPage><CartwallItems>"
                       "<CartwallItem Class=\"Audio\" ID=\"{00000000-0000-0000-0000-000000000001}\" Left=\"%1\">"
                       "<PlaylistItem Class=\"File\"><Filename>%2</Filename></PlaylistItem></CartwallItem>"
                       "</CartwallItems></CartwallPage>")
            .arg(left)
            .arg(file)
            .toUtf8());
  }
  const QString script = WriteTempFile(
      "station/scripts/carts.trs",
      "var Started: Boolean;\n"
      "procedure OnCartwallOnAirModeChange(OldMode, NewMode: TCartwallOnAirMode);\n"
      "begin\n"
      "  if (OldMode = oamOnAir) and (NewMode = oamPFL) then SystemLog('Script heard the carts go to PFL');\n"
      "  if (OldMode = oamPFL) and (NewMode = oamOnAir) then SystemLog('Script heard the carts go on air');\n"
      "end;\n"
      "procedure OnCartwallActivePageChange(OldPage, NewPage: ICartwallPageControl);\n"
      "begin\n"
      "  if (OldPage <> nil) and (NewPage <> nil) then\n"
      "    SystemLog('Script heard the page turn from ' + ExtractFileName(OldPage.GetFilename) + ' to ' +\n"
      "      ExtractFileName(NewPage.GetFilename));\n"
      "end;\n"
      "procedure OnCartwallPlayerStateChange(PlayerIndex: Integer; OldState, NewState: TPlayerState;\n"
      "  CartItem: IAudioCartwallItem; Item: IPlaylistItem; OnAirMode: TCartwallOnAirMode);\n"
      "begin\n"
      "  if (PlayerIndex <> 1) or (CartItem = nil) or (Item <> CartItem.GetPlaylistItem) then exit;\n"
      "  if (NewState in [psLoaded, psStopped]) and not Started then begin\n"
      "    Started := True;\n"
      "    ExecuteCommand('CARTWALL 1 START');\n"
      "  end;\n"
      "  if (NewState = psPlaying) and (OnAirMode = oamOnAir) then SystemLog('Script heard player 1 play on air');\n"
      "end;\n"
      "procedure OnCartwallPlayerStart(Index: Integer; CartItem: IAudioCartwallItem; Item: IPlaylistItem);\n"
      "begin SystemLog('Script heard cart ' + IntToStr(Index) + ' start ' + FloatToStr(Item.GetDuration)); end;\n"
      "procedure OnCartwallPlayerEOFWarning(Index: Integer; CartItem: IAudioCartwallItem; Item: IPlaylistItem);\n"
      "begin SystemLog('Script heard cart ' + IntToStr(Index) + ' near its end'); end;\n"
      "procedure OnCartwallPlayerStop(Index: Integer; CartItem: IAudioCartwallItem; Item: IPlaylistItem;\n"
      "  Duration: TTimeValue);\n"
      "begin\n"
      "  SystemLog('Script heard cart ' + IntToStr(CartItem.GetIndex) + ' stop after ' + IntToStr(Round(Duration)) + ' s');\n"
      "end;\n");
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  WriteTempFile("station/config/default.cwpx", QStringLiteral("<CartwallPages><CartwallPage Filename=\"%1\"/>"
                                                              "<CartwallPage Filename=\"%2\"/></CartwallPages>")
                                                   .arg(pages[0], pages[1])
                                                   .toUtf8());
  WriteTempFile("station/config/scripting.ini",
                ("[NotificationScript0]\r\nType=NotificationScript\r\nFilename=" + script + "\r\n").toUtf8());

  QProcess program;
  program.setProcessChannelMode(QProcess::MergedChannels);
  EndWithTheTest(program);
  program.start(QStringLiteral(TREVALON_PROGRAM),
                {"-rootfolder", TempPath("station"), "-mode", "selftest",
                 "CARTWALL MODE PFL;CARTWALL MODE ON AIR;CARTWALL NEXT PAGE;SLEEP 600000"});
  // The time on air is the wall clock's: on a loaded machine the device may hand out its blocks late.
  const QRegularExpression stop(QStringLiteral("Script heard cart 1 stop after (\\d+) s"));
  const QString log = ReadOutputUntil(program, [&](const QString& iLog) { return iLog.contains(stop); });
  program.kill();
  program.waitForFinished(10000);
  for (const char* line : {"Script heard the carts go to PFL", "Script heard the carts go on air",
                           "Script heard the page turn from 1.cwp to 2.cwp", "Script heard cart 1 start 3",
                           "Script heard player 1 play on air", "Script heard cart 1 near its end"})
    EXPECT_EQ(log.count(QLatin1String(line)), 1) << line << "\n" << qPrintable(log);
  EXPECT_EQ(log.count(stop), 1) << qPrintable(log);
  EXPECT_GE(stop.match(log).captured(1).toInt(), 3) << qPrintable(log);
  EXPECT_FALSE(log.contains(QStringLiteral("\tError\t"))) << qPrintable(log);
}

// A script run by a text command walks the first playlist's items, builds a JSON object and an XML
// document from it and writes rows through a connection string into an SQLite file, which the test
// reads back.
TEST_F(ScriptingProgramIntegration, ARunScriptWalksThePlaylistAndWritesJSONAndXMLThroughSQL) {
  const QString playlist = TwoItemPlaylist();
  ASSERT_FALSE(playlist.isEmpty());
  TAudioFixture fixture;
  fixture.Seconds = 0.6;
  const QString audio = AudioFixturePath(fixture);
  const QString database = TempPath("rows.db");
  const QString script = WriteTempFile(
      "walk.trs",
      ("var J: IPersistentObject; D: ISXMLDocument; C: ISQLConnection; S: ISQLPreparedStatement;\n"
       "  P: IPlaybackControl; F: IFilePlaylistItem; I: Integer;\n"
       "begin\n"
       "  J := CreatePersistentObject.SetNumber('items', 2).SetString('show', 'Morning');\n"
       "  D := CreateXMLDoc;\n"
       "  D.SetDocumentElement(D.CreateElement('show'));\n"
       "  D.GetDocumentElement.SetAttribute('json', J.AsJSon(False, False));\n"
       "  C := CreateSQLConnection('Database=" + database + ";DriverID=SQLite');\n"
       "  C.PrepareStatement('CREATE TABLE log (n INTEGER, line TEXT)').ExecuteUpdatePrepared;\n"
       "  S := C.PrepareStatement('INSERT INTO log VALUES (?, ?)');\n"
       "  S.SetInt(1, 1); S.SetString(2, J.AsJSon(False, False)); S.ExecuteUpdatePrepared;\n"
       "  S.SetInt(1, 2);\n"
       "  S.SetString(2, CreateXMLDocFromXML(D.GetXML(False)).GetDocumentElement.GetAttribute('json'));\n"
       "  S.ExecuteUpdatePrepared;\n"
       "  P := Playlist(0);\n"
       // The load builds the list off the control's thread: a script run by the next command
       // waits for its items, as the control's own commands do.
       "  I := 0;\n"
       "  while (P.GetCount < 2) and (I < 600) do begin Sleep(100); I := I + 1; end;\n"
       "  for I := 0 to P.GetCount - 1 do\n"
       "    if Supports(P.GetItem(I), IID_IFilePlaylistItem, F) then\n"
       "    begin\n"
       "      S.SetInt(1, 10 + I); S.SetString(2, P.GetItem(I).GetTitle + ' ' + F.GetFilename);\n"
       "      S.ExecuteUpdatePrepared;\n"
       "    end;\n"
       "  SystemLog('Script wrote its rows');\n"
       "end.\n")
          .toUtf8());
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  QProcess program;
  program.start(QStringLiteral(TREVALON_PROGRAM),
                {"-rootfolder", TempPath("station"), "-mode", "selftest",
                 "PLAYLIST 1 LOAD " + playlist + ";RUNSCRIPT " + script});
  ASSERT_TRUE(program.waitForFinished(60000));
  const QString log = QString::fromUtf8(program.readAllStandardError());
  ASSERT_EQ(program.exitCode(), 0) << log.toStdString();
  EXPECT_TRUE(log.contains("Script wrote its rows")) << log.toStdString();
  const Ref<ISQLResultSet> rows = CreateSQLConnection("Database=" + database + ";DriverID=SQLite")
                                      ->PrepareStatement("SELECT line FROM log ORDER BY n")
                                      ->ExecuteQueryPrepared();
  QStringList lines;
  while (rows->Next()) lines.append(rows->GetString(1));
  EXPECT_EQ(lines.join('|').toStdString(),
            (R"({"items":2,"show":"Morning"}|{"items":2,"show":"Morning"}|first )" + audio + "|second " + audio)
                .toStdString());
}

// A script asking a playlist for more players than it holds is refused with the reason, and the
// playlist keeps its players: 100000 of them would be built without end.
TEST_F(ScriptingProgramIntegration, ARunScriptsPlayerCountBeyondWhatAPlaylistHoldsIsRefused) {
  const QString script = WriteTempFile(
      "players.trs",
      "var P: IPlaybackControl;\n"
      "begin\n"
      "  P := Playlist(0);\n"
      "  try P.SetPlayerCount(100000); except SystemLog('Script was refused: ' + ExceptionParam); end;\n"
      "  SystemLog('Script left ' + IntToStr(P.GetPlayerCount) + ' players');\n"
      "end.\n");
  const QString log = RunScriptWithoutSound(script);
  EXPECT_TRUE(log.contains(
      "Script was refused: The number of players 100000 is above the most a playlist holds (16)"))
      << log.toStdString();
  EXPECT_TRUE(log.contains("Script left 2 players")) << log.toStdString();
}

// A script run by a text command reaches the running instance and its services: counts of the
// instance and the playout, the logger, and new file encoder settings made
// by the factory from the audio module's class.
TEST_F(ScriptingProgramIntegration, ARunScriptReachesTheInstanceAndItsServices) {
  const QString script = WriteTempFile(
      "instance.trs",
      "var P: IPlayoutInstance; S: IFileEncoderSettings;\n"
      "begin\n"
      "  P := Instance as IPlayoutInstance;\n"
      "  S := P.GetFactory.CreateObject(IID_IFileEncoderSettings, 0) as IFileEncoderSettings;\n"
      "  S.SetAudioFormat(effMP3); S.SetBitrate(192); S.SetMode(esmMono);\n"
      "  P.GetLogger.SystemLog(lcInfo, 'Script counted ' + IntToStr(P.GetPlaybackControlCount) + ' playlists and ' +\n"
      "    IntToStr(Instance.GetActiveRegionCount) + ' active regions; encoder: ' + S.GetSummary, False);\n"
      "end.\n");
  const QString log = RunScriptWithoutSound(script);
  EXPECT_TRUE(log.contains("Script counted 1 playlists and 0 active regions; encoder: MP3, 192 kbps, mono")) << log.toStdString();
  EXPECT_FALSE(log.contains(QStringLiteral("\tError\t"))) << qPrintable(log);
}

// A script run by a text command fires cart 2 of the active page through the cartwall and reads the
// players' states; a background script hears the cart's player start playing.
TEST_F(ScriptingProgramIntegration, ARunScriptFiresACartThroughTheCartwall) {
  TAudioFixture fixture;
  fixture.Seconds = 3.0;
  const QString audio = AudioFixturePath(fixture);
  ASSERT_FALSE(audio.isEmpty());
  QString carts;
  for (int cart = 1; cart <= 2; ++cart)
    carts += QStringLiteral("<CartwallItem Class=\"Audio\" ID=\"{00000000-0000-0000-0000-00000000000%1}\" Left=\"%2\">"
                            "<PlaylistItem Class=\"File\"><Filename>%3</Filename><Title>Cart %1</Title></PlaylistItem>"
                            "</CartwallItem>")
                 .arg(cart)
                 .arg(cart - 1)
                 .arg(audio);
  const QString page = WriteTempFile(
      "pages/carts.cwp",
      ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><CartwallPage><CartwallItems>" + carts +
       "</CartwallItems></CartwallPage>")
          .toUtf8());
  WriteTempFile("station/config/default.cwpx",
                QStringLiteral("<CartwallPages><CartwallPage Filename=\"%1\"/></CartwallPages>").arg(page).toUtf8());
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  const QString background = WriteTempFile(
      "station/scripts/carts.trs",
      "procedure OnCartwallPlayerStateChange(PlayerIndex: Integer; OldState, NewState: TPlayerState;\n"
      "  CartItem: IAudioCartwallItem; Item: IPlaylistItem; OnAirMode: TCartwallOnAirMode);\n"
      "begin\n"
      "  if (PlayerIndex = 2) and (NewState = psPlaying) then SystemLog('Background script heard ' + Item.GetTitle + ' play');\n"
      "end;\n");
  WriteTempFile("station/config/scripting.ini",
                ("[NotificationScript0]\r\nType=NotificationScript\r\nFilename=" + background + "\r\n").toUtf8());
  const QString script = WriteTempFile(
      "fire.trs",
      "var C: ICartwallControl; Page: ICartwallPageControl; Cart: ICartwallItem; Player: ICartPlayerControl;\n"
      "  States: TPlayerStateArray; Turns: Integer;\n"
      "begin\n"
      "  C := Cartwall;\n"
      "  Page := C.GetActivePage;\n"
      "  Cart := Page.GetItems.FindByIndex(2);\n"
      "  Player := Page.GetPlayerControlOfItem(Cart);\n"
      "  Player.Play;\n"
      "  while (Player.GetState <> psPlaying) and (Turns < 6000) do begin Sleep(10); Inc(Turns); end;\n"
      "  C.GetActivePagePlayerStates(States);\n"
      "  SystemLog('Script fired ' + Player.GetItem.GetPlaylistItem.GetTitle + ' of ' + IntToStr(Page.GetItems.GetCount) +\n"
      "    ' carts on ' + IntToStr(C.GetPages.GetCount) + ' page: cart 1 playing ' + BoolToStr(States[1] = psPlaying, True) +\n"
      "    ', cart 2 playing ' + BoolToStr(States[2] = psPlaying, True));\n"
      "end.\n");
  QProcess program;
  program.setProcessChannelMode(QProcess::MergedChannels);
  EndWithTheTest(program);
  program.start(QStringLiteral(TREVALON_PROGRAM),
                {"-rootfolder", TempPath("station"), "-mode", "selftest", "RUNSCRIPT " + script + ";SLEEP 600000"});
  const QString fired = QStringLiteral("Script fired Cart 2 of 2 carts on 1 page: cart 1 playing False, cart 2 playing True");
  const QString heard = QStringLiteral("Background script heard Cart 2 play");
  const QString log = ReadOutputUntil(program, [&](const QString& iLog) {
    return (iLog.contains(fired) && iLog.contains(heard)) || iLog.contains(QStringLiteral("Error running script"));
  });
  program.kill();
  program.waitForFinished(10000);
  EXPECT_EQ(log.count(fired), 1) << qPrintable(log);
  EXPECT_EQ(log.count(heard), 1) << qPrintable(log);
  EXPECT_FALSE(log.contains(QStringLiteral("\tError\t"))) << qPrintable(log);
}

// A script run by a text command reaches the audio engine through its module: the sound server's
// sinks as shared-mode devices (the test server's null sink among them), a DSP plug-in's parameter
// list, and a device that answers for its own interfaces only.
TEST_F(ScriptingProgramIntegration, ARunScriptListsTheAudioEnginesDevices) {
  TPulseTestServer pulse;
  ASSERT_FALSE(pulse.Address().isEmpty()) << pulse.Error().toStdString();
  const QString script = WriteTempFile(
      "devices.trs",
      "var M: IBassAudioModule; Module: IModule; D: IParameterizedDSPPlugin; Device: IBassMixerPlaybackDevice;\n"
      "  P: TDSPParameterList; I: Integer; Sinks: string;\n"
      "begin\n"
      "  for I := 0 to Instance.GetModules.GetCount - 1 do begin\n"
      "    Module := Instance.GetModules.GetItem(I);\n"
      "    if Supports(Module, IID_IBassAudioModule) then M := Module as IBassAudioModule;\n"
      "  end;\n"
      "  for I := 0 to M.GetWASAPIPhysicalPlaybackDeviceCount - 1 do\n"
      "    Sinks := Sinks + '[' + M.GetWASAPIPhysicalPlaybackDevice(I).GetDeviceID + ']';\n"
      "  SystemLog('Script found sinks ' + Sinks);\n"

      "  D := Instance.GetFactory.CreateObjectByClassID(IID_IBassStreamDSPPlugin, 'Compressor') as IParameterizedDSPPlugin;\n"
      "  P := D.GetParameterList;\n"
      "  SystemLog('Script read ' + IntToStr(Length(P)) + ' parameters, the first ' + P[0].Name + ' from ' +\n"
      "    VarToStr(P[0].MinValue) + ' to ' + VarToStr(P[0].MaxValue) + ', ' + BoolToStr(pcHandleStream in D.GetCapabilities, True));\n"
      "  Device := M.GetNoPlaybackDevice;\n"
      "  SystemLog('Script asked the device: mixer device ' + BoolToStr(Supports(Device, IID_IBassMixerPlaybackDevice), True) +\n"
      "    ', mixer provider ' + BoolToStr(Supports(Device, IID_IBassMixerProvider), True));\n"
      "end.\n");
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("PULSE_SERVER"), pulse.Address());
  program.setProcessEnvironment(environment);
  program.start(QStringLiteral(TREVALON_PROGRAM),
                {"-rootfolder", TempPath("station"), "-mode", "selftest", "RUNSCRIPT " + script});
  ASSERT_TRUE(program.waitForFinished(60000));
  const QString log = QString::fromUtf8(program.readAllStandardError());
  ASSERT_EQ(program.exitCode(), 0) << log.toStdString();
  QStringList lines;
  for (const QString& line : log.split(QLatin1Char('\n')))
    if (line.contains(QLatin1String("\tScript "))) lines.append(line.section(QLatin1Char('\t'), -1));
  EXPECT_EQ(lines.join(QLatin1Char('|')).toStdString(),
            "Script found sinks [null]|Script read 3 parameters, the first Threshold from -200 to 0, True|"
            "Script asked the device: mixer device True, mixer provider False") << log.toStdString();
}

// A script run by a text command calls the playlist's file operations, the sources a device builds
// and the audio module's plug-in list in the running program: each does its work, and none says
// it is not available (a stream or input that cannot be opened here may fail with its own error).
TEST_F(ScriptingProgramIntegration, ARunScriptReachesFileOperationsSourcesAndPlugIns) {
  TAudioFixture fixture;
  fixture.Seconds = 0.6;
  const QString audio = AudioFixturePath(fixture);
  ASSERT_FALSE(audio.isEmpty());
  const QString clips = TempPath("clips");
  QDir().mkpath(clips);
  ASSERT_TRUE(QFile::copy(audio, clips + "/clip.wav"));
  const QString saved = TempPath("saved.m3u");
  const QString script = WriteTempFile(
      "backed.trs",
      ("var L, M: IPlaylist; F: IStrings; D: IPlaybackDevice; I: IPlaylistItem; S: IAudioSource;\n"
       "  MP: IMultiPlaylist; A: IBassAudioModule; N, K: Integer;\n"
       // A stream or input that cannot be opened here fails with its own error (of the engine's class).
       "procedure Failed(iName, iMessage: string);\n"
       "begin SystemLog('Backed call ' + iName + ' failed: ' + iMessage); end;\n"
       "begin\n"
       "  L := Instance.GetFactory.CreatePlaylist;\n"
       "  F := Instance.GetFactory.CreateStrings; F.Add('" + audio + "');\n"
       "  N := L.InsertFile(0, '" + audio + "', []);\n"
       "  N := N + L.InsertFiles(1, F, []);\n"
       "  N := N + L.InsertFilesEx(2, F, [], nil);\n"
       "  N := N + L.InsertDirectory(3, '" + clips + "', []);\n"
       "  L.SaveToFileWithFilter('" + saved + "', '');\n"
       "  M := Instance.GetFactory.CreatePlaylist;\n"
       "  M.LoadFromFileEx('" + saved + "', nil, nil);\n"
       "  D := Instance.GetDeviceConfig.GetNoAudioPlaybackDevice;\n"
       "  I := L.GetItem(0);\n"
       "  D.GetCapabilities;\n"
       "  S := D.BuildFileSource(I, '" + audio + "');\n"
       "  S := D.BuildFileDataSource(I, (I as IFilePlaylistItem).CreateFileData);\n"
       "  try S := D.BuildNetworkStreamSource(I, 'http://127.0.0.1:9/none', 0, 0, -1);\n"
       "  except Failed('BuildNetworkStreamSource', ExceptionParam); end;\n"
       "  try S := D.BuildRecordDeviceSource(I, Instance.GetDeviceConfig.GetRecordDevice('Default'), 0, 0, -1);\n"
       "  except Failed('BuildRecordDeviceSource', ExceptionParam); end;\n"
       "  MP := Instance.GetFactory.CreateMultiPlaylist;\n"
       "  MP.AddItem(I, 0, False, 0, 0, nil);\n"
       "  try S := D.BuildMultiSource(I, MP, [0], True);\n"
       "  except Failed('BuildMultiSource', ExceptionParam); end;\n"
       "  try S := D.BuildMultiRegionSource(I, MP, True);\n"
       "  except Failed('BuildMultiRegionSource', ExceptionParam); end;\n"
       "  K := -1;\n"
       "  for N := 0 to Instance.GetModules.GetCount - 1 do\n"
       "    if Supports(Instance.GetModules.GetItem(N), IBassAudioModule, A) then K := A.GetPlugins.GetCount;\n"
       "  SystemLog('Script inserted ' + IntToStr(L.GetCount) + ', loaded ' + IntToStr(M.GetCount) +\n"
       "    ', plug-ins ' + IntToStr(K));\n"
       "end.\n")
          .toUtf8());
  const QString log = RunScriptWithoutSound(script);
  EXPECT_TRUE(log.contains("Script inserted 4, loaded 4, plug-ins 0")) << log.toStdString();
  EXPECT_FALSE(log.contains("is not available")) << log.toStdString();
  EXPECT_TRUE(QFile::exists(saved));
}

// A script run by a text command holds a device's locker, finds devices in a list by the interface
// they support (IBassMixerPlaybackDevice), queries the engine's waveform for its own interface and catches the engine's
// errors as exceptions: none of it says "not available", and a stream that cannot be opened is an
// Exception to the script like any other.
TEST_F(ScriptingProgramIntegration, ARunScriptReachesLockersListsWaveformsAndEngineErrors) {
  TAudioFixture fixture;
  fixture.Seconds = 0.6;
  const QString audio = AudioFixturePath(fixture);
  ASSERT_FALSE(audio.isEmpty());
  const QString script = WriteTempFile(
      "engine.trs",
      ("var D: IPlaybackDevice; K: IDeviceLocker; L: IPlaylist; S: IAudioSource; X: IUnknown;\n"
       "  W: IPeakAnalyzer; B: IBassPeakAnalyzer; H: IBassFileEncoderHandler;\n"
       "begin\n"
       "  D := Instance.GetDeviceConfig.GetNoAudioPlaybackDevice;\n"
       "  if Supports(D.GetLocker, IDeviceLocker, K) then SystemLog('Script holds a locker');\n"
       "  X := Instance.GetPlaybackDevices.FindItemByGUID('{9D4E7B21-3C68-4A05-B1F2-6E8D0A37C5B9}', 0);\n"
       "  SystemLog('Script found ' + (X as IPlaybackDevice).GetID);\n"
       "  try X := Instance.GetPlaybackDevices.FindItemByGUID('{9D4E7B21-3C68-4A05-B1F2-6E8D0A37C5B9}', 100000);\n"
       "  except on E: Exception do SystemLog('Script found no more: ' + E.Message); end;\n"
       "  W := Instance.GetFactory.CreateObject('{7E4A92C5-3B1D-4F08-A6C3-D95B20E1F874}', 0) as IPeakAnalyzer;\n"
       "  if Supports(W, IBassPeakAnalyzer, B) then begin B.ClearCache; SystemLog('Script has the engine waveform'); end;\n"
       "  if not Supports(W, IBassFileEncoderHandler, H) then SystemLog('Script: a waveform records nothing');\n"
       "  L := Instance.GetFactory.CreatePlaylist;\n"
       "  L.InsertFile(0, '" + audio + "', []);\n"
       "  try\n"
       "    S := D.BuildNetworkStreamSource(L.GetItem(0), 'http://127.0.0.1:9/none', 0, 0, -1);\n"
       "    S.Start;\n"
       "    SystemLog('Script opened a closed port');\n"
       "  except on E: Exception do SystemLog('Script caught ' + E.ClassName + ': ' + E.Message); end;\n"
       "  SystemLog('Script ended');\n"
       "end.\n")
          .toUtf8());
  const QString log = RunScriptWithoutSound(script);
  for (const char* line : {"Script holds a locker", "Script found NOAUDIO", "Script found no more: No such item",
                           "Script has the engine waveform", "Script: a waveform records nothing",
                           "Script caught EBassAudio: BASS_StreamCreateURL", "Script ended"})
    EXPECT_TRUE(log.contains(QString::fromLatin1(line))) << line << "\n" << log.toStdString();
  EXPECT_FALSE(log.contains("is not available")) << log.toStdString();
}
