/*
 * Two actions that look up the scheduling-server database and hand it the playback control of
 * playlist 0. The work itself is done inside the database call, so an action ends only when that
 * call returns.
 */
#include "modules/Nexus/Database/TNexusActions.h"

#include "modules/Nexus/Database/INexusDatabase.h"

#include "Actions/EActionError.h"
#include "Actions/IPlaybackControl.h"
#include "Actions/IPlayoutInstance.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/IDatabaseList.h"

namespace {

// Gives a concrete action the common parent and category, leaving only its name, class ID and
// description to supply; these must be Latin-1 text.
template <class T>
TInstanceObjectClass DeclareNexusAction(const char* iName, const char* iClassID, const char* iDescription) {
  return TInstanceObjectClass::Declare<T, TBaseNexusAction>(
      QString::fromLatin1(iName),
      {ClassIDAttribute(QString::fromLatin1(iClassID)), ClassCategoryAttribute(QStringLiteral("MusicMaster")),
       ClassDescriptionAttribute(QString::fromLatin1(iDescription))});
}

}  // namespace

const TInstanceObjectClass& TBaseNexusAction::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TBaseNexusAction, TBaseAction>(QStringLiteral("TBaseNexusAction"), {});
  return info;
}

Ref<INexusDatabase> TBaseNexusAction::FindNexusDatabase() {
  if (const Ref<IDatabaseList> databases = Instance()->GetDatabases()) {
    // Held over the whole scan so that the count and the indexes stay valid; the returned
    // reference keeps the database alive after the guard is gone.
    TReadGuard guard(*databases);
    for (int i = 0, count = databases->GetCount(); i < count; ++i)
      if (Ref<INexusDatabase> database = Supports<INexusDatabase>(databases->GetItem(i))) return database;
  }
  throw EActionError(Translate("Nexus database not found"));
}

const TInstanceObjectClass& TNexusUpdateUnscheduledPositionsAction::ClassInfo() {
  static const auto info = DeclareNexusAction<TNexusUpdateUnscheduledPositionsAction>(
      "TNexusUpdateUnscheduledPositionsAction", "NexusUpdateUnscheduledPositions", "Update unscheduled positions");
  return info;
}

// Ignores both parameters: playlist 0 is used whatever default the caller passes. Without a
// database the lookup raises before the playout is touched.
void TNexusUpdateUnscheduledPositionsAction::DoExecute(int, int) {
  const Ref<INexusDatabase> database = FindNexusDatabase();
  database->UpdateUnscheduledPositions(GetPlayoutInstance()->GetPlaybackControl(0));
}

const TInstanceObjectClass& TNexusSyncAction::ClassInfo() {
  static const auto info =
      DeclareNexusAction<TNexusSyncAction>("TNexusSyncAction", "NexusSync", "Synchronize Playlist");
  return info;
}

void TNexusSyncAction::DoExecute(int, int) {
  const Ref<INexusDatabase> database = FindNexusDatabase();
  database->SyncPlaybackControl(GetPlayoutInstance()->GetPlaybackControl(0));
}
