/*
 * Checks when TCastSource::TakesTitles lets a stream have titles, using a local HTTP server that
 * plays Icecast's statistics page. Each case sets the server's answer, asks for the decision, and
 * then checks both the result and whether the server was asked at all. The server handles requests
 * on threads of its own, so the answer and the recorded request are shared with the test under
 * fLock.
 */
#include "platform/encoder/TCastSource.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace {

// An Icecast server's statistics as its sources may read them: the answer is the test's.
class TFakeIcecastStats {
public:
  TFakeIcecastStats() {
    fServer.Get("/admin/stats", [this](const httplib::Request& iRequest, httplib::Response& oResponse) {
      std::lock_guard lock(fLock);
      ++fRequests;
      fLastMount = iRequest.get_param_value("mount");
      fLastAuthorization = iRequest.get_header_value("Authorization");
      oResponse.status = fStatus;
      oResponse.set_content(fAnswer, "text/xml");
    });
    // Binding comes before the thread starts, so the port is known as soon as the constructor
    // returns.
    fPort = fServer.bind_to_any_port("127.0.0.1");
    fThread = std::thread([this] { fServer.listen_after_bind(); });
  }
  ~TFakeIcecastStats() {
    // Stopping makes listen_after_bind return; without it the join would wait forever.
    fServer.stop();
    fThread.join();
  }

  void Answer(int iStatus, const std::string& iAnswer) {
    std::lock_guard lock(fLock);
    fStatus = iStatus;
    fAnswer = iAnswer;
    // Starts the count anew for each case. The last mount and login are not cleared, so they mean
    // something only after a case that asked.
    fRequests = 0;
  }
  int Requests() {
    std::lock_guard lock(fLock);
    return fRequests;
  }
  std::string LastMount() {
    std::lock_guard lock(fLock);
    return fLastMount;
  }
  std::string LastAuthorization() {
    std::lock_guard lock(fLock);
    return fLastAuthorization;
  }
  int Port() const { return fPort; }

private:
  std::mutex fLock;
  int fStatus = 200;
  std::string fAnswer;
  int fRequests = 0;
  std::string fLastMount;
  std::string fLastAuthorization;
  httplib::Server fServer;
  int fPort = 0;
  std::thread fThread;
};

std::string IcecastStatsXML(const std::string& iSources) {
  return "<?xml version=\"1.0\"?>\n<icestats><admin>icemaster@localhost</admin><sources>2</sources>" + iSources +
         "</icestats>";
}

}  // namespace

// Only an Ogg stream on an Icecast server waits for the server to name the mount's codec in the
// statistics of the mount, which the source reads with its own login; what cannot be read, or names
// the codec of another mount only, does not count.
TEST(CastSourceTitles, AnOggStreamOnIcecastTakesTitlesOnceTheStatisticsNameItsCodec) {
  TFakeIcecastStats server;
  const QByteArray icecast = "127.0.0.1:" + QByteArray::number(server.Port()) + "/b.ogg";
  // No mount path here: that is the difference from the Icecast address.
  const QByteArray shoutcast = "127.0.0.1:" + QByteArray::number(server.Port());
  const std::string withCodec = IcecastStatsXML(
      "<source mount=\"/b.ogg\"><audio_channels>2</audio_channels><listeners>0</listeners><subtype>Vorbis</subtype>"
      "</source>");
  const std::string headersOnly =
      IcecastStatsXML("<source mount=\"/b.ogg\"><listeners>0</listeners><server_type>application/ogg</server_type></source>");
  // The codec stands in the other mount's element, so finding a subtype somewhere in the answer is
  // not enough.
  const std::string otherMount = IcecastStatsXML(
      "<source mount=\"/a.ogg\"><subtype>Vorbis</subtype></source><source mount=\"/b.ogg\"><listeners>0</listeners>"
      "</source>");
  struct TCase {
    const char* Name;
    QByteArray Server;
    QByteArray ContentType;
    int Status;
    std::string Answer;
    bool Takes;
    bool Asked;
  };
  // The first two rows get an answer without a codec, so their titles cannot be owed to the
  // statistics. The refused and the overlong answer do name the codec: there the status 401 or the
  // 70000 added spaces alone must decide.
  const TCase cases[] = {
      {"MP3 does not wait", icecast, "audio/mpeg", 200, headersOnly, true, false},
      {"Shoutcast does not wait", shoutcast, "application/ogg", 200, headersOnly, true, false},
      {"codec named", icecast, "application/ogg", 200, withCodec, true, true},
      {"Opus with parameters", icecast, "Audio/Ogg; codecs=opus", 200, withCodec, true, true},
      {"headers not in yet", icecast, "application/ogg", 200, headersOnly, false, true},
      {"another mount's codec", icecast, "audio/ogg", 200, otherMount, false, true},
      {"statistics refused", icecast, "application/ogg", 401, withCodec, false, true},
      {"not statistics", icecast, "application/ogg", 200, "<html><subtype>Vorbis</subtype>", false, true},
      {"answer too long", icecast, "application/ogg", 200, withCodec + std::string(70000, ' '), false, true},
  };
  for (const TCase& c : cases) {
    server.Answer(c.Status, c.Answer);
    TCastSettings settings;
    settings.Server = c.Server;
    settings.Password = "source-secret";
    settings.ContentType = c.ContentType;
    EXPECT_EQ(TCastSource::TakesTitles(settings), c.Takes) << c.Name;
    // Only whether it asked matters; the number of requests is left open.
    EXPECT_EQ(server.Requests() > 0, c.Asked) << c.Name;
    if (c.Asked) {
      EXPECT_EQ(server.LastMount(), "/b.ogg") << c.Name;
      // The settings name no user, so the login is expected under the name "source".
      EXPECT_EQ(server.LastAuthorization(), "Basic " + QByteArray("source:source-secret").toBase64().toStdString())
          << c.Name;
    }
  }
}
