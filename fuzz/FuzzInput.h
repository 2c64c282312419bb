#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// The fuzzer's bytes without a copy, and as text the way the program reads text files (UTF-8).
inline QByteArray FuzzBytes(const std::uint8_t* iData, std::size_t iSize) {
  return QByteArray::fromRawData(reinterpret_cast<const char*>(iData), static_cast<qsizetype>(iSize));
}

inline QString FuzzText(const std::uint8_t* iData, std::size_t iSize) {
  return QString::fromUtf8(reinterpret_cast<const char*>(iData), static_cast<qsizetype>(iSize));
}
