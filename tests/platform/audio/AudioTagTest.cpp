/*
 * Checks the tag blocks that AudioChannelGetTags returns for each tag kind, on files encoded by
 * ffmpeg and on files assembled byte by byte. Each test makes a file, and TagsOf opens it as a
 * decoding channel and fetches one kind of block. Raw kinds are compared as bytes, while list-form
 * blocks are either split into strings or compared with a block built by TagList. The byte
 * builders nest, so each size field is computed from the body it describes.
 */
#include "AudioTestHelpers.h"

#include "support/TestFolders.h"

#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// The "name=value" strings of a list-form tag block.
QList<QByteArray> TagStrings(const QByteArray& iBlock) {
  QList<QByteArray> strings;
  // An empty string ends the list: for "a=1\0b=2\0\0" the scan goes from 0 to 4 to 8, finds a zero
  // there and stops with two strings. A tail without its zero byte is dropped.
  for (qsizetype at = 0; at < iBlock.size() && iBlock[at] != '\0';) {
    const qsizetype end = iBlock.indexOf('\0', at);
    if (end < 0) break;
    strings.append(iBlock.mid(at, end - at));
    at = end + 1;
  }
  return strings;
}

// A kind the file does not have comes back as an empty array, which is what the comparisons with
// QByteArray() rely on. The guard frees the channel on either return.
QByteArray TagsOf(const QString& iPath, TAudioTagKind iKind) {
  TChannelGuard channel(AudioStreamCreateFile(iPath, asfDecode));
  EXPECT_NE(channel.Get(), 0u) << AudioErrorGetCode();
  QByteArray tags;
  if (!AudioChannelGetTags(channel, iKind, tags)) return {};
  return tags;
}

TAudioFixture TaggedFixture(const char* iExtension, QStringList iEncoder) {
  TAudioFixture fixture;
  fixture.Extension = QString::fromLatin1(iExtension);
  fixture.Seconds = 0.2;
  fixture.EncoderArguments = iEncoder;
  return fixture;
}

QByteArray LE32(std::uint32_t iValue) {
  QByteArray bytes(4, '\0');
  qToLittleEndian(iValue, bytes.data());
  return bytes;
}

// The size field leaves out the pad byte: a 5-byte body is stored with size 5 but takes 14 bytes,
// 4 for the id, 4 for the size, 5 for the body and 1 for the pad.
QByteArray Chunk(const QByteArray& iId, const QByteArray& iBody) {
  QByteArray chunk = iId + LE32(static_cast<std::uint32_t>(iBody.size())) + iBody;
  if (iBody.size() & 1) chunk += '\0';
  return chunk;
}

// A list-form block (list ended by an empty string) from its strings.
QByteArray TagList(std::initializer_list<const char*> iStrings) {
  QByteArray list;
  for (const char* string : iStrings) list += QByteArray(string) + '\0';
  // The extra zero is the empty string that ends the list, so {"A=1"} becomes "A=1\0\0".
  return list + '\0';
}

class AudioTagTest : public TTempFolderTest {};

// Vorbis comments come under the names that stand in the file: FFmpeg's renaming of a few of them
// (TRACKNUMBER to "track", DESCRIPTION to "comment"...) is undone, other names keep their case.
TEST_F(AudioTagTest, VorbisCommentsKeepTheFileNames) {
  const QStringList tags = {"-metadata", "TITLE=Tïtle",       "-metadata", "TRACKNUMBER=3",
                            "-metadata", "DESCRIPTION=About", "-metadata", "ALBUMARTIST=Band",
                            "-metadata", "DISCNUMBER=2",      "-metadata", "MyKey=Mine"};
  for (const auto& [extension, codec] :
       {std::pair{"ogg", "libvorbis"}, std::pair{"flac", "flac"}, std::pair{"opus", "libopus"}}) {
    SCOPED_TRACE(extension);
    TAudioFixture fixture = TaggedFixture(extension, QStringList{"-c:a", codec} + tags);
    // Opus does not encode at 44100 Hz; 48000 is one of the rates it takes.
    if (QString::fromLatin1(extension) == "opus") fixture.SampleRate = 48000;
    const QString path = AudioFixturePath(fixture);
    const QList<QByteArray> strings = TagStrings(TagsOf(path, atkOgg));
    // Looks for single entries instead of comparing the whole block, since the encoder may add
    // comments of its own.
    for (const char* expected : {"TITLE=Tïtle", "TRACKNUMBER=3", "DESCRIPTION=About", "ALBUMARTIST=Band",
                                 "DISCNUMBER=2", "MyKey=Mine"})
      EXPECT_TRUE(strings.contains(QByteArray(expected))) << expected << " in " << strings.join('|').toStdString();
    EXPECT_EQ(TagsOf(path, atkMP4), QByteArray());
    EXPECT_EQ(TagsOf(path, atkID3v2), QByteArray());
  }
}

// MP4 atoms under their tag names; the container's brand entries are no tags.
TEST_F(AudioTagTest, MP4TagsWithoutContainerEntries) {
  const QString path = AudioFixturePath(TaggedFixture(
      "m4a", {"-c:a", "aac", "-metadata", "title=Tïtle", "-metadata", "artist=Artist"}));
  const QList<QByteArray> strings = TagStrings(TagsOf(path, atkMP4));
  EXPECT_TRUE(strings.contains("title=Tïtle")) << strings.join('|').toStdString();
  EXPECT_TRUE(strings.contains("artist=Artist"));
  for (const QByteArray& string : strings) {
    EXPECT_FALSE(string.startsWith("major_brand=")) << string.toStdString();
    EXPECT_FALSE(string.startsWith("handler_name=")) << string.toStdString();
  }
  EXPECT_EQ(TagsOf(path, atkOgg), QByteArray());
}

// ID3v2 as the raw block, header included, its length from the sync-safe size; ID3v1 as the
// 128-byte record.
TEST_F(AudioTagTest, ID3BlocksAreRaw) {
  const QString path = AudioFixturePath(TaggedFixture(
      "mp3", {"-c:a", "libmp3lame", "-id3v2_version", "3", "-write_id3v1", "1", "-metadata", "title=Song"}));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();

  const QByteArray id3v2 = TagsOf(path, atkID3v2);
  ASSERT_TRUE(id3v2.startsWith("ID3"));
  // Each of the four size bytes carries 7 bits, highest first: 00 00 02 01 gives (2 << 7) | 1 =
  // 257. The size leaves out the 10-byte header, so that block would be 267 bytes long.
  int size = 0;
  for (int i = 6; i < 10; ++i) size = (size << 7) | (static_cast<unsigned char>(id3v2[i]) & 0x7F);
  EXPECT_EQ(id3v2.size(), size + 10);
  EXPECT_EQ(id3v2, bytes.left(id3v2.size()));
  EXPECT_TRUE(id3v2.contains("TIT2"));

  const QByteArray id3v1 = TagsOf(path, atkID3);
  ASSERT_EQ(id3v1.size(), 128);
  EXPECT_TRUE(id3v1.startsWith("TAGSong"));
  EXPECT_EQ(id3v1, bytes.right(128));
  EXPECT_EQ(TagsOf(path, atkAPE), QByteArray());
}

// An APEv2 tag at the end of the file, or just before an ID3v1 record.
TEST_F(AudioTagTest, APETagsBeforeOrWithoutID3v1) {
  // ffmpeg writes an ID3v1 record only on request, so this file ends in audio and the tags
  // appended below are the only ones at its end.
  QFile source(AudioFixturePath(TaggedFixture("mp3", {"-c:a", "libmp3lame"})));
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  const QByteArray audio = source.readAll();
  // The size counts the value alone; the key ends with a zero byte, the value does not. "Title"
  // with "Ape Song" takes 4 + 4 + 5 + 1 + 8 = 22 bytes.
  auto item = [](const QByteArray& iKey, const QByteArray& iValue) {
    return LE32(static_cast<std::uint32_t>(iValue.size())) + LE32(0) + iKey + '\0' + iValue;
  };
  const QByteArray items = item("Title", "Ape Song") + item("REPLAYGAIN_TRACK_GAIN", "-6.5 dB");
  // Header and footer share this 32-byte layout. The size covers the items and the footer but not
  // the header: 22 + 37 bytes of items give 91. The item count of 2 must follow any change to
  // items.
  auto header = [&](std::uint32_t iFlags) {
    return QByteArray("APETAGEX") + LE32(2000) + LE32(static_cast<std::uint32_t>(items.size() + 32)) + LE32(2) +
           LE32(iFlags) + QByteArray(8, '\0');
  };
  // Bit 31 says that the tag has a header; bit 29, set only in the leading block, marks that block
  // as the header.
  const QByteArray ape = header(0xA0000000u) + items + header(0x80000000u);
  QByteArray id3v1 = "TAGOther" + QByteArray(120, '\0');
  const QByteArray expected = TagList({"Title=Ape Song", "REPLAYGAIN_TRACK_GAIN=-6.5 dB"});
  EXPECT_EQ(TagsOf(WriteTempFile("ape.mp3", audio + ape), atkAPE), expected);
  const QString both = WriteTempFile("ape-id3.mp3", audio + ape + id3v1);
  EXPECT_EQ(TagsOf(both, atkAPE), expected);
  EXPECT_TRUE(TagsOf(both, atkID3).startsWith("TAGOther"));
}

// RIFF INFO items (odd sizes padded), the DISP text and the bext chunk of a hand-built WAVE file.
TEST_F(AudioTagTest, RiffInfoDispAndBext) {
  QByteArray format;
  // Two 16-bit fields share one LE32 call, the earlier one in the low half: 0x00020001 is stored
  // as 01 00 02 00.
  format += LE32(0x00020001u); // PCM, 2 channels
  format += LE32(44100) + LE32(44100 * 4) + LE32(0x00100004u); // block align 4, 16 bits
  // The replacements are as long as the ranges they overwrite, so the offsets hold and the chunk
  // stays at 602 bytes.
  QByteArray bext(602, '\0');
  bext.replace(0, 11, "Description");
  bext.replace(256, 10, "Originator");
  // The explicit lengths take in the terminating zero. "Name" thus has an odd size of 5, and IART
  // is found only if the reader skips the pad byte.
  const QByteArray info = "INFO" + Chunk("INAM", QByteArray("Name", 5)) + Chunk("IART", QByteArray("Art", 4));
  // The DISP body starts with a 4-byte type, 1 for text; the result expected below has neither the
  // type nor the closing zero.
  const QByteArray body = "WAVE" + Chunk("fmt ", format) + Chunk("bext", bext) + Chunk("LIST", info) +
                          Chunk("DISP", LE32(1) + QByteArray("Shown", 6)) + Chunk("data", QByteArray(4 * 100, '\0'));
  const QString path = WriteTempFile("tags.wav", Chunk("RIFF", body));
  EXPECT_EQ(TagsOf(path, atkRiffInfo), TagList({"INAM=Name", "IART=Art"}));
  EXPECT_EQ(TagsOf(path, atkRiffDisp), QByteArray("Shown"));
  const QByteArray readBext = TagsOf(path, atkRiffBext);
  EXPECT_EQ(readBext, bext);
  EXPECT_EQ(TagsOf(path, atkOgg), QByteArray());
}

// ffmpeg's own RIFF writer: INFO from metadata and a bext chunk with description and originator.
TEST_F(AudioTagTest, RiffTagsWrittenByFFmpeg) {
  const QString path = AudioFixturePath(TaggedFixture(
      "wav", {"-c:a", "pcm_s16le", "-write_bext", "1", "-metadata", "title=Wave Title", "-metadata",
              "description=Wave Description", "-metadata", "originator=Studio"}));
  EXPECT_TRUE(TagStrings(TagsOf(path, atkRiffInfo)).contains("INAM=Wave Title"));
  const QByteArray bext = TagsOf(path, atkRiffBext);
  // Stops the test on a short block before its fields are looked at; the originator starts at byte
  // 256, after the fixed-width description.
  ASSERT_GE(bext.size(), 412);
  EXPECT_TRUE(bext.startsWith("Wave Description"));
  EXPECT_TRUE(bext.mid(256).startsWith("Studio"));
}

} // namespace
