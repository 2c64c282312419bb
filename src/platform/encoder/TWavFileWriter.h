#pragma once

#include <QString>

#include <cstdint>
#include <cstdio>

// A WAV file written as audio arrives: 16-bit integer or 32-bit float samples. The sizes are
// written when the file is closed; a file past 4 GiB of data becomes RF64 (its header keeps room
// for that from the start). Every write is checked.
class TWavFileWriter {
public:
  TWavFileWriter() = default;
  ~TWavFileWriter();
  TWavFileWriter(const TWavFileWriter&) = delete;
  TWavFileWriter& operator=(const TWavFileWriter&) = delete;

  // Creates the file; false with oErrno set.
  bool Open(const QString& iPath, int iRate, int iChannels, bool iFloat, int& oErrno);
  // Writes into a seekable stream opened for writing, which the writer then owns and closes.
  bool Open(std::FILE* iFile, int iRate, int iChannels, bool iFloat, int& oErrno);
  // Appends sample data; false when the disk refused it.
  bool Write(const void* iData, std::size_t iBytes);
  // Writes the sizes and closes; false when that failed.
  bool Close();

private:
  std::FILE* fFile = nullptr;
  std::uint64_t fDataBytes = 0;
};
