#include "AudioTestHelpers.h"

#include "platform/audio/TAudioByteSource.h"
#include "platform/audio/TMp3FrameIndexer.h"
#include "platform/audio/TMp3InfoTag.h"
#include "platform/audio/TMp3SeekMap.h"

#include "support/TestFolders.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace {

// MP3 files as encoders write them: with a LAME "Info" (CBR) or "Xing" (VBR) header, without any
// header, and with tags after the audio that a length estimated from the file size counts as audio.
struct TMp3Case {
  const char* Name;
  QStringList Encoder;
  bool ExactLengthAtOpen;  // without a prescan
};

void PrintTo(const TMp3Case& iCase, std::ostream* oStream) {
  *oStream << iCase.Name;
}

std::vector<TMp3Case> Mp3Cases() {
  return {
      {"CbrInfo", {"-c:a", "libmp3lame", "-b:a", "128k"}, true},
      {"VbrXing", {"-c:a", "libmp3lame", "-q:a", "4"}, true},
      {"CbrWithoutHeader", {"-c:a", "libmp3lame", "-b:a", "128k", "-write_xing", "0"}, true},
      {"CbrWithoutHeaderWithId3v1",
       {"-c:a", "libmp3lame", "-b:a", "96k", "-write_xing", "0", "-write_id3v1", "1", "-metadata",
        "title=Tagged"},
       true},
      {"Mpeg2CbrWithoutHeader",
       {"-c:a", "libmp3lame", "-b:a", "64k", "-write_xing", "0", "-ar", "22050"},
       true},
      // Only a walk through every frame tells the length: an estimate until the prescan.
      {"VbrWithoutHeader", {"-c:a", "libmp3lame", "-q:a", "4", "-write_xing", "0"}, false},
  };
}

QString Mp3FixturePath(const TMp3Case& iCase) {
  TAudioFixture fixture;
  fixture.Extension = QStringLiteral("mp3");
  fixture.Seconds = 6.0;
  fixture.Source = QStringLiteral("anoisesrc=d=%1:r=%2:seed=5:a=0.5,pan=stereo|c0=c0|c1=-0.5*c0");
  fixture.EncoderArguments = iCase.Encoder;
  return AudioFixturePath(fixture);
}

class AudioMp3Test : public ::testing::TestWithParam<TMp3Case> {};

// The length known at open is what decoding delivers: no encoder padding, no tag bytes taken for
// audio, no frame lost to rounding.
TEST_P(AudioMp3Test, LengthAtOpenIsWhatDecodes) {
  const QString path = Mp3FixturePath(GetParam());
  TChannelGuard prescanned(AudioStreamCreateFile(path, asfDecode | asfPrescan));
  ASSERT_NE(prescanned.Get(), 0u);
  const std::int64_t decoded = static_cast<std::int64_t>(ReadAllFrames(prescanned, 2).size() / 2);
  TChannelGuard channel(AudioStreamCreateFile(path, asfDecode));
  ASSERT_NE(channel.Get(), 0u);
  if (GetParam().ExactLengthAtOpen) {
    EXPECT_EQ(AudioChannelGetLength(channel, apmByte), decoded * 8);
  }
  EXPECT_EQ(static_cast<std::int64_t>(ReadAllFrames(channel, 2).size() / 2), decoded);
}

// Seeks far into the file and near its end, and again backwards, land on their exact frame: what
// follows is what a linear decode has there.
void ExpectSeeksLandExactly(const QString& iPath) {
  TChannelGuard linearChannel(AudioStreamCreateFile(iPath, asfDecode));
  ASSERT_NE(linearChannel.Get(), 0u);
  const std::vector<float> linear = ReadAllFrames(linearChannel, 2);
  const auto total = static_cast<std::int64_t>(linear.size() / 2);
  TChannelGuard channel(AudioStreamCreateFile(iPath, asfDecode));
  // Where the length is an estimate, a seek goes no further than it.
  const std::int64_t end = std::min(total, AudioChannelGetLength(channel, apmByte) / 8);
  for (const std::int64_t frame : {std::int64_t{5 * 44100 / 2 + 3}, end - 3000,
                                   std::int64_t{4 * 44100 / 3 + 1}, std::int64_t{7000}, std::int64_t{100}}) {
    SCOPED_TRACE(frame);
    ASSERT_TRUE(AudioChannelSetPosition(channel, frame * 8, apmByte)) << AudioErrorGetCode();
    EXPECT_EQ(AudioChannelGetPosition(channel, apmByte), frame * 8);
    const std::vector<float> part = ReadAllFrames(channel, 2, 2000);
    ASSERT_EQ(part.size(), static_cast<std::size_t>(std::min<std::int64_t>(2000, total - frame) * 2));
    double worst = 0;
    for (std::size_t i = 0; i < part.size(); ++i)
      worst = std::max(worst, std::abs(double(part[i]) - linear[frame * 2 + i]));
    EXPECT_LT(worst, 2e-3);
  }
}

TEST_P(AudioMp3Test, SeeksSampleExactWithoutPrescan) {
  ExpectSeeksLandExactly(Mp3FixturePath(GetParam()));
}

// A VBR file's frames are indexed in the background after its first open (once per version of the
// file, none at a constant bit rate, whose frames are computed): channels opened later seek by the
// index and land exactly where walking the headers lands.
TEST_P(AudioMp3Test, SeeksSampleExactByTheBackgroundIndex) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("new version.mp3"));
  ASSERT_TRUE(QFile::copy(Mp3FixturePath(GetParam()), path));
  // Files other tests opened are indexed first.
  TMp3FrameIndexer::WaitIdle();
  const std::int64_t before = TMp3FrameIndexer::IndexesMade();
  {
    TChannelGuard first(AudioStreamCreateFile(path, asfDecode));
    ASSERT_NE(first.Get(), 0u);
  }
  TMp3FrameIndexer::WaitIdle();
  const bool variable = QByteArray(GetParam().Name).startsWith("Vbr");
  EXPECT_EQ(TMp3FrameIndexer::IndexesMade() - before, variable ? 1 : 0);
  ExpectSeeksLandExactly(path);
  TMp3FrameIndexer::WaitIdle();
  EXPECT_EQ(TMp3FrameIndexer::IndexesMade() - before, variable ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Mp3, AudioMp3Test, ::testing::ValuesIn(Mp3Cases()),
                         [](const auto& iInfo) { return std::string(iInfo.param.Name); });

// A file cut short keeps its LAME header, whose frame count then claims audio that is gone (6 s of
// header on 3 s of audio): the length at open is that of the whole frames still there, with a
// prescan or without, and decoding ends exactly there, so that a segue timed from the length comes
// when the audio ends. What is left decodes as the whole file does up to the cut. A complete file
// whose header counts more bytes than the stream has (as an encoder that counts the tags at the end
// would) keeps its exact length: its frames are all there.
struct TMp3CutCase {
  const char* Name;
  int EncoderCase;         // of Mp3Cases(): 0 CBR "Info", 1 VBR "Xing"
  double Share = 1.0;      // of the file kept, unless cut at a frame
  int CutAtFrame = -1;     // the audio frame the cut comes before...
  int BytesIntoFrame = 0;  // ...or this far into
  bool HeaderUnfinished = false;
  int BytesOvercounted = 0;  // added to a "Xing" header's byte count
};

void PrintTo(const TMp3CutCase& iCase, std::ostream* oStream) {
  *oStream << iCase.Name;
}

class AudioMp3CutTest : public TTempFolderTest, public ::testing::WithParamInterface<TMp3CutCase> {
protected:
  struct TCutFile {
    QString Path;
    std::int64_t WholeFrames = -1;  // audio frames left whole, when cut at a frame
  };

  TCutFile CutFile(const QString& iOriginal, const TMp3CutCase& iCase) {
    QFile original(iOriginal);
    EXPECT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    auto cut = static_cast<qsizetype>(static_cast<double>(bytes.size()) * iCase.Share);
    TCutFile file;
    if (iCase.CutAtFrame >= 0) {
      TAudioFileByteSource source;
      EXPECT_EQ(source.Open(iOriginal), aeOK);
      const std::optional<TMp3InfoTag> tag = TMp3InfoTag::Read(source);
      EXPECT_TRUE(tag.has_value());
      const auto map =
          TMp3SeekMap::Create(source, tag->FrameStart + tag->FrameSize, source.Size(), tag->ConstantBitRate);
      const std::optional<TMp3SeekMap::TFrame> frame =
          map ? map->FrameAtOrBefore(iCase.CutAtFrame) : std::nullopt;
      EXPECT_TRUE(frame && frame->Number == iCase.CutAtFrame);
      if (frame) cut = static_cast<qsizetype>(frame->BytePos + iCase.BytesIntoFrame);
      file.WholeFrames = iCase.CutAtFrame;
    }
    QByteArray kept = bytes.left(cut);
    if (iCase.HeaderUnfinished) {
      const qsizetype id = std::max(kept.indexOf("Xing"), kept.indexOf("Info"));
      EXPECT_GT(id, 0);
      kept.replace(id + 8, 8, QByteArray(8, '\0'));  // the frame and byte counts
    }
    if (iCase.BytesOvercounted) {
      const qsizetype bytesAt = kept.indexOf("Xing") + 12;
      EXPECT_GT(bytesAt, 12);
      qToBigEndian(qFromBigEndian<std::uint32_t>(kept.constData() + bytesAt) + iCase.BytesOvercounted,
                   kept.data() + bytesAt);
    }
    file.Path = WriteTempFile(QStringLiteral("cut.mp3"), kept);
    return file;
  }
};

TEST_P(AudioMp3CutTest, LengthAtOpenIsWhatDecodes) {
  const QString original = Mp3FixturePath(Mp3Cases()[GetParam().EncoderCase]);
  TChannelGuard whole(AudioStreamCreateFile(original, asfDecode));
  ASSERT_NE(whole.Get(), 0u);
  const std::int64_t wholeLength = AudioChannelGetLength(whole, apmByte) / 8;
  const std::vector<float> wholeFrames = ReadAllFrames(whole, 2);
  ASSERT_EQ(static_cast<std::int64_t>(wholeFrames.size() / 2), wholeLength);

  const TCutFile cut = CutFile(original, GetParam());
  std::int64_t length = -1;
  for (const std::uint32_t flags : {std::uint32_t(asfDecode), asfDecode | asfPrescan}) {
    SCOPED_TRACE(flags);
    TChannelGuard channel(AudioStreamCreateFile(cut.Path, flags));
    ASSERT_NE(channel.Get(), 0u) << AudioErrorGetCode();
    const std::int64_t atOpen = AudioChannelGetLength(channel, apmByte) / 8;
    const std::vector<float> frames = ReadAllFrames(channel, 2);
    EXPECT_EQ(static_cast<std::int64_t>(frames.size() / 2), atOpen);
    EXPECT_EQ(AudioChannelGetLength(channel, apmByte) / 8, atOpen);
    if (length < 0) length = atOpen;
    EXPECT_EQ(atOpen, length);
    ASSERT_LE(frames.size(), wholeFrames.size());
    EXPECT_TRUE(std::equal(frames.begin(), frames.end(), wholeFrames.begin()));
  }
  if (GetParam().Share < 1.0 || cut.WholeFrames >= 0) {
    EXPECT_LT(length, wholeLength / 2 + 44100);
  } else {
    EXPECT_EQ(length, wholeLength);
  }
  if (cut.WholeFrames >= 0) {
    // Every whole frame decodes, less the start's trimming: the header's encoder delay and the 529
    // samples that a layer III decoder lags behind (the end's trimming went with the cut).
    constexpr int kMp3DecoderDelay = 529;
    TAudioFileByteSource source;
    ASSERT_EQ(source.Open(original), aeOK);
    const std::optional<TMp3InfoTag> tag = TMp3InfoTag::Read(source);
    ASSERT_TRUE(tag.has_value());
    EXPECT_EQ(length, cut.WholeFrames * tag->SamplesPerFrame - tag->EncoderDelay - kMp3DecoderDelay);
  }
}

INSTANTIATE_TEST_SUITE_P(Cuts, AudioMp3CutTest,
                         ::testing::Values(TMp3CutCase{"Complete", 0}, TMp3CutCase{"CbrCutInHalf", 0, 0.5},
                                           TMp3CutCase{"CbrCutAtAFrame", 0, 1.0, 120},
                                           TMp3CutCase{"CbrCutMidFrame", 0, 1.0, 120, 150},
                                           TMp3CutCase{"VbrCutInHalf", 1, 0.5},
                                           TMp3CutCase{"VbrCutMidFrame", 1, 1.0, 120, 60},
                                           TMp3CutCase{"VbrBytesOvercounted", 1, 1.0, -1, 0, false, 128}),
                         [](const auto& iInfo) { return std::string(iInfo.param.Name); });

// A recording that stopped before its encoder filled in the header (the delay is there, no frames
// and no bytes counted) plays whole, prescanned too: a prescan took the header's 0 frames for the
// length, and nothing played. Nothing tells the padding, so it stays.
TEST_F(AudioMp3CutTest, UnfinishedHeaderPlaysWhole) {
  const QString original = Mp3FixturePath(Mp3Cases()[1]);
  TChannelGuard whole(AudioStreamCreateFile(original, asfDecode));
  const std::size_t wholeFrames = ReadAllFrames(whole, 2).size() / 2;
  const TCutFile unfinished = CutFile(original, {"Unfinished", 1, 1.0, -1, 0, true});
  TChannelGuard prescanned(AudioStreamCreateFile(unfinished.Path, asfDecode | asfPrescan));
  ASSERT_NE(prescanned.Get(), 0u);
  const std::int64_t length = AudioChannelGetLength(prescanned, apmByte);
  const std::vector<float> frames = ReadAllFrames(prescanned, 2);
  EXPECT_EQ(static_cast<std::int64_t>(frames.size()) * 4, length);
  EXPECT_GE(frames.size() / 2, wholeFrames);
  TChannelGuard plain(AudioStreamCreateFile(unfinished.Path, asfDecode));
  EXPECT_EQ(ReadAllFrames(plain, 2), frames);
}

// A file still arriving (copied in while it plays) has its whole header from the start: it plays to
// where it has arrived, and on once it has grown, to the header's exact length.
TEST_F(AudioMp3CutTest, FileArrivingPlaysOnToTheHeadersLength) {
  const QString original = Mp3FixturePath(Mp3Cases()[1]);
  TChannelGuard whole(AudioStreamCreateFile(original, asfDecode));
  const std::vector<float> wholeFrames = ReadAllFrames(whole, 2);
  const TCutFile cut = CutFile(original, {"Arriving", 1, 1.0, 120, 60});
  TChannelGuard channel(AudioStreamCreateFile(cut.Path, asfDecode));
  ASSERT_NE(channel.Get(), 0u);
  const std::vector<float> first = ReadAllFrames(channel, 2);
  EXPECT_EQ(AudioChannelGetLength(channel, apmByte), static_cast<std::int64_t>(first.size()) * 4);
  {
    QFile file(cut.Path);
    QFile rest(original);
    ASSERT_TRUE(file.open(QIODevice::Append) && rest.open(QIODevice::ReadOnly));
    const QByteArray missing = rest.readAll().mid(file.size());
    ASSERT_EQ(file.write(missing), missing.size());
  }
  const std::vector<float> second = ReadAllFrames(channel, 2);
  EXPECT_EQ(first.size() + second.size(), wholeFrames.size());
  EXPECT_EQ(AudioChannelGetLength(channel, apmByte), static_cast<std::int64_t>(wholeFrames.size()) * 4);
  // The decoder opened anew goes on from the same frame (after its preroll, as any MP3 seek).
  double worst = 0;
  for (std::size_t i = 0; i < second.size(); ++i)
    worst = std::max(worst, std::abs(double(second[i]) - wholeFrames[first.size() + i]));
  EXPECT_LT(worst, 2e-3);
}

// A stream whose size is not known (a download) cannot show that it was cut: its header's length
// stands, and it is not read through at open to count its frames.
TEST(AudioMp3StreamTest, StreamOfUnknownSizeIsNotReadThroughAtOpen) {
  TAudioFixture fixture;
  fixture.Extension = QStringLiteral("mp3");
  fixture.Seconds = 60.0;
  fixture.Source = QStringLiteral("anoisesrc=d=%1:r=%2:seed=5:a=0.5,pan=stereo|c0=c0|c1=-0.5*c0");
  fixture.EncoderArguments = Mp3Cases()[1].Encoder;
  const QString path = AudioFixturePath(fixture);
  TChannelGuard file(AudioStreamCreateFile(path, asfDecode));
  ASSERT_NE(file.Get(), 0u);
  TCountingFileStream stream(path, false);
  TChannelGuard channel(
      AudioStreamCreateFileUser(afsNoBuffer, asfDecode, TCountingFileStream::Procs, &stream));
  ASSERT_NE(channel.Get(), 0u) << AudioErrorGetCode();
  EXPECT_EQ(AudioChannelGetLength(channel, apmByte), AudioChannelGetLength(file, apmByte));
  EXPECT_LT(stream.Furthest, stream.File.size() / 4);
}

// A file that only looks constant at its start (VBR without a header, its first frame at some
// bit rate) is not taken for constant: frames computed from the first one's size would be wrong.
TEST(AudioMp3SeekMapTest, VbrWithoutHeaderIsWalkedNotComputed) {
  const QString path = Mp3FixturePath(Mp3Cases().back());
  TAudioFileByteSource source;
  ASSERT_EQ(source.Open(path), aeOK);
  std::int64_t first = 0;
  const QByteArray head = source.ReadBytes(0, 10);
  if (head.startsWith("ID3"))
    for (int i = 6; i < 10; ++i) first = (first << 7) | (static_cast<unsigned char>(head[i]) & 0x7F);
  first += head.startsWith("ID3") ? 10 : 0;
  const auto map = TMp3SeekMap::Create(source, first, source.Size(), true);
  ASSERT_TRUE(map);
  EXPECT_EQ(map->ConstantFrameCount(), -1);
  const auto frame = map->FrameAtOrBefore(100);
  ASSERT_TRUE(frame.has_value());
  EXPECT_EQ(frame->Number, 96);  // every 8th frame is kept
  EXPECT_FALSE(map->FrameAtOrBefore(100000).has_value());
}

}  // namespace
