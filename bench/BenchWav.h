#pragma once

// The benchmarks' audio material: a 32-bit float stereo WAV file written from interleaved frames.

#include <QByteArray>
#include <QFile>
#include <QString>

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
