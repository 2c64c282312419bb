#include "support/AudioFixtures.h"
#include "support/TNexusFakeServer.h"
#include "support/TestFolders.h"
#include "support/TestProcesses.h"

#include "Classes/Formats/ISXMLDocument.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <atomic>

#include <gtest/gtest.h>

namespace {

class NexusProgramIntegration : public TTempFolderTest {};

QString Attribute(const TNexusFakeRequest& iRequest, const QString& iPath) {
  const Ref<ISXMLNode> node =
      CreateXMLDocFromXML(QString::fromUtf8(iRequest.Body))->GetDocumentElement()->SelectNode(iPath);
  return node ? node->GetNodeText() : QStringLiteral("(none)");
}

// The station's playlist runs empty after its intro and "DatabaseLoadPlaylist" fetches the hour's plan from the
// scheduling server: both songs (WAV files under the server's audio folder, named the server's way)
// play, the log note between them is a dummy, and the start and end of each song go back to the
// server with its history ID.
TEST_F(NexusProgramIntegration, TheServersHourPlaysAndIsReported) {
  TAudioFixture fixture;
  fixture.Seconds = 0.3;
  QDir().mkpath(TempPath("audio/Rock"));
  ASSERT_TRUE(QFile::copy(AudioFixturePath(fixture), TempPath("audio/Rock/One.wav")));
  ASSERT_TRUE(QFile::copy(AudioFixturePath(fixture), TempPath("audio/Two.wav")));
  TNexusFakeServer server;
  const auto song = [](const char* iID, const char* iTitle, const char* iFile) {
    return QByteArray("<song songId=\"") + iID + "\"><field id=\"103\">" + iTitle + "</field><field id=\"20\">" +
           iFile + "</field></song>";
  };
  // The hour's plan once; asked again when the playlist runs empty after it, the server fails, so
  // the played hour stays in the playlist and the run ends.
  const QByteArray plan = TNexusFakeServer::Reply("<schedule><element class=\"M\" songId=\"s1\" historyId=\"11\"/>"
                              "<element class=\"L\" historyId=\"12\">Station note</element>"
                              "<element class=\"M\" songId=\"s2\" historyId=\"13\"/></schedule><songList>" +
                              song("s1", "One", "Rock\\One.wav") + song("s2", "Two", "Two.wav") + "</songList>");
  std::atomic<int> plans = 0;
  server.SetHandler("getSchedule", [&](const TNexusFakeRequest&) {
    return plans++ == 0 ? plan : TNexusFakeServer::ErrorReply({"No more"});
  });
  // The playlist the station starts with: after it the playlist runs empty.
  WriteTempFile("station/config/default0.trp",
                ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Playlist><PlaylistItem Class=\"File\"><Filename>" +
                 AudioFixturePath(fixture) + "</Filename><Title>Intro</Title></PlaylistItem></Playlist>")
                    .toUtf8());
  // Played items stay in the playlist, which the run saves at its end.
  WriteTempFile("station/config/Trevalon.ini", "[Playlist0]\r\nMaxHistoryCount=100\r\n");
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  WriteTempFile("station/config/MusicMaster.ini",
                ("[NexusBackend0]\r\nType=NexusBackendSettings\r\nURL=" + server.URL() +
                 "\r\nDefault_ID=KXYZ\r\nDefault_FixedField_Filename=20\r\nAudioPath=" + TempPath("audio") + "\r\n")
                    .toUtf8());
  WriteTempFile("station/config/database.ini",
                ("[Database0]\r\nType=MusicMasterNexus\r\nNexusURL=" + server.URL() +
                 "\r\nNexusStation=KXYZ\r\nReconciliation=on\r\n")
                    .toUtf8());
  WriteTempFile(
      "station/config/PlaylistEmptyActions.tra",
      R"(<?xml version="1.0" encoding="UTF-8"?><ActionList><Action Class="DatabaseLoadPlaylist"/></ActionList>)");
  const QString hourBefore = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddThh:00:00"));
  QProcess program;
  program.setProcessChannelMode(QProcess::MergedChannels);
  EndWithTheTest(program);
  program.start(QStringLiteral(TREVALON_PROGRAM), {"-rootfolder", TempPath("station"), "-mode", "selftest",
                                                   "ON AIR;AUTOMATION 1 ON;AUTOMATION 1 PLAY;SLEEP 5000"});
  ASSERT_TRUE(program.waitForFinished(120000));
  const QString log = QString::fromUtf8(program.readAll());
  const QString hourAfter = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddThh:00:00"));

  EXPECT_TRUE(log.contains("Start: " + TempPath("audio/Rock/One.wav"))) << log.toStdString();
  EXPECT_TRUE(log.contains("Start: " + TempPath("audio/Two.wav"))) << log.toStdString();
  ASSERT_FALSE(server.Requests("ping").empty());
  const std::vector<TNexusFakeRequest> schedules = server.Requests("getSchedule");
  ASSERT_FALSE(schedules.empty());
  const QString startTime = Attribute(schedules.front(), "contents/startTime");
  EXPECT_TRUE(startTime == hourBefore || startTime == hourAfter) << startTime.toStdString();

  // Each song's start and end, in order, with its history ID; the end with the played time.
  QStringList reports;
  for (const TNexusFakeRequest& request : server.Requests("reconcileElements")) {
    const QString mode = Attribute(request, "contents/elements/element/@mode");
    QString report = mode + u' ' + Attribute(request, "contents/elements/element/@historyId");
    if (mode == "playEnd") report += u' ' + Attribute(request, "contents/elements/element/@runtime");
    if (Attribute(request, "contents/elements/element/@airTime").isEmpty()) report += " without air time";
    reports.append(report);
  }
  EXPECT_EQ(reports, (QStringList{"playStart 11", "playEnd 11 00:00", "playStart 13", "playEnd 13 00:00"}));

  // The saved playlist: the log note is a dummy marked with its class, and every item of the hour
  // carries its reference.
  const Ref<ISXMLDocument> saved = CreateXMLDocFromFile(TempPath("station/config/default0.trp"));
  QStringList items;
  const Ref<ISXMLNodeList> entries = saved->GetDocumentElement()->SelectNodes("PlaylistItem");
  for (int i = 0; i < entries->GetCount(); ++i) {
    const Ref<ISXMLNode> entry = entries->GetItem(i);
    const auto attribute = [&](const QString& iName) {
      const Ref<ISXMLNode> node = entry->SelectNode("Attributes/Item[Name='" + iName + "']/Value");
      return node ? node->GetNodeText() : QString();
    };
    items.append(entry->GetAttribute("Class") + u' ' + entry->GetChildNodeText("Title") + u' ' +
                 attribute("$NEXUS_CLASS") + u' ' + attribute("$NEXUS_HISTORY_ID"));
  }
  const QString reference = "KXYZ/" + startTime + "/";
  EXPECT_EQ(items, (QStringList{"File One  " + reference + "11", "Dummy Station note L " + reference + "12",
                                "File Two  " + reference + "13"}));
}

}  // namespace
