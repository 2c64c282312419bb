#include "support/TNexusFakeServer.h"

#include "support/TestFolders.h"

#include "Classes/Formats/ISXMLDocument.h"

#include <QFile>

#include <httplib.h>

#include <algorithm>
#include <chrono>

namespace {

const QStringList kSongCommands = {QStringLiteral("getSongsByQuery"), QStringLiteral("getSongInfo"),
                                   QStringLiteral("importSongs"), QStringLiteral("updateSongs")};

QByteArray XMLEscaped(const QString& iText) {
  return iText.toHtmlEscaped().toUtf8();
}

QByteArray SongElement(const QString& iSongID, const TNexusFakeSong& iFields, const QList<int>& iWanted) {
  QByteArray result = "<song songId=\"" + XMLEscaped(iSongID) + "\">";
  for (auto it = iFields.cbegin(); it != iFields.cend(); ++it)
    if (iWanted.isEmpty() || iWanted.contains(it.key()))
      result += "<field id=\"" + QByteArray::number(it.key()) + "\">" + XMLEscaped(it.value()) + "</field>";
  return result + "</song>";
}

QList<int> AttributeNumbers(const Ref<ISXMLNode>& iContext, const QString& iPath, const QString& iAttribute) {
  QList<int> result;
  const Ref<ISXMLNodeList> nodes = iContext->SelectNodes(iPath);
  for (int i = 0; i < nodes->GetCount(); ++i) result.append(nodes->GetItem(i)->GetAttribute(iAttribute).toInt());
  return result;
}

TNexusFakeSong SongFields(const Ref<ISXMLNode>& iSong) {
  TNexusFakeSong fields;
  const Ref<ISXMLNodeList> nodes = iSong->SelectNodes(QStringLiteral("field"));
  for (int i = 0; i < nodes->GetCount(); ++i)
    fields.insert(nodes->GetItem(i)->GetAttribute(QStringLiteral("id")).toInt(), nodes->GetItem(i)->GetNodeText());
  return fields;
}

}  // namespace

TNexusFakeServer::TNexusFakeServer() : fServer(std::make_unique<httplib::Server>()) {
  fServer->Post(".*", [this](const httplib::Request& iRequest, httplib::Response& oResponse) {
    TNexusFakeRequest request;
    request.ContentType = QByteArray::fromStdString(iRequest.get_header_value("Content-Type"));
    request.Authorization = QByteArray::fromStdString(iRequest.get_header_value("Authorization"));
    request.Body = QByteArray::fromStdString(iRequest.body);
    try {
      const Ref<ISXMLNode> root = CreateXMLDocFromXML(QString::fromUtf8(request.Body))->GetDocumentElement();
      request.Command = root->GetAttribute(QStringLiteral("command"));
      request.Station = root->GetAttribute(QStringLiteral("station"));
    } catch (const std::exception&) {
      // Recorded without command: the test sees what was sent.
    }
    int status = 200;
    {
      std::lock_guard lock(fMutex);
      fRequests.push_back(request);
      status = fStatus;
      fArrived.notify_all();
    }
    if (status != 200) {
      oResponse.status = status;
      oResponse.set_content("refused", "text/plain");
      return;
    }
    const QByteArray reply = Answer(request);
    oResponse.set_content(reply.toStdString(), "text/xml; charset=utf-8");
  });
  fPort = fServer->bind_to_any_port("127.0.0.1");
  fThread = std::thread([this] { fServer->listen_after_bind(); });
}

TNexusFakeServer::~TNexusFakeServer() {
  // A stop before the accept loop runs would leave the loop running for ever.
  while (!fServer->is_running()) std::this_thread::yield();
  fServer->stop();
  fThread.join();
}

QString TNexusFakeServer::URL() const {
  return QStringLiteral("http://127.0.0.1:%1/").arg(fPort);
}

void TNexusFakeServer::SetReply(const QString& iCommand, const QByteArray& iReply) {
  SetHandler(iCommand, [iReply](const TNexusFakeRequest&) { return iReply; });
}

void TNexusFakeServer::SetReplyFixture(const QString& iCommand, const QString& iFixture) {
  QFile file(FixturePath(iFixture));
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("missing fixture " + iFixture.toStdString());
  SetReply(iCommand, file.readAll());
}

void TNexusFakeServer::SetHandler(const QString& iCommand, THandler iHandler) {
  std::lock_guard lock(fMutex);
  fHandlers[iCommand] = std::move(iHandler);
}

void TNexusFakeServer::SetStatus(int iStatus) {
  std::lock_guard lock(fMutex);
  fStatus = iStatus;
}

void TNexusFakeServer::AddSong(const QString& iSongID, const TNexusFakeSong& iFields) {
  std::lock_guard lock(fMutex);
  fSongs[iSongID] = iFields;
}

std::map<QString, TNexusFakeSong> TNexusFakeServer::Songs() {
  std::lock_guard lock(fMutex);
  return fSongs;
}

std::vector<TNexusFakeRequest> TNexusFakeServer::Requests() {
  std::lock_guard lock(fMutex);
  return fRequests;
}

std::vector<TNexusFakeRequest> TNexusFakeServer::Requests(const QString& iCommand) {
  std::vector<TNexusFakeRequest> result;
  for (const TNexusFakeRequest& request : Requests())
    if (request.Command == iCommand) result.push_back(request);
  return result;
}

std::vector<TNexusFakeRequest> TNexusFakeServer::WaitForRequests(const QString& iCommand, std::size_t iCount) {
  {
    std::unique_lock lock(fMutex);
    fArrived.wait_for(lock, std::chrono::minutes(1), [&] {
      return std::size_t(std::count_if(fRequests.begin(), fRequests.end(),
                                       [&](const TNexusFakeRequest& iRequest) { return iRequest.Command == iCommand; })) >=
             iCount;
    });
  }
  return Requests(iCommand);
}

QByteArray TNexusFakeServer::Reply(const QByteArray& iContents) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<mmReply><errors/><contents>" + iContents +
         "</contents></mmReply>";
}

QByteArray TNexusFakeServer::ErrorReply(const QStringList& iErrors) {
  QByteArray errors;
  for (const QString& error : iErrors) errors += "<error>" + XMLEscaped(error) + "</error>";
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<mmReply><errors>" + errors + "</errors><contents/></mmReply>";
}

QByteArray TNexusFakeServer::Answer(const TNexusFakeRequest& iRequest) {
  THandler handler;
  {
    std::lock_guard lock(fMutex);
    if (const auto it = fHandlers.find(iRequest.Command); it != fHandlers.end()) handler = it->second;
  }
  if (handler) return handler(iRequest);
  if (kSongCommands.contains(iRequest.Command)) {
    try {
      return AnswerSongCommand(iRequest);
    } catch (const std::exception& e) {
      return ErrorReply({QString::fromUtf8(e.what())});
    }
  }
  QFile file(FixturePath(QStringLiteral("nexus/") + iRequest.Command + QStringLiteral(".xml")));
  if (!iRequest.Command.isEmpty() && file.open(QIODevice::ReadOnly)) return file.readAll();
  return Reply({});
}

QByteArray TNexusFakeServer::AnswerSongCommand(const TNexusFakeRequest& iRequest) {
  const Ref<ISXMLNode> contents =
      CreateXMLDocFromXML(QString::fromUtf8(iRequest.Body))->GetDocumentElement()->SelectNode(QStringLiteral("contents"));
  const QList<int> wanted = AttributeNumbers(contents, QStringLiteral("fields/field"), QStringLiteral("id"));
  std::lock_guard lock(fMutex);
  if (iRequest.Command == QLatin1String("getSongsByQuery")) {
    const QList<int> notBlank =
        AttributeNumbers(contents, QStringLiteral("query/filters/filter[@type='fieldId'][@operator='notblank']"),
                         QStringLiteral("target"));
    std::vector<std::pair<QString, TNexusFakeSong>> songs;
    for (const auto& song : fSongs)
      if (std::all_of(notBlank.begin(), notBlank.end(),
                      [&song](int iField) { return !song.second.value(iField).trimmed().isEmpty(); }))
        songs.emplace_back(song.first, song.second);
    const QList<int> sortKeys = AttributeNumbers(contents, QStringLiteral("sortKeys/sortKey"), QStringLiteral("target"));
    std::stable_sort(songs.begin(), songs.end(), [&sortKeys](const auto& iLeft, const auto& iRight) {
      for (int key : sortKeys)
        if (const int order = iLeft.second.value(key).compare(iRight.second.value(key)); order != 0) return order < 0;
      return false;
    });
    QByteArray list;
    for (const auto& [songID, fields] : songs) list += SongElement(songID, fields, wanted);
    return Reply("<songList>" + list + "</songList>");
  }
  const Ref<ISXMLNodeList> songs = contents->SelectNodes(QStringLiteral("songList/song"));
  QByteArray list;
  for (int i = 0; i < songs->GetCount(); ++i) {
    const Ref<ISXMLNode> song = songs->GetItem(i);
    const QString songID = song->GetAttribute(QStringLiteral("songId"));
    if (iRequest.Command == QLatin1String("importSongs")) {
      while (fSongs.count(QString::number(fNextSongID))) ++fNextSongID;
      fSongs[QString::number(fNextSongID)] = SongFields(song);
      continue;
    }
    const auto it = fSongs.find(songID);
    if (it == fSongs.end()) throw std::runtime_error("Song " + songID.toStdString() + " not found");
    if (iRequest.Command == QLatin1String("updateSongs"))
      it->second.insert(SongFields(song));
    else
      list += SongElement(songID, it->second, wanted);
  }
  return Reply(iRequest.Command == QLatin1String("getSongInfo") ? "<songList>" + list + "</songList>" : QByteArray());
}
