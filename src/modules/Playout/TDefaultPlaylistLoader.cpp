/*
 * Reads the default playlists on a worker thread and hands them to the playback controls through a
 * message queue. The constructor makes one record per control, then the queue, then the thread.
 * The thread fills the records and posts one message, whose handler takes the lists over and calls
 * the callback. Finish reaches the same take-over without the message, and fTakenOver lets only
 * the first of the two do the work. The records need no lock, because they are read only after the
 * message was posted or the thread was joined.
 */
#include "modules/Playout/TDefaultPlaylistLoader.h"

#include "modules/Playout/DefaultPlaylists.h"
#include "modules/Playout/TPlaybackControl.h"
#include "Actions/IPlaybackControl.h"
#include "Actions/IPlayoutInstance.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TSimpleThread.h"
#include "Classes/Objects/IMessageDispatcher.h"
#include "Classes/Objects/TBaseMessage.h"
#include "Classes/Objects/TMainThreadMessageQueue.h"
#include "Classes/Objects/TMessageActivity.h"

#include <QString>

// What the thread read of one playlist: its content, or why it could not; neither for a playlist
// that reads its default playlist only in one step (ContentLoadDefault at the take-over).
struct TDefaultPlaylistLoader::TRead {
  // Null when the playlist's control is of another class: the thread then skips the record and the
  // take-over uses ContentLoadDefault.
  TPlaybackControl* Control = nullptr;
  std::optional<TPlaybackControl::TDefaultContent> Content;
  std::exception_ptr Error;
};

TDefaultPlaylistLoader::TDefaultPlaylistLoader(const Ref<IPlayoutInstance>& iPlayout, TOnLoaded iOnLoaded)
    : fPlayout(iPlayout), fOnLoaded(std::move(iOnLoaded)) {
  for (int i = 0; i < iPlayout->GetPlaybackControlCount(); ++i) {
    fRead.push_back(std::make_shared<TRead>());
    fRead.back()->Control = dynamic_cast<TPlaybackControl*>(iPlayout->GetPlaybackControl(i).Get());
  }
  const Ref<IInstanceData> instance(iPlayout);
  fQueue =
      std::make_unique<TMainThreadMessageQueue>(instance, false, QStringLiteral("TDefaultPlaylistLoader"));
  fQueue->SetHandlers([this](const Ref<IBaseMessage>&) {
    TakeOver();
    fOnLoaded(fUnreadable);
  });
  const Ref<IMessageDispatcher> dispatcher = instance->GetMessageDispatcher();
  const TMessageHandle handle = fQueue->GetHandle();
  // Counted from here until the message that ends the load is posted (which counts itself).
  TMessageActivity::Begin();
  // The thread works on its own copy of the shared pointers, so the take-over may clear fRead
  // while the thread is still ending.
  auto readAll = [read = fRead, dispatcher, handle] {
    for (const std::shared_ptr<TRead>& playlist : read) {
      if (!playlist->Control) continue;
      try {
        playlist->Content = playlist->Control->ReadDefaultContent();
      } catch (...) {
        playlist->Error = std::current_exception();
      }
    }
    dispatcher->PostMessage(handle, MakeRef<TBaseMessage>(QStringLiteral("DEFAULTPLAYLISTS_READ"), 0));
    TMessageActivity::End();
  };
  fThread =
      std::make_unique<TSimpleThread>(false, QStringLiteral("DefaultPlaylistReader"), std::move(readAll));
}

TDefaultPlaylistLoader::~TDefaultPlaylistLoader() { Finish(); }

std::set<int> TDefaultPlaylistLoader::Finish() {
  if (fThread) fThread->WaitFor();
  fThread.reset();
  // Drops the message that would run iOnLoaded.
  fQueue.reset();
  TakeOver();
  return fUnreadable;
}

void TDefaultPlaylistLoader::TakeOver() {
  if (fTakenOver) return;
  fTakenOver = true;
  fUnreadable = LoadEachDefaultPlaylist(fPlayout, [this](IPlaybackControl& ioControl, int iIndex) {
    const TRead* read = std::size_t(iIndex) < fRead.size() ? fRead[std::size_t(iIndex)].get() : nullptr;
    // Raised again inside the callback, so that a failed reading reaches LoadEachDefaultPlaylist
    // the same way as a failing ContentLoadDefault.
    if (read && read->Error) std::rethrow_exception(read->Error);
    if (read && read->Content && read->Control == &ioControl)
      read->Control->TakeDefaultContent(*read->Content);
    else
      ioControl.ContentLoadDefault();
  });
  fRead.clear();
}
