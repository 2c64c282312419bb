/*
 * Runs downloading file data against an HTTP server in the same process, whose handler, running
 * beside the test, decides which bytes arrive and when. Received bytes go to a store in RAM or a
 * temporary file, and readers take them from there while the transfer goes on, waiting for
 * positions it has not reached. Tests wait for a position first, so that the state they check is
 * settled.
 */
#include "TFilesTest.h"
#include "TLoopbackHTTPServer.h"

#include "Classes/Files/TCachedHTTPFileData.h"
#include "Classes/Files/TFileManagerFileData.h"
#include "Classes/Base/TEvent.h"
#include "Classes/Net/ENetError.h"

#include <QDir>

#include <future>

namespace {

// Byte i is i % 251. A read from a wrong offset therefore shows, unless it is off by a multiple of
// 251.
QByteArray Body(int iSize) {
  QByteArray bytes(iSize, '\0');
  for (int i = 0; i < iSize; ++i) bytes[i] = static_cast<char>(i % 251);
  return bytes;
}

}  // namespace

class HTTPFileDataIntegration : public TFilesTest {
protected:
  int TempFileCount() const {
    return QDir(TempPath()).entryList({QStringLiteral("temp*")}, QDir::Files).size();
  }
};

TEST_F(HTTPFileDataIntegration, ReadsWhileDownloadingAndWaitsForBytesNotYetReceived) {
  const QByteArray body = Body(200000);
  // Declared before the server, so that it outlives the handler that waits on it.
  TEvent sendRest;
  TLoopbackHTTPServer server([&](const QByteArray&, TLoopbackHTTPServer::TConnection& iConnection) {
    // Announces 200000 bytes but sends half; the rest waits for the event, or 10 seconds, so the
    // client stays at 100000 for the checks below.
    iConnection.Send("HTTP/1.1 200 OK\r\nContent-Length: 200000\r\nConnection: close\r\n\r\n" +
                     body.left(100000));
    sendRest.WaitFor(10000);
    iConnection.Send(body.mid(100000));
  });
  const auto manager = NewFileManager();
  const Ref<IFileData> data = manager->CreateFileDataForFile(QString::fromLatin1(server.URL("/song.mp3")));
  const auto* shared = dynamic_cast<TFileManagerFileData*>(data.Get());
  ASSERT_TRUE(shared);
  const Ref<TCachedHTTPFileData> http = Supports<TCachedHTTPFileData>(shared->Child());
  ASSERT_TRUE(http);

  data->WaitForPosition(100000);
  EXPECT_TRUE(data->IsIncomplete());
  // Waiting for the whole file gives up after the time-out while the server holds the rest back.
  EXPECT_FALSE(data->WaitForComplete(50));
  EXPECT_EQ(-1, data->GetSize());
  EXPECT_EQ(100000, data->GetDownloadPosition());
  QByteArray head(1000, '\0');
  // 99000 + 1000 = 100000 ends exactly at the last received byte, so this read has nothing to wait
  // for.
  EXPECT_EQ(1000, data->Read(99000, head.data(), 1000));
  EXPECT_EQ(body.mid(99000, 1000), head);

  // A read beyond the received bytes waits for them.
  auto beyond = std::async(std::launch::async, [&] {
    QByteArray bytes(1000, '\0');
    bytes.resize(data->Read(150000, bytes.data(), 1000));
    return bytes;
  });
  EXPECT_EQ(std::future_status::timeout, beyond.wait_for(std::chrono::milliseconds(100)));
  sendRest.SetEvent();
  EXPECT_EQ(body.mid(150000, 1000), beyond.get());
  EXPECT_TRUE(data->WaitForComplete(0));
  EXPECT_FALSE(data->IsIncomplete());
  EXPECT_EQ(200000, data->GetSize());
  // A length of one byte or more goes to a temporary file with the file manager's limit of 0.
  EXPECT_FALSE(http->StoredInMemory());
  EXPECT_EQ(1, TempFileCount());
  QByteArray tail(10, '\0');
  EXPECT_EQ(5, data->Read(199995, tail.data(), 10));
  EXPECT_EQ(0, data->Read(200000, tail.data(), 10));
}

TEST_F(HTTPFileDataIntegration, StoreDependsOnLengthAndChunking) {
  struct TCase {
    const char* Name;
    QByteArray Response;
    bool InMemory;
  };
  const QByteArray body = Body(5000);
  // 1388 is 5000 in hexadecimal, the size of the one chunk; the chunk of size 0 ends the body.
  const QByteArray chunked = "1388\r\n" + body + "\r\n0\r\n\r\n";
  for (const TCase& c :
       {TCase{"no length", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body, true},
        TCase{"length", "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\nConnection: close\r\n\r\n" + body, false},
        TCase{"chunked",
              "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n" + chunked,
              false}}) {
    SCOPED_TRACE(c.Name);
    TLoopbackHTTPServer server([&](const QByteArray&, TLoopbackHTTPServer::TConnection& iConnection) {
      iConnection.Send(c.Response);
    });
    const auto data = MakeRef<TCachedHTTPFileData>(Services(), QString::fromLatin1(server.URL("/a")), 0);
    // Far beyond the 5000 bytes, so the wait ends only with the transfer, and the state and store
    // are final.
    data->WaitForPosition(1 << 30);
    EXPECT_EQ(csReady, data->State());
    EXPECT_EQ(5000, data->GetSize());
    EXPECT_EQ(c.InMemory, data->StoredInMemory());
    QByteArray read(5000, '\0');
    EXPECT_EQ(5000, data->Read(0, read.data(), 5000));
    EXPECT_EQ(body, read);
  }
}

TEST_F(HTTPFileDataIntegration, AnEndlessStreamMovesToDiskAndIsCutWhenReleased) {
  std::atomic<bool> clientGone{false};
  TLoopbackHTTPServer server([&](const QByteArray&, TLoopbackHTTPServer::TConnection& iConnection) {
    iConnection.Send("HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n");
    const QByteArray block = Body(4096);
    while (iConnection.Send(block)) {
    }
    clientGone = true;
  });
  auto data = MakeRef<TCachedHTTPFileData>(Services(), QString::fromLatin1(server.URL("/live")), 0, 65536);
  // Past the 65536 bytes given above, so the stream has already moved from RAM to its file.
  data->WaitForPosition(70000);
  EXPECT_FALSE(data->StoredInMemory());
  EXPECT_EQ(1, TempFileCount());
  QByteArray read(4096, '\0');
  // Offset 12288 arrived long before the move, so this also shows that the bytes held in RAM went
  // along. The result equals Body(4096) because each block sent starts the pattern anew.
  EXPECT_EQ(4096, data->Read(4096 * 3, read.data(), 4096));
  EXPECT_EQ(Body(4096), read);
  EXPECT_EQ(-1, data->GetSize());
  // The server is still sending; releasing has to break off the transfer and delete the file
  // before it returns, as the count follows at once.
  data.Reset();
  EXPECT_EQ(0, TempFileCount());
}

TEST_F(HTTPFileDataIntegration, AFailedTransferRaisesFromReadsAndSize) {
  TLoopbackHTTPServer server([&](const QByteArray&, TLoopbackHTTPServer::TConnection& iConnection) {
    iConnection.Send("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  });
  // The failure may come before the constructor has seen the transfer start; then it raises.
  Ref<TCachedHTTPFileData> data;
  try {
    data = MakeRef<TCachedHTTPFileData>(Services(), QString::fromLatin1(server.URL("/missing")), 0);
  } catch (const ENetError& error) {
    EXPECT_EQ(QStringLiteral("HTTP/1.1 404 Not Found"), error.Message());
    return;
  }
  EXPECT_THROW(data->WaitForPosition(1), ENetError);
  char byte = 0;
  EXPECT_THROW(data->Read(0, &byte, 1), ENetError);
  EXPECT_THROW(data->GetSize(), ENetError);
  // A failed transfer counts as ended: no more bytes will come, so nothing is incomplete.
  EXPECT_FALSE(data->IsIncomplete());
}
