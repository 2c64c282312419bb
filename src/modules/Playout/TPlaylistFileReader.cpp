/*
 * Reads files one after another on a thread of its own, in the order of the requests. Request
 * queues an entry and wakes the thread; ThreadProc reads it, moves it to the finished entries and
 * calls fOnRead, and TakeDone hands out one result per call until none is left. One mutex guards
 * both queues but is not held during a read.
 */
#include "modules/Playout/TPlaylistFileReader.h"

#include "Playlist/IPlaylist.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/TSimpleThread.h"
#include "Classes/Files/ImportAnalysisWorkers.h"
#include "Classes/Objects/TMessageActivity.h"

TPlaylistFileReader::TPlaylistFileReader(Ref<IInstanceData> iInstance, const QString& iThreadName, TReadProc iRead,
                                         std::function<void()> iOnRead)
    : fInstance(std::move(iInstance)), fRead(std::move(iRead)), fOnRead(std::move(iOnRead)) {
  fThread = std::make_unique<TSimpleThread>(false, iThreadName, [this] { ThreadProc(); }, tpLower);
}

TPlaylistFileReader::~TPlaylistFileReader() {
  // The thread uses the queues and the callbacks, so it has to go first.
  fThread.reset();
  std::int64_t dropped = 0;
  {
    std::lock_guard lock(fMutex);
    dropped = static_cast<std::int64_t>(fWaiting.size());
    fWaiting.clear();
    fDone.clear();
  }
  // Balances the Begin that Request made for each entry still waiting.
  TMessageActivity::End(dropped);
}

void TPlaylistFileReader::Request(int iKind, const QString& iFilename) {
  TMessageActivity::Begin();
  {
    std::lock_guard lock(fMutex);
    fWaiting.push_back({iKind, iFilename, {}, {}});
  }
  fThread->SignalEvent();
}

std::optional<TPlaylistFileReader::TRead> TPlaylistFileReader::TakeDone() {
  std::lock_guard lock(fMutex);
  if (fDone.empty()) return std::nullopt;
  TRead read = std::move(fDone.front());
  fDone.pop_front();
  return read;
}

void TPlaylistFileReader::ThreadProc() {
  TSimpleThread& thread = *TSimpleThread::Current();
  const TDeferredImportAnalysisScope deferred(fInstance.Get());
  while (!thread.Terminated()) {
    std::optional<TRead> read;
    {
      std::lock_guard lock(fMutex);
      if (!fWaiting.empty()) read = std::move(fWaiting.front());
    }
    if (!read) {
      thread.WaitForEvent(kInfinite);
      continue;
    }
    try {
      read->Content = fRead(read->Filename);
    } catch (const Exception& error) {
      // A failed read is delivered like the others, with its error text.
      read->Error = error.Message();
    }
    {
      std::lock_guard lock(fMutex);
      fWaiting.pop_front();
      fDone.push_back(std::move(*read));
    }
    // Called without the lock, so it may call TakeDone itself.
    fOnRead();
    TMessageActivity::End();
  }
}
