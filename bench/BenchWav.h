#pragma once

// The benchmarks' audio material: a 32-bit float stereo WAV file written from interleaved frames.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cmath>
#include <cstdint>
#include <vector>

inline bool WriteStereoFloatWav(const QString& iFilename, std::uint32_t iRate,
                                const std::vector<float>& iFrames) {
  const auto dataBytes = static_cast<std::uint32_t>(iFrames.size() * sizeof(float));
  QByteArray data;
  const auto put32 = [&](std::uint32_t iValue) { data.append(reinterpret_cast<const char*>(&iValue), 4); };
  const auto put16 = [&](std::uint16_t iValue) { data.append(reinterpret_cast<const char*>(&iValue), 2); };
  data.append("RIFF");
  put32(36 + dataBytes);
  data.append("WAVEfmt ");
  put32(16);
  put16(3);  // IEEE float
  put16(2);
  put32(iRate);
  put32(iRate * 8);
  put16(8);
  put16(32);
  data.append("data");
  put32(dataBytes);
  data.append(reinterpret_cast<const char*>(iFrames.data()), static_cast<qsizetype>(dataBytes));
  QFile file(iFilename);
  return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// A tone of iSeconds at half scale, the same on both channels: the playout benchmarks' items.
inline bool WriteToneWav(const QString& iFilename, std::uint32_t iRate, int iSeconds) {
  std::vector<float> frames(std::size_t(iRate) * 2 * std::size_t(iSeconds));
  for (std::size_t n = 0; n < frames.size() / 2; ++n)
    frames[2 * n] = frames[2 * n + 1] = float(0.5 * std::sin(double(n) * 0.0627));
  return WriteStereoFloatWav(iFilename, iRate, frames);
}

// A 16-bit PCM WAV file of iChannels interleaved channels: small files where a benchmark needs
// thousands of distinct ones.
inline bool WritePcm16Wav(const QString& iFilename, std::uint32_t iRate, std::uint16_t iChannels,
                          const std::vector<std::int16_t>& iSamples) {
  const auto dataBytes = static_cast<std::uint32_t>(iSamples.size() * sizeof(std::int16_t));
  QByteArray data;
  const auto put32 = [&](std::uint32_t iValue) { data.append(reinterpret_cast<const char*>(&iValue), 4); };
  const auto put16 = [&](std::uint16_t iValue) { data.append(reinterpret_cast<const char*>(&iValue), 2); };
  data.append("RIFF");
  put32(36 + dataBytes);
  data.append("WAVEfmt ");
  put32(16);
  put16(1);  // PCM
  put16(iChannels);
  put32(iRate);
  put32(iRate * 2u * iChannels);
  put16(static_cast<std::uint16_t>(2 * iChannels));
  put16(16);
  data.append("data");
  put32(dataBytes);
  data.append(reinterpret_cast<const char*>(iSamples.data()), static_cast<qsizetype>(dataBytes));
  QFile file(iFilename);
  return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}
