#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"

#include <QString>

#include <cstdint>

// Random access by byte offset to the bytes of an audio file, whatever holds them (a local file, a
// copy in RAM or in a temporary file, a download still in progress). Every operation may be called
// from any thread, including the audio engine's decoding threads.
class IFileData : public virtual IInterface {
public:
  static constexpr TGUID IID = "{A37A6D96-AB33-4A42-8DE8-212C6DED6FFC}"_guid;

  // Total size in bytes, or -1 until the total is known.
  virtual std::int64_t GetSize() = 0;
  // Bytes available so far.
  virtual std::int64_t GetDownloadPosition() = 0;
  // Returns when iPosition bytes are available or the data is complete.
  virtual void WaitForPosition(std::int64_t iPosition) = 0;
  // Copies up to iCount bytes from iOffset; the number copied (0 at or beyond the end). Data still
  // downloading waits for the bytes first.
  virtual int Read(std::int64_t iOffset, void* oBuffer, int iCount) = 0;
  // True while more bytes are still to come.
  virtual bool IsIncomplete() = 0;
  // Waits at most iMilliseconds (0 or less: without limit) until no more bytes are to come; true
  // when the data is complete. Data that never grows is complete at once.
  virtual bool WaitForComplete(int iMilliseconds) {
    (void)iMilliseconds;
    return !IsIncomplete();
  }
  // One line describing the data, for the cache report.
  virtual QString GetSummary() = 0;
  // What a reader learnt of these bytes that every reader would learn again (an audio file's tag
  // blocks, read once however many channels decode the data), for the next reader to take. Data
  // that several readers share (the file manager's, one per name; an item's data in memory) keeps
  // it; other data keeps nothing. The reader checks that it still holds for the data as it is now.
  virtual Ref<IInterface> GetReaderFindings() { return nullptr; }
  virtual void SetReaderFindings(const Ref<IInterface>& iFindings) { (void)iFindings; }
};

// File data that grows while it is read: recorders and processors write their result into it.
class IWritableFileData : public virtual IFileData {
public:
  static constexpr TGUID IID = "{A81E2F53-0C7D-4B96-8D24-F5E3019B6C7A}"_guid;

  // Appends iCount bytes at the end; returns the bytes appended.
  virtual int Append(const void* iBuffer, int iCount) = 0;
};
