/*
 * Carries an action list with its default playlist and time offset to another thread and executes
 * it there.
 */
#include "Actions/TActionRunner.h"

#include "Playlist/IActionList.h"

const TInstanceObjectClass& TActionRunner::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TActionRunner, TInstanceObject>(QStringLiteral("TActionRunner"), {});
  return info;
}

TActionRunner::TActionRunner(const Ref<IInstanceData>& iInstance, Ref<IActionList> iActionList,
                             int iDefaultPlaylist, int iTimeOffset)
    : TInstanceObject(iInstance),
      fActionList(std::move(iActionList)),
      fDefaultPlaylist(iDefaultPlaylist),
      fTimeOffset(iTimeOffset) {}

// The runner holds its own reference to the list, so the list lives at least as long as the
// runner.
void TActionRunner::Run() {
  fActionList->Execute(fDefaultPlaylist, fTimeOffset);
}
