#pragma once

#include <QSet>
#include <QString>

#include <memory>

// Whether files beside another exist (a ".cue" or ".tmd" beside an audio file), for readers that
// ask it of many files in one folder: each question was a path look-up in the kernel, five for
// every file of a playlist read. A lookup checks its folder once; once a thread has made several
// lookups in one of the last two folders it looked in, that folder is listed and its questions
// are answered from its names while it stays unchanged: its modification time, read as a lookup
// begins, is the one of the listing and was older than the listing by more than a file system's
// time stamps blur, so a name added or removed since cannot be missed. Names in other folders,
// symbolic links and entries of unknown kind are asked of the system. Exists is true for any kind
// of entry that exists, as QFileInfo::exists. For the thread that made it, while it runs.
class TSideFileLookup {
public:
  struct TListing {
    QSet<QString> Names;
    // Links and entries of unknown kind: whether they lead anywhere is the system's to say.
    QSet<QString> Uncertain;
  };

  explicit TSideFileLookup(const QString& iFolder);
  bool Exists(const QString& iPath) const;

private:
  QString fFolder;
  // Null: every question is asked of the system.
  std::shared_ptr<const TListing> fListing;
};
