#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// A file as the audio library decodes it: interleaved float samples.
struct TDecodedFile {
  int Channels = 0;
  int Rate = 0;
  std::vector<float> Samples;
  std::int64_t FrameCount() const { return Channels ? std::int64_t(Samples.size()) / Channels : 0; }
};

TDecodedFile Decode(const QString& iPath);
// What ffprobe reads of a file: "codec,channels".
QString Probe(const QString& iPath);
// The duration ffprobe reads of a file, in seconds (-1 when it reads none).
double ProbeSeconds(const QString& iPath);
