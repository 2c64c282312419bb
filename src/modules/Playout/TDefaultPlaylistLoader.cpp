#include "modules/Playout/TDefaultPlaylistLoader.h"

#include "modules/Playout/DefaultPlaylists.h"
#include "Actions/IPlayoutInstance.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/TSimpleThread.h"
#include "Classes/Base/Translate.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/IMessageDispatcher.h"
#include "Classes/Objects/TBaseMessage.h"
#include "Classes/Objects/TMainThreadMessageQueue.h"
#include "Classes/Objects/TMessageActivity.h"

#include <exception>

namespace {

const QString kDefaultPlaylistsLoadedMessage = QStringLiteral("DEFAULTPLAYLISTS_LOADED");

}  // namespace

TDefaultPlaylistLoader::TDefaultPlaylistLoader(const Ref<IPlayoutInstance>& iPlayout, TOnLoaded iOnLoaded)
    : fOnLoaded(std::move(iOnLoaded)) {
  const Ref<IInstanceData> instance(iPlayout);
  fQueue = std::make_unique<TMainThreadMessageQueue>(instance, false, QStringLiteral("TDefaultPlaylistLoader"));
  fQueue->SetHandlers([this](const Ref<IBaseMessage>&) { Loaded(); });
  const Ref<IMessageDispatcher> dispatcher = instance->GetMessageDispatcher();
  const TMessageHandle handle = fQueue->GetHandle();
  // Counted from here until the message that ends the load is posted (which counts itself).
  TMessageActivity::Begin();
  fThread = std::make_unique<TSimpleThread>(false, QStringLiteral("DefaultPlaylistLoader"), [this, iPlayout, dispatcher,
                                                                                         handle] {
    std::set<int> unreadable;
    try {
      unreadable = LoadDefaultPlaylists(iPlayout);
    } catch (const std::exception& error) {
      // Each playlist's own failure is logged by the load; this is what stopped it as a whole.
      iPlayout->GetLogger()->SystemLog(
          lcError, FormatText(Translate("Error loading the default playlists: %s"), {QString::fromUtf8(error.what())}),
          false);
    }
    {
      const std::lock_guard lock(fMutex);
      fUnreadable = std::move(unreadable);
    }
    dispatcher->PostMessage(handle, MakeRef<TBaseMessage>(kDefaultPlaylistsLoadedMessage, 0));
    TMessageActivity::End();
  });
}

TDefaultPlaylistLoader::~TDefaultPlaylistLoader() { Wait(); }

std::set<int> TDefaultPlaylistLoader::Wait() {
  if (fThread) fThread->WaitFor();
  fThread.reset();
  // Drops the message that would run iOnLoaded.
  fQueue.reset();
  const std::lock_guard lock(fMutex);
  return fUnreadable;
}

void TDefaultPlaylistLoader::Loaded() {
  std::set<int> unreadable;
  {
    const std::lock_guard lock(fMutex);
    unreadable = fUnreadable;
  }
  if (fOnLoaded) fOnLoaded(unreadable);
}
