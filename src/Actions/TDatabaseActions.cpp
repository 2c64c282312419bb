/*
 * Fetches the playlist of one hour from a library database, prepares it and hands it to a playback
 * control. Each concrete action calls RetrievePlaylist, which picks the slot, finds the database
 * and applies the options in a fixed order, and then replaces, inserts or appends the result.
 * Failures while updating advertising are only logged, and those of the script are too unless an
 * option says otherwise; other errors end the action before the control's content changes.
 */
#include "Actions/TDatabaseActions.h"

#include "Actions/IAdvertisingUpdater.h"
#include "Actions/IPlaybackControl.h"
#include "Actions/PlaybackInsertion.h"
#include "Actions/TPlaylistActions.h"
#include "Playlist/IAdContainers.h"
#include "Playlist/IAggregatedPlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/LocalTime.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Instance/IDatabaseList.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/IScriptingModule.h"
#include "Classes/Instance/InstanceConfigKeys.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Serialization/PersistentFields.h"

namespace {

// Serves the concrete actions only: it fixes TBaseDatabasePlaylistAction as the parent and
// "Database" as the category. The two base classes declare themselves because they have stored
// fields and no class ID.
template <class T>
TInstanceObjectClass DeclareDatabasePlaylistAction(const char* iName, const char* iClassID, const char* iDescription) {
  return TInstanceObjectClass::Declare<T, TBaseDatabasePlaylistAction>(
      QString::fromLatin1(iName),
      {ClassIDAttribute(QString::fromLatin1(iClassID)), ClassCategoryAttribute(QStringLiteral("Database")),
       ClassDescriptionAttribute(QString::fromLatin1(iDescription))});
}

}  // namespace

const TInstanceObjectClass& TBaseDatabaseAction::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseDatabaseAction, TBaseAction>(
      QStringLiteral("TBaseDatabaseAction"),
      {PersistentFieldsAttribute({
          PersistentString(&TBaseDatabaseAction::fDatabaseID, QStringLiteral("DatabaseID")),
          PersistentInteger(&TBaseDatabaseAction::fSubPlaylist, QStringLiteral("SubPlaylist")),
      })});
  return info;
}

TBaseDatabaseAction::TBaseDatabaseAction(const Ref<IInstanceData>& iInstance) : TBaseAction(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

Ref<IDatabase> TBaseDatabaseAction::FindDatabase() {
  const Ref<IDatabaseList> databases = Instance()->GetDatabases();
  if (!databases) throw EMessage(Translate("Database access is not available."));
  // Keeps the list locked for reading during the search, so the count and the indexes used below
  // stay valid.
  TReadGuard guard(*databases);
  const QString id = GetDatabaseID();
  // A given ID is binding: if it isn't found, the action fails instead of falling back to another
  // database. A database found this way is returned without looking at whether it is enabled.
  if (!id.isEmpty()) {
    if (Ref<IDatabase> database = databases->FindByUniqueID(id)) return database;
    throw EMessage(FormatText(Translate("Unknown database: %s"), {id}));
  }
  // List order decides when several databases are enabled.
  for (int i = 0, count = databases->GetCount(); i < count; ++i)
    if (Ref<IDatabase> database = databases->GetItem(i); database->GetEnabled()) return database;
  throw EMessage(Translate("No active database connection found."));
}

const TInstanceObjectClass& TBaseDatabasePlaylistAction::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseDatabasePlaylistAction, TBaseDatabaseAction>(
      QStringLiteral("TBaseDatabasePlaylistAction"),
      {PersistentFieldsAttribute({
          PersistentEnumSet(&TBaseDatabasePlaylistAction::fPlaylistOptions, QStringLiteral("PlaylistOptions"),
                            QStringLiteral("PlaylistOption")),
          PersistentString(&TBaseDatabasePlaylistAction::fPostprocessingScript, QStringLiteral("PostprocessingScript")),
      })});
  return info;
}

TBaseDatabasePlaylistAction::TBaseDatabasePlaylistAction(const Ref<IInstanceData>& iInstance)
    : TBaseDatabaseAction(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

// At 14:50, a run offset of 600 and a TimeOffset of 120 seconds give 15:02, so the slot is 15:00,
// or 16:00 with paoNextPlaylist. The check for missing hours comes last so that it also covers the
// added hour: where clocks jump from 02:00 to 03:00, a slot of 02:00 becomes 03:00.
TDateTime TBaseDatabasePlaylistAction::GetSlot(int iTimeOffset) {
  const TDateTime moment = Instance()->FakeNow() + (iTimeOffset + GetTimeOffset()) * kOneSecond;
  TDateTime slot = TruncateToHour(moment);
  if (GetPlaylistOptions().Contains(paoNextPlaylist)) slot += kOneHour;
  while (ClassifyLocalTime(slot) == ltkNonexistent) slot += kOneHour;
  return slot;
}

// The order of the steps matters, because each one works on what the previous ones left in the
// playlist. The script sees the advertising and timing changes, and the warnings and the skipping
// see what the script did.
Ref<IPlaylist> TBaseDatabasePlaylistAction::RetrievePlaylist(int iTimeOffset) {
  const TDatabasePlaylistActionOptions options = GetPlaylistOptions();
  // The slot is worked out once and reused for the query, for saving, for the fixed time and for
  // skipping, so a run that crosses a full hour still deals with a single slot.
  const TDateTime slot = GetSlot(iTimeOffset);
  const Ref<IDatabase> database = FindDatabase();
  const Ref<IPlaylist> playlist = InterfaceCast<IPlaylist>(database->GetPlaylist(slot, GetSubPlaylist()));
  // Tests what the database returned. A playlist that becomes empty later, by the removal of its
  // advertising containers, does not raise this error.
  if (options.Contains(paoErrorIfEmpty) && playlist->GetCount() == 0)
    throw EMessage(Translate("The retrieved database playlist is empty."));
  // Comes before the removal below, as the update may change which containers are empty. A
  // playlist saved in this step therefore still has its empty containers and no dummy item.
  if (options.Contains(paoUpdateAdvertising)) UpdateAdvertising(playlist, database, slot);
  if (options.Contains(paoRemoveEmptyAdvertising)) {
    TUpdateGuard guard(*playlist);
    // The index moves on only when the item stays, since a deletion shifts the next item into its
    // place. With empty containers at 1 and 2, both are deleted at index 1.
    for (int i = 0; i < playlist->GetCount();) {
      const Ref<IPlaylistItem> item = playlist->GetItem(i);
      const Ref<IAggregatedPlaylistItem> container = Supports<IAggregatedPlaylistItem>(item);
      if (Supports<IAdContainer>(item) && container && container->IsContentEmpty())
        playlist->Delete(i);
      else
        ++i;
    }
  }
  // The count is tested before the dummy is inserted, so an empty playlist gets neither a dummy
  // nor a fixed time.
  if (options.Contains(paoFixedTime) && playlist->GetCount() > 0) {
    if (options.Contains(paoFixedTimeDummy)) {
      const Ref<IPlaylistItem> dummy = CreateDummyPlaylistItem(Instance());
      dummy->SetTitle(Instance()->GetConfig()->ReadString(kInstanceCategory, QStringLiteral("Options"),
                                                          QStringLiteral("FixTimeDummyTitle"),
                                                          Translate("Top of the hour")));
      // Placed at the front, the dummy becomes item 0 and takes the fixed time below, which leaves
      // the timing of the first real item as it was.
      playlist->Insert(0, dummy);
    }
    const Ref<IPlaylistItem> first = playlist->GetItem(0);
    first->SetTiming(options.Contains(paoSoftFixedTime) ? timSoft : timHard);
    // Only the time of day is set, for example 15:00 for the 15:00 slot.
    first->SetFixTime(TimeOf(slot));
  }
  if (!GetPostprocessingScript().isEmpty()) RunPostprocessingScript(playlist);
  // Counted after the script, so the warnings describe the playlist as it will be handed over.
  // They don't stop the action.
  if (options.Contains(paoSystemLogWarnings)) {
    const Ref<ILogger> logger = Instance()->GetLogger();
    if (const int errors = playlist->GetErrorCount(); errors > 0)
      logger->SystemLog(lcWarning, FormatText(Translate("Playlist has %d errors"), {errors}), false);
    if (const int underruns = playlist->GetUnderrunCount(); underruns > 0)
      logger->SystemLog(lcWarning, FormatText(Translate("Playlist has %d underruns"), {underruns}), false);
  }
  // Done last because it marks items by index, and the earlier steps can insert or delete items.
  if (options.Contains(paoSkipToCurrentTime)) SkipToCurrentTime(playlist, slot);
  return playlist;
}

// Catches every Exception itself, so the caller goes on with the playlist in whatever state the
// updater left it.
void TBaseDatabasePlaylistAction::UpdateAdvertising(const Ref<IPlaylist>& iPlaylist, const Ref<IDatabase>& iDatabase,
                                                    TDateTime iSlot) {
  const Ref<ILogger> logger = Instance()->GetLogger();
  try {
    const Ref<IAdvertisingUpdater> updater =
        Supports<IAdvertisingUpdater>(Instance()->GetFactory()->TryCreateObject(IAdvertisingUpdater::IID, 0));
    if (!updater) throw EMessage(Translate("The advertising scheduler is not available."));
    int inspected = 0;
    int changed = 0;
    QStringList messages;
    // The updater reports back through the last three arguments; its messages are logged as errors
    // but do not count as a failure.
    updater->UpdateAdvertising(iPlaylist, Supports<IDBConnection>(iDatabase), inspected, changed, messages);
    for (const QString& message : messages) logger->SystemLog(lcError, message, false);
    logger->SystemLog(
        lcInfo, FormatText(Translate("Advertising containers inspected: %d, changed: %d"), {inspected, changed}),
        false);
    // Writes to the database only when the option asks for it and at least one container was
    // changed.
    if (!GetPlaylistOptions().Contains(paoUpdateAdvertisingSave) || changed == 0) return;
    // A separate try gives a failed save its own log text, so that it isn't reported as a failed
    // advertising update.
    try {
      const Ref<IDBConnection> connection = Supports<IDBConnection>(iDatabase);
      if (!connection) throw EMessage(Translate("Invalid database type"));
      // Uses the same slot and sub-playlist the playlist was read with.
      connection->SavePlaylist(iSlot, GetSubPlaylist(), iPlaylist);
    } catch (const Exception& error) {
      logger->SystemLog(lcWarning, FormatText(Translate("Error saving playlist: %s"), {error.Message()}), false);
      SaveExceptionBugReport(Instance(), error);
    }
  } catch (const Exception& error) {
    logger->SystemLog(lcWarning, FormatText(Translate("Error updating advertising: %s"), {error.Message()}), false);
    SaveExceptionBugReport(Instance(), error);
  }
}

// A failing script is always logged. With paoErrorIfPostprocessingFails the same exception is then
// passed on, which ends RetrievePlaylist and leaves the control's content alone.
void TBaseDatabasePlaylistAction::RunPostprocessingScript(const Ref<IPlaylist>& iPlaylist) {
  try {
    GetModule<IScriptingModule>(Instance(), true)->RunScript(GetPostprocessingScript(), {}, iPlaylist);
  } catch (const Exception& error) {
    Instance()->GetLogger()->SystemLog(lcError, error.Message(), false);
    if (GetPlaylistOptions().Contains(paoErrorIfPostprocessingFails)) throw;
  }
}

// Finds the first item that is still to start and marks everything up to two places before it as
// skipped. With starts at 15:00, 15:04, 15:08 and 15:12 and a clock of 15:10, that item is number
// 3, so items 0 and 1 are skipped and item 2 stays. If no item qualifies, no state changes.
void TBaseDatabasePlaylistAction::SkipToCurrentTime(const Ref<IPlaylist>& iPlaylist, TDateTime iSlot) {
  // Set before the loop asks for calculated start times, so that they are read with the slot as
  // base.
  iPlaylist->SetBaseTime(iSlot);
  const TDateTime now = Instance()->FakeNow();
  TUpdateGuard guard(*iPlaylist);
  for (int i = 0, count = iPlaylist->GetCount(); i < count; ++i) {
    const Ref<IPlaylistItemMetadata> metadata = iPlaylist->GetMetadata(i);
    const TPlaylistItemStatusFlags flags = metadata->GetStatusFlags();
    // Passes over items that are not in the normal state, that overflow or that lack the realtime
    // flag, as well as those already due. An item starting exactly now counts as due.
    if (metadata->GetState() != pisNormal || flags.Contains(pisfOverflow) || !flags.Contains(pisfRealtime) ||
        iPlaylist->GetStartTime(i, sttCalculated) <= now)
      continue;
    // The item before the first one still to start plays now and keeps its state.
    for (int j = 0; j + 1 < i; ++j) iPlaylist->GetMetadata(j)->SetState(pisSkipped);
    return;
  }
}

const TInstanceObjectClass& TDatabaseLoadPlaylistAction::ClassInfo() {
  static const auto info = DeclareDatabasePlaylistAction<TDatabaseLoadPlaylistAction>(
      "TDatabaseLoadPlaylistAction", "DatabaseLoadPlaylist", "Load database playlist");
  return info;
}

void TDatabaseLoadPlaylistAction::DoExecute(int iDefaultPlaylist, int iTimeOffset) {
  const Ref<IPlaylist> playlist = RetrievePlaylist(iTimeOffset);
  // The control is looked up after the retrieval, so an invalid playlist number shows up only once
  // the database work is done.
  PlaylistOf(*GetPlaybackControl(iDefaultPlaylist))->Assign(playlist);
}

const TInstanceObjectClass& TDatabaseLoadAndPlayPlaylistAction::ClassInfo() {
  static const auto info = DeclareDatabasePlaylistAction<TDatabaseLoadAndPlayPlaylistAction>(
      "TDatabaseLoadAndPlayPlaylistAction", "DatabaseLoadAndPlayPlaylist", "Load and play database playlist");
  return info;
}

void TDatabaseLoadAndPlayPlaylistAction::DoExecute(int iDefaultPlaylist, int iTimeOffset) {
  // Looked up first here, so an invalid playlist number fails before any database access.
  const Ref<IPlaybackControl> control = GetPlaybackControl(iDefaultPlaylist);
  // Must be read before Assign replaces the content, because StartPlayback needs the state from
  // before the change.
  const bool wasPlaying = control->IsPlaying();
  const Ref<IPlaylist> playlist = RetrievePlaylist(iTimeOffset);
  PlaylistOf(*control)->Assign(playlist);
  StartPlayback(*control, wasPlaying);
}

const TInstanceObjectClass& TDatabaseInsertPlaylistAction::ClassInfo() {
  static const auto info = DeclareDatabasePlaylistAction<TDatabaseInsertPlaylistAction>(
      "TDatabaseInsertPlaylistAction", "DatabaseInsertPlaylist", "Insert database playlist");
  return info;
}

void TDatabaseInsertPlaylistAction::DoExecute(int iDefaultPlaylist, int iTimeOffset) {
  const Ref<IPlaylist> playlist = RetrievePlaylist(iTimeOffset);
  // The last argument tells the shared insertion helper whether to start playback; the
  // insert-and-play action passes true.
  InsertPlaylistIntoPlayback(*GetPlaybackControl(iDefaultPlaylist), playlist, false);
}

const TInstanceObjectClass& TDatabaseInsertAndPlayPlaylistAction::ClassInfo() {
  static const auto info = DeclareDatabasePlaylistAction<TDatabaseInsertAndPlayPlaylistAction>(
      "TDatabaseInsertAndPlayPlaylistAction", "DatabaseInsertAndPlayPlaylist", "Insert and play database playlist");
  return info;
}

void TDatabaseInsertAndPlayPlaylistAction::DoExecute(int iDefaultPlaylist, int iTimeOffset) {
  const Ref<IPlaylist> playlist = RetrievePlaylist(iTimeOffset);
  InsertPlaylistIntoPlayback(*GetPlaybackControl(iDefaultPlaylist), playlist, true);
}

const TInstanceObjectClass& TDatabaseAppendPlaylistAction::ClassInfo() {
  static const auto info = DeclareDatabasePlaylistAction<TDatabaseAppendPlaylistAction>(
      "TDatabaseAppendPlaylistAction", "DatabaseAppendPlaylist", "Append database playlist");
  return info;
}

void TDatabaseAppendPlaylistAction::DoExecute(int iDefaultPlaylist, int iTimeOffset) {
  const Ref<IPlaylist> playlist = RetrievePlaylist(iTimeOffset);
  // The options were applied to the new playlist alone, so a fixed time or a dummy sits at the
  // start of the appended part.
  PlaylistOf(*GetPlaybackControl(iDefaultPlaylist))->Append(playlist, true);
}
