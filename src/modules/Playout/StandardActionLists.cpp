/*
 * Fetches the list at each call and starts it with ExecuteAsync, so the caller does not wait for
 * its actions.
 */
#include "modules/Playout/StandardActionLists.h"

#include "Playlist/IActionList.h"
#include "Playlist/StandardActionListFiles.h"

void RunStandardActionList(const Ref<IInstanceData>& iInstance, TStandardActionList iKind, int iPlaylist) {
  LoadStandardActionList(iInstance, iKind)->ExecuteAsync(iPlaylist, 0);
}
