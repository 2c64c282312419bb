#pragma once

#include "Playlist/TBasePlaylistImporter.h"

// How a line-based file's bytes become text.
enum TLineFileEncoding : int {
  // A byte-order mark decides; without one UTF-8 when the bytes are valid UTF-8, else the legacy
  // 8-bit code page (Windows-1252).
  lfeDetect,
  lfeUTF8,
  lfeLegacy,
};

// An importer of a text file read line by line: each line becomes items through ImportLine. A
// line that raises becomes an error item carrying the reason (commented with file, time, line
// number and text) and the import goes on; cancelling the progress ends it with EAbort.
class TLineBasedPlaylistImporter : public TBasePlaylistImporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TBasePlaylistImporter::TBasePlaylistImporter;

  // The lines of the file in the encoding (line ends CR LF, LF or CR); raises the file's errors.
  static QStringList ReadLines(const QString& iFilename, TLineFileEncoding iEncoding);

protected:
  Ref<IPlaylist> DoLoadPlaylistHourBlock(const QString& iFilename, int iHour, int iBlock,
                                         const TReferenceDatabase& iReferenceDatabase,
                                         TFileImportTasks iFileImportTasks,
                                         const Ref<IProgressIndicator>& iProgressIndicator) override;
  Ref<IPlaylist> DoLoadPlaylist(const QString& iFilename, const TReferenceDatabase& iReferenceDatabase,
                                TFileImportTasks iFileImportTasks,
                                const Ref<IProgressIndicator>& iProgressIndicator) override;

  virtual TLineFileEncoding GetEncoding() { return lfeDetect; }
  // Resets the bookkeeping below: last hour and block -1, current hour 0, current block 1.
  virtual void StartImport(const Ref<IPlaylist>& iPlaylist, int iHour, int iBlock,
                           const TReferenceDatabase& iReferenceDatabase, TFileImportTasks iFileImportTasks);
  // Turns one line into items appended to iPlaylist; raises EInvalidLine (or another error) for a
  // line it cannot read.
  virtual void ImportLine(const QString& iLine, const Ref<IPlaylist>& iPlaylist, int iHour, int iBlock,
                          TFileImportTasks iFileImportTasks,
                          const Ref<IProgressIndicator>& iProgressIndicator) = 0;

  int fLastHour = -1;
  int fLastBlock = -1;
  int fCurrentHour = 0;
  int fCurrentBlock = 1;
  bool fHaveContent = false;

private:
  Ref<IPlaylist> ImportLines(const QString& iFilename, int iHour, int iBlock,
                             const TReferenceDatabase& iReferenceDatabase, TFileImportTasks iFileImportTasks,
                             const Ref<IProgressIndicator>& iProgressIndicator);
};

// A line a line-based importer cannot read; without a reason it carries no text.
class EInvalidLine : public Exception {
public:
  explicit EInvalidLine(const QString& iMessage = {}) : Exception(iMessage) {}
};
