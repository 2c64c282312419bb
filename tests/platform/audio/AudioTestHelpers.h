#pragma once

#include "platform/audio/AudioLibrary.h"

#include "support/AudioFixtures.h"

#include <QFile>
#include <QString>

#include <vector>

// Interleaved float frames of a channel read from its current position to its end (or iMaxFrames).
std::vector<float> ReadAllFrames(TAudioHandle iChannel, int iChannels, std::int64_t iMaxFrames = -1);

// A file's frames as the ffmpeg program decodes them, in 32-bit float; empty (and the test failed)
// when ffmpeg fails.
std::vector<float> FFmpegDecode(const QString& iPath);

// Fixtures shared by the audio tests.
TAudioFixture WavFixture(double iSeconds = 1.0, const QString& iSource = {});
TAudioFixture Mp3VbrFixture(double iSeconds = 1.0);
// A lavfi source (with "%1" and "%2" as in TAudioFixture) on the left channel only: the right one
// is silent, so a decoder or a stage that swaps or mixes the channels shows.
QString LeftOnlySource(const QString& iSource);

// A file read through the program's stream callbacks (AudioStreamCreateFileUser with Procs and the
// stream as user data), counting what is read; its size is told, or not (as of a download).
struct TCountingFileStream {
  TCountingFileStream(const QString& iPath, bool iSizeKnown);
  QFile File;
  bool SizeKnown;
  std::int64_t BytesRead = 0;
  std::int64_t Furthest = 0;  // the furthest byte read
  static const TAudioFileProcs Procs;
};

// A channel handle that is freed with the scope.
class TChannelGuard {
public:
  explicit TChannelGuard(TAudioHandle iHandle) : fHandle(iHandle) {}
  ~TChannelGuard() {
    if (fHandle) AudioStreamFree(fHandle);
  }
  TChannelGuard(const TChannelGuard&) = delete;
  TChannelGuard& operator=(const TChannelGuard&) = delete;
  TAudioHandle Get() const { return fHandle; }
  operator TAudioHandle() const { return fHandle; }

private:
  TAudioHandle fHandle;
};
