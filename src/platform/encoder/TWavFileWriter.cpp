#include "platform/encoder/TWavFileWriter.h"

#include <cerrno>
#include <cstring>
#include <limits>

namespace {

// RIFF header (12), a "JUNK" chunk that becomes "ds64" for RF64 (8 + 28), "fmt " (8 + 16), "data" (8).
constexpr long kDs64Offset = 12;
constexpr long kDataSizeOffset = 12 + 36 + 24 + 4;
constexpr std::uint32_t kHeaderBytes = 12 + 36 + 24 + 8;

void Put16(unsigned char*& ioPos, std::uint16_t iValue) {
  *ioPos++ = static_cast<unsigned char>(iValue);
  *ioPos++ = static_cast<unsigned char>(iValue >> 8);
}

void Put32(unsigned char*& ioPos, std::uint32_t iValue) {
  Put16(ioPos, static_cast<std::uint16_t>(iValue));
  Put16(ioPos, static_cast<std::uint16_t>(iValue >> 16));
}

void Put64(unsigned char*& ioPos, std::uint64_t iValue) {
  Put32(ioPos, static_cast<std::uint32_t>(iValue));
  Put32(ioPos, static_cast<std::uint32_t>(iValue >> 32));
}

void PutTag(unsigned char*& ioPos, const char* iTag) {
  std::memcpy(ioPos, iTag, 4);
  ioPos += 4;
}

}  // namespace

TWavFileWriter::~TWavFileWriter() {
  Close();
}

bool TWavFileWriter::Open(const QString& iPath, int iRate, int iChannels, bool iFloat, int& oErrno) {
  std::FILE* file = std::fopen(iPath.toLocal8Bit().constData(), "wb");
  if (!file) {
    oErrno = errno;
    return false;
  }
  return Open(file, iRate, iChannels, iFloat, oErrno);
}

bool TWavFileWriter::Open(std::FILE* iFile, int iRate, int iChannels, bool iFloat, int& oErrno) {
  Close();
  fFile = iFile;
  fDataBytes = 0;
  const int bytesPerSample = iFloat ? 4 : 2;
  unsigned char header[kHeaderBytes];
  unsigned char* pos = header;
  PutTag(pos, "RIFF");
  Put32(pos, 0);
  PutTag(pos, "WAVE");
  PutTag(pos, "JUNK");
  Put32(pos, 28);
  std::memset(pos, 0, 28);
  pos += 28;
  PutTag(pos, "fmt ");
  Put32(pos, 16);
  Put16(pos, iFloat ? 3 : 1);
  Put16(pos, static_cast<std::uint16_t>(iChannels));
  Put32(pos, static_cast<std::uint32_t>(iRate));
  Put32(pos, static_cast<std::uint32_t>(iRate * iChannels * bytesPerSample));
  Put16(pos, static_cast<std::uint16_t>(iChannels * bytesPerSample));
  Put16(pos, static_cast<std::uint16_t>(bytesPerSample * 8));
  PutTag(pos, "data");
  Put32(pos, 0);
  if (std::fwrite(header, 1, sizeof(header), fFile) != sizeof(header)) {
    oErrno = errno;
    std::fclose(fFile);
    fFile = nullptr;
    return false;
  }
  return true;
}

bool TWavFileWriter::Write(const void* iData, std::size_t iBytes) {
  if (!fFile) return false;
  if (std::fwrite(iData, 1, iBytes, fFile) != iBytes) return false;
  fDataBytes += iBytes;
  return true;
}

bool TWavFileWriter::Close() {
  if (!fFile) return true;
  bool ok = true;
  const std::uint64_t riffBytes = fDataBytes + kHeaderBytes - 8;
  unsigned char field[36];
  unsigned char* pos = field;
  if (riffBytes <= std::numeric_limits<std::uint32_t>::max()) {
    Put32(pos, static_cast<std::uint32_t>(riffBytes));
    ok = std::fseek(fFile, 4, SEEK_SET) == 0 && std::fwrite(field, 1, 4, fFile) == 4;
    pos = field;
    Put32(pos, static_cast<std::uint32_t>(fDataBytes));
    ok = ok && std::fseek(fFile, kDataSizeOffset, SEEK_SET) == 0 && std::fwrite(field, 1, 4, fFile) == 4;
  } else {
    PutTag(pos, "RF64");
    Put32(pos, 0xFFFFFFFF);
    ok = std::fseek(fFile, 0, SEEK_SET) == 0 && std::fwrite(field, 1, 8, fFile) == 8;
    pos = field;
    PutTag(pos, "ds64");
    Put32(pos, 28);
    Put64(pos, riffBytes);
    Put64(pos, fDataBytes);
    Put64(pos, 0);
    Put32(pos, 0);
    ok = ok && std::fseek(fFile, kDs64Offset, SEEK_SET) == 0 && std::fwrite(field, 1, 36, fFile) == 36;
    pos = field;
    Put32(pos, 0xFFFFFFFF);
    ok = ok && std::fseek(fFile, kDataSizeOffset, SEEK_SET) == 0 && std::fwrite(field, 1, 4, fFile) == 4;
  }
  ok = std::fflush(fFile) == 0 && ok;
  ok = std::fclose(fFile) == 0 && ok;
  fFile = nullptr;
  return ok;
}
