#pragma once

#include "Classes/Base/Ref.h"

#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class IInstanceData;
class IPlaylist;
class TSimpleThread;

// Reads the playlist files of a playback control's LOAD, INSERT and APPEND on a thread of its own,
// one after another in the order asked, so that the control's thread goes on serving its players
// while a long list is read. The audio analysis of the files' new items is left to the import's
// workers (the items are usable at once with what the files' headers give). Each read is counted
// as outstanding message work until its notification was sent.
class TPlaylistFileReader {
public:
  struct TRead {
    int Kind = 0;
    QString Filename;
    Ref<IPlaylist> Content;  // empty when the read failed
    QString Error;
  };

  using TReadProc = std::function<Ref<IPlaylist>(const QString& iFilename)>;

  // iRead reads a file (raising its error), on the reader's thread; iOnRead runs there after each
  // read (the caller posts itself a message).
  TPlaylistFileReader(Ref<IInstanceData> iInstance, const QString& iThreadName, TReadProc iRead,
                      std::function<void()> iOnRead);
  // Waits for a read that runs and drops the others.
  ~TPlaylistFileReader();
  TPlaylistFileReader(const TPlaylistFileReader&) = delete;
  TPlaylistFileReader& operator=(const TPlaylistFileReader&) = delete;

  // iKind is the caller's, handed back with the read.
  void Request(int iKind, const QString& iFilename);
  // The oldest read that is done, if any.
  std::optional<TRead> TakeDone();

private:
  void ThreadProc();

  const Ref<IInstanceData> fInstance;
  const TReadProc fRead;
  const std::function<void()> fOnRead;
  std::mutex fMutex;
  std::deque<TRead> fWaiting;
  std::deque<TRead> fDone;
  std::unique_ptr<TSimpleThread> fThread;
};
