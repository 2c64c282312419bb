#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

// One request as the fake scheduling server saw it.
struct TNexusFakeRequest {
  QString Command;
  QString Station;
  QByteArray ContentType;
  QByteArray Authorization;
  QByteArray Body;
};

// A song the fake server holds: its field values by field identifier.
using TNexusFakeSong = QMap<int, QString>;

// A scheduling server on loopback for the tests. It records every request and answers each
// command of the protocol ("mmRequest" POSTs):
// - the song commands from the songs it holds: "getSongsByQuery" (the "fieldId" filters with the
//   operator "notblank", the "sortKeys", the asked "fields"), "getSongInfo", "importSongs" (new
//   identifiers from 1001 on), "updateSongs" (an unknown "songId" is an error of the reply);
// - every other command with the fixture tests/fixtures/nexus/<command>.xml (an "mmReply" with
//   empty contents when there is none).
// A reply or handler set for a command replaces that. Handlers run on the server's threads.
class TNexusFakeServer {
public:
  using THandler = std::function<QByteArray(const TNexusFakeRequest& iRequest)>;

  TNexusFakeServer();
  ~TNexusFakeServer();
  TNexusFakeServer(const TNexusFakeServer&) = delete;
  TNexusFakeServer& operator=(const TNexusFakeServer&) = delete;

  int Port() const { return fPort; }
  // "http://127.0.0.1:<port>/".
  QString URL() const;

  // The reply body for every later request of the command.
  void SetReply(const QString& iCommand, const QByteArray& iReply);
  // The reply body from a fixture file (relative to tests/fixtures).
  void SetReplyFixture(const QString& iCommand, const QString& iFixture);
  void SetHandler(const QString& iCommand, THandler iHandler);
  // Answers every request with this HTTP status and no XML (200 ends it).
  void SetStatus(int iStatus);

  void AddSong(const QString& iSongID, const TNexusFakeSong& iFields);
  std::map<QString, TNexusFakeSong> Songs();

  std::vector<TNexusFakeRequest> Requests();
  // The requests of one command, in order.
  std::vector<TNexusFakeRequest> Requests(const QString& iCommand);
  // Waits (real time, at most a minute) until iCount requests of the command have come; all of
  // them so far.
  std::vector<TNexusFakeRequest> WaitForRequests(const QString& iCommand, std::size_t iCount);

  // "<mmReply><contents>" + iContents + "</contents></mmReply>".
  static QByteArray Reply(const QByteArray& iContents);
  // An "mmReply" holding one "error" per text (and empty contents).
  static QByteArray ErrorReply(const QStringList& iErrors);

private:
  QByteArray Answer(const TNexusFakeRequest& iRequest);
  QByteArray AnswerSongCommand(const TNexusFakeRequest& iRequest);

  std::unique_ptr<httplib::Server> fServer;
  std::thread fThread;
  int fPort = 0;
  std::mutex fMutex;
  std::condition_variable fArrived;
  std::vector<TNexusFakeRequest> fRequests;
  std::map<QString, THandler> fHandlers;
  std::map<QString, TNexusFakeSong> fSongs;
  int fNextSongID = 1001;
  int fStatus = 200;
};
