#include "modules/Audio/NetworkStreamPlaylists.h"
#include "modules/Audio/TIcyStreamParser.h"
#include "modules/Audio/TBassNetworkStream.h"
#include "modules/Audio/TNetworkStreamBuffer.h"
#include "Classes/Base/TClock.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// An ICY body of the given audio and metadata blocks (each padded to 16 bytes), interval 8.
QByteArray IcyBody(const QList<QByteArray>& iAudio, const QList<QByteArray>& iMeta) {
  QByteArray body;
  for (qsizetype i = 0; i < iAudio.size(); ++i) {
    body += iAudio[i];
    QByteArray meta = iMeta.value(i);
    const char count = char((meta.size() + 15) / 16);
    meta.resize(qsizetype(count) * 16, '\0');
    body += count;
    body += meta;
  }
  return body;
}

}  // namespace

// Metadata splits off the audio at every interval, whatever pieces the network delivers.
TEST(IcyStreamParser, SplitsAudioAndMetadataAcrossAnyPieces) {
  const QByteArray body = IcyBody({"AAAAAAAA", "BBBBBBBB", "CCCCCCCC"},
                                  {"StreamTitle='One';", QByteArray(), "StreamTitle='Two';"});
  for (const qsizetype piece : {qsizetype(1), qsizetype(3), qsizetype(8), qsizetype(9), body.size()}) {
    SCOPED_TRACE(piece);
    QByteArray audio;
    QList<QByteArray> meta;
    TIcyStreamParser parser(
        8, [&](const char* iData, qsizetype iSize) { audio.append(iData, iSize); },
        [&](const QByteArray& iMeta) { meta.append(iMeta); });
    for (qsizetype at = 0; at < body.size(); at += piece) parser.Feed(body.constData() + at, std::min(piece, body.size() - at));
    EXPECT_EQ(audio, QByteArray("AAAAAAAABBBBBBBBCCCCCCCC"));
    EXPECT_EQ(meta, (QList<QByteArray>{"StreamTitle='One';", "StreamTitle='Two';"}));
  }
}

TEST(IcyStreamParser, WithoutAnIntervalEverythingIsAudio) {
  QByteArray audio;
  TIcyStreamParser parser(
      0, [&](const char* iData, qsizetype iSize) { audio.append(iData, iSize); },
      [](const QByteArray&) { ADD_FAILURE() << "metadata without an interval"; });
  parser.Feed("\x05StreamTitle", 12);
  EXPECT_EQ(audio, QByteArray("\x05StreamTitle"));
}

TEST(NetworkPlaylists, FindTheirFirstStreamAndAreRecognised) {
  const struct {
    const char* Content;
    const char* Expected;
  } cases[] = {
      {"[playlist]\nNumberOfEntries=2\nFile1=http://radio.example/live\nTitle1=Live\nFile2=http://b.example/\n",
       "http://radio.example/live"},
      {"#EXTM3U\r\n#EXTINF:-1,Radio\r\nhttps://radio.example/stream.mp3\r\n", "https://radio.example/stream.mp3"},
      {"[playlist]\nFile1=file:///etc/passwd\nFile2=http://ok.example/s\n", "http://ok.example/s"},
      {"#EXTM3U\n/local/file.mp3\nftp://radio.example/x\n", ""},
      {"", ""},
  };
  for (const auto& test : cases) EXPECT_EQ(FirstPlaylistURL(test.Content), QString::fromUtf8(test.Expected)) << test.Content;

  EXPECT_TRUE(IsNetworkPlaylist(QStringLiteral("http://a.example/x"), "audio/x-scpls"));
  EXPECT_TRUE(IsNetworkPlaylist(QStringLiteral("http://a.example/x"), "audio/x-mpegurl; charset=utf-8"));
  EXPECT_TRUE(IsNetworkPlaylist(QStringLiteral("http://a.example/radio.PLS"), "text/plain"));
  EXPECT_FALSE(IsNetworkPlaylist(QStringLiteral("http://a.example/radio.pls"), "audio/mpeg"));
  EXPECT_FALSE(IsNetworkPlaylist(QStringLiteral("http://a.example/live"), "application/octet-stream"));
}

// The ring holds at most its capacity: the writer waits for the reader, which may go back within
// what is still held.
// The buffer's bytes hold the decoder's probe history and as much again; the pre-buffer is at least
// one byte and fits beside that history, so that a download can always deliver it.
TEST(NetworkStreamSettings, BufferAndPreBufferStayWithinWhatAStreamCanDeliver) {
  constexpr qsizetype kHistory = TBassNetworkStream::kProbeHistoryBytes;
  struct TCase {
    int Milliseconds;
    int Percent;
    qsizetype Buffer;
    qsizetype PreBuffer;
  };
  const TCase cases[] = {{5000, 8, 200000, 16000},        {0, 8, 2 * kHistory, 2 * kHistory * 8 / 100},
                         {-5, 50, 2 * kHistory, kHistory}, {5000, 0, 200000, 1},
                         {5000, 100, 200000, 200000 - kHistory}, {5000, 250, 200000, 200000 - kHistory},
                         {10'000'000, 1, 24'000'000, 240'000}};
  for (const TCase& test : cases) {
    TNetworkStreamSettings settings;
    settings.BufferMilliseconds = test.Milliseconds;
    settings.PreBufferPercent = test.Percent;
    EXPECT_EQ(settings.BufferBytes(), test.Buffer) << test.Milliseconds << " ms";
    EXPECT_EQ(settings.PreBufferBytes(), test.PreBuffer) << test.Milliseconds << " ms, " << test.Percent << " %";
  }
}

TEST(NetworkStreamBuffer, HoldsNoMoreThanItsCapacityAndGoesBackWithinIt) {
  TNetworkStreamBuffer buffer(16, 4);
  std::vector<char> written(100);
  for (std::size_t i = 0; i < written.size(); ++i) written[i] = char(i);
  std::thread writer([&] {
    EXPECT_TRUE(buffer.Write(written.data(), qsizetype(written.size())));
    buffer.Finish();
  });
  std::vector<char> read;
  char block[7];
  // The probe's way: read a little (no more than the history, or the writer may already have
  // overwritten the start), go back to the start, read on.
  ASSERT_TRUE(buffer.WaitForBytes(8, kInfinite));
  ASSERT_EQ(buffer.Read(block, 4), 4);
  ASSERT_TRUE(buffer.Seek(0));
  for (qsizetype got; (got = buffer.Read(block, sizeof(block))) > 0;) read.insert(read.end(), block, block + got);
  writer.join();
  EXPECT_EQ(read, written);
  EXPECT_LE(buffer.HighWater(), 16);
  EXPECT_EQ(buffer.Written(), 100);
  EXPECT_FALSE(buffer.Seek(50));
  EXPECT_TRUE(buffer.Seek(90));
}

TEST(NetworkStreamBuffer, ClosingWakesAWaitingWriterAndReader) {
  TNetworkStreamBuffer full(4, 0);
  char data[8] = {};
  // Nobody reads: the writer waits after four bytes until the close.
  std::thread writer([&] { EXPECT_FALSE(full.Write(data, 8)); });
  EXPECT_TRUE(full.WaitForBytes(4, kInfinite));
  full.Close();
  writer.join();
  EXPECT_EQ(full.Written(), 4);

  TNetworkStreamBuffer empty(4, 0);
  std::thread reader([&] {
    char block[2];
    EXPECT_EQ(empty.Read(block, 2), 0);
  });
  empty.Close();
  reader.join();
}
