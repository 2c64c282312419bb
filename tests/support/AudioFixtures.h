#pragma once

#include <QString>
#include <QStringList>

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
