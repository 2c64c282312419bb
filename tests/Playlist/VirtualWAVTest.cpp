/*
 * Checks WAV files that exist only as a computed header in front of sample data, and the stream
 * that reads such file data. Expected headers are put together byte by byte and compared with what
 * the file returns; the silence file is also written to disk and examined with ffprobe and soxi,
 * which must be installed. Other tests cover reads across the header's end, growing samples,
 * formats the header cannot hold, and seeking.
 */
#include "TPlaylistTest.h"

#include "Playlist/TFileDataStream.h"
#include "Playlist/TSilenceFileData.h"
#include "Playlist/TVirtualWAVFile.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Files/TMemoryFileData.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// The buffer starts as 0xAA rather than zero, so bytes that a read leaves untouched are not
// mistaken for silence.
QByteArray ReadAll(IFileData& iData) {
  QByteArray bytes(static_cast<qsizetype>(iData.GetSize()), '\xAA');
  EXPECT_EQ(iData.Read(0, bytes.data(), static_cast<int>(bytes.size())), bytes.size());
  return bytes;
}

// Puts the lowest byte first: 44100 is 0xAC44, so four bytes give 44 AC 00 00.
QByteArray LittleEndian(std::uint64_t iValue, int iCount) {
  QByteArray bytes;
  for (int i = 0; i < iCount; ++i) bytes.append(static_cast<char>((iValue >> (8 * i)) & 0xFF));
  return bytes;
}

// Trimming removes the tool's final line break, so callers compare bare values. A tool that does
// not end within 20 seconds or returns an error code fails the test.
QString RunTool(const QString& iProgram, const QStringList& iArguments) {
  QProcess process;
  process.start(iProgram, iArguments);
  EXPECT_TRUE(process.waitForFinished(20000)) << iProgram.toStdString();
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

}  // namespace

class VirtualWAV : public TPlaylistTest {};

TEST_F(VirtualWAV, OneSecondOfSilenceHasTheRF64Header) {
  const Ref<TSilenceFileData> silence = MakeRef<TSilenceFileData>(Instance(), 1.0);
  // 44100 frames of 4 bytes are 176400 bytes of samples, plus the 84 byte header.
  EXPECT_EQ(silence->GetSize(), 176484);
  EXPECT_EQ(silence->GetDownloadPosition(), 176484);
  EXPECT_FALSE(silence->IsIncomplete());
  EXPECT_EQ(silence->GetSummary(), "Virtual WAV file");

  QByteArray expected;
  // In RF64 the 32-bit size fields hold 0xFFFFFFFF and the ds64 chunk carries the real 64-bit
  // sizes: 176476 is the file without its first 8 bytes, 176400 the samples alone.
  expected += "RF64" + LittleEndian(0xFFFFFFFF, 4) + "WAVE";
  expected += "ds64" + LittleEndian(32, 4) + LittleEndian(176476, 8) + LittleEndian(176400, 8) +
              LittleEndian(0, 8) + LittleEndian(0, 4) + LittleEndian(0, 4);
  expected += "fmt " + LittleEndian(16, 4) + LittleEndian(1, 2) + LittleEndian(2, 2) +
              LittleEndian(44100, 4) + LittleEndian(176400, 4) + LittleEndian(4, 2) + LittleEndian(16, 2);
  expected += "data" + LittleEndian(0xFFFFFFFF, 4);
  ASSERT_EQ(expected.size(), 84);
  const QByteArray bytes = ReadAll(*silence);
  EXPECT_EQ(bytes.left(84).toHex(), expected.toHex());
  EXPECT_EQ(bytes.mid(84), QByteArray(176400, '\0'));

  // Tools users have read it as the audio it declares.
  const QString path = TempPath("silence.wav");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes), bytes.size());
  file.close();
  EXPECT_EQ(RunTool("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries",
                                "stream=sample_rate,channels,bits_per_sample,codec_name", "-of",
                                "default=noprint_wrappers=1", path}),
            "codec_name=pcm_s16le\nsample_rate=44100\nchannels=2\nbits_per_sample=16");
  EXPECT_EQ(RunTool("soxi", {"-r", path}), "44100");
  EXPECT_EQ(RunTool("soxi", {"-c", path}), "2");
  EXPECT_EQ(RunTool("soxi", {"-b", path}), "16");
  // Counted per channel, so one second gives the sample rate and not its double.
  EXPECT_EQ(RunTool("soxi", {"-s", path}), "44100");
}

TEST_F(VirtualWAV, ReadsCrossFromHeaderIntoSamples) {
  const Ref<TSilenceFileData> empty = MakeRef<TSilenceFileData>(Instance(), 0);
  EXPECT_EQ(empty->GetSize(), 84);
  char buffer[100];
  // Reads at or past the end return 0, and one that starts 4 bytes before it returns just those 4.
  EXPECT_EQ(empty->Read(84, buffer, 100), 0);
  EXPECT_EQ(empty->Read(500, buffer, 100), 0);
  EXPECT_EQ(empty->Read(80, buffer, 100), 4);

  // The bytes are not rounded to whole frames: 0.00001 s is 1 byte.
  EXPECT_EQ(MakeRef<TSilenceFileData>(Instance(), 0.00001)->GetSize(), 85);

  const Ref<TMemoryFileData> samples = MakeRef<TMemoryFileData>();
  QByteArray sampleBytes;
  // Each byte equals its index, so a shifted read shows at once.
  for (int i = 0; i < 200; ++i) sampleBytes.append(static_cast<char>(i));
  samples->Append(sampleBytes.constData(), 200);
  const Ref<TVirtualWAVFile> wav = MakeRef<TVirtualWAVFile>(Instance(), samples, sfFloat, 2, 48000);
  std::fill(std::begin(buffer), std::end(buffer), 'x');
  // Starting at 80 takes the last 4 header bytes, the data chunk's size field, and then the first
  // 96 sample bytes.
  ASSERT_EQ(wav->Read(80, buffer, 100), 100);
  EXPECT_EQ(QByteArray(buffer, 4), LittleEndian(0xFFFFFFFF, 4));
  EXPECT_EQ(QByteArray(buffer + 4, 96), sampleBytes.left(96));
  const auto& header = wav->Header();
  EXPECT_EQ(header[60], 3);   // IEEE float
  EXPECT_EQ(header[74], 32);  // bits per sample
  EXPECT_EQ(header[72], 8);   // block alignment

  // Sample data that grows keeps its header but is read to its new end.
  samples->Append(sampleBytes.constData(), 10);
  EXPECT_EQ(wav->GetSize(), 84 + 210);
  // Lowest byte of the data size in the ds64 chunk, still the 200 bytes present when the file was
  // made.
  EXPECT_EQ(wav->Header()[28], 200);
}

TEST_F(VirtualWAV, ImpossibleFormatsRaiseRangeErrors) {
  const Ref<TMemoryFileData> samples = MakeRef<TMemoryFileData>();
  // In turn: 70000 channels exceed a 16-bit field; 20000 float channels make frames of 80000
  // bytes, too large for the 16-bit block alignment; the rate is negative; 8 float channels at
  // 100000000 Hz need 3200000000 bytes per second, beyond a signed 32-bit number.
  EXPECT_THROW(MakeRef<TVirtualWAVFile>(Instance(), samples, sf16bit, 70000, 44100), ERangeError);
  EXPECT_THROW(MakeRef<TVirtualWAVFile>(Instance(), samples, sfFloat, 20000, 44100), ERangeError);
  EXPECT_THROW(MakeRef<TVirtualWAVFile>(Instance(), samples, sf16bit, 2, -1), ERangeError);
  EXPECT_THROW(MakeRef<TVirtualWAVFile>(Instance(), samples, sfFloat, 8, 100000000), ERangeError);
}

TEST_F(VirtualWAV, StreamSeeksAndReadsThroughFileData) {
  const Ref<TMemoryFileData> samples = MakeRef<TMemoryFileData>();
  QByteArray bytes(1000, '\0');
  for (int i = 0; i < 1000; ++i) bytes[i] = static_cast<char>(i % 251);
  samples->Append(bytes.constData(), 1000);
  const Ref<IStream> stream = MakeRef<TFileDataStream>(samples);
  EXPECT_EQ(stream->GetSize(), 1000);
  struct TCase {
    std::int64_t Offset;
    TSeekOrigin Origin;
    std::int64_t Expected;
  };
  // The cases share one stream, so their order matters: the last two start from the positions
  // before them, 100 - 50 = 50, then 50 - 80 held at 0. From the end, offsets count backwards: 10
  // gives 990, and -10 is held at 1000.
  for (const TCase& c : {TCase{10, soEnd, 990}, TCase{-10, soEnd, 1000}, TCase{5000, soBeginning, 1000},
                         TCase{-5, soBeginning, 0}, TCase{100, soBeginning, 100}, TCase{-50, soCurrent, 50},
                         TCase{-80, soCurrent, 0}})
    EXPECT_EQ(stream->Seek(c.Offset, c.Origin), c.Expected) << c.Offset << " " << c.Origin;
  stream->Seek(995, soBeginning);
  char buffer[20];
  EXPECT_EQ(stream->Read(buffer, 20), 5);
  EXPECT_EQ(QByteArray(buffer, 5), bytes.mid(995));
  // A seek by nothing reports the position, which moved by the 5 bytes delivered and not the 20
  // requested.
  EXPECT_EQ(stream->Seek(0, soCurrent), 1000);
  stream->Lock();
  stream->Seek(3, soBeginning);
  EXPECT_EQ(stream->Read(buffer, 2), 2);
  stream->Unlock();
  EXPECT_EQ(QByteArray(buffer, 2), bytes.mid(3, 2));
}
