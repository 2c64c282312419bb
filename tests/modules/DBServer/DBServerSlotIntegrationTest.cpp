#include "DBServerTestLibrary.h"
#include "RESTTestClient.h"
#include "RESTTestUsers.h"

#include "Classes/Instance/TInstanceTest.h"
#include "support/LoopbackPorts.h"
#include "support/SlowClients.h"

#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "DB/SQL/TDBConnectionLite.h"
#include "modules/Core/TCoreModule.h"
#include "modules/DBServer/TDBServerSlot.h"
#include "modules/REST/TRESTListener.h"
#include "modules/REST/TSimpleAuthManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <sys/socket.h>
#include <sys/time.h>

namespace {

// A library served on a loopback port by a slot of its own, with users of every kind of right.
class DBServerSlotIntegration : public TInstanceTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    QDir().mkpath(TempPath("config"));
    CreateInstance({&TCoreModule::ClassInfo()})->Initialize();
    fStorage = TempPath("library/music");
    const QString id = CreateServedLibrary(TempPath("library.trdb"), fStorage);
    fDatabase = MakeRef<TDBConnectionLite>(fInstance);
    fDatabase->SetFilename(TempPath("library.trdb"));
    fDatabase->SetDatabaseID(id);
    fDatabase->SetActiveSync();
    {
      TSimpleAuthManager store(TempPath("config/auth.db"), "DBServer_" + fDatabase->GetUniqueID());
      AddTestUser(store, "admin", "pw", R"({"UserLevel":"Admin"})");
      AddTestUser(store, "nobody", "pw", "");
      AddTestUser(store, "broken", "pw", "Admin please");
      AddTestUser(store, "deleter", "pw", R"({"UserLevel":"Manager","GeneralPermissions":"DeleteFiles"})");
    }
    fSlot = MakeRef<TDBServerSlot>(fInstance, fDatabase);
    fSlot->SetPort(0);
    fSlot->SetEnabled(true);
    fSlot->SetActive(true);
    ASSERT_NE(fSlot->BoundPort(), 0) << fSlot->GetLog()->GetText().toStdString();
  }
  void TearDown() override {
    fSlot->SetActive(false);
    fSlot = {};
    fDatabase->SetActive(false);
    fDatabase = {};
    TInstanceTest::TearDown();
  }

  QString BaseURL() const { return QStringLiteral("http://127.0.0.1:%1").arg(fSlot->BoundPort()); }

  QString Token(const QString& iUser) {
    if (fTokens.contains(iUser)) return fTokens.value(iUser);
    const TTestHTTPReply login = PerformTestRequest(
        FormPost(BaseURL() + "/auth/token", "grant_type=password&username=" + iUser.toUtf8() + "&password=pw"));
    EXPECT_EQ(login.Status, 200) << login.Body.constData();
    const QString token = JSONBytesToPersistentStorage(login.Body)->AsObject()->FindString("access_token", {});
    fTokens.insert(iUser, token);
    return token;
  }

  TTestHTTPReply Request(const QString& iUser, const QByteArray& iMethod, const QString& iPath,
                         const QByteArray& iBody = {}, const QByteArray& iContentType = {}) {
    TTestHTTPRequest request;
    request.Method = iMethod;
    request.URL = BaseURL() + iPath;
    request.Headers.append(BearerHeader(Token(iUser)));
    if (!iContentType.isEmpty()) request.Headers.append("Content-Type: " + iContentType);
    request.Body = iBody;
    return PerformTestRequest(request);
  }

  // Every file and folder in the storage folder, hidden ones (temporaries) included.
  QStringList StorageEntries() const {
    return QDir(fStorage).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  }

  // Waits until the log shows a line with iText (the access-log line of a request, written once it
  // was handled); false when none came within a bound that only keeps a broken server from
  // hanging the test.
  bool WaitForLogLine(const QString& iText) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fSlot->GetLog()->GetText().contains(iText)) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  QString fStorage;
  Ref<TDBConnectionLite> fDatabase;
  Ref<TDBServerSlot> fSlot;
  QHash<QString, QString> fTokens;
};

QByteArray FileBytes(const QString& iFilename) {
  QFile file(iFilename);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QByteArray kBoundary = "----b0undary";

// An upload body of the protocol: the file part, then the text parts.
QByteArray UploadBody(const QByteArray& iFilename, const QByteArray& iContent, const QByteArray& iPolicy,
                      const QByteArray& iFolder = {}) {
  QByteArray body;
  const auto part = [&](const QByteArray& iName, const QByteArray& iExtra, const QByteArray& iPartContent) {
    body += "--" + kBoundary + "\r\nContent-Disposition: form-data; name=\"" + iName + '"' + iExtra + "\r\n\r\n" +
            iPartContent + "\r\n";
  };
  part("file", "; filename=\"" + iFilename + "\"\r\nContent-Type: audio/x-wav", iContent);
  part("item", "\r\nContent-Type: application/json; charset=UTF8", R"({"Class":"File","Title":"Uploaded"})");
  part("filename", {}, iFilename);
  part("folder", {}, iFolder);
  part("replaceID", {}, "");
  part("overwritePolicy", {}, iPolicy);
  body += "--" + kBoundary + "--\r\n";
  return body;
}

const QByteArray kUploadType = "multipart/form-data; boundary=" + kBoundary;

// Each request with the status and body (or the start of the body) it must get.
TEST_F(DBServerSlotIntegration, AnswersTheProtocolsRoutesAndErrors) {
  const QByteArray tone = FileBytes(fStorage + "/tone.wav");
  ASSERT_FALSE(tone.isEmpty());
  QDir().mkpath(fStorage + "/sub");
  struct TCase {
    const char* User;
    QByteArray Method;
    QString Path;
    long Status;
    QByteArray Body;
    bool Exact = true;
  };
  const TCase cases[] = {
      {"admin", "GET", "/api/v2/items", 400, "Invalid API Version 2, supported by this server: 1 to 1"},
      {"admin", "GET", "/api/vx/items", 400, "Invalid API Version 0, supported by this server: 1 to 1"},
      {"admin", "GET", "/items", 404, "404 - not found"},
      {"admin", "GET", "/api/v1/storages/1/files/%2E%2E/secret.txt", 400, "Invalid filename: ../secret.txt"},
      {"admin", "GET", "/api/v1/storages/1/files/sub/%2E%2E/tone.wav", 200, tone},
      {"admin", "GET", "/api/v1/storages/1/files/tone.wav?date=1", 200, tone},
      {"admin", "GET", "/api/v1/storages/1/files/sub", 404, "File not found"},
      {"admin", "GET", "/api/v1/storages/7/files/tone.wav", 400, "Invalid storage"},
      {"admin", "GET", "/api/v1/storages/1/files/a/files/tone.wav", 400, "Invalid storage"},
      {"admin", "POST", "/api/v1/permissions", 400, "Invalid method"},
      {"admin", "DELETE", "/api/v1/capabilities", 400, "Invalid method"},
      {"admin", "GET", "/api/v1/capabilities", 200, "[", false},
      {"admin", "GET", "/api/v1/items/1", 200, "{", false},
      {"admin", "POST", "/api/v1/storages/1/files", 400, "Form data missing"},
      {"deleter", "GET", "/api/v1/storages/1/files/tone.wav", 403, "Permission denied for this operation (Export/download audio files)"},
      {"nobody", "GET", "/api/v1/storages/1/files/tone.wav", 403, "Permission denied for this operation (Export/download audio files)"},
      {"nobody", "DELETE", "/api/v1/storages/1/files/tone.wav", 403, "You must be Manager to perform this operation"},
      {"nobody", "GET", "/api/v1/items/1", 200, "{", false},
      {"nobody", "POST", "/api/v1/folders?%24doc=%7B%22Name%22%3A%22New%22%7D", 403, "You must be", false},
      {"broken", "GET", "/api/v1/items/1", 403, "Invalid permissions"},
  };
  for (const TCase& item : cases) {
    const TTestHTTPReply reply = Request(item.User, item.Method, item.Path);
    SCOPED_TRACE(QString("%1 %2 %3").arg(item.User, QString(item.Method), item.Path).toStdString());
    EXPECT_EQ(reply.Status, item.Status) << reply.Body.left(300).constData();
    if (item.Exact)
      EXPECT_EQ(reply.Body, item.Body);
    else
      EXPECT_TRUE(reply.Body.startsWith(item.Body)) << reply.Body.left(300).constData();
  }
  EXPECT_TRUE(fSlot->GetLog()->GetText().contains("Error parsing permissions for user broken: "));
}

// JSON answers name their charset in the content type only: "UTF-8" is no content coding, which
// clients that decompress would refuse.
TEST_F(DBServerSlotIntegration, JSONRepliesCarryNoContentCoding) {
  const TTestHTTPReply reply = Request("admin", "GET", "/api/v1/items/1");
  ASSERT_EQ(reply.Status, 200);
  EXPECT_EQ(reply.Header("Content-Type"), "application/json; charset=UTF-8");
  EXPECT_EQ(reply.Header("Content-Encoding"), "");
  const Ref<IPersistentObject> item = JSONBytesToPersistentStorage(reply.Body)->AsObject();
  ASSERT_TRUE(item);
  EXPECT_EQ(item->FindString("Title", {}), "Tone");
}

// Permissions of a user without a permission text: reading, nothing else.
TEST_F(DBServerSlotIntegration, AnEmptyPermissionTextGrantsReadingOnly) {
  const TTestHTTPReply reply = Request("nobody", "GET", "/api/v1/permissions");
  ASSERT_EQ(reply.Status, 200);
  const Ref<IPersistentObject> permissions = JSONBytesToPersistentStorage(reply.Body)->AsObject();
  EXPECT_EQ(permissions->FindString("UserLevel", {}), "ReadOnly");
  EXPECT_EQ(permissions->FindString("GeneralPermissions", {}), "-");
}

// "date" alone asks for the file's time; the file is deleted by a user with the right, then gone.
TEST_F(DBServerSlotIntegration, DatesAndDeletesStoredFiles) {
  const TTestHTTPReply date = Request("admin", "GET", "/api/v1/storages/1/files/tone.wav?DATE");
  EXPECT_EQ(date.Status, 200);
  EXPECT_TRUE(QRegularExpression(R"(^"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d"$)").match(date.Body).hasMatch()) << date.Body.constData();

  const TTestHTTPReply deleted = Request("deleter", "DELETE", "/api/v1/storages/1/files/tone.wav");
  EXPECT_EQ(deleted.Status, 200);
  EXPECT_EQ(deleted.Body.trimmed(), "\"OK\"");
  EXPECT_FALSE(QFile::exists(fStorage + "/tone.wav"));
  EXPECT_EQ(Request("deleter", "DELETE", "/api/v1/storages/1/files/tone.wav").Status, 404);
}

// A multipart upload stores the file in the storage and answers the new item.
TEST_F(DBServerSlotIntegration, AnUploadStoresTheFileAndItsItem) {
  const QByteArray tone = FileBytes(fStorage + "/tone.wav");
  const QByteArray body = UploadBody("new.wav", tone, "Skip");

  const TTestHTTPReply reply = Request("admin", "POST", "/api/v1/storages/1/files", body, kUploadType);
  ASSERT_EQ(reply.Status, 200) << reply.Body.constData();
  const Ref<IPersistentObject> item = JSONBytesToPersistentStorage(reply.Body)->AsObject();
  EXPECT_EQ(item->FindString("Title", {}), "Uploaded");
  EXPECT_FALSE(item->FindString("DatabaseID", {}).isEmpty());
  EXPECT_EQ(FileBytes(fStorage + "/new.wav"), tone);
  // Renamed into place with the permissions any new file gets, not a temporary file's own.
  QFile probe(TempPath("probe"));
  ASSERT_TRUE(probe.open(QIODevice::WriteOnly));
  EXPECT_EQ(QFileInfo(fStorage + "/new.wav").permissions(), probe.permissions());

  const TTestHTTPReply again = Request("admin", "POST", "/api/v1/storages/1/files", body, kUploadType);
  EXPECT_EQ(again.Status, 409) << again.Body.constData();
  const TTestHTTPReply noFile =
      Request("admin", "POST", "/api/v1/storages/1/files", "--" + kBoundary + "--\r\n", kUploadType);
  EXPECT_EQ(noFile.Status, 400);
  EXPECT_EQ(noFile.Body, "No file data found");
  EXPECT_EQ(StorageEntries(), QStringList({"new.wav", "tone.wav"}));
}

// The disk decides as well as the library: a file the library does not know is kept unless the
// client asks to replace it; a name with control characters and a folder that does not exist are
// the client's errors, answered before anything is written, in the client's terms.
TEST_F(DBServerSlotIntegration, AnUploadNeverDestroysAStoredFile) {
  const QByteArray kept = "RIFF kept";
  const QByteArray tone = FileBytes(fStorage + "/tone.wav");
  struct TCase {
    QByteArray Filename;
    QByteArray Policy;
    QByteArray Folder;
    long Status;
    QByteArray Body;
    QStringList Entries;
  };
  const TCase cases[] = {
      {"keep.wav", "Skip", "", 409, "File already exists: keep.wav", {"keep.wav", "tone.wav"}},
      {"keep.wav", "Rename", "", 200, "{", {"keep (1).wav", "keep.wav", "tone.wav"}},
      {QByteArray("tone.wav\0Rename.mp3", 19), "Rename", "", 400, "Invalid filename: control characters",
       {"keep (1).wav", "keep.wav", "tone.wav"}},
      {"new\x01.wav", "Replace", "", 400, "Invalid filename: control characters", {"keep (1).wav", "keep.wav", "tone.wav"}},
      {"other.wav", "Rename", "999", 400, "Invalid folder: 999", {"keep (1).wav", "keep.wav", "tone.wav"}},
      {"../outside.wav", "Rename", "", 400, "Destination filename ../outside.wav is outside the storage",
       {"keep (1).wav", "keep.wav", "tone.wav"}},
      {"keep.wav", "Replace", "", 200, "{", {"keep (1).wav", "keep.wav", "tone.wav"}},
  };
  QFile keep(fStorage + "/keep.wav");
  ASSERT_TRUE(keep.open(QIODevice::WriteOnly) && keep.write(kept) == kept.size());
  keep.close();
  const QString itemsBefore = QString::fromUtf8(Request("admin", "GET", "/api/v1/items").Body);
  int stored = 0;
  for (const TCase& item : cases) {
    SCOPED_TRACE(QString::fromUtf8(item.Filename).toStdString() + " " + item.Policy.toStdString());
    const TTestHTTPReply reply = Request("admin", "POST", "/api/v1/storages/1/files",
                                         UploadBody(item.Filename, tone, item.Policy, item.Folder), kUploadType);
    EXPECT_EQ(reply.Status, item.Status) << reply.Body.left(300).constData();
    EXPECT_TRUE(reply.Body.startsWith(item.Body)) << reply.Body.left(300).constData();
    EXPECT_FALSE(reply.Body.contains(fStorage.toUtf8())) << reply.Body.left(300).constData();
    EXPECT_EQ(StorageEntries(), item.Entries);
    EXPECT_EQ(FileBytes(fStorage + "/tone.wav"), tone);
    if (reply.Status == 200) ++stored;
    if (&item != &cases[std::size(cases) - 1]) {
      EXPECT_EQ(FileBytes(fStorage + "/keep.wav"), kept);
    }
  }
  EXPECT_EQ(FileBytes(fStorage + "/keep.wav"), tone);
  EXPECT_EQ(stored, 2);
  EXPECT_FALSE(QFile::exists(QDir::cleanPath(fStorage + "/../outside.wav")));
  EXPECT_NE(QString::fromUtf8(Request("admin", "GET", "/api/v1/items").Body), itemsBefore);
}

// An upload is not held by the general body limit: it streams to disk and lands whole; the file
// it downloads again is streamed too.
TEST_F(DBServerSlotIntegration, AnUploadLargerThanAnyOtherBodyLandsWhole) {
  QByteArray content(TRESTListener::kMaxBodyBytes + 1024 * 1024, Qt::Uninitialized);
  for (qsizetype i = 0; i < content.size(); ++i) content[i] = static_cast<char>((i * 7 + i / 65536) & 0xFF);
  const TTestHTTPReply reply =
      Request("admin", "POST", "/api/v1/storages/1/files", UploadBody("big.wav", content, "Rename"), kUploadType);
  ASSERT_EQ(reply.Status, 200) << reply.Body.left(300).constData();
  EXPECT_TRUE(FileBytes(fStorage + "/big.wav") == content);
  EXPECT_EQ(StorageEntries(), QStringList({"big.wav", "tone.wav"}));

  const TTestHTTPReply download = Request("admin", "GET", "/api/v1/storages/1/files/big.wav");
  EXPECT_EQ(download.Status, 200);
  EXPECT_TRUE(download.Body == content) << download.Body.size();
}

// An upload whose connection ends midway leaves neither the file nor a temporary behind.
TEST_F(DBServerSlotIntegration, AnUploadCutOffMidwayLeavesNothing) {
  const QByteArray body = UploadBody("cut.wav", QByteArray(1024 * 1024, 'c'), "Rename");
  const QByteArray head = "POST /api/v1/storages/1/files HTTP/1.1\r\nHost: x\r\n" + BearerHeader(Token("admin")) +
                          "\r\nContent-Type: " + kUploadType +
                          "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
  const QByteArray answer = RawHTTPExchange(fSlot->BoundPort(), {head, body.left(body.size() / 2)}, true);
  EXPECT_TRUE(answer.isEmpty() || answer.startsWith("HTTP/1.1 400")) << answer.left(100).constData();
  ASSERT_TRUE(WaitForLogLine("\"POST /api/v1/storages/1/files HTTP/1.1\" 400"))
      << fSlot->GetLog()->GetText().toStdString();
  EXPECT_EQ(StorageEntries(), QStringList({"tone.wav"}));
}

// Who may not upload gets the refusal before a byte of the body is written.
TEST_F(DBServerSlotIntegration, AnUploadWithoutTheRightWritesNothing) {
  const QByteArray body = UploadBody("refused.wav", QByteArray(256 * 1024, 'r'), "Rename");
  struct TCase {
    QByteArray Authorization;
    QByteArray Status;
  };
  const TCase cases[] = {
      {"", "401"},
      {"Authorization: Bearer forged", "401"},
      {BearerHeader(Token("nobody")), "403"},
  };
  for (const TCase& item : cases) {
    SCOPED_TRACE(item.Authorization.toStdString());
    const QByteArray head = "POST /api/v1/storages/1/files HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" +
                            (item.Authorization.isEmpty() ? QByteArray() : item.Authorization + "\r\n") +
                            "Content-Type: " + kUploadType +
                            "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
    const QByteArray answer = RawHTTPExchange(fSlot->BoundPort(), {head, body}, false);
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 " + item.Status)) << answer.left(100).constData();
    EXPECT_EQ(StorageEntries(), QStringList({"tone.wav"}));
  }
}

// A body on a method that takes none is never a second request: an unauthenticated GET that
// carries an authenticated DELETE gets its 401, and the file stays.
TEST_F(DBServerSlotIntegration, ABodyOnAMethodWithoutOneIsNoSecondRequest) {
  const QByteArray smuggled = "DELETE /api/v1/storages/1/files/tone.wav HTTP/1.1\r\nHost: x\r\n" +
                              BearerHeader(Token("deleter")) + "\r\nContent-Length: 0\r\n\r\n";
  const QByteArray length = "Content-Length: " + QByteArray::number(smuggled.size()) + "\r\n";
  const QByteArray chunked = "Transfer-Encoding: chunked\r\n";
  const QByteArray chunk = QByteArray::number(smuggled.size(), 16) + "\r\n" + smuggled + "\r\n0\r\n\r\n";
  struct TCase {
    QByteArray Request;
    QByteArray Status;
  };
  const TCase cases[] = {
      {"GET /api/v1/items/1 HTTP/1.1\r\nHost: x\r\n" + length + "\r\n" + smuggled, "401"},
      {"HEAD /api/v1/items/1 HTTP/1.1\r\nHost: x\r\n" + length + "\r\n" + smuggled, "401"},
      {"OPTIONS /api/v1/items/1 HTTP/1.1\r\nHost: x\r\n" + length + "\r\n" + smuggled, "401"},
      {"GET /api/v1/items/1 HTTP/1.1\r\nHost: x\r\n" + chunked + "\r\n" + chunk, "401"},
      {"GET /api/v1/items/1 HTTP/1.1\r\nHost: x\r\n" + chunked + length + "\r\n" + smuggled, "401"},
  };
  for (const TCase& item : cases) {
    SCOPED_TRACE(item.Request.left(item.Request.indexOf("\r\n\r\n")).toStdString());
    const QByteArray answer = RawHTTPExchange(fSlot->BoundPort(), {item.Request}, false);
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 " + item.Status)) << answer.left(100).constData();
    EXPECT_EQ(answer.count("HTTP/1.1 "), 1) << answer.constData();
    EXPECT_TRUE(QFile::exists(fStorage + "/tone.wav"));
  }
  // A GET whose declared body was read and dropped keeps its connection for the next request.
  const QByteArray kept = RawHTTPExchange(
      fSlot->BoundPort(),
      {"GET /api/v1/items/1 HTTP/1.1\r\nHost: x\r\n" + BearerHeader(Token("admin")) +
       "\r\nContent-Length: 5\r\n\r\nhello" + "GET /api/v1/items/1 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" +
       BearerHeader(Token("admin")) + "\r\n\r\n"},
      false);
  EXPECT_EQ(kept.count("HTTP/1.1 200"), 2) << kept.left(300).constData();
  EXPECT_FALSE(fSlot->GetLog()->GetText().contains("DELETE"));
}

// Slow clients that hold sockets with requests they never finish, from one address or from many: a
// correct client is still answered (the one address's sockets beyond its places are refused), and
// no trickler had to be cut off to make room: a head that trickles holds no thread.
TEST_F(DBServerSlotIntegration, ACorrectClientIsAnsweredBesideTricklingSockets) {
  struct TCase {
    const char* Name;
    int Sockets;
    int Addresses;
  };
  const TCase cases[] = {{"one address", 200, 1}, {"many addresses", 250, 200}, {"400 over 200 addresses", 400, 200}};
  Token("admin");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TClientSockets tricklers;
    ASSERT_TRUE(tricklers.AddTricklers(fSlot->BoundPort(), c.Sockets, c.Addresses,
                                       "GET /api/v1/items/1 HTTP/1.1\r\nHost: x\r\nX-Slow: "));
    long status = 0;
    for (const auto bound = std::chrono::steady_clock::now() + std::chrono::minutes(1);
         status != 200 && std::chrono::steady_clock::now() < bound;)
      status = Request("admin", "GET", "/api/v1/items/1").Status;
    EXPECT_EQ(status, 200);
    EXPECT_EQ(CutOffNow(tricklers.Sockets()), 0);
  }
}

// A chunked answer as a client reads it: the head, each chunk's size, and the body when asked for,
// never more of the answer than one chunk beside it.
struct TChunkedAnswer {
  QByteArray Head;
  int Chunks = 0;
  qsizetype LargestChunk = 0;
  qsizetype BodyBytes = 0;
  QByteArray Body;
  // The last chunk came: the server ended the body as whole.
  bool Whole = false;
};

// iFirstChunk is called once the first chunk is in.
TChunkedAnswer ReadChunkedAnswer(int iSocket, bool iKeepBody, const std::function<void()>& iFirstChunk) {
  TChunkedAnswer answer;
  QByteArray pending;
  bool headRead = false;
  char buffer[16384];
  for (;;) {
    if (!headRead) {
      if (const qsizetype end = pending.indexOf("\r\n\r\n"); end >= 0) {
        answer.Head = pending.left(end);
        pending.remove(0, end + 4);
        headRead = true;
        if (!answer.Head.contains("Transfer-Encoding: chunked")) return answer;
        continue;
      }
    } else if (const qsizetype lineEnd = pending.indexOf("\r\n"); lineEnd >= 0) {
      bool ok = false;
      const qsizetype size = pending.left(lineEnd).toLongLong(&ok, 16);
      if (!ok) return answer;
      if (pending.size() >= lineEnd + 2 + size + 2) {
        if (size == 0) {
          answer.Whole = true;
          return answer;
        }
        if (++answer.Chunks == 1) iFirstChunk();
        answer.LargestChunk = std::max(answer.LargestChunk, size);
        answer.BodyBytes += size;
        if (iKeepBody) answer.Body += pending.mid(lineEnd + 2, size);
        pending.remove(0, lineEnd + 2 + size + 2);
        continue;
      }
    }
    const ssize_t received = ::recv(iSocket, buffer, sizeof buffer, 0);
    if (received <= 0) return answer;
    pending.append(buffer, received);
  }
}

// The whole item list of a large library goes out while it is read, a page per chunk: what the
// server holds of an answer is one page, however large the library. Eight whole lists at once,
// each read by its client at its own pace, leave a small request answered while they go out. The
// clients read from the start: one that stops reading for the server's write time-out is cut off
// as gone, which a loaded machine must not be able to cause here.
TEST_F(DBServerSlotIntegration, TheWholeItemListGoesOutAPageAtATime) {
  // Forty pages a list: enough to tell a page from the list, few enough for a loaded machine.
  constexpr int kItems = 40 * TDBServerSlot::kListPageItems;
  constexpr int kLists = 8;
  AddLibraryItems(TempPath("library.trdb"), kItems - 1);
  const QByteArray request =
      "GET /api/v1/items HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + Token("admin").toUtf8() + "\r\n\r\n";
  TClientSockets lists;
  for (int i = 0; i < kLists; ++i) {
    const int socket = lists.Add(ConnectLoopback(fSlot->BoundPort()));
    ASSERT_GE(socket, 0);
    // The lists are sorted before their first page goes out: eight at once on a loaded machine take
    // longer than a small answer's bound.
    const timeval listBound{300, 0};
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &listBound, sizeof listBound);
  }
  std::mutex started;
  std::condition_variable oneMoreStarted;
  int listsStarted = 0;
  const auto countStarted = [&] {
    const std::lock_guard lock(started);
    ++listsStarted;
    oneMoreStarted.notify_all();
  };
  std::vector<TChunkedAnswer> answers(kLists);
  std::vector<std::thread> readers;
  for (int i = 0; i < kLists; ++i) {
    ASSERT_TRUE(SendAll(lists.Sockets()[i], request));
    readers.emplace_back([&, i] {
      answers[i] = ReadChunkedAnswer(lists.Sockets()[i], i == 0, countStarted);
      // A list cut before its first page must not leave the wait below waiting.
      if (answers[i].Chunks == 0) countStarted();
    });
  }
  {
    // Every list has sent its first page: all eight are going out.
    std::unique_lock lock(started);
    oneMoreStarted.wait(lock, [&] { return listsStarted == kLists; });
  }
  EXPECT_EQ(Request("admin", "GET", "/api/v1/items/1").Status, 200);
  for (std::thread& reader : readers) reader.join();
  for (const TChunkedAnswer& answer : answers) {
    EXPECT_TRUE(answer.Head.startsWith("HTTP/1.1 200")) << answer.Head.constData();
    EXPECT_TRUE(answer.Whole) << fSlot->GetLog()->GetText().right(2000).toStdString();
    EXPECT_EQ(answer.BodyBytes, answers[0].BodyBytes);
    EXPECT_GE(answer.Chunks, kItems / TDBServerSlot::kListPageItems);
    // A page of items, not the list: the list is about 40 times as large.
    EXPECT_LT(answer.LargestChunk, answer.BodyBytes / 20);
  }
  const Ref<IPersistentArray> items = JSONBytesToPersistentStorage(answers[0].Body)->AsArray();
  ASSERT_EQ(items->GetCount(), kItems);
  const auto key = [&](int iIndex) {
    const Ref<IPersistentObject> item = items->GetItem(iIndex)->AsObject();
    return std::pair{item->FindString("Artist", {}), item->FindString("Title", {})};
  };
  int outOfOrder = 0;
  for (int i = 1; i < kItems; ++i) outOfOrder += key(i) < key(i - 1) ? 1 : 0;
  EXPECT_EQ(outOfOrder, 0);
}

// Without cached back ends each request opens its own and drops it; with them, one is reused.
TEST_F(DBServerSlotIntegration, ThePoolKeepsAtMostTheCachedBackEnds) {
  for (const int cached : {0, 1}) {
    fSlot->SetMaxCachedConnections(cached);
    const int missesBefore = fSlot->PoolMisses();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Request("admin", "GET", "/api/v1/items/1").Status, 200);
    EXPECT_EQ(fSlot->PoolMisses() - missesBefore, cached == 0 ? 3 : 1) << "cached " << cached;
  }
}

// A new port restarts the listener: the old one is stopped, the new one started.
TEST_F(DBServerSlotIntegration, APortChangeRestartsTheListener) {
  const int oldPort = fSlot->BoundPort();
  const int newPort = FreeLoopbackPort();
  fSlot->SetPort(newPort);
  EXPECT_EQ(fSlot->BoundPort(), newPort);
  const Ref<IStrings> log = fSlot->GetLog();
  ASSERT_GE(log->GetCount(), 2);
  EXPECT_EQ(log->GetItem(log->GetCount() - 2), QString("Server on port %1 stopped").arg(oldPort));
  EXPECT_EQ(log->GetItem(log->GetCount() - 1), QString("HTTP Server started on port %1").arg(newPort));
  EXPECT_FALSE(Listening(oldPort));
}

// The log keeps its newest lines.
TEST_F(DBServerSlotIntegration, TheLogKeepsTheNewestLines) {
  for (int i = 0; i < TDBServerSlot::kMaxLogLines + 5; ++i) fSlot->AddLog(QString("line %1").arg(i));
  const Ref<IStrings> log = fSlot->GetLog();
  EXPECT_EQ(log->GetCount(), TDBServerSlot::kMaxLogLines);
  EXPECT_EQ(log->GetItem(log->GetCount() - 1), QString("line %1").arg(TDBServerSlot::kMaxLogLines + 4));
}

}  // namespace
