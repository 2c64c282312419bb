/*
 * Gives the audio tests their inputs and references: it reads a channel into float frames, decodes
 * a file with the ffmpeg program for comparison, describes the fixtures to encode, and serves a
 * file through stream callbacks while counting the reads.
 */
#include "AudioTestHelpers.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <cstring>

// A negative iMaxFrames reads to the end; a limit of 5000 asks for 4096 frames, then 904. An error
// ends the loop just as the end does, so callers see it only as missing frames. iChannels must
// match the channel, as it sizes the requests.
std::vector<float> ReadAllFrames(TAudioHandle iChannel, int iChannels, std::int64_t iMaxFrames) {
  std::vector<float> frames;
  std::vector<float> block(4096 * iChannels);
  for (;;) {
    std::int64_t want = 4096;
    if (iMaxFrames >= 0) want = std::min<std::int64_t>(want, iMaxFrames - static_cast<std::int64_t>(frames.size()) / iChannels);
    if (want <= 0) break;
    const int bytes = AudioChannelGetData(iChannel, block.data(), static_cast<std::uint32_t>(want * iChannels * sizeof(float)));
    if (bytes <= 0) break;
    frames.insert(frames.end(), block.begin(), block.begin() + bytes / static_cast<int>(sizeof(float)));
  }
  return frames;
}

std::vector<float> FFmpegDecode(const QString& iPath) {
  QProcess ffmpeg;
  ffmpeg.start(QStringLiteral("ffmpeg"), {"-nostdin", "-loglevel", "error", "-i", iPath, "-f", "f32le", "-c:a",
                                          "pcm_f32le", "-"});
  // Also fails when ffmpeg cannot be started or runs for more than 60 seconds.
  if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0) {
    ADD_FAILURE() << "ffmpeg failed: " << ffmpeg.readAllStandardError().toStdString();
    return {};
  }
  const QByteArray bytes = ffmpeg.readAllStandardOutput();
  std::vector<float> frames(static_cast<std::size_t>(bytes.size()) / sizeof(float));
  // Copies the bytes as they are, which needs a little-endian host because the output is f32le.
  std::memcpy(frames.data(), bytes.constData(), frames.size() * sizeof(float));
  return frames;
}

TAudioFixture WavFixture(double iSeconds, const QString& iSource) {
  TAudioFixture fixture;
  fixture.Seconds = iSeconds;
  if (!iSource.isEmpty()) fixture.Source = iSource;
  fixture.EncoderArguments = {QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")};
  return fixture;
}

TAudioFixture Mp3VbrFixture(double iSeconds) {
  TAudioFixture fixture;
  fixture.Extension = QStringLiteral("mp3");
  fixture.Seconds = iSeconds;
  // The fixed seed makes the noise the same on each run.
  fixture.Source = QStringLiteral("anoisesrc=d=%1:r=%2:seed=7:a=0.5");
  fixture.EncoderArguments = {QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-q:a"), QStringLiteral("4")};
  return fixture;
}

QString LeftOnlySource(const QString& iSource) {
  // Multiplying by 0 keeps a real second channel that is silent, rather than making the source
  // mono.
  return iSource + QStringLiteral(",pan=stereo|c0=c0|c1=0*c0");
}

TCountingFileStream::TCountingFileStream(const QString& iPath, bool iSizeKnown)
    : File(iPath), SizeKnown(iSizeKnown) {
  File.open(QIODevice::ReadOnly);
}

// Closing does nothing, since the stream object owns the QFile; it must outlive the channel that
// reads through it.
const TAudioFileProcs TCountingFileStream::Procs = {
    [](void*) {},
    [](void* iUser) -> std::uint64_t {
      const auto* self = static_cast<TCountingFileStream*>(iUser);
      return self->SizeKnown ? static_cast<std::uint64_t>(self->File.size()) : 0;
    },
    [](void* oBuffer, std::uint32_t iLength, void* iUser) -> std::uint32_t {
      auto* self = static_cast<TCountingFileStream*>(iUser);
      const qint64 read = self->File.read(static_cast<char*>(oBuffer), iLength);
      // Keeps a failed read apart from the 0 returned at the end of the file, and leaves both
      // counters alone.
      if (read < 0) return 0xFFFFFFFFu;
      self->BytesRead += read;
      // Reading the first 100 bytes twice makes BytesRead 200 but leaves Furthest at 100.
      self->Furthest = std::max<std::int64_t>(self->Furthest, self->File.pos());
      return static_cast<std::uint32_t>(read);
    },
    [](std::uint64_t iOffset, void* iUser) {
      return static_cast<TCountingFileStream*>(iUser)->File.seek(static_cast<qint64>(iOffset));
    }};
