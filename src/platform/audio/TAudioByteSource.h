#pragma once

#include "platform/audio/AudioTypes.h"

#include "Classes/Base/RegularFile.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <array>
#include <cstdint>

// Random access to the bytes behind a channel: a local file or the program's own stream. The
// decoder reads through it sequentially and the tag reader jumps around in it; both run on the
// thread that owns the channel at that moment, never at the same time.
class TAudioByteSource {
public:
  virtual ~TAudioByteSource() = default;
  // Size in bytes, -1 when unknown.
  virtual std::int64_t Size() = 0;
  // Reads up to iLength bytes at iOffset; the bytes read, 0 at the end, -1 on a read error.
  virtual int ReadAt(std::int64_t iOffset, void* oBuffer, int iLength) = 0;
  // Up to iLength bytes at iOffset, fewer at the end or after a read error.
  QByteArray ReadBytes(std::int64_t iOffset, int iLength);
  // The same into oBuffer; the bytes read.
  int ReadFully(std::int64_t iOffset, void* oBuffer, int iLength);
  // The size now, asked on any thread while another one reads; -1 when only a read can tell.
  virtual std::int64_t SizeFromAnyThread() const { return -1; }
  // The file's name for messages about it; empty for the program's own stream.
  virtual QString Name() const { return {}; }
};

class TAudioFileByteSource final : public TAudioByteSource {
public:
  // The error of opening (aeOK, aeFileOpen).
  TAudioError Open(const QString& iPath);
  std::int64_t Size() override { return fFile.CurrentSize(); }
  int ReadAt(std::int64_t iOffset, void* oBuffer, int iLength) override;
  std::int64_t SizeFromAnyThread() const override;
  QString Name() const override { return QFile::decodeName(fLocalPath); }

private:
  // Read at offsets: a file object (a QObject, set up with its first use in a process) cost a
  // fresh process's first player start more than a millisecond, and a seek before each read.
  TRegularFileHandle fFile;
  QByteArray fLocalPath;  // for stat(), which leaves the handle that a reader uses alone
};

// Over the program's stream callbacks, whose user stream has one current position: seeks only when
// the wanted offset is not where the last read ended.
class TAudioUserByteSource final : public TAudioByteSource {
public:
  TAudioUserByteSource(const TAudioFileProcs& iProcs, void* iUser, const QString& iName)
      : fProcs(iProcs), fUser(iUser), fName(iName) {}
  ~TAudioUserByteSource() override;
  std::int64_t Size() override;
  int ReadAt(std::int64_t iOffset, void* oBuffer, int iLength) override;
  QString Name() const override { return fName; }

private:
  TAudioFileProcs fProcs;
  void* fUser;
  QString fName;
  std::int64_t fPosition = 0;
};

// The first bytes of another source, read once, and its size, asked once: a probe of a file reads
// its header at the start many times over in small reads (the container's signature, FFmpeg's
// header, the tag readers), each a seek and a read of the file. For short-lived readers only: the
// bytes are not read again when the file changes.
class TAudioHeadCachedByteSource final : public TAudioByteSource {
public:
  explicit TAudioHeadCachedByteSource(TAudioByteSource& iSource) : fSource(iSource) {}
  std::int64_t Size() override;
  int ReadAt(std::int64_t iOffset, void* oBuffer, int iLength) override;
  QString Name() const override { return fSource.Name(); }

  // A header with the chunks or tags before the audio, and a short file whole.
  static constexpr int kHeadBytes = 16 * 1024;

private:
  TAudioByteSource& fSource;
  std::array<char, kHeadBytes> fHead;  // within the object: no allocation for each probe
  int fHeadSize = -1;                  // not read yet
  std::int64_t fSize = -2;             // not asked yet
};
