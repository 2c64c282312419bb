/*
 * Generates the playlists for a number of consecutive hours and saves each one to the database.
 * DoExecute loads the template names and assignments once, finds the first hour and creates one
 * generator for the whole run. For each hour it then checks for an existing playlist, looks up the
 * assigned templates, generates, saves and logs. TCivilHour supplies the hours and passes over
 * those the local clock leaves out. A skipped hour still counts towards the requested number, so
 * the run covers a fixed span and does not search for free hours.
 */
#include "DB/TDBGeneratePlaylistsAction.h"

#include "DB/DBTemplateAssignment.h"
#include "DB/EDBBackendException.h"
#include "DB/IPlaylistVersionInfo.h"
#include "DB/TDBPlaylistGenerator.h"
#include "Playlist/IPlaylist.h"
#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/LocalTime.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Serialization/PersistentFields.h"

#include <QHash>

#include <algorithm>
#include <array>

namespace {

// The week the assignment cycles count from when the database names none.
const TDateTime kDBDefaultWeekRef = EncodeDate(2017, 1, 2);

// The template kinds in the order hour, music, transition: their request path word.
const std::array<QString, 3> kTemplateKinds = {QStringLiteral("hour"), QStringLiteral("music"),
                                               QStringLiteral("transitions")};

// A civil hour of the local calendar. Stepping date and hour, not a fraction of a day, keeps every
// hour of a day once across midnight and daylight-saving changes.
class TCivilHour {
public:
  // Minutes and seconds are dropped: 14:35 becomes the day and hour 14.
  explicit TCivilHour(TDateTime iMoment) {
    const TDateTime hour = TruncateToHour(iMoment);
    fDay = DateOf(hour);
    fHour = DecodeDateTime(hour).Hour;
  }
  // Computed anew from a whole day and a whole hour, so rounding errors do not add up over a long
  // run.
  TDateTime Slot() const { return fDay + fHour * kOneHour; }
  // The next hour that exists on the local clock.
  void Next() {
    // Moves on at least once, then past hours that do not exist. If the clock jumps from 2:00 to
    // 3:00, hour 1 is followed by 3. An hour that the clock repeats in autumn is visited once, as
    // the counter has only one value for it.
    do {
      if (++fHour == 24) {
        fHour = 0;
        fDay += 1;
      }
    } while (ClassifyLocalTime(Slot()) == ltkNonexistent);
  }
  // Needed for a start in the current hour: the offset is added as plain time and can end in an
  // hour that daylight saving leaves out. Next does this check itself.
  void SkipNonexistent() {
    if (ClassifyLocalTime(Slot()) == ltkNonexistent) Next();
  }

private:
  TDateTime fDay = 0;
  int fHour = 0;
};

// Both arrays use the index of kTemplateKinds: 0 hour, 1 music, 2 transition. The IDs in DoExecute
// follow the same order.
struct TTemplateTables {
  std::array<TAssignmentArray, 3> Assignments;
  std::array<QHash<QString, QString>, 3> Names;
};

// Makes two requests per kind, one for the names and one for the sub-playlist's assignment. For
// music and sub-playlist 0 these are "/templates/music/items" and "/templates/music/assignment/0".
TTemplateTables LoadTemplateTables(const Ref<IDBConnection>& iDatabase, int iSubPlaylist) {
  TTemplateTables result;
  for (std::size_t kind = 0; kind < kTemplateKinds.size(); ++kind) {
    const QString base = QStringLiteral("/templates/") + kTemplateKinds[kind];
    const Ref<IPersistentArray> items =
        iDatabase->ProcessRequest(QStringLiteral("GET"), base + QStringLiteral("/items"), {}, {}, {})->AsArray();
    for (int i = 0; i < items->GetCount(); ++i) {
      const Ref<IPersistentObject> item = items->GetItem(i)->AsObject();
      // The names serve only the log text; the generator is given the IDs.
      result.Names[kind].insert(item->FindString(QStringLiteral("ID"), {}), item->FindString(QStringLiteral("Name"), {}));
    }
    LoadTemplateAssignment(iDatabase
                               ->ProcessRequest(QStringLiteral("GET"),
                                                base + QStringLiteral("/assignment/") + QString::number(iSubPlaylist),
                                                {}, {}, {})
                               ->AsArray(),
                           result.Assignments[kind]);
  }
  return result;
}

}  // namespace

const TInstanceObjectClass& TDBGeneratePlaylistsAction::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TDBGeneratePlaylistsAction, TBaseDBAction>(
      QStringLiteral("TDBGeneratePlaylistsAction"),
      {ClassIDAttribute(QStringLiteral("DatabaseGeneratePlaylists")), ClassCategoryAttribute(QStringLiteral("Database")),
       ClassDescriptionAttribute(QStringLiteral("Generate playlists")),
       PersistentFieldsAttribute({
           PersistentInteger(&TDBGeneratePlaylistsAction::fHours, QStringLiteral("Hours"), 1),
           PersistentBoolean(&TDBGeneratePlaylistsAction::fIncludeCurrent, QStringLiteral("IncludeCurrent")),
           PersistentBoolean(&TDBGeneratePlaylistsAction::fOverwrite, QStringLiteral("Overwrite")),
           PersistentBoolean(&TDBGeneratePlaylistsAction::fDebugLog, QStringLiteral("DebugLog")),
       })});
  return info;
}

TDBGeneratePlaylistsAction::TDBGeneratePlaylistsAction(const Ref<IInstanceData>& iInstance)
    : TBaseDBAction(iInstance) {
  // Takes the starting values from the field list in ClassInfo, so a new action generates one hour
  // until told otherwise.
  ApplyFieldDefaults(ClassInfo());
}

void TDBGeneratePlaylistsAction::DoExecute(int, int iTimeOffset) {
  const int hours = GetHours();
  // Checked before the database is looked up, so a count of zero or less causes no requests.
  if (hours <= 0) return;
  const Ref<ILogger> logger = Instance()->GetLogger();
  const auto log = [&](TLogCategory iCategory, const QString& iText) { logger->SystemLog(iCategory, iText, false); };

  const Ref<IDBConnection> database = FindDBConnection();
  const Ref<IStrings> subPlaylists = database->GetSubPlaylists();
  // An index past the end falls back to the last sub-playlist: 5 of 3 becomes 2. With no
  // sub-playlists at all the result is 0, which is why the next statement tests the index again
  // and uses a target duration of 0.
  const int subPlaylist = std::clamp(GetSubPlaylist(), 0, std::max(0, subPlaylists->GetCount() - 1));
  const double targetDuration =
      subPlaylist < subPlaylists->GetCount() ? static_cast<double>(subPlaylists->GetData(subPlaylist)) : 0;
  const TTemplateTables templates = LoadTemplateTables(database, subPlaylist);
  const TDateTime weekReference =
      ISOToDate(database->GetConfigValue(QStringLiteral("WeekReference"), {}), kDBDefaultWeekRef);

  const TDateTime start = Instance()->FakeNow();
  // Both offsets are in seconds and are added before the cut to the hour. At 14:50 with 900
  // seconds in total the moment is 15:05, so the run starts at 15:00 with the current hour
  // included and at 16:00 without it.
  TCivilHour slot(start + (GetTimeOffset() + iTimeOffset) * kOneSecond);
  if (GetIncludeCurrent())
    slot.SkipNonexistent();
  else
    slot.Next();

  QString logFilename;
  if (GetDebugLog()) {
    QString root = Instance()->GetRootFolder();
    if (!root.endsWith(u'/')) root += u'/';
    logFilename = root + FormatText(QStringLiteral("MiniSchedulerLog-%s-%s-%s.txt"),
                                    {database->GetDatabaseID(), database->GetStation(),
                                     FormatDateTimeEx(QStringLiteral("yyyymmdd-hhnnss"), start)});
  }
  const QString caption = database->GetCaption();
  log(lcInfo, FormatText(Translate("%s: Initializing Mini Scheduler"), {caption}));
  // One generator serves all hours, so whatever it keeps carries over from each hour to the next.
  // It is created with the first slot, so the start must be settled before this.
  TDBPlaylistGenerator generator(Instance(), database, slot.Slot(), logFilename);

  int troubled = 0;
  int totalErrors = 0;
  int totalUnderruns = 0;
  // The slot advances in the loop header, so that each "continue" below still moves on to the next
  // hour.
  for (int i = 0; i < hours; ++i, slot.Next()) {
    const TDateTime time = slot.Slot();
    const QString label = FormatDateTimeEx(QStringLiteral("ddddd t"), time);
    Ref<IPlaylistVersionInfo> version;
    // When overwriting, the existing playlist is not fetched and version stays null; only the
    // branch that does not overwrite uses it.
    if (!GetOverwrite() &&
        database->GetPlaylistEx(time, database->GetStation(), subPlaylist, version)->GetCount() > 0) {
      log(lcInfo, FormatText(Translate("%s: Playlist for %s already exists, skipping"), {caption, label}));
      continue;
    }
    std::array<QString, 3> ids;
    for (std::size_t kind = 0; kind < ids.size(); ++kind)
      ids[kind] = GetAssignedTemplate(templates.Assignments[kind], false, time, weekReference);
    // Only the hour template is required. An hour without a music or transition template is
    // generated all the same, with an empty ID passed on.
    if (ids[0].isEmpty()) {
      log(lcInfo, FormatText(Translate("%s: No hour template set for %s, skipping"), {caption, label}));
      continue;
    }
    log(lcInfo, FormatText(Translate("%s: Generating playlist for %s with hour template \"%s\", music template "
                                     "\"%s\", transition template \"%s\""),
                           {caption, label, templates.Names[0].value(ids[0]), templates.Names[1].value(ids[1]),
                            templates.Names[2].value(ids[2])}));
    Ref<IStrings> warnings;
    const Ref<IPlaylist> playlist =
        generator.GenerateSinglePlaylist(ids[0], ids[1], ids[2], time, targetDuration, warnings);
    // Logged before saving, so the warnings appear even if the save is refused.
    for (int w = 0; w < warnings->GetCount(); ++w) log(lcWarning, warnings->GetItem(w));
    if (GetOverwrite()) {
      database->SavePlaylist(time, subPlaylist, playlist);
    } else {
      // Saved against the version of the empty hour seen above: whoever filled it since wins.
      try {
        database->SavePlaylistEx(time, subPlaylist, playlist, version, false);
      } catch (const EDBBackendException& error) {
        // 409 is the HTTP status for a conflict, here a lost race for this hour alone. Any other
        // error ends the whole run, with the earlier hours already saved.
        if (error.Code() != 409) throw;
        log(lcWarning, FormatText(Translate("%s: Playlist for %s was saved by somebody else meanwhile, skipping"),
                                  {caption, label}));
        // Leaves before the counting below, so a playlist that was not saved does not add to the
        // totals.
        continue;
      }
    }
    const int errors = playlist->GetErrorCount();
    const int underruns = playlist->GetUnderrunCount();
    if (errors > 0) log(lcWarning, FormatText(Translate("Playlist has %d errors"), {errors}));
    if (underruns > 0) log(lcWarning, FormatText(Translate("Playlist has %d underruns"), {underruns}));
    if (errors > 0 || underruns > 0) {
      // Counts playlists, while the totals add up their problems. Playlists with 2 errors, with
      // none, and with 1 error and 3 underruns give 2 troubled, 3 errors and 3 underruns.
      ++troubled;
      totalErrors += errors;
      totalUnderruns += underruns;
    }
  }
  if (troubled > 0)
    log(lcWarning, FormatText(Translate("%d generated playlists had errors or underruns (total errors: %d, total "
                                        "underruns: %d"),
                              {troubled, totalErrors, totalUnderruns}));
}
