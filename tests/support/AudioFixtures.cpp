/*
 * Produces audio files for tests and keeps them in a folder under the system's temporary
 * directory, where later calls and other processes find them again. One route renders a
 * description through ffmpeg and names the file by a hash of the arguments; the other computes its
 * samples and names the file by rate and frame count. Both return an existing file at once and
 * rename a new one into place under its final name. A failure is reported to the running test and
 * gives an empty path.
 */
#include "support/AudioFixtures.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QtEndian>

#include <vector>

#include <gtest/gtest.h>

namespace {

QString FixtureCacheFolder() {
  const QString folder = QDir::temp().filePath(QStringLiteral("trevalon-audio-fixtures"));
  QDir().mkpath(folder);
  return folder;
}

}  // namespace

QString AudioFixturePath(const TAudioFixture& iFixture) {
  // The default source with 1.5 seconds at 44100 becomes
  // "sine=frequency=440:duration=1.500000:sample_rate=44100".
  const QString source =
      iFixture.Source.arg(iFixture.Seconds, 0, 'f', 6).arg(iFixture.SampleRate);
  QStringList arguments = {QStringLiteral("-nostdin"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                           QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), source,
                           QStringLiteral("-ac"), QString::number(iFixture.Channels),
                           QStringLiteral("-ar"), QString::number(iFixture.SampleRate)};
  arguments += iFixture.EncoderArguments;

  // Source, channels, rate and codec options all enter the hash, so changing one of them selects
  // another file. The extension is added outside the hash.
  const QByteArray key = QCryptographicHash::hash(arguments.join(QLatin1Char('\n')).toUtf8(),
                                                  QCryptographicHash::Md5).toHex();
  const QString path = FixtureCacheFolder() + QLatin1Char('/') + QString::fromLatin1(key) +
                       QLatin1Char('.') + iFixture.Extension;
  if (QFile::exists(path)) return path;

  // Parallel test processes may generate the same file: write beside it, then rename into place.
  const QString partial = path + QStringLiteral(".part%1.").arg(QCoreApplication::applicationPid()) +
                          iFixture.Extension;
  QProcess ffmpeg;
  // ffmpeg picks the container from the file extension, which is why the partial name ends with
  // it; -y overwrites a leftover of the same name.
  ffmpeg.start(QStringLiteral("ffmpeg"), arguments + QStringList{QStringLiteral("-y"), partial});
  if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitStatus() != QProcess::NormalExit ||
      ffmpeg.exitCode() != 0) {
    ADD_FAILURE() << "ffmpeg failed: " << ffmpeg.readAllStandardError().toStdString();
    QFile::remove(partial);
    return {};
  }
  // QFile::rename does not overwrite, so a file that another process finished meanwhile must go
  // first.
  QFile::remove(path);
  QFile::rename(partial, path);
  return path;
}

bool WriteFloatWav(const QString& iPath, int iRate, int iChannels, const float* iFrames,
                   std::int64_t iFrameCount) {
  const std::int64_t frameBytes = std::int64_t(iChannels) * 4;
  QByteArray data(static_cast<int>(iFrameCount * frameBytes), Qt::Uninitialized);
  for (std::int64_t sample = 0; sample < iFrameCount * iChannels; ++sample)
    qToLittleEndian(iFrames[sample], data.data() + sample * 4);
  QByteArray header;
  auto add32 = [&header](std::uint32_t iValue) {
    char bytes[4];
    qToLittleEndian(iValue, bytes);
    header.append(bytes, 4);
  };
  auto add16 = [&header](std::uint16_t iValue) {
    char bytes[2];
    qToLittleEndian(iValue, bytes);
    header.append(bytes, 2);
  };
  header += "RIFF";
  // Counts what follows this field: 36 header bytes plus the samples, so 8 stereo frames (64
  // bytes) give 100.
  add32(static_cast<std::uint32_t>(36 + data.size()));
  header += "WAVEfmt ";
  add32(16);
  add16(3);  // IEEE float
  add16(static_cast<std::uint16_t>(iChannels));
  add32(static_cast<std::uint32_t>(iRate));
  add32(static_cast<std::uint32_t>(iRate * frameBytes));
  add16(static_cast<std::uint16_t>(frameBytes));
  add16(32);
  header += "data";
  add32(static_cast<std::uint32_t>(data.size()));
  // Parallel test processes may write the same file: QSaveFile renames it into place whole.
  QSaveFile file(iPath);
  return file.open(QIODevice::WriteOnly) && file.write(header) == header.size() &&
         file.write(data) == data.size() && file.commit();
}

QString IndexWavPath(int iRate, double iSeconds) {
  // Rounds to the nearest frame: 0.5 s at 11025 is 5512.5, which gives 5513.
  const auto frames = static_cast<std::int64_t>(iSeconds * iRate + 0.5);
  const QString path = FixtureCacheFolder() + QStringLiteral("/index-%1-%2.wav").arg(iRate).arg(frames);
  if (QFile::exists(path)) return path;
  std::vector<float> samples(static_cast<std::size_t>(frames) * 2);
  for (std::int64_t frame = 0; frame < frames; ++frame) {
    // Exact in a float while frame + 1 stays within 2^24, about 380 seconds at 44100.
    samples[std::size_t(frame) * 2] = IndexSample(frame);
    samples[std::size_t(frame) * 2 + 1] = -IndexSample(frame);
  }
  if (!WriteFloatWav(path, iRate, 2, samples.data(), frames)) {
    ADD_FAILURE() << "cannot write " << path.toStdString();
    return {};
  }
  return path;
}
