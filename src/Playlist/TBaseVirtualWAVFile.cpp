/*
 * Presents sample bytes from a subclass as one continuous file by placing a prepared header in
 * front of them. BuildHeader checks the format, derives the block and byte rates and writes the
 * fields in file order through THeaderWriter; Read then splits each request between the stored
 * header and ReadData. The header bytes are zero until BuildHeader has run, so it has to come
 * before the first Read.
 */
#include "Playlist/TBaseVirtualWAVFile.h"

#include "Classes/Base/ERangeError.h"
#include "Classes/Base/Translate.h"

#include <cstring>
#include <limits>

namespace {

// Little-endian writes into the header.
class THeaderWriter {
public:
  explicit THeaderWriter(std::array<unsigned char, TBaseVirtualWAVFile::kHeaderSize>& oHeader)
      : fHeader(oHeader) {}
  // The array type admits only literals of four characters plus the terminating zero, which is not
  // copied.
  void ID(const char (&iID)[5]) { Bytes(iID, 4); }
  void U16(std::uint32_t iValue) { Integer(iValue, 2); }
  void U32(std::uint64_t iValue) { Integer(iValue, 4); }
  void U64(std::uint64_t iValue) { Integer(iValue, 8); }
  int Position() const { return fPosition; }

private:
  void Bytes(const char* iBytes, int iCount) {
    std::memcpy(fHeader.data() + fPosition, iBytes, static_cast<std::size_t>(iCount));
    fPosition += iCount;
  }
  // Writes the low iCount bytes, lowest first: 0x1234 with a count of 2 becomes 34 12. Higher bits
  // are dropped silently, so values must be range-checked beforehand.
  void Integer(std::uint64_t iValue, int iCount) {
    for (int i = 0; i < iCount; ++i)
      fHeader[static_cast<std::size_t>(fPosition++)] = (iValue >> (8 * i)) & 0xFF;
  }

  std::array<unsigned char, TBaseVirtualWAVFile::kHeaderSize>& fHeader;
  int fPosition = 0;
};

[[noreturn]] void RaiseHeaderRangeError() {
  throw ERangeError(Translate("Range check error"));
}

}  // namespace

const TInstanceObjectClass& TBaseVirtualWAVFile::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseVirtualWAVFile, TUpdateObject>(
      QStringLiteral("TBaseVirtualWAVFile"), {});
  return info;
}

TBaseVirtualWAVFile::TBaseVirtualWAVFile(const Ref<IInstanceData>& iInstance, TSampleFormat iSampleFormat,
                                         int iChannelCount, int iSampleRate)
    : TUpdateObject(iInstance),
      fSampleFormat(iSampleFormat),
      fChannelCount(iChannelCount),
      fSampleRate(iSampleRate) {}

TBaseVirtualWAVFile::~TBaseVirtualWAVFile() {
  MarkDeleting();
}

// This can't run in the base constructor, because GetDataSize is pure virtual and reaches the
// subclass only once the subclass's own constructor is running.
void TBaseVirtualWAVFile::BuildHeader() {
  TUpdateGuard guard(*this);
  const std::int64_t bytesPerSample = fSampleFormat == sf16bit ? 2 : 4;
  const std::int64_t blockAlignment = fChannelCount * bytesPerSample;
  const std::int64_t bytesPerSecond = static_cast<std::int64_t>(fSampleRate) * blockAlignment;
  // For 16-bit stereo at 44100 Hz the block is 4 bytes and the rate 176400 bytes per second. The
  // block limit is stricter than the channel limit: 16384 channels of 4 bytes give 65536 and fail.
  if (fChannelCount < 0 || fChannelCount > 0xFFFF || blockAlignment > 0xFFFF || fSampleRate < 0 ||
      bytesPerSecond > std::numeric_limits<std::int32_t>::max())
    RaiseHeaderRangeError();
  const auto dataSize = static_cast<std::uint64_t>(GetDataSize());

  THeaderWriter header(fHeader);
  header.ID("RF64");
  // In RF64 this value marks a 32-bit size as held in the ds64 chunk instead; the data chunk below
  // does the same.
  header.U32(0xFFFFFFFF);
  header.ID("WAVE");
  header.ID("ds64");
  header.U32(32);
  // With 1000 data bytes this is 1000 + 84 - 8 = 1076.
  header.U64(dataSize + kHeaderSize - 8);  // the RIFF size: the file size less 8
  header.U64(dataSize);
  header.U64(0);  // sample count
  header.U32(0);  // table length
  header.U32(0);  // table entry
  header.ID("fmt ");
  header.U32(16);
  header.U16(fSampleFormat == sf16bit ? 1 : 3);  // integer PCM or IEEE float
  header.U16(static_cast<std::uint32_t>(fChannelCount));
  header.U32(static_cast<std::uint32_t>(fSampleRate));
  header.U32(static_cast<std::uint64_t>(bytesPerSecond));
  header.U16(static_cast<std::uint32_t>(blockAlignment));
  header.U16(static_cast<std::uint32_t>(bytesPerSample * 8));
  header.ID("data");
  header.U32(0xFFFFFFFF);
  // The parts add up to 12 for the RIFF start, 40 for ds64, 24 for the format and 8 for the data
  // chunk's head, 84 in all. A field added or removed above must change kHeaderSize too.
  Q_ASSERT(header.Position() == kHeaderSize);
}

std::int64_t TBaseVirtualWAVFile::GetSize() {
  TReadGuard guard(*this);
  return GetDataSize() + kHeaderSize;
}

int TBaseVirtualWAVFile::Read(std::int64_t iOffset, void* oBuffer, int iCount) {
  TUpdateGuard guard(*this);
  auto* buffer = static_cast<unsigned char*>(oBuffer);
  int result = 0;
  // A request may straddle the border: 10 bytes from offset 80 take 4 from the header, then ask
  // ReadData for 6 from its offset 0.
  if (iOffset >= 0 && iOffset < kHeaderSize && iCount > 0) {
    const int headerBytes = std::min<int>(iCount, kHeaderSize - static_cast<int>(iOffset));
    std::memcpy(buffer, fHeader.data() + iOffset, static_cast<std::size_t>(headerBytes));
    iOffset += headerBytes;
    buffer += headerBytes;
    iCount -= headerBytes;
    result = headerBytes;
  }
  if (iCount > 0) result += ReadData(buffer, iCount, iOffset - kHeaderSize);
  return result;
}
