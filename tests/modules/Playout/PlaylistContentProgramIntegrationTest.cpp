#include "RESTTestClient.h"

#include "support/AudioFixtures.h"
#include "support/TestFolders.h"

#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "modules/REST/TSimpleAuthAdministration.h"
#include "modules/REST/TSimpleAuthManager.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <functional>

#include <gtest/gtest.h>

// The program as a station runs it headless, with a REST remote on loopback, playing a playlist file
// in automation on the no-audio device while a client reads the playlist over HTTP.
class PlaylistContentProgramIntegration : public TTempFolderTest {
protected:
  void TearDown() override {
    fProgram.kill();
    fProgram.waitForFinished(10000);
    TTempFolderTest::TearDown();
  }

  // Starts the program with the command text and logs in as "studio"; false when it does not serve.
  bool Start(const QString& iCommands) {
    fProgram.setProcessChannelMode(QProcess::MergedChannels);
    fProgram.start(QStringLiteral(TREVALON_PROGRAM),
                   {"-rootfolder", TempPath("station"), "-mode", "selftest", iCommands});
    int port = 0;
    const QRegularExpression listening("REST remote listening on HTTP port (\\d+)");
    while (port == 0 && fProgram.waitForReadyRead(30000)) {
      fLog += QString::fromUtf8(fProgram.readAll());
      const QRegularExpressionMatch match = listening.match(fLog);
      if (match.hasMatch()) port = match.captured(1).toInt();
    }
    if (port == 0) return false;
    fBase = QStringLiteral("http://127.0.0.1:%1").arg(port);
    fToken = Login("studio");
    return !fToken.isEmpty();
  }
  QString Login(const QString& iUser) {
    const TTestHTTPReply reply = PerformTestRequest(
        FormPost(fBase + "/auth/token", "grant_type=password&username=" + iUser.toUtf8() + "&password=pw"));
    EXPECT_EQ(reply.Status, 200) << reply.Body.constData() << qPrintable(reply.Error);
    return reply.Status == 200
               ? JSONBytesToPersistentStorage(reply.Body)->AsObject()->FindString("access_token", {})
               : QString();
  }
  TTestHTTPReply Get(const QString& iPath, const QString& iToken) {
    TTestHTTPRequest request;
    request.URL = fBase + iPath;
    request.Headers = {BearerHeader(iToken)};
    return PerformTestRequest(request);
  }
  // The items of playlist 1's JSON answer, read again until iDone holds them (at most 60 s: the
  // program plays on the wall clock).
  Ref<IPersistentArray> ItemsOnceThey(const std::function<bool(const Ref<IPersistentArray>&)>& iDone) {
    const QDeadlineTimer deadline(60000);
    Ref<IPersistentArray> items;
    do {
      const TTestHTTPReply reply = Get("/playlist/0/content", fToken);
      EXPECT_EQ(reply.Status, 200) << reply.Body.constData();
      if (reply.Status != 200) return {};
      items = JSONBytesToPersistentStorage(reply.Body)->AsObject()->FindOrCreateArray("Items");
      if (iDone(items)) return items;
      QThread::msleep(50);
    } while (!deadline.hasExpired());
    ADD_FAILURE() << "the playlist never got there: " << qPrintable(items->AsJSon(true)) << qPrintable(fLog);
    return {};
  }

  QProcess fProgram;
  QString fLog;
  QString fBase;
  QString fToken;
};

// The first item shows as playing with its player and position while the others show the times
// they are expected at; once automation moved on, the first shows as played. A client without the
// plug-in's permission, and a playlist the station does not have, get the server's refusals.
TEST_F(PlaylistContentProgramIntegration, AClientFollowsThePlaylistAsItPlays) {
  TAudioFixture fixture;
  fixture.Seconds = 30;
  const QString audio = AudioFixturePath(fixture);
  ASSERT_FALSE(audio.isEmpty());
  QString items;
  for (const char* title : {"first", "second", "third"})
    items += QStringLiteral(
                 "<PlaylistItem Class=\"File\"><Filename>%1</Filename><Title>%2</Title>"
                 "<Duration>30.000</Duration></PlaylistItem>")
                 .arg(audio, QString::fromLatin1(title));
  const QString show = WriteTempFile(
      "show.trp", ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Playlist>" + items + "</Playlist>").toUtf8());
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  WriteTempFile("station/config/Trevalon.ini", "[Playlist0]\r\nCleanUpHistory=off\r\n");
  WriteTempFile("station/config/remote.ini",
                "[Remote0]\r\nType=REST\r\nServerMode=HTTP\r\nPort=0\r\nBindAddress=127.0.0.1\r\n");
  {
    TSimpleAuthManager store(TempPath("station/config/auth.db"), "RESTRemote");
    TSimpleAuthAdministration(store).SaveUser({0, "studio", "", true, "PlaylistRead,ExecuteCommand"}, "pw");
    TSimpleAuthAdministration(store).SaveUser({0, "guest", "", true, "GeneralRead"}, "pw");
  }
  ASSERT_TRUE(Start("PLAYLIST 1 LOAD " + show + ";AUTOMATION 1 ON;AUTOMATION 1 PLAY;SLEEP 600000"))
      << qPrintable(fLog);

  const Ref<IPersistentArray> playing = ItemsOnceThey([](const Ref<IPersistentArray>& iItems) {
    return iItems->GetCount() == 3 && iItems->GetItem(0)->AsObject()->FindString("State", {}) == "playing";
  });
  ASSERT_TRUE(playing);
  const Ref<IPersistentObject> first = playing->GetItem(0)->AsObject();
  EXPECT_EQ(first->FindInteger("Player", -1), 0);
  EXPECT_TRUE(first->FindString("PlaybackPosition", {}).contains(QRegularExpression("^\\d+\\.\\d{3}$")));
  EXPECT_EQ(first->FindString("PlaybackEnd", {}), "30.000");
  for (int i = 0; i < 3; ++i)
    EXPECT_FALSE(playing->GetItem(i)->AsObject()->FindString("Time", {}).isEmpty()) << i;

  const TTestHTTPReply xml = Get("/playlist/0/content.xml", fToken);
  ASSERT_EQ(xml.Status, 200);
  EXPECT_TRUE(xml.Header("Content-Type").startsWith("application/xml"))
      << xml.Header("Content-Type").constData();
  const Ref<ISXMLNodeList> elements =
      CreateXMLDocFromXML(QString::fromUtf8(xml.Body))->GetDocumentElement()->GetChildNodes();
  ASSERT_EQ(elements->GetCount(), 3);
  EXPECT_EQ(elements->GetItem(0)->GetChildNodeText("Title"), "first");
  EXPECT_EQ(elements->GetItem(0)->GetAttribute("State"), "playing");
  EXPECT_TRUE(elements->GetItem(0)->HasAttribute("PlaybackPosition"));
  EXPECT_FALSE(elements->GetItem(2)->GetAttribute("Time").isEmpty());

  TTestHTTPRequest next = FormPost(fBase + "/execute", "command=AUTOMATION+1+NEXT");
  next.Headers.append(BearerHeader(fToken));
  ASSERT_EQ(PerformTestRequest(next).Status, 200);
  const Ref<IPersistentArray> moved = ItemsOnceThey([](const Ref<IPersistentArray>& iItems) {
    return iItems->GetCount() == 3 && iItems->GetItem(0)->AsObject()->FindString("State", {}) == "played";
  });
  ASSERT_TRUE(moved);
  EXPECT_FALSE(moved->GetItem(0)->AsObject()->FindString("Time", {}).isEmpty());
  EXPECT_FALSE(moved->GetItem(0)->AsObject()->FindValue("PlaybackPosition"));

  // The guest lacks the plug-in's permission: the remote answers him as for any path that none of
  // his plug-ins serves.
  const QString guest = Login("guest");
  EXPECT_EQ(Get("/playlist/0/content", guest).Status, 404);
  EXPECT_EQ(Get("/playlist/0/content.xml", guest).Status, 404);
  const TTestHTTPReply missing = Get("/playlist/7/content", fToken);
  EXPECT_EQ(missing.Status, 500);
  EXPECT_EQ(missing.Body.trimmed(), "Range check error");
  EXPECT_EQ(Get("/playlist/7/content.xml", fToken).Status, 500);
}
