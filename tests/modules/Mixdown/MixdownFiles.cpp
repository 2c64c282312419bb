/*
 * Reads a finished mixdown file back for the tests by two separate routes: the audio library
 * decodes it to samples, and the external ffprobe program reports its codec, channels and
 * duration. A file that won't open or a probe that doesn't finish is recorded as a non-fatal test
 * failure, and the caller still gets a value back.
 */
#include "MixdownFiles.h"

#include "platform/audio/AudioLibrary.h"

#include <QProcess>

#include <gtest/gtest.h>

TDecodedFile Decode(const QString& iPath) {
  TDecodedFile result;
  const TAudioHandle stream = AudioStreamCreateFile(iPath, asfDecode | asfFloat);
  EXPECT_NE(stream, 0u) << qPrintable(iPath);
  // The empty result has Channels 0, so its FrameCount() is 0.
  if (stream == 0) return result;
  TAudioChannelInfo info;
  AudioChannelGetInfo(stream, info);
  result.Channels = int(info.Channels);
  result.Rate = int(info.Frequency);
  std::vector<float> block(65536);
  for (;;) {
    const int bytes = AudioChannelGetData(stream, block.data(), std::uint32_t(block.size() * sizeof(float)));
    if (bytes <= 0) break;
    // The library counts bytes, not samples: 8192 bytes are 2048 floats, or 1024 stereo frames.
    result.Samples.insert(result.Samples.end(), block.begin(), block.begin() + bytes / int(sizeof(float)));
  }
  AudioStreamFree(stream);
  return result;
}

namespace {

QString RunProbe(const QStringList& iArguments) {
  QProcess probe;
  probe.start(QStringLiteral("ffprobe"), iArguments);
  EXPECT_TRUE(probe.waitForFinished(60000)) << "ffprobe did not run";
  return QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
}

}  // namespace

QString Probe(const QString& iPath) {
  QString result = RunProbe({"-v", "error", "-select_streams", "a:0", "-show_entries", "stream=codec_name,channels",
                             "-of", "csv=p=0", iPath});
  while (result.endsWith(u',')) result.chop(1);
  return result;
}

double ProbeSeconds(const QString& iPath) {
  bool valid = false;
  const double seconds =
      RunProbe({"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", iPath}).toDouble(&valid);
  // Empty or non-numeric output leaves valid false and gives -1.
  return valid ? seconds : -1;
}
