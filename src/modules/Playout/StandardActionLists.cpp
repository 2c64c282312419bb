#include "modules/Playout/StandardActionLists.h"

#include "Playlist/IActionList.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Logging/ILogger.h"

#include <QFile>

void RunStandardActionList(const Ref<IInstanceData>& iInstance, TStandardActionList iKind, int iPlaylist) {
  const QString filename = StandardActionListFilename(iInstance->GetConfigFolder(), iKind);
  if (!QFile::exists(filename)) return;
  try {
    const Ref<IActionList> actions = CreateActionList(iInstance);
    actions->LoadFromFile(filename);
    actions->ExecuteAsync(iPlaylist, 0);
  } catch (const Exception& error) {
    iInstance->GetLogger()->SystemLog(
        lcError, FormatText(Translate("Error loading action list %s: %s"), {filename, error.Message()}), false);
  }
}
