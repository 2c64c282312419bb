/*
 * Runs one load or save step over a playout's playback controls and reports which ones failed. The
 * load functions return the failed indices, and SaveDefaultPlaylists takes such a set and leaves
 * those playlists alone. Both directions share ForEachPlaybackControl, which logs a failure and
 * carries on.
 */
#include "modules/Playout/DefaultPlaylists.h"

#include "Actions/IPlaybackControl.h"
#include "Actions/IPlayoutInstance.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Logging/ILogger.h"

#include <functional>

namespace {

// Runs iStep for every playback control whose index iSkipped does not list; the indices whose
// step failed are logged and returned.
std::set<int> ForEachPlaybackControl(const Ref<IPlayoutInstance>& iPlayout, const char* iFailure,
                                     const std::set<int>& iSkipped,
                                     const TDefaultPlaylistLoad& iStep) {
  std::set<int> failed;
  for (int i = 0; i < iPlayout->GetPlaybackControlCount(); ++i) {
    if (iSkipped.contains(i)) continue;
    // The try block sits inside the loop so that one failing playlist does not keep the others
    // from their turn. Only Exception and its subclasses are caught; anything else ends the loop
    // and reaches the caller.
    try {
      iStep(*iPlayout->GetPlaybackControl(i), i);
    } catch (const Exception& error) {
      // Messages count playlists from 1 while the sets hold indices from 0, so index 0 is reported
      // as playlist 1.
      iPlayout->GetLogger()->SystemLog(lcError, FormatText(Translate(iFailure), {i + 1, error.Message()}),
                                       false);
      failed.insert(i);
    }
  }
  return failed;
}

}  // namespace

std::set<int> LoadDefaultPlaylists(const Ref<IPlayoutInstance>& iPlayout) {
  return LoadEachDefaultPlaylist(iPlayout,
                                 [](IPlaybackControl& ioControl, int) { ioControl.ContentLoadDefault(); });
}

std::set<int> LoadEachDefaultPlaylist(const Ref<IPlayoutInstance>& iPlayout,
                                      const TDefaultPlaylistLoad& iLoad) {
  return ForEachPlaybackControl(iPlayout, "Error loading the default playlist of playlist %d: %s", {}, iLoad);
}

bool SaveDefaultPlaylists(const Ref<IPlayoutInstance>& iPlayout, const std::set<int>& iUnreadable) {
  for (const int index : iUnreadable)
    iPlayout->GetLogger()->SystemLog(
        lcWarning,
        FormatText(Translate("Kept the default playlist of playlist %d as it was: it could not be loaded"),
                   {index + 1}),
        false);
  const std::set<int> unsaved =
      ForEachPlaybackControl(iPlayout, "Error saving the default playlist of playlist %d: %s", iUnreadable,
                             [](IPlaybackControl& iControl, int) { iControl.ContentSaveDefault(); });
  // Skipped playlists are not in unsaved, so iUnreadable has to be tested as well.
  return iUnreadable.empty() && unsaved.empty();
}
