#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// A generated audio file: a lavfi source (default a 440 Hz sine) rendered by ffmpeg into the given
// container and codec. Files are cached by their description, so many tests share one generation.
struct TAudioFixture {
  QString Extension = QStringLiteral("wav");
  int SampleRate = 44100;
  int Channels = 2;
  double Seconds = 1.0;
  // An ffmpeg lavfi source with "%1" for the duration and "%2" for the rate,
  // e.g. "anoisesrc=d=%1:r=%2:seed=7" or "aevalsrc=0:d=%1:s=%2".
  QString Source = QStringLiteral("sine=frequency=440:duration=%1:sample_rate=%2");
  // Codec options for ffmpeg, e.g. {"-c:a", "libmp3lame", "-q:a", "4"} for VBR MP3.
  QStringList EncoderArguments;
};

// Path of a file matching the description, generated on first use; fails the test (and returns an
// empty path) when ffmpeg is missing or refuses.
QString AudioFixturePath(const TAudioFixture& iFixture);

// A 32-bit float stereo WAV whose frames tell where they are: frame n holds (n + 1) / 2^24 on the
// left and its negative on the right, so any output frame shows exactly which source frame it came
// from, silence shows as 0 and a swapped pair as a sign error. Generated on first use.
QString IndexWavPath(int iRate, double iSeconds);
// Writes interleaved float frames as a 32-bit float WAV file; false when it cannot.
bool WriteFloatWav(const QString& iPath, int iRate, int iChannels, const float* iFrames,
                   std::int64_t iFrameCount);
// The left sample of frame n of such a file, and back.
inline float IndexSample(std::int64_t iFrame) {
  return static_cast<float>(iFrame + 1) / 16777216.0f;
}
inline std::int64_t IndexFrame(float iLeft) {
  return static_cast<std::int64_t>(iLeft * 16777216.0f + 0.5f) - 1;
}
