#pragma once

#include "Classes/Files/IFileData.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Objects/TUpdateObject.h"

#include <array>

// Audio that exists only in memory, served to the audio engine as a complete WAV file: an RF64
// header (84 bytes, the same layout for every size) built once from the data size at construction,
// followed by the subclass's sample bytes. Reads are serialised by the object's update lock.
class TBaseVirtualWAVFile : public TUpdateObject, public virtual IFileData {
public:
  static constexpr int kHeaderSize = 84;

  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  ~TBaseVirtualWAVFile() override;

  // Header plus sample bytes; the download position is the same, and the data is never incomplete.
  std::int64_t GetSize() override;
  std::int64_t GetDownloadPosition() override { return GetSize(); }
  void WaitForPosition(std::int64_t) override {}
  int Read(std::int64_t iOffset, void* oBuffer, int iCount) override;
  bool IsIncomplete() override { return false; }
  QString GetSummary() override { return QStringLiteral("Virtual WAV file"); }

  // The header as served.
  const std::array<unsigned char, kHeaderSize>& Header() const { return fHeader; }

protected:
  // Stores the format; call BuildHeader at the end of the subclass's constructor, once its data
  // size is known. A channel count above 65535, a negative sample rate or a byte rate beyond 32
  // bits raise ERangeError.
  TBaseVirtualWAVFile(const Ref<IInstanceData>& iInstance, TSampleFormat iSampleFormat, int iChannelCount,
                      int iSampleRate);
  void BuildHeader();

  // The byte count of the sample data.
  virtual std::int64_t GetDataSize() = 0;
  // Copies up to iCount sample bytes from iOffset (within the sample data); the bytes copied.
  virtual int ReadData(void* oBuffer, int iCount, std::int64_t iOffset) = 0;

private:
  const TSampleFormat fSampleFormat;
  const int fChannelCount;
  const int fSampleRate;
  std::array<unsigned char, kHeaderSize> fHeader{};
};
