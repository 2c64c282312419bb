/*
 * Loads and saves the action lists of a station, one file per kind in the configuration folder,
 * with the same filename rule for both directions.
 */
#include "Playlist/StandardActionListFiles.h"

#include "Playlist/IActionList.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Logging/ILogger.h"

#include <QFileInfo>

Ref<IActionList> LoadStandardActionList(const Ref<IInstanceData>& iInstance, TStandardActionList iKind) {
  const Ref<IActionList> actions = CreateActionList(iInstance);
  const QString filename = StandardActionListFilename(iInstance->GetConfigFolder(), iKind);
  // A missing file is the normal case of a list never stored, so it gives an empty list without a
  // warning.
  if (!QFileInfo::exists(filename)) return actions;
  try {
    // Loads into the list that is returned, so actions read before an error stay in it.
    actions->LoadFromFile(filename);
  } catch (const Exception& error) {
    iInstance->GetLogger()->SystemLog(
        lcWarning, FormatText(Translate("Error loading %s: %s"), {filename, error.Message()}), false);
  }
  return actions;
}

void SaveStandardActionList(const Ref<IInstanceData>& iInstance, TStandardActionList iKind,
                            const Ref<IActionList>& iList) {
  iList->SaveToFile(StandardActionListFilename(iInstance->GetConfigFolder(), iKind));
}
