#pragma once

#include "platform/audio/AudioTypes.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>

class TAudioByteSource;

// Reads the tag blocks that lie in a file's bytes and that the engine wants raw: ID3v1, ID3v2, APE
// and the RIFF chunks (INFO, bext, DISP). Tags that FFmpeg already parses (Vorbis comments, MP4)
// come as name/value pairs and are turned into the same list form. Runs once when a channel opens
// or a file is probed.
class TAudioTagReader {
public:
  explicit TAudioTagReader(TAudioByteSource& iSource);

  // Every tag block of a file by kind (TAudioTagKind), as AudioChannelGetTags hands them out:
  // those in its bytes and those in FFmpeg's metadata of it (iMetadata) that its codec has.
  static QHash<std::uint32_t, QByteArray> TagBlocks(TAudioByteSource& iSource,
                                                    const QList<QPair<QByteArray, QByteArray>>& iMetadata,
                                                    std::uint32_t iCodecType);

  // The tag block of a kind in the form AudioChannelGetTags hands out; empty when there is none.
  QByteArray ID3v1();
  QByteArray ID3v2();
  // The length of the ID3v2 tag that a file's first 10 bytes (iHeader) begin, its header and
  // footer included: where what it tags starts. 0 when they begin none.
  static std::int64_t ID3v2Size(const QByteArray& iHeader);
  QByteArray APE();
  // Where the audio ends: the size less the ID3v1 record and the APE tag at the end of the file.
  std::int64_t AudioEnd();
  // INFO list, bext chunk and DISP text of a RIFF/RF64 WAVE file.
  void ReadRiff(QByteArray& oInfo, QByteArray& oBext, QByteArray& oDisp);

  // "name=value" strings, each ended by a 0 byte, the list ended by one more 0 byte.
  static QByteArray ToTagList(const QList<QPair<QByteArray, QByteArray>>& iPairs);
  // FFmpeg's metadata of an Ogg, Opus or FLAC file as Vorbis comments: the few names FFmpeg
  // renames go back to the names of the format.
  static QByteArray VorbisComments(const QList<QPair<QByteArray, QByteArray>>& iMetadata);
  // FFmpeg's metadata of an MP4 file as its tags: without the container's and track's own
  // entries (brands, handler, language).
  static QByteArray MP4Tags(const QList<QPair<QByteArray, QByteArray>>& iMetadata);

private:
  QByteArray ReadAt(std::int64_t iOffset, int iLength);
  // The APE tag's footer (at the end of the file or before an ID3v1 record) and where it starts;
  // false when there is none.
  bool FindApeFooter(QByteArray& oFooter, std::int64_t& oFooterAt);

  TAudioByteSource& fSource;
  std::int64_t fSize;
  // The first and the last bytes of the file, read once: the readers' small reads there (a header,
  // a footer, a chunk head) were each a seek and a read of the file.
  QByteArray fHead, fTail;
  bool fHeadRead = false, fTailRead = false;
};
